/*
 * Marks line defects in an image, band by band, in a byte map with one entry per pixel.
 * DetectBandDefects runs the line detector over the band and some context rows, sorts the marks
 * into defect or protected by the local variance of the pixels beneath them, and widens them by a
 * disc. It then moves the caller's row position to the band's end, ready for the next call.
 * VarianceRows carries running column sums from row to row, and the map rows below a band carry
 * widening that is not yet finished.
 */
#include "dust/band_defects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace vq {
namespace {

constexpr std::array<int, 12> kVarianceWindows = {16, 26, 30, 40, 50, 60, 70, 78, 86, 92, 100, 106};

// The 8-bit pixel value of column x: the grey sample, or the mean of the three planes.
template <class Sample>
int PixelValue(const Sample* row, std::ptrdiff_t planeOffset, bool rgb, int x) {
  // 16-bit samples are reduced to their high byte, so one variance threshold serves both depths:
  // 65535 becomes 255.
  constexpr int kShift = sizeof(Sample) == 1 ? 0 : 8;
  if (!rgb) return static_cast<int>(row[x]) >> kShift;
  const int sum = static_cast<int>(row[x]) + row[x + planeOffset] + row[x + 2 * planeOffset];
  return sum / 3 >> kShift;
}

template <class Sample>
void AddRow(const DefectBuffer<Sample>& b, int imageRow, int sign, VarianceRows* v) {
  const Sample* row = b.image + static_cast<std::ptrdiff_t>(imageRow - b.firstRow) * b.rowStride;
  const bool rgb = b.Planes() == 3;
  for (int x = 0; x < b.imageWidth; ++x) {
    const int value = PixelValue(row, b.imageWidth, rgb, x);
    const auto ux = static_cast<std::size_t>(x);
    // The table's largest window, 106 rows of at most 255, sums to 27030 and fits 16 bits. A sign
    // of -1 may only take out a row that was added before.
    v->sums[ux] = static_cast<std::uint16_t>(v->sums[ux] + sign * value);
    v->squares[ux] = static_cast<std::uint32_t>(v->squares[ux] + sign * value * value);
  }
}

// The rows of the variance window of row j, inside the image (and the buffer).
template <class Sample>
std::pair<int, int> VarianceWindowRows(const DefectBuffer<Sample>& b, int j, int half) {
  const int h = b.imageHeight;
  int top = j - half;
  int end = j + half;
  // Near the top and bottom edges the window shrinks about j instead of shifting: with half 8 and
  // 100 rows, row 3 uses rows 0 to 5 and row 95 uses 90 to 99.
  if (j < half) {
    top = 0;
    end = std::max(2 * j, 1);
  } else if (j > h - half) {
    top = 2 * j - h;
    end = h;
  }
  return {std::max(top, b.firstRow), std::min(end, b.EndRow())};
}

// The first byte of [from, end) that holds `value`, or null.
std::uint8_t* Find(std::uint8_t* from, std::uint8_t* end, std::uint8_t value) {
  // A search resumed after a mark in the last column starts at `end`.
  if (from >= end) return nullptr;
  return static_cast<std::uint8_t*>(std::memchr(from, value, static_cast<std::size_t>(end - from)));
}

// The columns of the horizontal window of column x.
std::pair<int, int> VarianceWindowColumns(int x, int half, int width) {
  // No window is empty, even at the edges, so the pixel count used as a divisor stays above zero.
  if (x < half) return {0, std::min(2 * x + 1, width)};
  if (x >= width - half) return {std::max(2 * x - width, 0), width};
  return {x - half, x + half};
}

}  // namespace

// Maps a higher detection setting to a lower unit along an exponential curve: 1 gives 194, 50
// gives 17 and 100 gives 2.
int DetectionUnit(int detection) {
  const double u = (1.0 - detection / 100.0) / 0.2;
  return static_cast<int>((0.79 * (1.0 - std::exp(u)) / (1.0 - std::exp(5.0)) + 0.01) * 255.0);
}

