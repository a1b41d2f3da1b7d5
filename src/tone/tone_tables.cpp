/*
 * Builds, inverts, composes and resamples one-dimensional lookup tables whose entries are spread
 * evenly over the input axis, so tables of different lengths combine by scaling positions with
 * (length - 1). Nearly everything rests on two helpers: one reads a table at a fractional
 * position, the other finds the position where a table reaches a level. The second is a binary
 * search, so a curve used as an inverse must be non-decreasing. No state is kept between calls,
 * and results go into the caller's spans.
 */
#include "tone/tone_tables.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/fixed_point.h"

namespace vq {
namespace {

// Returns a fractional index: {0, 10, 20} at level 15 gives 1.5. Inside the table a run of equal
// values yields its first entry, but a level at or above the last value yields the last index,
// even when the table ends in a flat run.
template <typename T>
double FindLevel(std::span<const T> table, double level) {
  const std::size_t n = table.size();
  if (n == 0 || table[0] >= level) {
    return 0.0;
  }
  if (level >= table[n - 1]) {
    return static_cast<double>(n - 1);
  }
  // table[lo] < level <= table[hi]
  std::size_t lo = 0;
  std::size_t hi = n - 1;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (table[mid] < level) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double a = table[lo];
  const double b = table[hi];
  return static_cast<double>(lo) + (b > a ? (level - a) / (b - a) : 0.0);
}

template <typename T>
double Interpolate(std::span<const T> table, double position) {
  const std::size_t n = table.size();
  if (n == 0) {
    return 0.0;
  }
  // Written as a negated comparison so that NaN also takes this exit instead of reaching the index
  // cast.
  if (!(position > 0.0)) {
    return table[0];
  }
  // Also guarantees that k + 1 below stays inside the table.
  if (position >= static_cast<double>(n - 1)) {
    return table[n - 1];
  }
  const auto k = static_cast<std::size_t>(position);
  const double f = position - static_cast<double>(k);
  return table[k] * (1.0 - f) + table[k + 1] * f;
}

// Adding 0.5 before the truncating cast rounds to nearest; `maximum` must be a whole number that
// fits T.
template <typename T>
T ClampRounded(double v, double maximum) {
  const double r = std::clamp(v + 0.5, 0.0, maximum);
  return static_cast<T>(r);
}

// Replaces table(x) by table(inverse of curve(x)) in place; an identity curve therefore changes
// nothing. Inputs too short to define a scale leave the table as it was.
template <typename T>
void ComposeThroughInverse(std::span<T> table, std::span<const std::uint16_t> curve,
                           std::int32_t curveRange, double maximum) {
  const std::size_t n = table.size();
  const std::size_t m = curve.size();
  if (n < 2 || m < 2 || curveRange < 2) {
    return;
  }
  // Later entries may read positions already overwritten, so the old values are kept apart.
  const std::vector<T> copy(table.begin(), table.end());
  // Turns a table index into a curve value: with 256 entries and a curve range of 65536 the factor
  // is 257, so entry 128 looks for level 32896.
  const double levelScale = static_cast<double>(curveRange - 1) / static_cast<double>(n - 1);
  const double positionScale = static_cast<double>(n - 1) / static_cast<double>(m - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const double position = FindLevel<std::uint16_t>(curve, static_cast<double>(i) * levelScale);
    table[i] = ClampRounded<T>(Interpolate<T>(std::span<const T>(copy), position * positionScale),
                               maximum);
  }
}

// Entry i takes the old value at factor x i. Factor 2 turns {0, 10, 20, 30} into {0, 20, 30, 30},
// the last value filling the rest; the fraction is cut off, not rounded. A zero, negative or NaN
// factor changes nothing.
template <typename T>
void Stretch(std::span<T> table, double factor) {
  const std::size_t n = table.size();
  if (!(factor > 0.0) || n == 0) {
    return;
  }
  const std::vector<T> copy(table.begin(), table.end());
  for (std::size_t i = 0; i < n; ++i) {
    const double p = factor * static_cast<double>(i);
    if (p >= static_cast<double>(n - 1)) {
      table[i] = copy[n - 1];
      continue;
    }
    const auto k = static_cast<std::size_t>(p);
    const double f = p - static_cast<double>(k);
    table[i] = static_cast<T>(copy[k] * (1.0 - f) + copy[k + 1] * f);
  }
}

}  // namespace

void InvertBytes(std::span<std::uint8_t> bytes) {
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(~b);
  }
}

void IdentityByteTable(std::span<std::uint8_t> table) {
  const std::size_t n = table.size();
  if (n < 2) {
    std::fill(table.begin(), table.end(), 0);
    return;
  }
  // Adding half the divisor rounds the integer division: with three entries the middle one is (255
  // + 1) / 2 = 128.
  for (std::size_t i = 0; i < n; ++i) {
    table[i] = static_cast<std::uint8_t>((i * 255 + (n - 1) / 2) / (n - 1));
  }
}

void IdentityTable16(std::span<std::uint16_t> table, std::int32_t range) {
  const std::uint64_t n = table.size();
  if (n < 2 || range < 1) {
    std::fill(table.begin(), table.end(), 0);
    return;
  }
  // The cap keeps the top value within 16 bits, and the 64-bit type keeps i * top from
  // overflowing.
  const auto top = static_cast<std::uint64_t>(std::min(range, 65536) - 1);
  for (std::uint64_t i = 0; i < n; ++i) {
    table[i] = static_cast<std::uint16_t>((i * top + (n - 1) / 2) / (n - 1));
  }
}

