// The frame's colour steps on output rows against the corrections worked out pixel by pixel
// from their definitions, with none of the row engines' short cuts: the results must agree
// to the last bit.
#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "colorcorrect/colour_layer_tabs.h"
#include "colorcorrect/correction_layers.h"
#include "colorcorrect/twelve_sector_set.h"
#include "pipeline/frame_colour_steps.h"
#include "raw/saturation_matrix.h"

namespace vq {
namespace {

using Matrix = std::array<std::int16_t, kTwelveSectorEntries>;

// Few corrected sectors (the usual layer), and every sector with large amounts.
Matrix FewSectors() {
  Matrix m{};
  m[0 * kSectorComponents + 0] = 30;   // red: more red, folded onto the inks below
  m[0 * kSectorComponents + 5] = 20;   // red: more yellow
  m[2 * kSectorComponents + 0] = -15;  // yellow: less red
  m[8 * kSectorComponents + 2] = 25;   // blue: more blue
  return m;
}

Matrix EverySector() {
  Matrix m{};
  for (int i = 0; i < kTwelveSectorEntries; ++i)
    m[i] = static_cast<std::int16_t>((i * 37) % 161 - 80);
  return m;
}

std::int32_t Membership(int sector, std::int32_t C, std::int32_t M, std::int32_t Y) {
  using std::max;
  using std::min;
  const std::int32_t f[kTwelveSectors] = {
      2 * min(M, Y) - max(M, Y) - C, 2 * min(min(M, Y) - C, Y - max(M, C)),
      Y + min(M, C) - 2 * max(M, C), 2 * min(min(C, Y) - M, Y - max(M, C)),
      2 * min(C, Y) - max(C, Y) - M, 2 * min(min(C, Y) - M, C - max(M, Y)),
      C + min(M, Y) - 2 * max(M, Y), 2 * min(min(C, M) - Y, C - max(M, Y)),
      2 * min(C, M) - max(C, M) - Y, 2 * min(min(C, M) - Y, M - max(C, Y)),
      M + min(C, Y) - 2 * max(C, Y), 2 * min(min(M, Y) - C, M - max(C, Y))};
  return f[sector];
}

// One pixel through one layer at full strength.
template <class T>
void PlainLayer(const Matrix& folded, T* px) {
  constexpr std::int32_t kMax = sizeof(T) == 1 ? 255 : 65535;
  constexpr std::int32_t kThreshold = sizeof(T) == 1 ? 15 : 3840;
  const std::int32_t C = kMax - px[0], M = kMax - px[1], Y = kMax - px[2];
  const std::int32_t v = std::max({C, M, Y}), w = std::min({C, M, Y});
  const float d = static_cast<float>(v - w);
  float h = 0.0f;
  if (v != w) {
    if (C == v) {
      h = M == w ? 2.0f + static_cast<float>(v - Y) / d : 4.0f - static_cast<float>(v - M) / d;
    } else if (M == v) {
      h = Y == w ? 4.0f + static_cast<float>(v - C) / d : 6.0f - static_cast<float>(v - Y) / d;
    } else {
      h = C == w ? static_cast<float>(v - M) / d : 2.0f - static_cast<float>(v - C) / d;
    }
  }
  const int first = ((static_cast<int>(std::floor(2.0f * h + 0.5f)) - 1) % 12 + 12) % 12;
  std::int32_t run[3] = {C, M, Y};
  for (int i = 0; i < 3; ++i) {
    const int sector = (first + i) % kTwelveSectors;
    const std::int32_t e = Membership(sector, C, M, Y) - kThreshold;
    if (e <= 0) continue;
    for (int comp = 0; comp < kSectorComponents; ++comp) {
      const std::int16_t p = folded[static_cast<std::size_t>(sector * kSectorComponents + comp)];
      if (p == 0) continue;
      const std::int32_t a =
          sizeof(T) == 1 ? static_cast<std::int32_t>(std::trunc(e * (p / 100.0) + 0.5))
                         : static_cast<std::int32_t>(
                               static_cast<float>(e) * static_cast<float>(p / 100.0) + 0.5f);
      // R, G and B act on the two inks that make them, C, M and Y on their own.
      constexpr int kInks[6][2] = {{1, 2}, {0, 2}, {0, 1}, {0, -1}, {1, -1}, {2, -1}};
      for (const int ink : kInks[comp])
        if (ink >= 0) run[ink] += a;
    }
  }
  for (int c = 0; c < 3; ++c) px[c] = static_cast<T>(kMax - std::clamp(run[c], 0, kMax));
}

template <class T>
void PlainSaturation(const double* m, T* px) {
  constexpr std::int64_t kMax = sizeof(T) == 1 ? 255 : 65535;
  const double in[3] = {double(px[0]), double(px[1]), double(px[2])};
  for (int r = 0; r < 3; ++r) {
    const double v = m[3 * r] * in[0] + m[3 * r + 1] * in[1] + m[3 * r + 2] * in[2] + 0.5;
    px[r] = static_cast<T>(std::clamp<std::int64_t>(static_cast<std::int64_t>(v), 0, kMax));
  }
}

// Planar rows of every kind of pixel: seeded noise over the whole range, greys and near
// greys, primaries, inks and the extremes.
template <class T>
std::vector<T> Picture(int width, int lines) {
  constexpr std::uint32_t kMax = sizeof(T) == 1 ? 255 : 65535;
  std::vector<T> rows(static_cast<std::size_t>(3 * width * lines));
  std::uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % (kMax + 1);
  };
  for (int line = 0; line < lines; ++line) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t px[3] = {next(), next(), next()};
      if (x % 16 == 0) px[1] = px[2] = px[0];                           // grey
      if (x % 16 == 1) px[1] = px[2] = std::min(kMax, px[0] + x % 40);  // near grey
      if (x % 16 == 2) {  // the eight corners of the cube: primaries, inks, black, white
        for (int c = 0; c < 3; ++c) px[c] = ((x / 16) >> c) & 1 ? kMax : 0;
      }
      for (int c = 0; c < 3; ++c)
        rows[static_cast<std::size_t>((line * 3 + c) * width + x)] = static_cast<T>(px[c]);
    }
  }
  return rows;
}

