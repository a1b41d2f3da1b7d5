/*
 * Corrects rows of pixels by looking up each colour in the grid and blending four of the eight
 * points around it. Each sample is split into a cell index and a fraction, and ChooseTetrahedron
 * turns the three fractions into offsets and weights that serve all three output channels. The 8-
 * and 16-bit rows share IntegerGrid, the double row uses RealPixel, and only the 8-bit row can be
 * held back by a mask.
 */
#include "colorcorrect/colour_lut_3d.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

constexpr std::ptrdiff_t kStride0 = kLutGridPoints * kLutGridPoints * 3;
constexpr std::ptrdiff_t kStride1 = kLutGridPoints * 3;
constexpr std::ptrdiff_t kStride2 = 3;

// The chosen tetrahedron: a base grid point and three corners with their weights.
template <class W>
struct Tetrahedron {
  // Offsets count table values from the cell's lowest corner. The base has no stored weight: it
  // gets what the three weights leave of `one`, because results start at the base and add weighted
  // differences.
  std::ptrdiff_t base;
  std::ptrdiff_t corner[3];
  W weight[3];
};

// Weights in units of `one` (65536 or 1.0); f0, f1, f2 are the cell fractions.
template <class W>
Tetrahedron<W> ChooseTetrahedron(W f0, W f1, W f2, W one) {
  constexpr std::ptrdiff_t p001 = kStride2, p010 = kStride1, p100 = kStride0;
  constexpr std::ptrdiff_t p011 = p010 + p001, p101 = p100 + p001, p110 = p100 + p010;
  constexpr std::ptrdiff_t p111 = p100 + p010 + p001;
  // Each test asks whether the base's implied weight is zero or more: here one - f0 - f1 - f2, on
  // the next line f1 + f2 - f0 - one. Fractions 0.25, 0.5 and 0.125 add up to 0.875, leaving 0.125
  // for the base.
  if (f0 + f1 + f2 <= one) return {0, {p001, p010, p100}, {f2, f1, f0}};
  if (f1 + f2 - f0 >= one) return {p011, {p010, p001, p111}, {one - f2, one - f1, f0}};
  if (f2 + f0 - f1 >= one) return {p101, {p100, p111, p001}, {one - f2, f1, one - f0}};
  if (f1 + f0 - f2 >= one) return {p110, {p111, p100, p010}, {f2, one - f1, one - f0}};
  // The middle tetrahedron takes what is left, and the failed tests above keep its weights
  // positive. Fractions of 0.5 each give 0.25 to all four points.
  if constexpr (std::is_floating_point_v<W>) {
    return {p111,
            {p001, p010, p100},
            {(f2 - f1 - f0 + one) / 2, (f1 - f2 - f0 + one) / 2, (f0 - f1 - f2 + one) / 2}};
  } else {
    // The shift loses nothing for the grids used here, as the widened fractions and `one` are all
    // even.
    return {p111,
            {p001, p010, p100},
            {(f2 - f1 - f0 + one) >> 1, (f1 - f2 - f0 + one) >> 1, (f0 - f1 - f2 + one) >> 1}};
  }
}

// Integer grids: `GridShift` bits of index, fractions widened to 1/65536, evaluated with
// `WeightShift` bits dropped from the weights and results truncated.
template <class T, int GridShift, int WeightShift, class Acc>
struct IntegerGrid {
  static constexpr int kFractionBits = GridShift;
  static constexpr std::int32_t kOne = 1 << 16;
  static constexpr int kPrecision = 16 - WeightShift;
  // The largest sum that still fits T after the shift by kPrecision: 2^24 - 1 for Grid8, which
  // gives 255.
  static constexpr Acc kMaxAcc = (Acc{1} << (kPrecision + 8 * sizeof(T))) - 1;

  static void Pixel(const T* table, T v0, T v1, T v2, T out[3]) {
    constexpr std::int32_t mask = (1 << GridShift) - 1;
    constexpr int widen = 16 - GridShift;
    // In Grid8 a sample of 100 has index 12 and remainder 4, widened to 32768, half a cell. 255
    // has index 31, so its upper neighbour is the last grid point, 32.
    const std::int32_t f0 = (v0 & mask) << widen, f1 = (v1 & mask) << widen,
                       f2 = (v2 & mask) << widen;
    const Tetrahedron<std::int32_t> t = ChooseTetrahedron<std::int32_t>(f0, f1, f2, kOne);
    const T* p = table + (v0 >> GridShift) * kStride0 + (v1 >> GridShift) * kStride1 +
                 (v2 >> GridShift) * kStride2 + t.base;
    for (int c = 0; c < 3; ++c) {
      const Acc base = p[c];
      Acc acc = base << kPrecision;
      for (int i = 0; i < 3; ++i) {
        acc += static_cast<Acc>(t.weight[i] >> WeightShift) *
               (Acc{p[t.corner[i] - t.base + c]} - base);
      }
      out[c] = static_cast<T>(std::clamp<Acc>(acc, 0, kMaxAcc) >> kPrecision);
    }
  }
};
using Grid8 = IntegerGrid<std::uint8_t, 3, 0, std::int32_t>;
using Grid16 = IntegerGrid<std::uint16_t, 11, 2, std::int64_t>;

