/*
 * Stores a function as points and evaluates it by scanning the segments from the last one down,
 * which relies on xs ascending.
 */
#include "core/piecewise_linear.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vq {

void CreatePiecewiseLinear(PiecewiseLinear* function, std::span<const double> xs,
                           std::span<const double> ys) {
  const std::size_t count = std::min(xs.size(), ys.size());
  try {
    function->xs.assign(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(count));
    function->ys.assign(ys.begin(), ys.begin() + static_cast<std::ptrdiff_t>(count));
  } catch (const std::bad_alloc&) {
    FreePiecewiseLinear(function);
  }
}

void FreePiecewiseLinear(PiecewiseLinear* function) {
  if (function == nullptr) {
    return;
  }
  function->xs = {};
  function->ys = {};
}

double LookupPiecewiseLinear(const PiecewiseLinear* function, double x) {
  if (function == nullptr) {
    return x;
  }
  const std::size_t count = std::min(function->xs.size(), function->ys.size());
  if (count < 2) {
    return x;
  }
  const std::vector<double>& xs = function->xs;
  const std::vector<double>& ys = function->ys;
  std::size_t a = count - 2;
  // The negated test also carries a NaN x down to segment 0. With xs 0, 10, 20, x = 10 moves a
  // from 1 to 0, while x = 25 stays at 1 and extends the last segment.
  while (a > 0 && !(x > xs[a])) {
    --a;
  }
  const double dx = xs[a + 1] - xs[a];
  const double slope = std::fabs(dx) < 1e-10 ? 0.0 : (ys[a + 1] - ys[a]) / dx;
  return ys[a] + (x - xs[a]) * slope;
}

}  // namespace vq