template <class T>
void CheckAgainstPlain(int layerCount, std::int8_t saturation) {
  constexpr int kWidth = 4096, kLines = 3;
  auto frame = std::make_unique<FrameSettings>();
  frame->colorMode = FrameColorMode::Color;
  frame->bitsPerSample = sizeof(T) == 1 ? 8 : 16;
  frame->rawSaturation = saturation;
  const Matrix matrices[2] = {FewSectors(), EverySector()};
  CorrectionLayerList list{};
  list.count = static_cast<std::int16_t>(layerCount);
  list.current = 1;
  for (int i = 0; i < layerCount; ++i) {
    list.layers[i] = MakeNewLayer();
    list.layers[i].kind = static_cast<std::int32_t>(LayerKind::TwelveSector);
    std::copy(matrices[i].begin(), matrices[i].end(), list.layers[i].twelveSectorMatrix);
  }
  StoreLayerList(list, frame.get());

  const std::vector<T> source = Picture<T>(kWidth, kLines);
  std::vector<T> fast = source;
  FrameColourSteps steps;
  REQUIRE(steps.Build(*frame, ShortRect{0, 0, kLines, kWidth}));
  bool applied = false;
  if constexpr (sizeof(T) == 1) {
    applied = steps.ApplyPlanar8(fast.data(), kLines, kWidth, 3 * kWidth, kWidth, 0);
  } else {
    applied = steps.ApplyPlanar16(fast.data(), kLines, kWidth, 3 * kWidth, kWidth, 0);
  }
  REQUIRE(applied);

  double m[9] = {};
  REQUIRE((saturation == 0 || MakeSaturationMatrix(m, saturation)));
  int mismatches = 0, changed = 0;
  for (int line = 0; line < kLines; ++line) {
    for (int x = 0; x < kWidth; ++x) {
      const auto at = [&](int c) { return static_cast<std::size_t>((line * 3 + c) * kWidth + x); };
      T px[3] = {source[at(0)], source[at(1)], source[at(2)]};
      if (saturation != 0) PlainSaturation(m, px);
      for (int i = 0; i < layerCount; ++i) PlainLayer(FoldPrimaryColumns(matrices[i]), px);
      for (int c = 0; c < 3; ++c) {
        mismatches += fast[at(c)] != px[c];
        changed += fast[at(c)] != source[at(c)];
      }
    }
  }
  CHECK(mismatches == 0);
  CHECK(changed > kWidth);  // the layers really correct much of the picture
}

}  // namespace

TEST_CASE("colour steps on output rows agree bit for bit with the corrections pixel by pixel") {
  for (const int layers : {1, 2}) {
    for (const std::int8_t saturation : {std::int8_t{0}, std::int8_t{25}}) {
      CAPTURE(layers);
      CAPTURE(int{saturation});
      CheckAgainstPlain<std::uint8_t>(layers, saturation);
      CheckAgainstPlain<std::uint16_t>(layers, saturation);
    }
  }
}

}  // namespace vq