void RealPixel(const double* table, const double v[3], double out[3]) {
  // Stays below 32, so an input of 1.0 still falls in cell 31 and has a neighbour at 32.
  constexpr double kScale = 31.99951171875;
  int index[3];
  double f[3];
  for (int c = 0; c < 3; ++c) {
    // NaN is caught first because std::clamp would pass it on, and converting it to an index is
    // undefined.
    const double clamped = std::isnan(v[c]) ? 0.0 : std::clamp(v[c], 0.0, 1.0);
    const double t = clamped * kScale;
    index[c] = static_cast<int>(t);
    f[c] = t - index[c];
  }
  const Tetrahedron<double> t = ChooseTetrahedron<double>(f[0], f[1], f[2], 1.0);
  const double* p =
      table + index[0] * kStride0 + index[1] * kStride1 + index[2] * kStride2 + t.base;
  for (int c = 0; c < 3; ++c) {
    double r = p[c];
    for (int i = 0; i < 3; ++i) r += t.weight[i] * (p[t.corner[i] - t.base + c] - p[c]);
    out[c] = std::clamp(r, 0.0, 1.0);
  }
}

}  // namespace

void ApplyColourLutRow(const std::uint8_t* source, std::uint8_t* destination,
                       const ColourLut3D* table, std::int32_t count, PixelLayout src,
                       PixelLayout dst, std::uint16_t x, std::uint16_t y, MaskRegionRecord* mask,
                       PreviewPassMode pass) {
  if (table == nullptr || count < 1) return;
  const std::uint8_t* grid = table->values.data();
  RowMask rowMask(mask, x, y, pass != PreviewPassMode::ColourGrid);
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint8_t* s = source + std::ptrdiff_t{k} * src.step;
    std::uint8_t* d = destination + std::ptrdiff_t{k} * dst.step;
    // All three samples are read before any is written, so working in place cannot alter this
    // pixel's input. A fourth sample, as with a step of 4, is not copied.
    const std::uint8_t in[3] = {s[0], s[src.channelOffset], s[2 * src.channelOffset]};
    const int m = rowMask.Strength(k);
    std::uint8_t out[3];
    // A negative strength keeps the pixel, 255 or more takes the full correction, and values
    // between blend the two.
    if (m < 0) {
      std::copy(in, in + 3, out);
    } else {
      Grid8::Pixel(grid, in[0], in[1], in[2], out);
      if (m < 255) {
        for (int c = 0; c < 3; ++c) {
          // Each product is truncated on its own, so a blend can come out one low: 200 with 200 at
          // strength 128 gives 100 + 99 = 199.
          out[c] =
              static_cast<std::uint8_t>(std::min(255, out[c] * m / 255 + in[c] * (255 - m) / 255));
        }
      }
    }
    d[0] = out[0];
    d[dst.channelOffset] = out[1];
    d[2 * dst.channelOffset] = out[2];
  }
}

void ApplyColourLutRow16(const std::uint16_t* source, std::uint16_t* destination,
                         const ColourLut3D16* table, std::int32_t count, PixelLayout src,
                         PixelLayout dst) {
  if (table == nullptr || count < 1) return;
  const std::uint16_t* grid = table->values.data();
  for (std::int32_t k = 0; k < count; ++k) {
    const std::uint16_t* s = source + std::ptrdiff_t{k} * src.step;
    std::uint16_t* d = destination + std::ptrdiff_t{k} * dst.step;
    std::uint16_t out[3];
    Grid16::Pixel(grid, s[0], s[src.channelOffset], s[2 * src.channelOffset], out);
    d[0] = out[0];
    d[dst.channelOffset] = out[1];
    d[2 * dst.channelOffset] = out[2];
  }
}

void ApplyColourLutRowReal(const double* source, double* destination, const ColourLut3DReal* table,
                           std::int32_t count, PixelLayout src, PixelLayout dst) {
  if (table == nullptr || count < 1) return;
  for (std::int32_t k = 0; k < count; ++k) {
    const double* s = source + std::ptrdiff_t{k} * src.step;
    double* d = destination + std::ptrdiff_t{k} * dst.step;
    const double in[3] = {s[0], s[src.channelOffset], s[2 * src.channelOffset]};
    double out[3];
    RealPixel(table->values.data(), in, out);
    d[0] = out[0];
    d[dst.channelOffset] = out[1];
    d[2 * dst.channelOffset] = out[2];
  }
}

}  // namespace vq