double FindLevelInByteTable(std::span<const std::uint8_t> table, double level) {
  return FindLevel(table, level);
}

// out(x) = outer(inverse of inner(x)). No copy is made, so `out` must not overlap either source.
void MapLutThroughInverse(std::span<std::uint8_t> out, std::span<const std::uint8_t> outer,
                          std::span<const std::uint8_t> inner) {
  const std::size_t n = out.size();
  if (n < 2 || inner.empty() || outer.empty()) {
    return;
  }
  // The lower bound of 1 avoids dividing by zero for a single-entry `inner`, where the position
  // found is 0 anyway.
  const double scale = static_cast<double>(outer.size() - 1) /
                       static_cast<double>(std::max<std::size_t>(inner.size() - 1, 1));
  for (std::size_t i = 0; i < n; ++i) {
    const double level = static_cast<double>(i) * 255.0 / static_cast<double>(n - 1);
    const double position = FindLevel(inner, level) * scale;
    out[i] = ClampRounded<std::uint8_t>(Interpolate(outer, position), 255.0);
  }
}

void ComposeThroughInverse16(std::span<std::uint16_t> table, std::span<const std::uint16_t> curve,
                             std::int32_t curveRange) {
  ComposeThroughInverse(table, curve, curveRange, 65535.0);
}

void ComposeThroughInverse8(std::span<std::uint8_t> table, std::span<const std::uint16_t> curve,
                            std::int32_t curveRange) {
  ComposeThroughInverse(table, curve, curveRange, 255.0);
}

// Pushing the identity through the inverse of `curve` leaves the inverse itself, scaled to
// `range`. The same `range` is taken as the scale of the curve's values.
void InverseTable16(std::span<std::uint16_t> out, std::int32_t range,
                    std::span<const std::uint16_t> curve) {
  IdentityTable16(out, range);
  ComposeThroughInverse16(out, curve, range);
}

// out(x) = outer(inner(x)), with each table on its own length and value range. `out` is written
// while both sources are still being read, so it must not share memory with them.
void ComposeTables16(std::span<std::uint16_t> out, std::int32_t range,
                     std::span<const std::uint16_t> outer, std::int32_t outerRange,
                     std::span<const std::uint16_t> inner, std::int32_t innerRange) {
  const std::size_t n = out.size();
  if (n < 2 || outer.size() < 2 || inner.size() < 2 || outerRange < 2 || innerRange < 2 ||
      range < 1) {
    return;
  }
  const double innerStep = static_cast<double>(inner.size() - 1) / static_cast<double>(n - 1);
  // Inner values become positions in `outer`: with an inner range of 65536 and 256 outer entries,
  // value 32896 lands on entry 128.
  const double outerStep =
      static_cast<double>(outer.size() - 1) / static_cast<double>(innerRange - 1);
  const double valueScale = static_cast<double>(range - 1) / static_cast<double>(outerRange - 1);
  const double maximum = std::min(range, 65536) - 1;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = Interpolate(inner, static_cast<double>(i) * innerStep);
    double w = Interpolate(outer, v * outerStep);
    if (valueScale != 1.0) {
      w *= valueScale;
    }
    out[i] = ClampRounded<std::uint16_t>(w, maximum);
  }
}

// Changes length and value range together: going from range 256 to 65536 multiplies by 257, so 128
// becomes 32896.
void ResampleTable16(std::span<std::uint16_t> out, std::int32_t range,
                     std::span<const std::uint16_t> source, std::int32_t sourceRange) {
  const std::size_t n = out.size();
  if (n < 2 || source.size() < 2 || sourceRange < 2 || range < 1) {
    return;
  }
  const double step = static_cast<double>(source.size() - 1) / static_cast<double>(n - 1);
  const double valueScale = static_cast<double>(range - 1) / static_cast<double>(sourceRange - 1);
  const double maximum = std::min(range, 65536) - 1;
  for (std::size_t i = 0; i < n; ++i) {
    double v = Interpolate(source, static_cast<double>(i) * step);
    if (range != sourceRange) {
      v *= valueScale;
    }
    out[i] = ClampRounded<std::uint16_t>(v, maximum);
  }
}

// Mirrors the input axis, whereas `InvertTable16` mirrors the output values.
void ReverseTable16(std::span<std::uint16_t> table) { std::reverse(table.begin(), table.end()); }

void InvertTable16(std::span<std::uint16_t> table, std::int32_t range) {
  for (auto& v : table) {
    // Entries above range - 1 would turn negative and wrap in the cast; the clamp makes them 0.
    v = static_cast<std::uint16_t>(std::clamp<std::int32_t>(range - v - 1, 0, 65535));
  }
}

// Here x runs from 0 to 1 across the whole table, whatever its length: 0.5 in 256 entries reads
// halfway between entries 127 and 128. Values outside, and NaN, give an end entry.
double InterpolateDoubleTable(std::span<const double> table, double x) {
  if (table.empty()) {
    return 0.0;
  }
  if (!(x > 0.0)) {
    return table.front();
  }
  if (x >= 1.0) {
    return table.back();
  }
  return Interpolate(table, x * static_cast<double>(table.size() - 1));
}

void StretchTable8(std::span<std::uint8_t> table, double factor) { Stretch(table, factor); }

}  // namespace vq
