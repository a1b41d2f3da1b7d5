/*
 * Turns a shape number and its parameters into a byte mask. BuildBrushMask checks the request,
 * fills very small sizes evenly, and otherwise describes each cell by its distances from the edges
 * and the centre and lets Value choose the formula. BrushMaskCache keeps one such mask and, on
 * demand, the weights derived from it. A request with other parameters overwrites both, so spans
 * and pointers handed out earlier must not be used after it.
 */
#include "retouch/brush_mask.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vq {
namespace {

enum class Shape : int {
  Cone = 1,
  Gaussian3 = 2,
  Gaussian35 = 3,
  GaussianHardness = 4,
  Pyramid = 5,
  Rings = 6,
  StadiumUpright = 7,
  StadiumLying = 8,
  Flat = 9,
  RampHorizontal = 10,
  RampVertical = 11,
  ConeBottom = 12,
  ConeTop = 13,
  ConeRight = 14,
  ConeLeft = 15,
};

// Where a cell lies: its distances from the nearest edges (r rows, c columns) and from the
// centre (u, v), so that one quadrant's rule serves all four.
struct Cell {
  // With 4 rows r runs 0, 1, 1, 0 and u runs 2, 1, 1, 2; with 5 rows u runs 2, 1, 0, 1, 2. An even
  // side therefore has no cell at distance 0 from the centre.
  int r, c;  // from the nearest edge
  int u, v;  // from the centre row and column
  int y, x;  // in the mask
};

struct Brush {
  int rows, columns, hh, hw, peak;
  float hardness;
};

std::uint8_t Clamp(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::trunc(value), 0.0, 255.0));
}

// The root is cut to whole cells, so the values fall in bands: a cell one row and one column away,
// at 1.41, counts as 1.
int Distance(double dy, double dx) { return static_cast<int>(std::sqrt(dy * dy + dx * dx)); }

// The elliptical distance of a cell from the centre, its rows scaled to the half width.
int Elliptical(const Brush& b, const Cell& cell) {
  // With hh 10 and hw 5, u = 10 becomes 5, so the rim is equally far on both axes.
  return Distance(static_cast<int>(static_cast<std::int64_t>(cell.u) * b.hw / b.hh), cell.v);
}

// A cone of `radius` around a point `dy` rows (already scaled) and `dx` columns away.
std::uint8_t ConeValue(const Brush& b, double dy, double dx, int radius) {
  const int d = Distance(dy, dx);
  if (d >= radius) return 0;
  return Clamp(b.peak - static_cast<double>(b.peak) * d / radius);
}

std::uint8_t Gaussian(const Brush& b, const Cell& cell, double sigma) {
  const double d = Elliptical(b, cell);
  return Clamp(b.peak * std::exp(-(d * d) / (2.0 * sigma * sigma)));
}

std::uint8_t Rings(const Brush& b, const Cell& cell) {
  // Rings follow the aspect ratio: counted in the longer side's cells.
  if (b.rows > b.columns) {
    // With 20 rows and 10 columns, c = 2 counts as 4; r = 3 is then the smaller, and a peak of 255
    // gives 255 x 3 / 10, stored as 76.
    const int n =
        std::min(cell.r, static_cast<int>(static_cast<std::int64_t>(cell.c) * b.hh / b.hw));
    return Clamp(static_cast<double>(b.peak) * n / b.hh);
  }
  const int n = std::min(cell.c, static_cast<int>(static_cast<std::int64_t>(cell.r) * b.hw / b.hh));
  return Clamp(static_cast<double>(b.peak) * n / b.hw);
}

// The end quarters are half cones centred on row `quarter`, their rows stretched so that the end
// edge lies hw away. At r = quarter the cone would give peak x c / hw, which is the ramp's own
// value, so the parts join without a step.
std::uint8_t StadiumUpright(const Brush& b, const Cell& cell) {
  const int quarter = b.rows / 4;
  if (cell.r < quarter) {
    const double dy = std::trunc(static_cast<double>(quarter - cell.r) * b.hw / quarter);
    return ConeValue(b, dy, cell.v, b.hw);
  }
  return Clamp(static_cast<double>(b.peak) * cell.c / b.hw);
}

std::uint8_t StadiumLying(const Brush& b, const Cell& cell) {
  const int quarter = b.columns / 4;
  if (cell.c < quarter) {
    const double dy = std::trunc(static_cast<double>(cell.u) * quarter / b.hh);
    return ConeValue(b, dy, quarter - cell.c, quarter);
  }
  return Clamp(static_cast<double>(b.peak) * cell.r / b.hh);
}

