/*
 * Finds rectangles around the blobs of an image and decides what lies inside one such candidate.
 * FindFrameCandidates binarises, traces contours and fits rectangles. CheckFrameCandidate
 * straightens one rectangle, measures its sides in centimetres and picks a route: holder cells, a
 * film strip, or a plain search that runs FindFrameCandidates again on a copy. These routes work
 * on deskewed copies, so copied pixels may be altered, and what they find must go back through
 * AppendFromCopy to become image coordinates. The window searches rest on summed-area tables, so
 * the cost of one window does not grow with its size.
 */
#include "retouch/frame_candidates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "retouch/binary_grid.h"
#include "retouch/contours.h"
#include "retouch/rotated_copy.h"

namespace vq {
namespace {

constexpr int kBytes = 4;
constexpr std::int32_t kAnyFrameMode = 99;
constexpr std::int32_t kInnerSearchModes = 11;  // 10 + the check kind
constexpr std::int32_t kBorderDepth = 5;
constexpr std::int32_t kGreyLow = 100;
constexpr std::int32_t kGreyHigh = 200;
constexpr std::int32_t kDarkBorder = 25;
constexpr std::int32_t kLightBorder = 230;
constexpr std::int32_t kNearBlack = 10;
constexpr std::int32_t kNearWhite = 245;
constexpr float kSmallestSide = 1.5f;
constexpr double kInnerFrameArea = 3.0;  // cm^2
constexpr double kFoundShare = 0.8;

struct Pixel {
  std::int32_t b, g, r;
};

// Channels come back in memory order, blue first. The fourth byte is ignored, and x and y are not
// checked against the image.
Pixel At(const DibView& v, std::int32_t x, std::int32_t y) {
  const std::uint8_t* p = v.Row(y) + std::size_t(x) * kBytes;
  return {p[0], p[1], p[2]};
}

std::int32_t Rgb(const DibView& v, std::int32_t x, std::int32_t y) {
  const Pixel p = At(v, x, y);
  return p.b + p.g + p.r;
}

// The three channels must agree: (9, 9, 9) and (246, 246, 246) count, while (10, 9, 9) and a
// saturated colour such as (0, 0, 255) do not.
bool Extreme(std::int32_t b, std::int32_t g, std::int32_t r) {
  return (b < kNearBlack && g < kNearBlack && r < kNearBlack) ||
         (b > kNearWhite && g > kNearWhite && r > kNearWhite);
}

// A 4-byte image owned here, for the deskewed copies.
struct OwnedImage {
  // Must stay declared before the view, which takes its data pointer during construction. Moving
  // the object keeps the view valid because a moved vector hands over its buffer; a copy's view
  // would still point at the source's bytes.
  std::vector<std::uint8_t> bytes;
  DibView view;
  OwnedImage(std::int32_t w, std::int32_t h)
      : bytes(std::size_t(std::max(w, 0)) * std::max(h, 0) * kBytes, 0),
        view{bytes.data(), std::max(w, 0), std::max(h, 0), std::uint32_t(std::max(w, 0) * kBytes),
             32} {}
};

// The rectangle top-left..bottom-right of the straightened candidate, copied out of the image
// turned by `angle` about `centre`.
OwnedImage DeskewedCopy(const DibView& image, IntPoint topLeft, IntPoint bottomRight,
                        IntPoint centre, float angle) {
  // The bottom-right corner is exclusive. Corners in the wrong order give a zero-sized image,
  // which callers can recognise by its width or height.
  OwnedImage copy(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y);
  if (copy.view.width > 0 && copy.view.height > 0) {
    (void)CopyRotatedBilinear(image, copy.view, topLeft, bottomRight, centre,
                              {-topLeft.x, -topLeft.y}, angle);
  }
  return copy;
}

// Polygons found in a copy back in image coordinates; only quadrilaterals are kept.
void AppendFromCopy(const std::vector<Polygon>& found, IntPoint topLeft, IntPoint centre,
                    float angle, std::vector<Polygon>* out) {
  // An empty polygon, the answer of HolderCellFrame when it finds nothing, is dropped by the
  // corner count, so callers may pass it on unchecked.
  for (const Polygon& p : found) {
    if (p.points.size() != 4) continue;
    Polygon moved;
    // The shift has to come before the rotation, because the centre is given in image coordinates:
    // with topLeft (300, 400) the copy's corner (10, 20) becomes (310, 420) and is then turned by
    // -angle.
    for (const IntPoint q : p.points) moved.points.push_back(AddPoints(q, topLeft));
    out->push_back(RotatePolygon(moved, -angle, centre));
  }
}

// Summed-area table of one value per pixel: Sum(x0, y0, x1, y1) over x0..x1-1, y0..y1-1.
class AreaSums {
 public:
  // The table has one extra row and column of zeros, so sums that start at 0 need no special case.
  // The functor is called once per pixel during construction and is not kept.
  template <class Value>
  AreaSums(std::int32_t w, std::int32_t h, Value&& value)
      : w_(w + 1), sums_(std::size_t(w + 1) * (h + 1), 0) {
    for (std::int32_t y = 0; y < h; ++y) {
      std::int64_t run = 0;
      for (std::int32_t x = 0; x < w; ++x) {
        run += value(x, y);
        sums_[Index(x + 1, y + 1)] = sums_[Index(x + 1, y)] + run;
      }
    }
  }
  [[nodiscard]] std::int64_t Sum(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                 std::int32_t y1) const {
    // The corner rectangle is subtracted twice and so added back once. Equal bounds give 0; the
    // bounds must lie within 0..w and 0..h, as nothing checks them.
    return sums_[Index(x1, y1)] - sums_[Index(x0, y1)] - sums_[Index(x1, y0)] +
           sums_[Index(x0, y0)];
  }

