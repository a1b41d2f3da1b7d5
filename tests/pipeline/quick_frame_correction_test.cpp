/*
 * Runs the quick and the full frame correction over identical synthetic pixels and measures how
 * far their results part. CompareWithFull makes both runs with one shared set of inputs and
 * returns the differences, while Shaped supplies settings that bend the tone curves. The two cases
 * pin two paths: with a separation table a small error is expected, without one the colour bytes
 * must be equal.
 */
#include "pipeline/quick_frame_correction.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tone_fixture.h"

namespace vq {
namespace {

// The pattern depends on the byte index alone, so two objects start out identical; CompareWithFull
// relies on that when it holds the quick result against a copy taken from the full one. View hands
// out a pointer into pixels, so the object must outlive the view.
struct Display {
  std::int32_t w = 64;
  std::int32_t h = 48;
  std::vector<std::uint8_t> pixels;
  Display() {
    pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<std::uint8_t>((i * 97 + i / 7) % 256);
  }
  [[nodiscard]] DibView View() {
    return ViewRows(pixels.data(), w, h, static_cast<std::uint32_t>(w) * 4, 32);
  }
};

int MeanGrey(int r, int g, int b) { return (r + g + b) / 3; }

// The largest difference to the full correction, and whether anything outside the area
// changed.
struct Comparison {
  int worst = 0;
  int outsideChanged = 0;
  bool changed = false;
};

Comparison CompareWithFull(const FrameSettings& frame, const ColourLut3D* separation = nullptr) {
  FrameAreaCorrection correction;
  correction.separationPreview = separation;
  correction.area = {4, 3, 60, 45};
  correction.grey = MeanGrey;
  Display full;
  Display quick;
  const auto before = full.pixels;
  REQUIRE(CorrectFrameArea(full.View(), frame, correction));
  REQUIRE(CorrectFrameAreaQuick(quick.View(), frame, correction));
  Comparison c;
  for (int y = 0; y < full.h; ++y) {
    for (int x = 0; x < full.w; ++x) {
      // The fourth byte of a pixel is left out here, though the whole-buffer comparison for
      // changed includes it.
      for (int byte = 0; byte < 3; ++byte) {
        const std::size_t at = (static_cast<std::size_t>(y) * full.w + x) * 4 + byte;
        const bool inside = x >= 4 && x < 60 && y >= 3 && y < 45;
        if (!inside) c.outsideChanged += quick.pixels[at] != before[at] ? 1 : 0;
        c.worst = std::max(c.worst, std::abs(quick.pixels[at] - full.pixels[at]));
      }
    }
  }
  c.changed = quick.pixels != before;
  return c;
}

FrameSettings Shaped(FrameColorMode mode) {
  FrameSettings frame = test::NeutralFrame(8, mode);
  frame.tone[0].brightness = -40;
  frame.tone[1].brightness = 30;
  frame.tone[2].contrast = 25;
  frame.tone[3].outputPoints[3] = 90;
  return frame;
}

}  // namespace

TEST_CASE("the quick pass through the grid follows the full correction, inside the area only") {
  // A separation preview that darkens every colour a little: a colour table after the
  // curves, for which the grid pays.
  auto separation = std::make_unique<ColourLut3D>();
  for (int i0 = 0; i0 < kLutGridPoints; ++i0)
    for (int i1 = 0; i1 < kLutGridPoints; ++i1)
      for (int i2 = 0; i2 < kLutGridPoints; ++i2) {
        std::uint8_t* v = &separation->values[ColourLut3D::Index(i0, i1, i2)];
        const int levels[3] = {i0, i1, i2};
        // Level 10 becomes 70; from level 37 on the product (37 * 7 = 259) would no longer fit a
        // byte, hence the limit.
        for (int c = 0; c < 3; ++c) v[c] = static_cast<std::uint8_t>(std::min(255, levels[c] * 7));
      }
  FrameSettings frame = Shaped(FrameColorMode::Color);
  frame.rawSaturation = 20;
  const Comparison c = CompareWithFull(frame, separation.get());
  CHECK(c.changed);
  CHECK(c.outsideChanged == 0);
  CHECK(c.worst > 0);  // taken through the grid, which interpolates
  CHECK(c.worst <= 6);
}

TEST_CASE("frames whose chain is only tables and colour steps take the tables themselves") {
  for (const FrameColorMode mode : {FrameColorMode::Color, FrameColorMode::Grey}) {
    CAPTURE(static_cast<int>(mode));
    FrameSettings frame = Shaped(mode);
    frame.rawSaturation = 20;
    const Comparison c = CompareWithFull(frame);
    CHECK(c.changed);
    CHECK(c.outsideChanged == 0);
    CHECK(c.worst == 0);
  }
}

}  // namespace vq
