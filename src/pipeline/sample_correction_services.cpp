/*
 * Implements the sample correction steps by running row and bitmap engines on a single pixel. Each
 * step works on the caller's pixel in place and returns without changing it when the engine, table
 * or setting it needs is absent. Tables and layer sets are built for the one call and freed before
 * it ends, so nothing built here outlives a sample. Coordinates are narrowed by saturation to suit
 * the 16-bit engine types.
 */
#include "pipeline/sample_correction_services.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <cstring>

#include "color/colour_matrix.h"
#include "colorcorrect/correction_layers.h"
#include "retouch/region_record.h"
#include "colorcorrect/sector_engines.h"
#include "pipeline/frame_colour_steps.h"
#include "raw/saturation_matrix.h"

namespace vq {
namespace {

// One interleaved R, G, B pixel as the row engines see it.
constexpr std::uint16_t kPixelStep = 3;
constexpr std::int16_t kChannelStep = 1;
constexpr RowLayout kOnePixel{3, 3, 1};

// Saturates instead of wrapping: -1 becomes 0, where a plain cast would give 65535.
std::uint16_t Position(std::int32_t v) {
  return static_cast<std::uint16_t>(
      std::clamp<std::int32_t>(v, 0, std::numeric_limits<std::uint16_t>::max()));
}

// The signed counterpart for rectangle edges: 40000 becomes 32767 rather than a negative number.
std::int16_t Coordinate(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      v, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

// The layer sets and their tables for one call, freed again however the call ends.
class LayerSets {
 public:
  explicit LayerSets(const FrameSettings& frame) : list_(FrameLayers(frame)) {}
  // The layers' contents go first, while the tables that refer to them still exist; the unique_ptr
  // deletes the structure itself afterwards. This also runs when Build failed after the
  // allocation.
  ~LayerSets() {
    if (tables_) {
      FreeColourLayers(list_, tables_.get());
      FreeLayerTables(tables_.get());
    }
  }
  LayerSets(const LayerSets&) = delete;
  LayerSets& operator=(const LayerSets&) = delete;

  // Returns false when the tables cannot be allocated or initialised. Apply passes the tables on,
  // so it may be called only after this returned true. The result of building the lookup tables
  // does not affect the return value.
  [[nodiscard]] bool Build(const ShortRect* rect, MaskEnvironment* masks) {
    tables_.reset(new (std::nothrow) LayerTables);
    if (!tables_ || !InitLayerTables(tables_.get())) return false;
    (void)BuildLayerLuts(rect, false, list_, tables_.get(), false, masks);
    return true;
  }
  void Apply(std::uint8_t* pixel, PixelPoint at) {
    ApplyColourLayers8(pixel, pixel, 1, kPixelStep, kChannelStep, Position(at.x), Position(at.y),
                       list_, tables_.get());
  }

 private:
  CorrectionLayerList list_;
  std::unique_ptr<LayerTables> tables_;
};

}  // namespace

void EngineSampleCorrection::ApplyInputTransform(RgbSample8* pixel, InputColourMode mode) {
  // The image's own transform takes precedence in every mode; the input profile's transform is a
  // fallback for the InputProfile mode alone.
  TransformHandle transform = engines_.imageTransform;
  if (transform == nullptr && mode == InputColourMode::InputProfile)
    transform = engines_.inputProfileTransform;
  if (transform == nullptr) return;
  // The same pixel layout as the preview's frame areas, so that both give the same colour.
  std::uint8_t quad[4] = {(*pixel)[2], (*pixel)[1], (*pixel)[0], 0};
  // The quad holds blue, green, red and a filler byte, so a sample of (10, 20, 30) goes in as 30,
  // 20, 10, 0 and red is read back from index 2. The sample is overwritten only on success, so a
  // failed transform leaves it as it was.
  if (TranslateBits(transform, quad, BitmapFormat::XrgbQuads, 1, 1, 4, quad,
                    BitmapFormat::XrgbQuads, 4)) {
    *pixel = {quad[2], quad[1], quad[0]};
  }
}

void EngineSampleCorrection::ApplyCalibrationTable(RgbSample8* pixel) {
  if (engines_.calibration == nullptr) return;
  const PixelLayout layout{kPixelStep, kChannelStep};
  ApplyColourLutRow(pixel->data(), pixel->data(), engines_.calibration, 1, layout, layout, 0, 0,
                    nullptr);
}

void EngineSampleCorrection::ApplySaturation(RgbSample8* pixel, std::int8_t saturation) {
  double matrix[9] = {};
  // A saturation of 0 means no change, and a matrix that cannot be made is treated the same way.
  if (saturation == 0 || !MakeSaturationMatrix(matrix, saturation)) return;
  (void)ApplyColourMatrixBytes(matrix, pixel->data(), pixel->data(), 1, 1, kOnePixel, kOnePixel);
}

void EngineSampleCorrection::ApplyGlobalColourValues(RgbSample8* pixel,
                                                     const std::int16_t (&values)[6]) {
  SectorValues sectors{};
  std::copy(std::begin(values), std::end(values), sectors.begin());
  // With no sector value set, the record set is not built at all.
  if (!HasSectorValues(&sectors)) return;
  SectorRecordSet set;
  // Both tests are needed: the build must report 0 and leave at least one record before the row
  // engine reads the set.
  if (BuildSelectiveLayer6(SectorValueMatrix(sectors), &set, nullptr, nullptr, false,
                           kMaskRecordType, false, nullptr) == 0 &&
      set.Count() > 0) {
    ApplyColourMatrixRow8(pixel->data(), pixel->data(), set.records, 1, kPixelStep, kChannelStep, 0,
                          0, nullptr);
  }
  // Runs whether or not the build succeeded, so records from a partial build are released too.
  FreeSelectiveLayer6(&set);
}

void EngineSampleCorrection::ApplyColourLayers(RgbSample8* pixel, const FrameSettings& frame,
                                               PixelPoint position, const IntRect* imageRect) {
  // Checked first because building the layer tables for one pixel is far more work than the pixel
  // itself.
  if (!FrameHasLayersInUse(frame)) return;
  LayerSets layers(frame);
  ShortRect rect{};
  if (imageRect != nullptr) {
    rect = {Coordinate(imageRect->top), Coordinate(imageRect->left), Coordinate(imageRect->bottom),
            Coordinate(imageRect->right)};
  }
  // A null rectangle tells the builder that the sample has no place in an image; the zeroed local
  // must not be passed instead. When the build fails the pixel stays unchanged, and the destructor
  // frees what was set up.
  if (layers.Build(imageRect != nullptr ? &rect : nullptr, engines_.masks))
    layers.Apply(pixel->data(), position);
}

void EngineSampleCorrection::ApplyRedEye(RgbSample8* pixel, const FrameSettings& frame,
                                         PixelPoint position, const IntRect& imageRect) {
  // The right and bottom edges are exclusive: with left 0 and right 100, x = 99 is accepted and x
  // = 100 is not.
  if (engines_.redEyeMask == nullptr || position.x < imageRect.left || position.y < imageRect.top ||
      position.x >= imageRect.right || position.y >= imageRect.bottom) {
    return;
  }
  // The area asked for is the one pixel at the position: (5, 7) gives the rectangle 5, 7, 6, 8
  // within the image's edges.
  const MaskPlacement placement{{position.x, position.y, position.x + 1, position.y + 1},
                                {imageRect.left, imageRect.top, imageRect.right, imageRect.bottom}};
  const auto mask =
      engines_.redEyeMask(RegionNameOf(frame.regionName), placement,
                          RedEyeParameters(frame.maskParameterA, frame.maskParameterB));
  MaskRowLayout layout;
  layout.rowBytes = 3;
  layout.width = 1;
  layout.pixelStride = 0;
  std::int32_t done = 0;
  // The rows must be allocated for the one-pixel layout before any are processed. A missing mask
  // or a failed allocation leaves the sample as it is.
  if (mask && mask->AllocateRows(layout))
    (void)mask->ProcessRows8(pixel->data(), position.y, 1, &done);
}

// The four grey functions forward to the grey engine by sample depth. Without one the pixel is
// unchanged, so the grey reduction that called them ends up with the plain mean.
void EngineSampleCorrection::ApplyGreyMatrix(RgbSample8* pixel) {
  if (engines_.grey != nullptr) engines_.grey->ApplyGreyMatrix(pixel);
}
void EngineSampleCorrection::ApplySelectiveGrey(RgbSample8* pixel) {
  if (engines_.grey != nullptr) engines_.grey->ApplySelectiveGrey(pixel);
}
void EngineSampleCorrection::ApplyGreyMatrix(RgbSample16* pixel) {
  if (engines_.grey != nullptr) engines_.grey->ApplyGreyMatrix(pixel);
}
void EngineSampleCorrection::ApplySelectiveGrey(RgbSample16* pixel) {
  if (engines_.grey != nullptr) engines_.grey->ApplySelectiveGrey(pixel);
}

}  // namespace vq
