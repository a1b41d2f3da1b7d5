#include <doctest/doctest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ui/quarter_turns.h"

namespace vq {
namespace {

// Rows of exactly width x height pixels, so a pixel past an edge is caught by the sanitizer.
struct Pixels {
  Pixels(int width, int height, bool bottomUp)
      : width(width),
        height(height),
        bottomUp(bottomUp),
        bytes(std::size_t(width) * height * 4, 0) {}
  Rows32 Rows() {
    const std::ptrdiff_t stride = std::ptrdiff_t(width) * 4;
    if (bottomUp) return {bytes.data() + stride * (height - 1), -stride, width, height};
    return {bytes.data(), stride, width, height};
  }
  std::uint32_t At(int x, int y) {
    std::uint32_t v;
    std::memcpy(&v, Rows().Pixel(x, y), 4);
    return v;
  }
  void Set(int x, int y, std::uint32_t v) { std::memcpy(Rows().Pixel(x, y), &v, 4); }
  int width, height;
  bool bottomUp;
  std::vector<std::uint8_t> bytes;
};

constexpr std::uint32_t kUntouched = 0;
std::uint32_t Label(int x, int y) { return 1000u + std::uint32_t(x) + 100u * std::uint32_t(y); }

TEST_CASE("quarter turns move rows into columns over the extent both bitmaps share") {
  struct Case {
    int sourceWidth, sourceHeight, targetWidth, targetHeight;
    bool sourceBottomUp, targetBottomUp;
  };
  const Case cases[] = {
      {3, 2, 2, 3, false, false},  // exact fit
      {3, 2, 2, 3, true, false},   // rows stored bottom-up
      {3, 2, 2, 3, false, true},
      {3, 2, 5, 4, false, false},  // larger target: the rest is left alone
      {6, 5, 2, 3, true, true},    // smaller target: the source is cut
      {1, 1, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    CAPTURE(c.sourceWidth);
    CAPTURE(c.targetWidth);
    CAPTURE(c.sourceBottomUp);
    Pixels source(c.sourceWidth, c.sourceHeight, c.sourceBottomUp);
    for (int y = 0; y < c.sourceHeight; ++y) {
      for (int x = 0; x < c.sourceWidth; ++x) source.Set(x, y, Label(x, y));
    }
    Pixels clockwise(c.targetWidth, c.targetHeight, c.targetBottomUp);
    Pixels counter(c.targetWidth, c.targetHeight, c.targetBottomUp);
    TurnRowsClockwise(source.Rows(), clockwise.Rows());
    TurnRowsCounterClockwise(source.Rows(), counter.Rows());
    for (int ty = 0; ty < c.targetHeight; ++ty) {
      for (int tx = 0; tx < c.targetWidth; ++tx) {
        // Clockwise: target (tx, ty) holds source (ty, targetWidth - 1 - tx).
        const int cwY = c.targetWidth - 1 - tx;
        const bool cwInside = ty < c.sourceWidth && cwY < c.sourceHeight;
        CHECK(clockwise.At(tx, ty) == (cwInside ? Label(ty, cwY) : kUntouched));
        // Counter-clockwise: target (tx, ty) holds source (targetHeight - 1 - ty, tx).
        const int ccX = c.targetHeight - 1 - ty;
        const bool ccInside = ccX < c.sourceWidth && tx < c.sourceHeight;
        CHECK(counter.At(tx, ty) == (ccInside ? Label(ccX, tx) : kUntouched));
      }
    }
  }
}

TEST_CASE("a quarter turn with missing rows does nothing") {
  Pixels target(2, 2, false);
  TurnRowsClockwise(Rows32{}, target.Rows());
  TurnRowsCounterClockwise(target.Rows(), Rows32{});
  CHECK(target.At(0, 0) == kUntouched);
}

}  // namespace
}  // namespace vq
