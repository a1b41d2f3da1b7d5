#pragma once
// Lookup tables from cubic splines: every smooth curve of the system (tone curves, the IT8
// grey curve, density curves, calibration tables) becomes a table through one routine. The
// table spans the control points' range exactly: entry i stands for
// x1 + i * (xn - x1) / (m - 1), first and last entries included.
//
// Control points are n abscissae, strictly increasing, and n ordinates, 2 <= n <= 97 (n is the
// shorter of the two spans); m is the table's size. Outside those limits the table is left
// as it is. Each variant keeps its working precision and conversion, on which stored tone
// tables depend.
#include <cstdint>
#include <span>

namespace vq {

inline constexpr int kMaxSplinePoints = 97;

// Single precision; entries below 0 give 0, above 255 give 255, others are truncated.
void SplineTable8(std::span<const std::uint16_t> xs, std::span<const std::uint16_t> ys,
                  std::span<std::uint8_t> table);
// Single precision; entries limited to 0..65535 and truncated.
void SplineTable16Int(std::span<const std::int32_t> xs, std::span<const std::int32_t> ys,
                      std::span<std::uint16_t> table);
// Double precision; entries limited to 0..65535, rounded to single precision, then truncated
// (1233.9999999 gives 1234).
void SplineTable16(std::span<const double> xs, std::span<const double> ys,
                   std::span<std::uint16_t> table);
// Double precision; with `clampToUnit` entries are limited to 0..1, otherwise overshoots stay.
void SplineTableDouble(std::span<const double> xs, std::span<const double> ys,
                       std::span<double> table, bool clampToUnit);

}  // namespace vq