int VarianceWindow(int defectSize) {
  if (defectSize >= 1 && defectSize <= 12) {
    return kVarianceWindows[static_cast<std::size_t>(defectSize - 1)];
  }
  // Sizes outside 1 to 12, zero and negatives included, get the largest window.
  return kVarianceWindows.back();
}

BandDefectSettings BandDefectSettingsOf(const DescratchParams& set, int correctionWindow) {
  BandDefectSettings s;
  const int size = std::clamp(set.defectSize, 1, 12);
  s.lines.defectSize = size;
  s.lines.smoothingRadius = size / 3 + 1;
  s.lines.detection = DetectionUnit(std::clamp(set.detection, 1, 100));
  s.lines.defectType = set.defectType;
  s.extension = std::clamp(set.correctionExtension, 0, 4);
  // An intensity of 50 gives 128; 100 gives 256, which no byte variance reaches and which switches
  // the texture step off.
  s.textureThreshold = std::clamp(set.intensity, 1, 100) * 256 / 100;
  s.varianceWindow = VarianceWindow(size);
  s.borderRows = correctionWindow;
  return s;
}

// Fills v->variance for row j from a window of about n by n pixels. The sums in `v` persist
// between calls, so walking down the rows one at a time is cheap, while a jump costs a full
// rebuild. Image rows already summed must stay unchanged, because they are read again when they
// leave the window.
template <class Sample>
bool RowLocalVariance(const DefectBuffer<Sample>& b, int j, int n, VarianceRows* v) {
  // The prefix sums need one entry more than there are columns.
  if (b.image == nullptr || v == nullptr || b.imageWidth <= 0 ||
      v->sumsToColumn.size() <= static_cast<std::size_t>(b.imageWidth)) {
    return false;
  }
  const int half = n / 2;
  const auto [top, end] = VarianceWindowRows(b, j, half);
  if (end <= top) return false;
  // Sliding works only when both ends moved down by exactly one row and the leaving row is still
  // in the buffer. Near the image's edges the window changes size, so the sums are rebuilt there.
  const bool slides = v->windowTop == top - 1 && v->windowEnd == end - 1 &&
                      v->windowEnd > v->windowTop && top - 1 >= b.firstRow;
  if (slides) {
    AddRow(b, top - 1, -1, v);
    AddRow(b, end - 1, 1, v);
  } else {
    std::fill(v->sums.begin(), v->sums.end(), 0);
    std::fill(v->squares.begin(), v->squares.end(), 0);
    for (int r = top; r < end; ++r) AddRow(b, r, 1, v);
  }
  v->windowTop = top;
  v->windowEnd = end;
  // Prefix sums over the columns give every horizontal window in one step.
  const auto width = static_cast<std::size_t>(b.imageWidth);
  std::vector<std::uint64_t>& sum = v->sumsToColumn;
  std::vector<std::uint64_t>& square = v->squaresToColumn;
  for (std::size_t x = 0; x < width; ++x) {
    sum[x + 1] = sum[x] + v->sums[x];
    square[x + 1] = square[x] + v->squares[x];
  }
  const auto rows = static_cast<std::uint64_t>(end - top);
  for (int x = 0; x < b.imageWidth; ++x) {
    const auto [left, right] = VarianceWindowColumns(x, half, b.imageWidth);
    const std::uint64_t count = rows * static_cast<std::uint64_t>(right - left);
    const std::uint64_t s =
        sum[static_cast<std::size_t>(right)] - sum[static_cast<std::size_t>(left)];
    const std::uint64_t q =
        square[static_cast<std::size_t>(right)] - square[static_cast<std::size_t>(left)];
    const auto mean = static_cast<std::uint16_t>(s / count);
    // The mean is truncated, never rounded up, so the unsigned subtraction cannot wrap. Half zeros
    // and half 100s give a mean of 50 and a variance of 2500, stored as 250; from 2550 on the byte
    // saturates.
    const std::uint64_t variance = (q - count * mean * mean) / (10 * count);
    v->variance[static_cast<std::size_t>(x)] =
        static_cast<std::uint8_t>(std::min<std::uint64_t>(variance, 255));
  }
  return true;
}