std::uint8_t Value(const Brush& b, Shape shape, const Cell& cell) {
  switch (shape) {
    case Shape::Cone: {
      // The centre is always full, whatever the peak.
      const int d = Elliptical(b, cell);
      return d < b.hw ? Clamp(255.0 - static_cast<double>(d) * b.peak / b.hw) : 0;
    }
    case Shape::Gaussian3:
      return Gaussian(b, cell, b.hw / 3.0);
    case Shape::Gaussian35:
      return Gaussian(b, cell, b.hw / 3.5);
    case Shape::GaussianHardness:
      // A larger hardness means a smaller sigma and a narrower bell.
      return Gaussian(b, cell, b.hw / static_cast<double>(b.hardness));
    case Shape::Pyramid:
      return Clamp(b.peak / 2.0 * cell.r / b.hh + b.peak / 2.0 * cell.c / b.hw);
    case Shape::Rings:
      return Rings(b, cell);
    case Shape::StadiumUpright:
      return StadiumUpright(b, cell);
    case Shape::StadiumLying:
      return StadiumLying(b, cell);
    case Shape::Flat:
      return static_cast<std::uint8_t>(b.peak);
    case Shape::RampHorizontal:
      return Clamp(static_cast<double>(b.peak) * cell.c / b.hw);
    case Shape::RampVertical:
      return Clamp(static_cast<double>(b.peak) * cell.r / b.hh);
    case Shape::ConeBottom:
      return ConeValue(b, std::trunc(static_cast<double>(b.rows - cell.y) * b.hw / b.rows),
                       std::abs(b.hw - cell.x), b.hw);
    case Shape::ConeTop:
      return ConeValue(b, std::trunc(static_cast<double>(cell.y) * b.hw / b.rows),
                       std::abs(b.hw - cell.x), b.hw);
    case Shape::ConeRight:
      // The apex lies at column `columns`, just past the mask, while ConeLeft has its apex in
      // column 0. The two are not exact mirrors: with 10 columns and a peak of 200 the strongest
      // cell is 180 here and 200 there.
      return ConeValue(b,
                       std::trunc(static_cast<double>(std::abs(b.hh - cell.y)) * b.columns / b.hh),
                       b.columns - cell.x, b.columns);
    case Shape::ConeLeft:
      return ConeValue(b,
                       std::trunc(static_cast<double>(std::abs(b.hh - cell.y)) * b.columns / b.hh),
                       cell.x, b.columns);
  }
  return 0;
}

// The stadiums divide by a quarter of a side, other shapes by half of one; these limits keep the
// divisors at 1 or more.
bool TooSmall(int rows, int columns, Shape shape) {
  const int least = shape == Shape::StadiumUpright || shape == Shape::StadiumLying ? 4 : 2;
  return rows < least || columns < least;
}

}  // namespace

int BrushPeak(int opacity) { return std::clamp(opacity, 0, 100) * 255 / 100; }

bool BuildBrushMask(std::span<std::uint8_t> mask, int rows, int columns, int shape, float hardness,
                    int peak) {
  // The signs are tested before the sizes become unsigned, and a refused mask is left unwritten.
  // Zero rows with an empty mask succeed.
  if (shape < kFirstBrushShape || shape > kLastBrushShape || rows < 0 || columns < 0 ||
      mask.size() != static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns))
    return false;
  const Shape kind = static_cast<Shape>(shape);
  peak = std::clamp(peak, 0, 255);
  if (TooSmall(rows, columns, kind)) {
    std::fill(mask.begin(), mask.end(),
              static_cast<std::uint8_t>(kind == Shape::Cone ? 255 : peak));
    return true;
  }
  const Brush b{rows, columns, rows / 2, columns / 2, peak, hardness};
  for (int y = 0; y < rows; ++y) {
    const int r = std::min(y, rows - 1 - y);
    for (int x = 0; x < columns; ++x) {
      const int c = std::min(x, columns - 1 - x);
      const Cell cell{r, c, b.hh - r, b.hw - c, y, x};
      mask[static_cast<std::size_t>(y) * columns + x] = Value(b, kind, cell);
    }
  }
  return true;
}

std::span<const std::uint8_t> BrushMaskCache::Get(int rows, int columns, int shape, float hardness,
                                                  int peak) {
  if (valid_ && rows == rows_ && columns == columns_ && shape == shape_ && hardness == hardness_ &&
      peak == peak_)
    return mask_;
  // Cleared before mask_ is overwritten; otherwise, after a failed build, the old parameters would
  // still match a mask that is gone. The weights belong to the previous mask too.
  valid_ = false;
  weighted_ = false;
  if (rows < 0 || columns < 0) return {};
  mask_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns), 0);
  if (!BuildBrushMask(mask_, rows, columns, shape, hardness, peak)) return {};
  rows_ = rows;
  columns_ = columns;
  shape_ = shape;
  hardness_ = hardness;
  peak_ = peak;
  valid_ = true;
  return mask_;
}

CloneBrushMask BrushMaskCache::GetWeighted(int rows, int columns, int shape, float hardness,
                                           int peak) {
  const std::span<const std::uint8_t> cells = Get(rows, columns, shape, hardness, peak);
  if (cells.empty()) return {};
  // Get has cleared the flag if it replaced the mask, so the weights are built once per mask.
  if (!weighted_) {
    weights_.Build(cells, rows, columns);
    weighted_ = true;
  }
  return {cells, rows, columns, &weights_};
}

}  // namespace vq
