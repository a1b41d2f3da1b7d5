#pragma once
// What the band delivery needs of the processing run: the rows of the final image and the
// band-wise steps that follow them. The processing run implements it; tests fake it.
#include <cstdint>
#include <span>

#include "core/row_ranges.h"
#include "filters/band_sharpening.h"
#include "pipeline/band_layout.h"
#include "pipeline/rotated_delivery.h"

namespace vq {

struct SourceRows {
  std::int32_t produced = 0;  // rows written
  bool endOfImage = false;    // the last source line has been read
  bool failed = false;        // a read failed: the image cannot be completed
};

// A band of planar rows with its place in the unoriented image.
struct BandView {
  std::span<std::uint8_t> samples;
  BandRect rect;
  std::int64_t rowBytes = 0;
  std::int64_t planeRowBytes = 0;
};

class BandSource {
 public:
  virtual ~BandSource() = default;
  // Writes the next rows of the image, starting at `firstRow` and at most `rowCount`, into
  // `rows` (rows `rowBytes` apart; the run's colour channels fill the first planes of each,
  // 8-bit colour in G, R, B order).
  [[nodiscard]] virtual SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                            std::int32_t rowCount, std::int64_t rowBytes) = 0;
  // The frame's colour steps and output colour conversions, on a band already in the
  // host's plane order; CMYK comes out as light, the delivery inverts it. False on failure.
  [[nodiscard]] virtual bool FinishBand(const BandView& band) {
    (void)band;
    return true;
  }
  // The rows will be asked for `rowCount` at a time, `rowBytes` apart, from the first: a
  // source that reads ahead may start now, while the caller is busy elsewhere.
  virtual void BeginReading(std::int32_t rowCount, std::int64_t rowBytes) {
    (void)rowCount;
    (void)rowBytes;
  }
  // The delivery has given up (no memory, a failed read, a refusal): the run may close
  // its source now.
  virtual void Abandon() {}
  // The frame's band filter, which the delivery runs on each finished band; null for none.
  [[nodiscard]] virtual BandSharpening* Sharpening() { return nullptr; }
  // The threads that share the rows of a band, for the steps that follow; null for none.
  [[nodiscard]] virtual RowWorkers* Workers() { return nullptr; }
};

// Rows first..first+count-1 of a band, as a band of their own.
[[nodiscard]] BandView BandRows(const BandView& band, std::int32_t first, std::int32_t count);

// The final image as the processing run prepared it for the host. The run sets it when
// the final image is ready and clears it (a default record) when it releases the image.
struct FinalImageSource {
  BandSource* bands = nullptr;
  TileRotator* rotator = nullptr;  // needed only with a rotation angle
  BandOrientation orientation;     // of the frame
  std::int16_t colourChannels = 3;
  float rotationAngle = 0;  // radians
  // The extents of the image read (the frame's area, the bounding box of the turned frame)
  // and of the image turned upright (the frame's own extent), in frame units.
  double unrotatedWidth = 0;
  double unrotatedHeight = 0;
  double rotatedWidth = 0;
  double rotatedHeight = 0;
};
void SetFinalImageSource(const FinalImageSource& source);
[[nodiscard]] const FinalImageSource& CurrentFinalImageSource();

}  // namespace vq