 private:
  [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const {
    return std::size_t(y) * w_ + x;
  }
  std::int32_t w_;
  std::vector<std::int64_t> sums_;
};

// ---- holder cells ----

struct WindowChoice {
  // Starts below zero so that a completely black window, whose sum is 0, can still be chosen.
  float sum = -1.0f;
  IntPoint at{0, 0};
  bool found = false;
};

// The brightest window of fw x fh, summing R + G + B of every second pixel of every second
// row. Each parity of the top-left corner has its own table over its lattice.
void BrightestWindow(const DibView& cell, std::int32_t fw, std::int32_t fh,
                     const std::array<AreaSums, 4>& lattice, WindowChoice* best) {
  const std::int32_t w = cell.width, h = cell.height;
  // A quarter of the spare width is left out on both sides, which keeps the search near the
  // middle: w = 500 and fw = 350 give a margin of 37 and x from 37 to 112.
  const std::int32_t marginX = (w - fw) / 4;
  const std::int32_t marginY = (w - fh) / 4;  // taken from the width as the search always was
  const std::int32_t samplesX = (fw + 1) / 2, samplesY = (fh + 1) / 2;
  for (std::int32_t x = std::max(marginX, 0); x <= w - marginX - fw - 1; ++x) {
    for (std::int32_t y = std::max(marginY, 0); y <= h - marginY - fh - 1; ++y) {
      // A margin is negative when the window is larger than the width it was taken from, and then
      // the loop bounds reach past the cell. This test keeps the table lookups in range.
      if (x + fw > w || y + fh > h) continue;
      // The index must match the order in which HolderCellFrame builds the tables. For x = 7 and
      // even y it is table 1, the odd columns, where lx = 3 stands for pixel 2 * 3 + 1 = 7.
      const AreaSums& sums = lattice[(y & 1) * 2 + (x & 1)];
      const std::int32_t lx = x >> 1, ly = y >> 1;
      // The sum is exact; held in single precision as the window sums always were.
      const auto sum = static_cast<float>(sums.Sum(lx, ly, lx + samplesX, ly + samplesY));
      // On equal sums the first window met stays, which is the leftmost and then the topmost one.
      if (sum > best->sum) {
        best->sum = sum;
        best->at = {x, y};
        best->found = true;
      }
    }
  }
}

// Takes the most frequent level of each channel near the cell's edge as the surround's colour. The
// depth is 3 percent of width plus height, so a 510 by 500 cell is sampled 30 pixels deep.
std::array<std::int32_t, 3> BorderPeaks(const DibView& cell) {
  const std::int32_t w = cell.width, h = cell.height;
  const auto u = static_cast<std::int32_t>(0.03f * static_cast<float>(w + h));
  std::array<LevelHistogram, 3> histograms{};
  const auto count = [&](std::int32_t x, std::int32_t y) {
    const Pixel p = At(cell, x, y);
    ++histograms[0][p.b];
    ++histograms[1][p.g];
    ++histograms[2][p.r];
  };
  for (std::int32_t y = 0; y < std::min(u, h); ++y) {
    for (std::int32_t x = 0; x < std::min(u, w); ++x) count(x, y);
    for (std::int32_t x = std::max(w - u, 0); x < w; ++x) count(x, y);
  }
  for (std::int32_t x = u + 1; x <= w - u - 2; ++x) {
    for (std::int32_t y = 0; y < std::min(u, h); ++y) count(x, y);
    for (std::int32_t y = std::max(h - u, 0); y < h; ++y) count(x, y);
  }
  std::array<std::int32_t, 3> peaks{};
  for (int c = 0; c < 3; ++c) {
    // The lowest level wins a tie. A cell too small for a depth of one pixel leaves the histograms
    // empty and yields 0.
    peaks[c] = static_cast<std::int32_t>(
        std::max_element(histograms[c].begin(), histograms[c].end()) - histograms[c].begin());
  }
  return peaks;
}

// Maps the border level p to 0 and 255 - p to 255, channel by channel. With p = 15, level 15
// becomes 0 and 240 becomes 255. With p = 240 the slope is negative, so 240 becomes 0 and 15
// becomes 255: a light cell is inverted, and the brightest window is the right thing to look for
// in both kinds.
void StretchCell(const DibView& cell, const std::array<std::int32_t, 3>& peaks) {
  std::array<std::array<std::uint8_t, kLuminanceLevels>, 3> tables{};
  for (int c = 0; c < 3; ++c) {
    // An odd number minus an even one is never zero, so the divisions below are defined for any
    // peak.
    const double d = 255 - 2 * peaks[c];
    for (int v = 0; v < kLuminanceLevels; ++v) {
      const double s = v * 255.0 / d - peaks[c] * 255.0 / d;
      // Levels beyond the stretched range fall outside 0..255 and would wrap in the byte without
      // the clamp.
      tables[c][v] = static_cast<std::uint8_t>(std::clamp(static_cast<std::int32_t>(s), 0, 255));
    }
  }
  for (std::int32_t y = 0; y < cell.height; ++y) {
    std::uint8_t* p = cell.Row(y);
    for (std::int32_t x = 0; x < cell.width; ++x, p += kBytes) {
      for (int c = 0; c < 3; ++c) p[c] = tables[c][p[c]];
    }
  }
}

// ---- strips, seen along their length ----

// A strip read along its length: `along` runs with the frames, `across` over the strip.
struct StripView {
  // Held by reference, so the view must not outlive the image it reads.
  const DibView& image;
  bool down;
  [[nodiscard]] std::int32_t Length() const { return down ? image.height : image.width; }
  [[nodiscard]] std::int32_t Width() const { return down ? image.width : image.height; }
  [[nodiscard]] Pixel At(std::int32_t along, std::int32_t across) const {
    // The qualification is needed because this member hides the free function of the same name.
    return down ? vq::At(image, across, along) : vq::At(image, along, across);
  }
  [[nodiscard]] Polygon Frame(std::int32_t along, std::int32_t across, std::int32_t length,
                              std::int32_t width) const {
    return down ? PolygonFromRect({across, along, across + width, along + length})
                : PolygonFromRect({along, across, along + length, across + width});
  }
};

struct Gap {
  std::int32_t at = 0;
  std::array<double, 3> colour{};  // truncated per channel
  double deviation = 0.0;          // the band's sum of squared deviations from its mean
};

// Slides a band of three rows from the start of the strip over one and a half frame lengths and
// keeps the most uniform one. With start 10 and frameLength 100 the last band begins at 159, or
// earlier if the strip ends first.
Gap FindGap(const StripView& s, std::int32_t start, std::int32_t frameLength) {
  constexpr std::int32_t kBandRows = 3;
  constexpr double kDeviationStart = 585225.0;  // 765 squared
  const std::int32_t length = s.Length();
  // Only the middle half across the strip is compared, columns 20 to 59 of 80, so that the strip's
  // edges do not disturb the result.
  const std::int32_t from = static_cast<std::int32_t>(0.25 * s.Width());
  const std::int32_t count = static_cast<std::int32_t>(0.5 * s.Width());
  std::int32_t last = start + static_cast<std::int32_t>(1.5 * frameLength) - 1;
  last = std::min(last, length - kBandRows);
  Gap gap;
  gap.at = start;
  // Larger than any band can reach, since one pixel adds at most 3 * 255 * 255 = 195075; the first
  // band measured therefore replaces it.
  double best = kBandRows * count * kDeviationStart;
  for (std::int32_t b = start; b <= last; ++b) {
    std::array<double, 3> mean{};
    for (std::int32_t r = b; r < b + kBandRows; ++r) {
      for (std::int32_t k = from; k < from + count; ++k) {
        const Pixel p = s.At(r, k);
        mean[0] += p.b;
        mean[1] += p.g;
        mean[2] += p.r;
      }
    }
    const double n = double(kBandRows) * count;
    for (double& m : mean) m /= n;
    double deviation = 0.0;
    for (std::int32_t r = b; r < b + kBandRows; ++r) {
      for (std::int32_t k = from; k < from + count; ++k) {
        const Pixel p = s.At(r, k);
        deviation += (p.b - mean[0]) * (p.b - mean[0]) + (p.g - mean[1]) * (p.g - mean[1]) +
                     (p.r - mean[2]) * (p.r - mean[2]);
      }
    }
    if (deviation < best) {
      best = deviation;
      gap.at = b;
      gap.deviation = deviation;
      for (int c = 0; c < 3; ++c) gap.colour[c] = std::trunc(mean[c]);
    }
  }
  return gap;
}

}  // namespace

// The threshold argument applies to modes 0 and 99 alone; the other modes use the fixed default.
// Margins are counted in grid cells and turned into pixels by the step at the end.
std::vector<Polygon> FindFrameCandidates(const DibView& image, IntPoint origin, std::int32_t mode,
                                         std::int32_t step, std::int32_t threshold, Polygon* box) {
  constexpr std::int32_t kDefaultThreshold = 25;
  BinaryGrid grid;
  std::int32_t margin = 0;
  if (mode == 0 || mode == kAnyFrameMode) {
    grid = BinariseImage(image, mode == 0 ? 1 : 0, step, 0, threshold);
    grid = BoundaryBand(DilateGrid(BoundaryBand(grid, 2, 3), 3), 1, 2);
  } else if (mode < kInnerSearchModes) {
    grid = BinariseImage(image, 0, step, mode, kDefaultThreshold);
    grid = BoundaryBand(DilateGrid(BoundaryBand(grid, 5, 6), 4), 1, 2);
    margin = 2;
  } else {
    grid = BinariseImage(image, 0, step, mode - 10, kDefaultThreshold);
    // Taken before the dilation, which would enlarge it, and left in the grid's own coordinates:
    // neither step nor origin is applied here.
    if (box != nullptr) *box = GridBoundingQuad(grid);
    grid = BoundaryBand(DilateGrid(grid, 4), 1, 2);
    // Negative, so the rectangle is pulled in after the dilation has widened the blob, where the
    // modes below 11 push it out.
    margin = -2;
  }
  Contours contours = ExtractContours(grid);
  grid.Release();
  for (Polygon& hull : contours.hulls) {
    // Converts grid cells to image pixels: with step 4 and origin (100, 50), cell (10, 20) becomes
    // (141, 130).
    for (IntPoint& p : hull.points) p = {origin.x + step * p.x + 1, origin.y + step * p.y};
  }
  std::vector<Polygon> rectangles = HullsToRectangles(contours.hulls);
  for (Polygon& r : rectangles) {
    // Polygons without four corners are returned as they are, so callers have to check the corner
    // count themselves.
    if (r.points.size() == 4) (void)GrowQuadrilateral(&r, step * margin);
  }
  return rectangles;
}

// Smooths a ring near the edge with a 3 by 3 mean and judges it by two statistics per channel, the
// mean and the most frequent level. The outermost pixels serve only as neighbours, hence the loops
// from 1 to size - 2.
bool GreyBorderTest(const DibView& image) {
  const std::int32_t w = image.width, h = image.height;
  if (w < 3 || h < 3) return false;
  std::array<LevelHistogram, 3> histograms{};
  std::int64_t pixels = 0;
  for (std::int32_t y = 1; y <= h - 2; ++y) {
    const bool edgeRow = y < kBorderDepth || y >= h - kBorderDepth;
    for (std::int32_t x = 1; x <= w - 2; ++x) {
      if (!edgeRow && x >= kBorderDepth && x < w - kBorderDepth) {
        // The loop's increment then lands on the first column of the right border: for w = 100, x
        // jumps from 5 to 94 and goes on at 95.
        x = w - kBorderDepth - 1;  // skip the inside of the row
        continue;
      }
      std::array<std::int32_t, 3> sum{};
      for (std::int32_t dy = -1; dy <= 1; ++dy) {
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
          const Pixel p = At(image, x + dx, y + dy);
          sum[0] += p.b;
          sum[1] += p.g;
          sum[2] += p.r;
        }
      }
      // Adding 4 rounds the ninth to the nearest level: a sum of 1031 gives 115, not 114.
      for (int c = 0; c < 3; ++c) ++histograms[c][(sum[c] + 4) / 9];
      ++pixels;
    }
  }
  if (pixels == 0) return false;
  bool meansGrey = true, modesGrey = true;
  for (int c = 0; c < 3; ++c) {
    std::int64_t weighted = 0;
    for (int v = 0; v < kLuminanceLevels; ++v) weighted += std::int64_t{v} * histograms[c][v];
    const float mean = static_cast<float>(weighted) / static_cast<float>(pixels);
    const auto mode =
        std::max_element(histograms[c].begin(), histograms[c].end()) - histograms[c].begin();
    meansGrey = meansGrey && mean >= kGreyLow && mean <= kGreyHigh;
    modesGrey = modesGrey && mode >= kGreyLow && mode <= kGreyHigh;
  }
  // One statistic is enough, but all three channels must pass it. A few dark marks may pull a mean
  // down to 95 while the modes stay at 130, and the border still counts as grey.
  return meansGrey || modesGrey;
}

bool BorderLuminanceTest(const DibView& image, std::int32_t type) {
  if (type != 1 && type != 2) return false;  // only dark and light surrounds are looked for
  const std::int32_t w = image.width, h = image.height;
  // A smaller image would make w - 5 or h - 5 negative and read outside the pixels.
  if (w < kBorderDepth || h < kBorderDepth) return false;
  constexpr std::int32_t kWideEnough = 12;
  LevelHistogram histogram{};
  const auto count = [&](std::int32_t x, std::int32_t y) {
    ++histogram[PixelLuminance(image.Row(y) + std::size_t(x) * kBytes)];
  };
  for (std::int32_t y = 0; y < kBorderDepth; ++y) {
    for (std::int32_t x = 0; x < kBorderDepth; ++x) count(x, y);
    for (std::int32_t x = w - kBorderDepth; x < w; ++x) count(x, y);
  }
  if (w > kWideEnough) {
    for (std::int32_t x = 6; x <= w - 7; ++x) {
      for (std::int32_t y = 0; y < kBorderDepth; ++y) count(x, y);
      for (std::int32_t y = h - kBorderDepth; y < h; ++y) count(x, y);
    }
  }
  const std::int32_t level = DominantLevel(histogram);
  // Both limits are exclusive: level 24 is dark and 25 is not, 231 is light and 230 is not.
  return type == 1 ? level < kDarkBorder : level > kLightBorder;
}

// Rounds both sides to whole centimetres and asks for multiples of 5: 10.3 by 19.6 becomes 10 by
// 20, which is 2 columns and 4 rows. The outputs are written on success alone and may be null.
bool SlideHolderGridTest(float s1, float s2, std::int32_t* columns, std::int32_t* rows) {
  constexpr std::int32_t kPitch = 5;
  const auto a = static_cast<std::int32_t>(s1 + 0.5f);
  const auto b = static_cast<std::int32_t>(s2 + 0.5f);
  // The lower limit is needed because 0 would pass the remainder test and give a holder without
  // cells.
  if (a < kPitch || b < kPitch || a % kPitch != 0 || b % kPitch != 0) return false;
  if (columns != nullptr) *columns = a / kPitch;
  if (rows != nullptr) *rows = b / kPitch;
  return true;
}

bool MediumHolderTest(float s1, float s2) { return s1 > 7.6 && s1 < 9.6 && s2 > 6.0f && s2 < 7.5; }

// A strip must be more than twice as long as it is wide: 16 by 3.5 passes, while 6.5 by 3.5 does
// not.
bool Strip35AcrossTest(float s1, float s2) {
  return s2 > kSmallestSide && s2 < 3.6 && s1 > 3.6 && s1 > 2 * s2;
}

bool Strip35DownTest(float s1, float s2) { return Strip35AcrossTest(s2, s1); }

bool Strip6AcrossTest(float s1, float s2) { return s2 > 5.8 && s2 < 6.2 && 2 * s2 < s1; }

bool Strip6DownTest(float s1, float s2) { return Strip6AcrossTest(s2, s1); }

Polygon HolderCellFrame(const DibView& cell, std::int32_t fw, std::int32_t fh, std::int32_t kind,
                        bool tryTurned) {
  constexpr std::int32_t kMiddle = 128;
  const std::array<std::int32_t, 3> peaks = BorderPeaks(cell);
  // All channels must lie on the same side of 128; a mixed border, or a peak of exactly 128,
  // matches neither kind and the cell is left unstretched.
  const bool dark = std::all_of(peaks.begin(), peaks.end(), [](auto p) { return p < kMiddle; });
  const bool light = std::all_of(peaks.begin(), peaks.end(), [](auto p) { return p > kMiddle; });
  if (!((kind == 1 && dark) || (kind == 2 && light))) return {};
  // Has to precede the tables, which read the stretched pixels.
  StretchCell(cell, peaks);
  // Even columns and rows get the rounded-up half: a width of 5 has columns 0, 2 and 4 in the even
  // tables and 1 and 3 in the odd ones.
  const std::array<AreaSums, 4> lattice = {
      AreaSums((cell.width + 1) / 2, (cell.height + 1) / 2,
               [&](auto x, auto y) { return Rgb(cell, 2 * x, 2 * y); }),
      AreaSums(cell.width / 2, (cell.height + 1) / 2,
               [&](auto x, auto y) { return Rgb(cell, 2 * x + 1, 2 * y); }),
      AreaSums((cell.width + 1) / 2, cell.height / 2,
               [&](auto x, auto y) { return Rgb(cell, 2 * x, 2 * y + 1); }),
      AreaSums(cell.width / 2, cell.height / 2,
               [&](auto x, auto y) { return Rgb(cell, 2 * x + 1, 2 * y + 1); })};
  WindowChoice best;
  BrightestWindow(cell, fw, fh, lattice, &best);
  std::int32_t w = fw, h = fh;
  if (tryTurned) {
    WindowChoice turned;
    BrightestWindow(cell, fh, fw, lattice, &turned);
    // The sums compare directly because a turned window takes the same number of samples.
    if (turned.found && turned.sum > best.sum) {
      best = turned;
      std::swap(w, h);
    }
  }
  if (!best.found) return {};
  return PolygonFromRect({best.at.x, best.at.y, best.at.x + w, best.at.y + h});
}

// Skips the blank start, learns the gap colour from the most uniform band, then places one frame
// after another where the fewest gap-like pixels fall inside. Positions are kept as along and
// across, so one loop serves both directions.
std::vector<Polygon> StripFrames(const DibView& strip, std::int32_t fw, std::int32_t fh,
                                 bool down) {
  const StripView s{strip, down};
  const std::int32_t length = s.Length(), width = s.Width();
  const std::int32_t frameLength = down ? fh : fw;
  const std::int32_t frameWidth = down ? fw : fh;
  std::vector<Polygon> frames;
  if (frameLength <= 0 || frameWidth <= 0 || frameWidth > width) return frames;
  std::int32_t start = 0;
  const auto middle = static_cast<std::int32_t>(0.5 * width);
  // Near-black or near-white pixels on the centre line count as blank lead-in.
  while (start < length) {
    const Pixel p = s.At(start, middle);
    if (!Extreme(p.b, p.g, p.r)) break;
    ++start;
  }
  if (length - start < frameLength) return frames;

  const Gap gap = FindGap(s, start, frameLength);
  const auto isGap = [&](std::int32_t along, std::int32_t across) {
    const Pixel p = s.At(along, across);
    const double db = p.b - gap.colour[0], dg = p.g - gap.colour[1], dr = p.r - gap.colour[2];
    // Scores a pixel 0, 1 or 2: one point for being close to the gap colour and one for being near
    // black or near white.
    return (db * db + dg * dg + dr * dr < gap.deviation ? 1 : 0) + (Extreme(p.b, p.g, p.r) ? 1 : 0);
  };
  const AreaSums gapCounts(length, width, isGap);
  const std::array<AreaSums, 3> channels = {
      AreaSums(length, width, [&](auto a, auto c) { return s.At(a, c).b; }),
      AreaSums(length, width, [&](auto a, auto c) { return s.At(a, c).g; }),
      AreaSums(length, width, [&](auto a, auto c) { return s.At(a, c).r; })};

  std::int32_t position = start;
  // A gap closer than one frame length means the strip begins with a cut frame: start 10, gap 70
  // and length 100 give a piece 60 long, centred across the strip.
  if (gap.at - start < frameLength) {
    frames.push_back(s.Frame(start, (width - frameWidth) / 2, gap.at - start, frameWidth));
    position = gap.at;
  }
  constexpr std::int32_t kShortestWindow = 5;
  // The next frame may begin up to 30 percent of its length after the current position, which
  // absorbs uneven spacing.
  const auto window = static_cast<std::int32_t>(0.3 * frameLength);
  while (position + window < length) {
    std::int32_t rows = window;
    std::int32_t along = frameLength;
    // Near the end fewer starting positions fit. With length 1000 and frameLength 100, position
    // 880 leaves 20 starts; position 900 leaves none, so 5 are tried with a frame shortened to 95.
    if (position + rows + frameLength > length) {
      rows = length - position - frameLength;
      if (rows < kShortestWindow) {
        rows = kShortestWindow;
        along = length - position - kShortestWindow;
      }
    }
    if (along <= 0) break;
    std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
    std::int32_t bestAlong = position, bestAcross = 0;
    for (std::int32_t across = 0; across <= width - frameWidth; ++across) {
      for (std::int32_t top = position; top < position + rows && top + along <= length; ++top) {
        const std::int64_t n = gapCounts.Sum(top, across, top + along, across + frameWidth);
        // Ties go to the smallest across offset and then to the earliest start.
        if (n < fewest) {
          fewest = n;
          bestAlong = top;
          bestAcross = across;
        }
      }
    }
    const std::int64_t area = std::int64_t{along} * frameWidth;
    std::array<std::int32_t, 3> mean{};
    for (int c = 0; c < 3; ++c) {
      mean[c] = static_cast<std::int32_t>(
          channels[c].Sum(bestAlong, bestAcross, bestAlong + along, bestAcross + frameWidth) /
          area);
    }
    // A window that is blank on average yields no frame, but the position still moves past it.
    if (!Extreme(mean[0], mean[1], mean[2])) {
      frames.push_back(s.Frame(bestAlong, bestAcross, along, frameWidth));
    }
    // Advances by the nominal length even after a shortened frame; as bestAlong is never before
    // position, the loop ends.
    position = bestAlong + frameLength;
  }
  return frames;
}

std::vector<Polygon> CheckFrameCandidate(const Polygon& candidate, const DibView& image,
                                         ImageScale scale, std::int32_t kind) {
  Polygon a;
  float angle = 0.0f;
  if (!StraightenQuadrilateral(candidate, &a, &angle)) return {};
  // The straightened sides run along the image axes, so the first is divided by the horizontal
  // scale and the second by the vertical one.
  const float s1 = static_cast<float>(PointDistance(a.points[0], a.points[1])) / scale.pxPerCmX;
  const float s2 = static_cast<float>(PointDistance(a.points[1], a.points[2])) / scale.pxPerCmY;
  const auto pixelsX = [&](double cm) { return static_cast<std::int32_t>(scale.pxPerCmX * cm); };
  const auto pixelsY = [&](double cm) { return static_cast<std::int32_t>(scale.pxPerCmY * cm); };
  std::vector<Polygon> found;

  std::int32_t columns = 0, rows = 0;
  double pitchX = 0.0, pitchY = 0.0, frameW = 0.0, frameH = 0.0;
  bool holder = false, strip = false, down = false;
  if (SlideHolderGridTest(s1, s2, &columns, &rows)) {
    holder = true;
    pitchX = pitchY = 5.0;
    frameW = 3.5;
    frameH = 2.3;
  } else if (MediumHolderTest(s1, s2)) {
    holder = true;
    columns = rows = 1;
    pitchX = s1;
    pitchY = s2;
    frameW = 6.8;
    frameH = 5.05;
  } else if (Strip35AcrossTest(s1, s2) || Strip35DownTest(s1, s2)) {
    strip = true;
    down = !Strip35AcrossTest(s1, s2);
    frameW = down ? 2.4 : 3.6;
    frameH = down ? 3.6 : 2.4;
  } else if (Strip6AcrossTest(s1, s2) || Strip6DownTest(s1, s2)) {
    strip = true;
    down = !Strip6AcrossTest(s1, s2);
    frameW = down ? 5.8 : 4.2;
    frameH = down ? 4.2 : 5.8;
  } else if (s1 <= kSmallestSide || s2 <= kSmallestSide) {
    return {};
  }

  if (holder) {
    const IntPoint c = PolygonCentroid(a);
    // Trims 0.3 cm from each side of a cell to keep its neighbours out: at 100 pixels per
    // centimetre, 5 cm cells cover 30 to 470, then 530 to 970.
    const std::int32_t inset = pixelsX(0.3), insetY = pixelsY(0.3);
    const std::int32_t stepX = pixelsX(pitchX), stepY = pixelsY(pitchY);
    const IntPoint a0 = a.points[0];
    for (std::int32_t i = 0; i < columns; ++i) {
      for (std::int32_t j = 0; j < rows; ++j) {
        const IntPoint tl{a0.x + inset + i * stepX, a0.y + insetY + j * stepY};
        const IntPoint br{a0.x + (i + 1) * stepX - inset, a0.y + (j + 1) * stepY - insetY};
        OwnedImage cell = DeskewedCopy(image, tl, br, c, angle);
        if (cell.view.width <= 0 || cell.view.height <= 0) continue;
        const Polygon frame =
            HolderCellFrame(cell.view, pixelsX(frameW), pixelsY(frameH), kind, true);
        AppendFromCopy({frame}, tl, c, angle, &found);
      }
    }
    const std::int32_t cells = columns * rows;
    const auto n = static_cast<std::int32_t>(found.size());
    // One cell without a frame is accepted. With 8 cells, 7 or 8 frames are returned alone, while
    // 5 frames come with the whole candidate added. A single cell without a frame returns nothing.
    if (n != cells && n != cells - 1) found.push_back(candidate);
    return found;
  }

  if (strip) {
    Polygon s;
    float a2 = 0.0f;
    (void)StraightenQuadrilateral(a, &s, &a2);
    if (!down) {
      // The strip is cut to the frame's nominal size about its centre line, which leaves out the
      // film edges beside the frames.
      const std::int32_t middle = (s.points[1].y + s.points[2].y) / 2;
      const std::int32_t half = static_cast<std::int32_t>(scale.pxPerCmY * frameH * 0.5);
      s.points[0].y = s.points[1].y = std::max(0, middle - half);
      s.points[2].y = s.points[3].y = middle + half;
    } else {
      const std::int32_t middle = (s.points[0].x + s.points[1].x) / 2;
      const std::int32_t half = static_cast<std::int32_t>(scale.pxPerCmX * frameW * 0.5);
      s.points[0].x = s.points[3].x = std::max(0, middle - half);
      s.points[1].x = s.points[2].x = middle + half;
    }
    a = RotatePolygon(s, -a2);
    const IntPoint c = PolygonCentroid(a);
    OwnedImage copy = DeskewedCopy(image, a.points[0], a.points[2], c, angle);
    AppendFromCopy(StripFrames(copy.view, pixelsX(frameW), pixelsY(frameH), down), a.points[0], c,
                   angle, &found);
    return found;
  }

  // A plain candidate: smaller originals inside it.
  (void)GrowQuadrilateral(&a, static_cast<std::int32_t>(-0.1f * scale.pxPerCmX));
  const IntPoint c = PolygonCentroid(a);
  OwnedImage copy = DeskewedCopy(image, a.points[0], a.points[2], c, angle);
  std::vector<Polygon> inner;
  double total = 0.0;
  // Step 1 and a zero origin keep the results in the copy's pixels, as AppendFromCopy expects.
  for (Polygon& p : FindFrameCandidates(copy.view, {0, 0}, kind + 10, 1, 25)) {
    if (p.points.size() != 4) continue;
    const double area = PointDistance(p.points[1], p.points[2]) *
                        PointDistance(p.points[0], p.points[1]) /
                        (double(scale.pxPerCmX) * scale.pxPerCmY);
    if (area <= kInnerFrameArea) continue;
    total += area;
    inner.push_back(std::move(p));
  }
  // The inner frames count only if together they cover more than 80 percent of the candidate as
  // measured before shrinking: a 10 by 8 cm candidate needs over 64 square centimetres. Otherwise
  // the result is empty.
  if (kFoundShare * s1 * s2 < total) AppendFromCopy(inner, a.points[0], c, angle, &found);
  return found;
}

}  // namespace vq