void ClassifyMarksByTexture(const std::uint8_t* variance, int count, int threshold,
                            std::uint8_t* mapRow) {
  if (variance == nullptr || mapRow == nullptr) return;
  for (int x = 0; x < count; ++x) {
    if (mapRow[x] == kClean) continue;
    // Marks on smooth ground count as defects, those on textured ground as picture detail to be
    // protected.
    mapRow[x] = variance[x] < threshold ? kDefectLabel : kProtectedLabel;
  }
}

// Widens each `label` mark in rows y to e - 1 by a disc. New pixels get `temporary` first, so the
// scan does not take them for seeds and grow them again. `temporary` must be a value that nothing
// else in the map uses, since the last pass turns it all into `label`.
template <class Sample>
void DilateMapLabel(const DefectBuffer<Sample>& b, int y, int e, int radius, std::uint8_t label,
                    std::uint8_t temporary) {
  if (radius <= 0 || b.map == nullptr || e <= y) return;
  const int width = b.imageWidth;
  const int bandRows = e - y;
  int rowMin = y - radius < 0 ? 0 : -radius;
  int rowMax = b.imageHeight - radius - e - 1 < 0 ? bandRows - 1 : bandRows - 1 + radius;
  // Rows here count from y, so negative ones lie above the band; the limits keep them inside the
  // buffer.
  rowMin = std::max(rowMin, b.firstRow - y);
  rowMax = std::min({rowMax, b.EndRow() - 1 - y, b.imageHeight - 1 - y});
  std::uint8_t* band = b.map + static_cast<std::ptrdiff_t>(y - b.firstRow) * width;
  const auto at = [&](int r, int c) -> std::uint8_t& {
    return band[static_cast<std::ptrdiff_t>(r) * width + c];
  };
  // Marks are few: the scans look for them a row at a time rather than pixel by pixel.
  for (int r = 0; r < bandRows; ++r) {
    std::uint8_t* const row = &at(r, 0);
    for (std::uint8_t* seed = Find(row, row + width, label); seed != nullptr;
         seed = Find(seed + 1, row + width, label)) {
      const auto c = static_cast<int>(seed - row);
      *seed = temporary;
      for (int dy = std::max(-radius, rowMin - r); dy <= std::min(radius, rowMax - r); ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
          const int x = c + dx;
          // Radius 1 gives a plus of 5 pixels, radius 2 a disc of 13.
          if (dx * dx + dy * dy > radius * radius || x < 0 || x >= width) continue;
          // Any other label within reach is overwritten, but a seed not yet scanned is kept so
          // that it still grows.
          if (at(r + dy, x) != label) at(r + dy, x) = temporary;
        }
      }
    }
  }
  // The rows above the band are done; those below are set back by the next band.
  std::uint8_t* const end = band + static_cast<std::ptrdiff_t>(bandRows) * width;
  for (std::uint8_t* p = Find(band + static_cast<std::ptrdiff_t>(rowMin) * width, end, temporary);
       p != nullptr; p = Find(p + 1, end, temporary)) {
    *p = label;
  }
}

