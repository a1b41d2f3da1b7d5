#pragma once
// What a caller of the infrared-guided dust removal hands over for one band: the visible
// band and its infrared channel in memory, the user's settings, the tone tables and what
// the analysis of the whole image found; and the record the kernels work on.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <functional>

#include "core/file_handle.h"
#include "core/poly_model.h"
#include "dust/dust_mask.h"

namespace vq {

// One image of a band in memory. Offsets are in bytes and may be negative.
struct DescratchImageRef {
  std::uint8_t* data = nullptr;
  std::ptrdiff_t rowBytes = 0;
  std::ptrdiff_t pixelStride = 0;
  std::ptrdiff_t planeOffset = 0;  // between the colour planes of a row; 0 for one plane
  std::int32_t bits = 8;           // 8 or 16
  bool threePlanes = false;
};

// The pixels that may change: the set's mask, with the band's place in the mask's image
// (band pixel (row, column) is image pixel (row + rowOffset, column + columnOffset)).
// Without a mask every pixel is inside.
struct DescratchRegion {
  const DustMask* mask = nullptr;
  std::int32_t rowOffset = 0;
  std::int32_t columnOffset = 0;

  [[nodiscard]] bool HasMask() const { return mask != nullptr && mask->HasMask(); }
  // Writes 1 (inside) or 0 for the `width` pixels of band row `row`.
  void FillRow(std::int32_t row, std::int32_t width, std::uint8_t* inside) const {
    if (HasMask()) {
      mask->FillRow(row + rowOffset, columnOffset, width, inside);
    } else {
      std::fill_n(inside, width, std::uint8_t{1});
    }
  }
};

// One image of a run in a raw file: row y at startOffset + y * rowBytes; the red, green and
// blue samples of a pixel at the channel offsets (all equal for one plane).
struct DescratchBandImage {
  FileHandle file;
  std::uint64_t startOffset = 0;
  std::int32_t bits = 8;
  std::int32_t rows = 0;
  std::int32_t width = 0;
  std::ptrdiff_t rowBytes = 0;
  std::ptrdiff_t pixelStride = 0;
  std::array<std::ptrdiff_t, 3> channelOffsets{};
};

// The stage's own progress: `percent` of `total`; answers true when the user cancels.
using DescratchStageCallback = std::function<bool(std::int32_t percent, std::int32_t total)>;

enum class DescratchMode : std::int32_t {
  kInpaint = 1,  // correct, then fill what is left from the neighbourhood
  kMarkRed = 2,  // correct, then paint the corrected pixels red
};

// A tone table of 65,536 entries and a flag entry.
using DescratchToneTable = std::array<std::uint16_t, 65537>;

struct DescratchJob {
  DescratchImageRef visible;
  DescratchImageRef infrared;
  // Red, green and blue inside a visible pixel, in bytes.
  std::array<std::ptrdiff_t, 3> channelOffsets{};
  std::uint8_t* classMap = nullptr;  // a byte per pixel of the band, width per row
  DescratchMode mode = DescratchMode::kInpaint;
  std::int32_t width = 0;
  std::int32_t rows = 0;
  // The position of the infrared data relative to the visible data, in pixels.
  std::int32_t infraredColumnOffset = 0;
  std::int32_t infraredRowOffset = 0;
  std::int32_t infraredThreshold = 10;  // 1..20
  std::int32_t infraredExtension = 5;   // 1..10
  std::int32_t windowLevel = 1;         // 1..3
  std::int32_t resolution = 0;          // pixels per inch of the output
  bool negative = false;
  bool strongCrosstalk = false;
  bool linearOutput = false;
  // The source's scanner, as its maker note recorded it, and its input profile's kind.
  std::int32_t scannerType = 0;
  std::int32_t scannerModel = 0;
  bool kodachromeProfile = false;
  double workingGamma = 0.0;
  // Forward red, green, blue, then the inverse red, green, blue curves; all six needed.
  std::array<const DescratchToneTable*, 6> toneTables{};
  std::int32_t totalRows = 0;  // the whole image's rows with overlaps, and those done
  std::int32_t rowsDone = 0;
  std::unique_ptr<PolyModel> crosstalkModel;  // fitted by the analysis when missing
  bool automatic = false;
  double noiseLevel = -1.0;  // -1: not measured yet
  // The stage's inputs: the set's mask (the band's place in it is set per chunk), the two
  // images in their files (the analysis reads them whole), the stage's progress.
  DescratchRegion region;
  DescratchBandImage visibleBand;
  DescratchBandImage infraredBand;
  DescratchStageCallback progress;
};

// One value per pixel of a band. Its storage stays while the next band is no larger, so a
// run's bands touch its pages once; `Resize` leaves the values unset.
template <typename T>
class PixelPlane {
 public:
  void Resize(std::size_t count) {
    if (count > capacity_) {
      data_.reset();  // the old pages go before the new ones come
      size_ = capacity_ = 0;
      data_ = std::make_unique_for_overwrite<T[]>(count);
      capacity_ = count;
    }
    size_ = count;
  }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] T* data() { return data_.get(); }
  [[nodiscard]] const T* data() const { return data_.get(); }
  T& operator[](std::size_t at) { return data_[at]; }
  const T& operator[](std::size_t at) const { return data_[at]; }

