#include "retouch/binary_grid.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace vq {
namespace {

constexpr int kLevels = kLuminanceLevels;
constexpr int kBackgroundWindow = 5;  // histogram bins summed for the background level
constexpr int kBackgroundBand = 5;    // rows and columns sampled along each edge
constexpr std::int32_t kClipMargin = 10;
constexpr std::int32_t kBrightLimit = 250;
constexpr std::int32_t kDarkLimit = 5;
constexpr double kWeightGreen = 0.587;
constexpr double kWeightBlue = 0.114;
constexpr double kWeightRed = 0.299;

// Luminance as truncate(0.587 G + 0.114 B + 0.299 R), each product from a table.
class Luminance {
 public:
  Luminance() {
    for (int v = 0; v < kLevels; ++v) {
      g_[v] = kWeightGreen * v;
      b_[v] = kWeightBlue * v;
      r_[v] = kWeightRed * v;
    }
  }
  [[nodiscard]] std::int32_t Of(const std::uint8_t* bgr) const {
    return static_cast<std::int32_t>(g_[bgr[1]] + b_[bgr[0]] + r_[bgr[2]]);
  }

 private:
  std::array<double, kLevels> g_{}, b_{}, r_{};
};

const Luminance& LuminanceTable() {
  static const Luminance table;
  return table;
}

}  // namespace

std::int32_t PixelLuminance(const std::uint8_t* bgr) { return LuminanceTable().Of(bgr); }

std::int32_t DominantLevel(const LevelHistogram& histogram) {
  constexpr int kWindows = kLevels - kBackgroundWindow + 1;
  std::array<std::int32_t, kWindows> sums{};
  for (int j = 0; j < kWindows; ++j) {
    for (int k = 0; k < kBackgroundWindow; ++k) sums[j] += histogram[j + k];
  }
  const int first = static_cast<int>(std::max_element(sums.begin(), sums.end()) - sums.begin());
  if (sums[first] == 0) return 0;
  // A single peak ties the windows on both of its sides: their middle is centred on it.
  int last = first;
  while (last + 1 < kWindows && sums[last + 1] == sums[first]) ++last;
  return (first + last) / 2 + kBackgroundWindow / 2;
}

namespace {

// Applies op(i) for i in 0..n - 1, in blocks of a fixed length that the compiler turns into
// vector instructions even where it widens no loop of unknown length.
constexpr std::int32_t kBlock = 16;
template <class Op>
void ForEachIndex(std::int32_t n, Op&& op) {
  std::int32_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (std::int32_t k = 0; k < kBlock; ++k) op(i + k);
  }
  for (; i < n; ++i) op(i);
}

// For every cell at least r from each edge, the number of cells of its (2r + 1)^2 square
// that are set, handed to `emit` row by row (other cells are not visited). Column counts roll
// down the rows; each row's counts add the 2r + 1 neighbouring column counts.
using SquareCounts = std::vector<std::uint16_t>;
template <class Emit>
void ForEachSquareCount(const BinaryGrid& grid, std::int32_t r, Emit&& emit) {
  const std::int32_t w = grid.Width(), h = grid.Height();
  if (w < 2 * r + 1 || h < 2 * r + 1) return;
  SquareCounts column(std::size_t(w), 0);
  std::uint16_t* c = column.data();
  const auto addRow = [&](const std::uint8_t* row) {
    ForEachIndex(w, [&](std::int32_t x) { c[x] = std::uint16_t(c[x] + (row[x] != 0)); });
  };
  const auto dropRow = [&](const std::uint8_t* row) {
    ForEachIndex(w, [&](std::int32_t x) { c[x] = std::uint16_t(c[x] - (row[x] != 0)); });
  };
  for (std::int32_t y = 0; y < 2 * r; ++y) addRow(grid.Row(y));
  SquareCounts counts(std::size_t(w), 0);
  const std::int32_t inner = w - 2 * r;  // counts[r .. w - r - 1]
  for (std::int32_t y = r; y + r < h; ++y) {
    addRow(grid.Row(y + r));
    std::uint16_t* out = counts.data() + r;
    ForEachIndex(inner, [&](std::int32_t x) { out[x] = c[x]; });
    for (std::int32_t k = 1; k <= 2 * r; ++k) {
      const std::uint16_t* ck = c + k;
      ForEachIndex(inner, [&](std::int32_t x) { out[x] = std::uint16_t(out[x] + ck[x]); });
    }
    emit(y, counts);
    dropRow(grid.Row(y - r));
  }
}

}  // namespace

