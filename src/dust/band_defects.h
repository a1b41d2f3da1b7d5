#pragma once
// The defect map of one band of the software pass: the line detector marks small defects
// (label 2) in a window around the band, marks outside the set's mask go, marks in textured
// neighbourhoods become label 8 (left uncorrected) unless the intensity is 100, and the marks
// grow by the correction extension.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dust/defect_lines.h"
#include "dust/descratch_params.h"
#include "dust/descratch_progress.h"
#include "dust/dust_mask.h"

namespace vq {

inline constexpr std::uint8_t kClean = 0;
inline constexpr std::uint8_t kProtectedLabel = 8;

// What detection takes from a set.
struct BandDefectSettings {
  DefectLineSettings lines;
  int extension = 1;           // correction extension r, 0..4
  int textureThreshold = 256;  // intensity * 256 / 100; 256 skips the texture step
  int varianceWindow = 16;     // n, even
  int borderRows = 3;          // rows within this of the image's edges keep their label
};

// The detection unit m of a set's detection (1..100): 194 for 1, 59 for 25, 2 for 100.
[[nodiscard]] int DetectionUnit(int detection);
// The variance window n of a defect size.
[[nodiscard]] int VarianceWindow(int defectSize);
// Everything detection takes from a set, with the correction window c as the border rows.
[[nodiscard]] BandDefectSettings BandDefectSettingsOf(const DescratchParams& set,
                                                      int correctionWindow);

// The caller's band buffer: image rows from `firstRow` on and the defect map beside them,
// both starting at that row.
template <class Sample>
struct DefectBuffer {
  const Sample* image = nullptr;
  std::ptrdiff_t rowStride = 0;  // samples: planes times width
  FrameColorMode colourMode = FrameColorMode::Grey;
  int firstRow = 0;  // the image row of the buffer's row 0
  int rows = 0;      // rows the buffer holds
  int imageHeight = 0;
  int imageWidth = 0;
  std::uint8_t* map = nullptr;  // row stride: the image width

  [[nodiscard]] int Planes() const { return colourMode == FrameColorMode::Color ? 3 : 1; }
  [[nodiscard]] int EndRow() const { return firstRow + rows; }
};

// The per-column sums of the variance window, carried from row to row for a whole pass.
struct VarianceRows {
  std::vector<std::uint8_t> variance;  // per column, limited to 255
  std::vector<std::uint16_t> sums;
  std::vector<std::uint32_t> squares;
  // The image rows [windowTop, windowEnd) the sums hold; empty before the first row.
  int windowTop = 0;
  int windowEnd = 0;
  // Running totals over the columns, reused from row to row.
  std::vector<std::uint64_t> sumsToColumn;
  std::vector<std::uint64_t> squaresToColumn;

  explicit VarianceRows(int width)
      : variance(static_cast<std::size_t>(width)),
        sums(static_cast<std::size_t>(width)),
        squares(static_cast<std::size_t>(width)),
        sumsToColumn(static_cast<std::size_t>(width) + 1),
        squaresToColumn(static_cast<std::size_t>(width) + 1) {}
};

// Fills the variance row of image row j from the buffer: the local variance of the pixel
// values (grey, or the mean of the three planes; 16-bit reduced to 8 bits) in a window of
// n rows by n columns, shortened at the image's edges. The sums continue from row j - 1 when
// they hold it; otherwise they are made anew.
template <class Sample>
bool RowLocalVariance(const DefectBuffer<Sample>& buffer, int j, int n, VarianceRows* rows);

// Relabels one map row by the variance: a mark becomes 2 below the threshold, 8 at or above.
void ClassifyMarksByTexture(const std::uint8_t* variance, int count, int threshold,
                            std::uint8_t* mapRow);

// Grows every `label` of the band rows [y, e) by a disc of `radius` (not in a chain); the
// disc reaches `radius` rows beyond the band unless the band lies that close to the image's
// top or bottom, and never beyond the buffer.
template <class Sample>
void DilateMapLabel(const DefectBuffer<Sample>& buffer, int y, int e, int radius,
                    std::uint8_t label, std::uint8_t temporary);

// Runs detection on the band from row *y on and moves *y to the band's end: the end leaves
// half the variance window of the buffer as look-ahead, or is the image's last row, and is
// never past `endLimit`. With `workers` the line detector's work is shared out.
template <class Sample>
void DetectBandDefects(const DefectBuffer<Sample>& buffer, int* y, int endLimit,
                       const BandDefectSettings& settings, VarianceRows* variance,
                       const DustMask& mask, const DescratchStepProgress& progress,
                       RowWorkers* workers = nullptr);

}  // namespace vq
