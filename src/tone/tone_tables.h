#pragma once
// Small operations on lookup tables: identities, inversion, composition through an inverse,
// resampling between lengths and ranges, and bisection search. A table of n entries with
// range r holds values 0..r-1; every result that the text calls rounded adds 0.5 and
// truncates. Tables shorter than 2 entries are left as they are where a step needs n - 1.
#include <cstdint>
#include <span>

namespace vq {

void InvertBytes(std::span<std::uint8_t> bytes);
// entry i = (i x 255 + (n - 1) / 2) / (n - 1).
void IdentityByteTable(std::span<std::uint8_t> table);
// entry i = (i x (r - 1) + (n - 1) / 2) / (n - 1).
void IdentityTable16(std::span<std::uint16_t> table, std::int32_t range);

// For an increasing table: the fractional position at which it reaches `level` (0 below the
// first entry, n - 1 at or above the last).
[[nodiscard]] double FindLevelInByteTable(std::span<const std::uint8_t> table, double level);

// out[i] = outer at the position where `inner` reaches i x 255 / (n - 1), interpolated and
// rounded: `outer` applied after the inverse of `inner`.
void MapLutThroughInverse(std::span<std::uint8_t> out, std::span<const std::uint8_t> outer,
                          std::span<const std::uint8_t> inner);
// In place: table[i] becomes the table's value at the position where the monotone `curve`
// (values 0..curveRange - 1) reaches the level of i, both scaled between the lengths.
void ComposeThroughInverse16(std::span<std::uint16_t> table, std::span<const std::uint16_t> curve,
                             std::int32_t curveRange);
void ComposeThroughInverse8(std::span<std::uint8_t> table, std::span<const std::uint16_t> curve,
                            std::int32_t curveRange);
// The inverse of a monotone table of range `range`.
void InverseTable16(std::span<std::uint16_t> out, std::int32_t range,
                    std::span<const std::uint16_t> curve);
// out[i] = outer(inner(i)), both lookups interpolated, rescaled from outer's range to
// `range`, rounded and clamped.
void ComposeTables16(std::span<std::uint16_t> out, std::int32_t range,
                     std::span<const std::uint16_t> outer, std::int32_t outerRange,
                     std::span<const std::uint16_t> inner, std::int32_t innerRange);
// out[i] = source at i x (m - 1) / (n - 1), interpolated, rescaled to `range`, rounded.
void ResampleTable16(std::span<std::uint16_t> out, std::int32_t range,
                     std::span<const std::uint16_t> source, std::int32_t sourceRange);
void ReverseTable16(std::span<std::uint16_t> table);
// entry v becomes r - v - 1.
void InvertTable16(std::span<std::uint16_t> table, std::int32_t range);
// The value at x in 0..1, linear between neighbours.
[[nodiscard]] double InterpolateDoubleTable(std::span<const double> table, double x);
// In place: entry i takes the value at factor x i (linear, truncated); from the last entry on
// the last value. Nothing for a factor not above 0.
void StretchTable8(std::span<std::uint8_t> table, double factor);

}  // namespace vq
