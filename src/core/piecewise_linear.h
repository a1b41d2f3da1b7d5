#pragma once
// A piecewise-linear function through points, extended linearly beyond the first and last
// segments. The filter tools map slider positions through it.
#include <span>
#include <vector>

namespace vq {

struct PiecewiseLinear {
  std::vector<double> xs;
  std::vector<double> ys;
};

// Copies the points (the shorter span counts); when memory is short the function is left
// empty.
void CreatePiecewiseLinear(PiecewiseLinear* function, std::span<const double> xs,
                           std::span<const double> ys);
void FreePiecewiseLinear(PiecewiseLinear* function);  // null is ignored

// The value at x on the segment whose start lies below x (a point's own x belongs to the
// segment that ends there); a segment of zero width is flat. With fewer than two points
// (or none) x itself.
[[nodiscard]] double LookupPiecewiseLinear(const PiecewiseLinear* function, double x);

}  // namespace vq