// Processes the rows from *y on and sets *y to the first row not done. When the arguments are
// unusable or the buffer holds too few rows, *y stays as it was.
template <class Sample>
void DetectBandDefects(const DefectBuffer<Sample>& b, int* y, int endLimit,
                       const BandDefectSettings& s, VarianceRows* variance, const DustMask& mask,
                       const DescratchStepProgress& progress, RowWorkers* workers) {
  if (b.image == nullptr || b.map == nullptr || y == nullptr || *y < b.firstRow) return;
  const int height = b.imageHeight;
  const int width = b.imageWidth;
  const int half = s.varianceWindow / 2;
  // Unless the buffer reaches the image's end, the band stops half a window early so that its last
  // rows still have full variance windows: with window 30 and a buffer ending at row 200, e is
  // 185.
  int e = b.EndRow() < height ? b.EndRow() - half : height - 1;
  e = std::min(e, endLimit);
  if (e <= *y) return;
  const int band = *y;

  // The detector's window: t rows above the band and 2h + t below, cut at the image's edges
  // and at the buffer's.
  const int t = s.lines.smoothingRadius;
  // For defect size 3, t is 2, so a band of rows 100 to 184 is searched with rows 98 to 192 when
  // the buffer holds them.
  const int top = std::max({band - s.extension < 0 ? band : band - t, 0, b.firstRow});
  const int end = std::min(
      {height - s.extension - e - 1 < 0 ? e : e + 2 * s.lines.defectSize + t, height, b.EndRow()});
  const std::ptrdiff_t skipped = top - b.firstRow;
  DefectWindow<Sample> window;
  window.image = b.image + skipped * b.rowStride;
  window.rows = end - top;
  window.width = width;
  window.mapStride = width;
  window.planes = b.Planes();
  window.rowStride = b.rowStride;
  window.planeOffset = width;
  window.map = b.map + skipped * width;
  window.bandFirstRow = band;
  window.imageHeight = height;
  TellProgress(progress, DescratchStep::Detection, 0);
  (void)FindDefectLines(window, s.lines, progress, DescratchStep::Detection, workers);
  ClearMapOutsideMask(mask, false, 0, top, 0, window.rows, 0, width, width, window.map);

  if (s.textureThreshold < 256 && variance != nullptr) {
    for (int j = band; j < e; ++j) {
      // The variance is computed first, even for border rows that are not classified, which keeps
      // its sums sliding. With 10 border rows and height 100, rows 11 to 88 are classified.
      if (RowLocalVariance(b, j, s.varianceWindow, variance) && j > s.borderRows &&
          j < height - s.borderRows - 1) {
        ClassifyMarksByTexture(variance->variance.data(), width, s.textureThreshold,
                               b.map + static_cast<std::ptrdiff_t>(j - b.firstRow) * width);
      }
      TellProgress(progress, DescratchStep::Texture, height > 0 ? j * 100 / height : 0);
    }
    // Protected marks grow first and take over defect pixels within reach; the defects that remain
    // then grow over whatever they meet. The different temporaries, 20 and 3, keep the two kinds
    // apart in the rows below the band.
    DilateMapLabel(b, band, e, s.extension, kProtectedLabel, 20);
  }
  DilateMapLabel(b, band, e, s.extension, kDefectLabel, 3);
  *y = e;
}

// The template bodies are in this file, so callers elsewhere can link only with the sample types
// instantiated here.
template bool RowLocalVariance<std::uint8_t>(const DefectBuffer<std::uint8_t>&, int, int,
                                             VarianceRows*);
template void DilateMapLabel<std::uint8_t>(const DefectBuffer<std::uint8_t>&, int, int, int,
                                           std::uint8_t, std::uint8_t);
template void DetectBandDefects<std::uint8_t>(const DefectBuffer<std::uint8_t>&, int*, int,
                                              const BandDefectSettings&, VarianceRows*,
                                              const DustMask&, const DescratchStepProgress&,
                                              RowWorkers*);
template bool RowLocalVariance<std::uint16_t>(const DefectBuffer<std::uint16_t>&, int, int,
                                              VarianceRows*);
template void DilateMapLabel<std::uint16_t>(const DefectBuffer<std::uint16_t>&, int, int, int,
                                            std::uint8_t, std::uint8_t);
template void DetectBandDefects<std::uint16_t>(const DefectBuffer<std::uint16_t>&, int*, int,
                                               const BandDefectSettings&, VarianceRows*,
                                               const DustMask&, const DescratchStepProgress&,
                                               RowWorkers*);

}  // namespace vq