void BinaryGrid::Resize(std::int32_t width, std::int32_t height, std::uint8_t fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  cells_.assign(std::size_t(width_) * height_, fill);
}

void BinaryGrid::Release() {
  width_ = height_ = 0;
  cells_.clear();
  cells_.shrink_to_fit();
}

std::size_t BinaryGrid::Index(std::int32_t x, std::int32_t y) const {
  const auto ux = static_cast<std::uint32_t>(x);
  const auto uy = static_cast<std::uint32_t>(y);
  const std::uint32_t cx = ux < std::uint32_t(width_) ? ux : std::uint32_t(width_ - 1);
  const std::uint32_t cy = uy < std::uint32_t(height_) ? uy : std::uint32_t(height_ - 1);
  return std::size_t(cy) * width_ + cx;
}

BinaryGrid BinariseImage(const DibView& image, std::int32_t border, std::int32_t step,
                         std::int32_t kind, std::int32_t threshold) {
  step = std::max(step, 1);
  border = std::max(border, 0);
  const std::int32_t w = image.width / step, h = image.height / step;
  BinaryGrid result(w, h);
  if (w <= 0 || h <= 0 || image.PixelBytes() != 4) return result;
  const Luminance& luminance = LuminanceTable();
  std::vector<std::uint8_t> lum(std::size_t(w) * h);
  std::int32_t lo = kLevels, hi = -1;
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* src = image.Row(y * step);
    std::uint8_t* out = lum.data() + std::size_t(y) * w;
    for (std::int32_t x = 0; x < w; ++x) {
      const std::int32_t v = luminance.Of(src + std::size_t(x) * step * 4);
      out[x] = static_cast<std::uint8_t>(v);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  }
  const auto row = [&](std::int32_t y) { return lum.data() + std::size_t(y) * w; };
  const std::int32_t scale = lo < hi ? 255 / (hi - lo) : 255;
  const std::int32_t bright = kind == 3 ? hi - kClipMargin : kBrightLimit;
  const std::int32_t dark = kind == 3 ? lo + kClipMargin : kDarkLimit;

  LevelHistogram histogram{};
  for (std::int32_t k = border; k < border + kBackgroundBand; ++k) {
    for (const std::int32_t y : {k, h - 1 - k}) {
      if (y < 0 || y >= h) continue;
      for (std::int32_t x = border; x < w; ++x) ++histogram[row(y)[x]];
    }
    for (const std::int32_t x : {k, w - 1 - k}) {
      if (x < 0 || x >= w) continue;
      for (std::int32_t y = border; y < h; ++y) ++histogram[row(y)[x]];
    }
  }
  const std::int32_t bg = DominantLevel(histogram);

  // The margin becomes background, and so do the clipped extremes inside it.
  std::array<std::uint8_t, kLevels> clipped{};
  for (std::int32_t v = 0; v < kLevels; ++v) {
    const bool clip =
        ((kind == 1 || kind == 3) && v > bright) || ((kind == 2 || kind == 3) && v < dark);
    clipped[v] = static_cast<std::uint8_t>(clip ? bg : v);
  }
  for (std::int32_t y = 0; y < h; ++y) {
    std::uint8_t* r = row(y);
    if (y < border || y >= h - border) {
      std::fill(r, r + w, static_cast<std::uint8_t>(bg));
      continue;
    }
    for (std::int32_t x = 0; x < w; ++x) {
      r[x] = x < border || x >= w - border ? static_cast<std::uint8_t>(bg) : clipped[r[x]];
    }
  }

  // The window mean of (value - min) * scale is scale * (window sum - n * min) / n. It grows
  // with the window sum, so the sums whose mean lies within the threshold of F form one run
  // zeroFrom..zeroTo, found once; every other sum marks its cell.
  const std::int32_t f = (bg - lo) * scale;
  const std::int32_t side = 2 * border + 1;
  const std::int32_t n = side * side;
  std::int32_t zeroFrom = -1, zeroTo = -1;
  for (std::int32_t sum = 0; sum <= n * (kLevels - 1); ++sum) {
    if (std::abs(scale * (sum - n * lo) / n - f) > threshold) continue;
    if (zeroFrom < 0) zeroFrom = sum;
    zeroTo = sum;
  }
  std::vector<std::uint16_t> column(std::size_t(w), 0), window(std::size_t(w), 0);
  const std::int32_t inner = w - 2 * border;
  for (std::int32_t y = border; y < h - border; ++y) {
    std::uint8_t* out = result.Row(y) + border;
    if (zeroFrom < 0) {  // nothing lies near the background
      std::fill(out, out + inner, std::uint8_t{1});
      continue;
    }
    std::uint16_t* sums = column.data();
    std::fill(column.begin(), column.end(), std::uint16_t{0});
    for (std::int32_t k = -border; k <= border; ++k) {
      const std::uint8_t* r = row(y + k);
      ForEachIndex(w, [&](std::int32_t x) { sums[x] = std::uint16_t(sums[x] + r[x]); });
    }
    std::uint16_t* win = window.data();
    ForEachIndex(inner, [&](std::int32_t x) { win[x] = sums[x]; });
    for (std::int32_t k = 1; k < side; ++k) {
      const std::uint16_t* next = sums + k;
      ForEachIndex(inner, [&](std::int32_t x) { win[x] = std::uint16_t(win[x] + next[x]); });
    }
    const auto from = static_cast<std::uint16_t>(zeroFrom);
    const auto to = static_cast<std::uint16_t>(zeroTo);
    ForEachIndex(inner, [&](std::int32_t x) { out[x] = (win[x] < from) | (win[x] > to); });
  }
  // Margin cells take M = F and so stay 0.
  return result;
}

