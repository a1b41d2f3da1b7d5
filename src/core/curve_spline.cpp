#include "core/curve_spline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vq {
namespace {

// Working arrays: the control points with a ghost point at each end, and one more entry for
// the solution's extra element.
constexpr int kWorkEntries = kMaxSplinePoints + 3;

// The cubic spline through X[1..n], Y[1..n]. Its end conditions come from the ghost points
// X[0], X[n+1] that continue the end segments and from the boundary rows D[0] = D[2] and
// U[n] = 0; stored tables depend on exactly these, so they stay as they are.
template <typename W>
class CubicSpline {
 public:
  template <typename P>
  bool Prepare(std::span<const P> xs, std::span<const P> ys) {
    n_ = static_cast<int>(std::min(xs.size(), ys.size()));
    if (n_ < 2 || n_ > kMaxSplinePoints) {
      return false;
    }
    for (int i = 1; i <= n_; ++i) {
      x_[i] = static_cast<W>(xs[i - 1]);
      y_[i] = static_cast<W>(ys[i - 1]);
    }
    const W two = 2;
    const W six = 6;
    x_[0] = two * x_[1] - x_[2];
    y_[0] = two * y_[1] - y_[2];
    x_[n_ + 1] = two * x_[n_] - x_[n_ - 1];
    y_[n_ + 1] = two * y_[n_] - y_[n_ - 1];

    W h[kWorkEntries]{};
    W d[kWorkEntries]{};
    W* u = m_;  // the right-hand side; the solution is written over it
    for (int i = 1; i <= n_; ++i) {
      h[i] = x_[i + 1] - x_[i];
      d[i] = two * (x_[i + 1] - x_[i - 1]);
      u[i] = six * ((y_[i + 1] - y_[i]) / (x_[i + 1] - x_[i]) -
                    (y_[i] - y_[i - 1]) / (x_[i] - x_[i - 1]));
    }
    h[0] = h[1];
    d[0] = d[2];
    u[0] = 0;
    u[n_] = 0;
    for (int i = 1; i <= n_; ++i) {
      const W f = h[i - 1] / d[i - 1];
      u[i] = u[i] - f * u[i - 1];
      d[i] = d[i] - f * h[i - 1];
    }
    m_[n_ + 1] = u[n_] / d[n_];
    for (int k = n_; k >= 0; --k) {
      m_[k] = (u[k] - m_[k + 1] * h[k]) / d[k];
    }

    increasing_ = true;
    for (int i = 1; i < n_; ++i) {
      increasing_ = increasing_ && x_[i] < x_[i + 1];
    }
    return true;
  }

  int n() const { return n_; }
  W x(int i) const { return x_[i]; }
  W y(int i) const { return y_[i]; }
  bool increasing() const { return increasing_; }

  // True when t is evaluated on a segment; otherwise the value is an end value.
  bool Inside(W t) const { return t > x_[0] && t < x_[n_]; }
  W EndValue(W t) const { return t == x_[0] ? y_[0] : y_[n_]; }

  // The segment of t: the largest index in 1..n-1 whose abscissa is not above t, or 1.
  int FindSegment(W t) const {
    int lo = n_ - 1;
    while (lo > 1 && t - x_[lo] < 0) {
      --lo;
    }
    return lo;
  }

  // The cubic of one segment, with the parts that do not depend on the position computed
  // once; the arithmetic and its order are those of a direct evaluation, so the values agree
  // bit for bit.
  struct Segment {
    W x0, y0, slope, dm, h6, halfM, tail;
    W operator()(W t) const {
      const W d = t - x0;
      const W a = dm * d / h6 + halfM;
      const W b = slope + a * d - tail;
      return b * d + y0;
    }
  };

  Segment SegmentAt(int lo) const {
    const W h = x_[lo + 1] - x_[lo];
    return Segment{x_[lo],
                   y_[lo],
                   (y_[lo + 1] - y_[lo]) / h,
                   m_[lo + 1] - m_[lo],
                   W{6} * h,
                   W{0.5} * m_[lo],
                   (W{2} * m_[lo] + m_[lo + 1]) * h / W{6}};
  }

 private:
  int n_ = 0;
  bool increasing_ = false;
  W x_[kWorkEntries]{};
  W y_[kWorkEntries]{};
  W m_[kWorkEntries]{};
};

// Fills the table with the spline sampled at its m evenly spaced abscissae, converting each
// value with `store`. The abscissae ascend, so the segment is found by one sweep.
template <typename W, typename P, typename T, typename Store>
void BuildSplineTable(std::span<const P> xs, std::span<const P> ys, std::span<T> table,
                      Store store) {
  CubicSpline<W> spline;
  if (table.empty() || table.size() > INT32_MAX || !spline.Prepare(xs, ys)) {
    return;
  }
  const int n = spline.n();
  const auto m = static_cast<std::int32_t>(table.size());
  if (m == 1) {
    table[0] = store(spline.y(n));  // the step is not a number: the end value
    return;
  }
  const W first = spline.x(1);
  const W step = (spline.x(n) - first) / static_cast<W>(m - 1);
  int lo = 1;
  auto segment = spline.SegmentAt(lo);
  for (std::int32_t i = 0; i < m; ++i) {
    const W t = static_cast<W>(i) * step + first;
    if (!spline.Inside(t)) {
      table[i] = store(spline.EndValue(t));
      continue;
    }
    int at = lo;
    if (spline.increasing()) {
      while (at < n - 1 && !(t - spline.x(at + 1) < 0)) {
        ++at;
      }
    } else {
      at = spline.FindSegment(t);
    }
    if (at != lo) {
      lo = at;
      segment = spline.SegmentAt(lo);
    }
    table[i] = store(segment(t));
  }
}

template <typename T, typename W>
T LimitAndTruncate(W value, W top) {
  if (value < 0) {
    return 0;
  }
  if (value > top) {
    return static_cast<T>(top);
  }
  if (!(value >= 0)) {
    return 0;  // NaN: what the truncating conversion leaves in the low bits
  }
  return static_cast<T>(value);
}

}  // namespace

void SplineTable8(std::span<const std::uint16_t> xs, std::span<const std::uint16_t> ys,
                  std::span<std::uint8_t> table) {
  BuildSplineTable<float>(xs, ys, table,
                          [](float v) { return LimitAndTruncate<std::uint8_t>(v, 255.0f); });
}

void SplineTable16Int(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys,
                      std::span<std::uint16_t> table) {
  BuildSplineTable<float>(xs, ys, table,
                          [](float v) { return LimitAndTruncate<std::uint16_t>(v, 65535.0f); });
}

void SplineTable16(std::span<const double> xs, std::span<const double> ys,
                   std::span<std::uint16_t> table) {
  BuildSplineTable<double>(xs, ys, table, [](double v) {
    if (v < 0.0 || v > 65535.0) {
      return LimitAndTruncate<std::uint16_t>(v, 65535.0);
    }
    return LimitAndTruncate<std::uint16_t>(static_cast<float>(v), 65535.0f);
  });
}

void SplineTableDouble(std::span<const double> xs, std::span<const double> ys,
                       std::span<double> table, bool clampToUnit) {
  BuildSplineTable<double>(xs, ys, table, [clampToUnit](double v) {
    if (clampToUnit) {
      return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    }
    return v;
  });
}

}  // namespace vq
