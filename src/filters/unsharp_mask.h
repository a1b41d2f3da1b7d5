#pragma once
// The row cores of the unsharp mask and of the grain-and-noise filter: one image row is
// filtered from a window of seven rows (-3..+3) of the same width. The 8- and 16-bit, grey,
// 4-byte-pixel and planar forms share one template.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/frame_settings.h"

namespace vq {

// The frame's filter fields as the cores read them.
struct SharpenParams {
  std::int32_t threshold = 10;     // tenths of an 8-bit level
  std::int32_t intensity = 15;     // percent
  std::int32_t oversharpen = 20;   // quarter percent of the distance to black or white
  std::int32_t sharpenUpTo = 100;  // percent of the tonal range, from white
  bool shadowsSoft = false;
  std::int32_t lightContour = 50;  // percent applied to brightening
  std::int32_t darkContour = 50;   // percent applied to darkening
  UsmMatrixSize matrix = UsmMatrixSize::ThreeByThree;
  std::int32_t grainThreshold = 15;  // standard deviation of a flat area, 8-bit levels
  std::int32_t grainIntensity = 50;  // percent
  bool grain = false;                // the grain-and-noise filter instead of the unsharp mask
  bool negative = false;  // the source is a film negative: "sharpen up to" counts from black
};

[[nodiscard]] bool IsGrainFilter(FilterType type);
// The filter types whose band filter sharpens or removes grain (every other type passes).
[[nodiscard]] bool IsBandFiltered(FilterType type);
// The filter margin K, the rows a filtered row needs above and below it: 1, 2 or 3.
[[nodiscard]] int FrameModeClass(const FrameSettings& frame);
[[nodiscard]] SharpenParams SharpenParamsOf(const FrameSettings& frame, bool negativeSource);

// Working memory of the cores, kept by the caller from row to row. A core whose memory
// cannot be had leaves its row as it was.
class SharpenScratch {
 public:
  [[nodiscard]] bool Prepare(std::int32_t width, int channels, bool grain);
  [[nodiscard]] std::int32_t* Sums() { return sums_.data(); }
  [[nodiscard]] double* Grain() { return grain_.data(); }

 private:
  std::vector<std::int32_t> sums_;  // column sums of 3 and 5 rows, per channel
  std::vector<double> grain_;       // column sums and squares of 3, 5 and 7 rows, per channel
};

// Rows -3..+3 and the output row of one grey plane. The output is no row of the window: the
// window keeps the unfiltered samples that the neighbours read.
template <typename T>
struct GreyRows {
  const T* rows[7];
  T* out;
};
// Rows -3..+3 of each of three planes and the three output planes.
template <typename T>
struct PlaneRows {
  const T* rows[3][7];
  T* out[3];
};

void SharpenRowGray8(const GreyRows<std::uint8_t>& rows, std::int32_t width,
                     const SharpenParams& params, SharpenScratch& scratch);
void SharpenRowGray16(const GreyRows<std::uint16_t>& rows, std::int32_t width,
                      const SharpenParams& params, SharpenScratch& scratch);
// 4-byte pixels (three samples and one that is neither read nor written); the other rows of
// the window lie `stride` bytes apart. Every pixel of the destination row is written.
void SharpenRowRGB8(const std::uint8_t* row0, std::uint8_t* destination, std::ptrdiff_t stride,
                    std::int32_t width, const SharpenParams& params, SharpenScratch& scratch);
void SharpenRowRGB16(const PlaneRows<std::uint16_t>& rows, std::int32_t width,
                     const SharpenParams& params, SharpenScratch& scratch);
void SharpenRowPlanar8(const PlaneRows<std::uint8_t>& rows, std::int32_t width,
                       const SharpenParams& params, SharpenScratch& scratch);

}  // namespace vq
