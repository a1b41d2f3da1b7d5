#include "pipeline/quick_frame_correction.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <vector>

#include "tone_fixture.h"

namespace vq {
namespace {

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

TEST_CASE("the quick pass follows the full correction closely, inside the area only") {
  for (const FrameColorMode mode : {FrameColorMode::Color, FrameColorMode::Grey}) {
    CAPTURE(static_cast<int>(mode));
    FrameSettings frame = test::NeutralFrame(8, mode);
    frame.tone[0].brightness = -40;
    frame.tone[1].brightness = 30;
    frame.tone[2].contrast = 25;
    frame.tone[3].outputPoints[3] = 90;
    FrameAreaCorrection correction;
    correction.area = {4, 3, 60, 45};
    correction.grey = MeanGrey;
    Display full;
    Display quick;
    const auto before = full.pixels;
    REQUIRE(CorrectFrameArea(full.View(), frame, correction));
    REQUIRE(CorrectFrameAreaQuick(quick.View(), frame, correction));
    int worst = 0;
    int outsideChanged = 0;
    for (int y = 0; y < full.h; ++y) {
      for (int x = 0; x < full.w; ++x) {
        for (int byte = 0; byte < 3; ++byte) {
          const std::size_t at = (static_cast<std::size_t>(y) * full.w + x) * 4 + byte;
          const bool inside = x >= 4 && x < 60 && y >= 3 && y < 45;
          if (!inside) outsideChanged += quick.pixels[at] != before[at] ? 1 : 0;
          worst = std::max(worst, std::abs(quick.pixels[at] - full.pixels[at]));
        }
      }
    }
    CHECK(outsideChanged == 0);
    CHECK(worst <= 4);
    CHECK(quick.pixels != before);
  }
}

}  // namespace
}  // namespace vq