 private:
  std::unique_ptr<T[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// What the kernels of a band keep per pixel beside the state and defect maps. A pixel's
// infrared, which its statistics start from, stays in the band's infrared plane.
struct DescratchPlanes {
  PixelPlane<std::uint8_t> deviation;
  PixelPlane<std::uint16_t> colourCopy;  // red, green, blue per pixel
  PixelPlane<std::uint16_t> meanInfrared;
  PixelPlane<std::uint16_t> meanVisible;
  // Only ever compared with the minimum spread, a few levels: kept up to 255.
  PixelPlane<std::uint8_t> visibleSpread;
  // Read only by the red marking: empty in other modes.
  PixelPlane<std::uint16_t> gainPercent;
  PixelPlane<std::uint8_t> states;  // the band pass's state map; then the inpainting's region
};

// The record every kernel reads, built afresh for each band by the band pass; its planes
// are the run's, lent for the band.
struct DescratchKernelParams {
  std::int32_t bits = 8;
  std::int32_t rows = 0;
  std::int32_t width = 0;
  std::int32_t planes = 1;
  std::ptrdiff_t visibleRowBytes = 0;
  std::ptrdiff_t visibleStride = 0;
  std::ptrdiff_t infraredRowBytes = 0;
  std::ptrdiff_t infraredStride = 0;
  std::int32_t infraredColumnOffset = 0;
  std::int32_t infraredRowOffset = 0;
  std::array<std::ptrdiff_t, 3> channelOffsets{};  // red, green, blue
  std::int32_t reportInterval = 100000;            // pixels between progress reports
  // The next row the workers of a parallel job take; none for rows dealt out in turn.
  std::atomic<std::int32_t>* nextRow = nullptr;
  double gamma = 0.0;
  bool crosstalkOn = false;
  double crosstalkExponent = 1.0 / 3.0;
  double crosstalkFactor = 1.0;
  // The exponent's power of every sample value, made once for the workers; else each
  // makes its own.
  std::vector<double> crosstalkPowers;
  std::int32_t borderLevel = 80;
  double windowSigma = 1.0;
  double falloffSigma = 1.0;
  double deviationCentre = 0.0;
  double infraredTolerance = 0.0;
  double spatialExtent = 0.0;
  double deviationCap = 0.0;
  double textureLimitSquared = 0.0;
  double minimumSpread = 6.0;
  double gainLimit = 1.0;
  double toleranceDivisor = 2.5;
  DescratchMode mode = DescratchMode::kInpaint;
  std::int32_t markingLevel = 5;  // the gain percentage from which corrected pixels are marked
  std::span<const double> model;  // the crosstalk model's coefficients, constant first
  std::array<const DescratchToneTable*, 6> toneTables{};
  std::vector<std::uint16_t> forwardGamma;
  std::vector<std::uint16_t> inverseGamma;
  std::uint8_t* visible = nullptr;
  std::uint8_t* infrared = nullptr;
  std::uint8_t* stateMap = nullptr;   // width per row
  std::uint8_t* defectMap = nullptr;  // width per row
  std::vector<double> spatialTable;
  std::vector<double> toleranceTable;
  DescratchPlanes workPlanes;
  double smoothingRadius = 0.0;
};

// What the kernels leave in the state map for each pixel.
enum DescratchPixelState : std::uint8_t {
  kStateUndecided = 0,
  kStateDark = 1,     // infrared at or below the border level: a defect
  kStateOutside = 2,  // outside the region or the infrared data
  kStateFilled = 3,   // filled from the neighbourhood
  kStateGained = 4,   // corrected by the infrared gain
  kStateRefused = 5,  // gain refused, left to the inpainting
  kStateBorder = 7,   // a border row or column
};

// What the defect map holds for each pixel.
enum DescratchDefect : std::uint8_t {
  kDefectNone = 0,     // corrected or excluded
  kDefectInpaint = 7,  // left to the inpainting
  kDefectClean = 8,
};

}  // namespace vq