BinaryGrid DilateGrid(const BinaryGrid& grid, std::int32_t r) {
  BinaryGrid result(grid.Width(), grid.Height());
  ForEachSquareCount(grid, r, [&](std::int32_t y, const SquareCounts& counts) {
    std::uint8_t* out = result.Row(y) + r;
    const std::uint16_t* n = counts.data() + r;
    ForEachIndex(grid.Width() - 2 * r, [&](std::int32_t x) { out[x] = n[x] > 0 ? 1 : 0; });
  });
  return result;
}

BinaryGrid BoundaryBand(const BinaryGrid& grid, std::int32_t s, std::int32_t e) {
  const std::int32_t w = grid.Width(), h = grid.Height();
  BinaryGrid result(w, h);
  const std::int32_t inner = (2 * s + 1) * (2 * s + 1);
  ForEachSquareCount(grid, s, [&](std::int32_t y, const SquareCounts& counts) {
    std::uint8_t* out = result.Row(y) + s;
    const std::uint16_t* n = counts.data() + s;
    ForEachIndex(w - 2 * s, [&](std::int32_t x) { out[x] = n[x] == inner ? 1 : 0; });
  });
  // Well inside the grid a cell stays only when its larger square holds a clear cell (its
  // inner square is all set, so the clear cell lies outside it).
  const std::int32_t outer = (2 * e + 1) * (2 * e + 1);
  ForEachSquareCount(grid, e, [&](std::int32_t y, const SquareCounts& counts) {
    std::uint8_t* out = result.Row(y) + e;
    const std::uint16_t* n = counts.data() + e;
    ForEachIndex(w - 2 * e, [&](std::int32_t x) { out[x] = n[x] == outer ? 0 : out[x]; });
  });
  return result;
}

Polygon GridBoundingQuad(const BinaryGrid& grid) {
  std::int32_t x0 = grid.Width(), x1 = 0, y0 = grid.Height(), y1 = 0;
  for (std::int32_t y = 0; y < grid.Height(); ++y) {
    const std::uint8_t* row = grid.Row(y);
    for (std::int32_t x = 0; x < grid.Width(); ++x) {
      if (row[x] == 0) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
}

}  // namespace vq
