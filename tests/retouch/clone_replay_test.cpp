// Stored strokes replayed on the frame's output: scaled by the frame's extent, placed by the
// frame's orientation, each dab reading the image as the earlier ones left it.
#include <doctest/doctest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "retouch/clone_replay.h"

using namespace vq;

namespace {

// Planar rows of three planes; every pixel different.
struct Image {
  int width, height;
  std::vector<std::uint8_t> samples;
  Image(int w, int h) : width(w), height(h), samples(static_cast<std::size_t>(w) * h * 3) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int p = 0; p < 3; ++p)
          At(x, y, p) = static_cast<std::uint8_t>(x * 7 + y * 13 + p * 50);
  }
  std::uint8_t& At(int x, int y, int plane) {
    return samples[(std::size_t(y) * 3 + plane) * width + x];
  }
  CloneImageView<std::uint8_t> View() {
    return {samples.data(), 0, 0, 1, width, std::ptrdiff_t{width} * 3, 3};
  }
  // Turned clockwise a quarter, or mirrored.
  Image Turned() {
    Image out(height, width);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int p = 0; p < 3; ++p) out.At(height - 1 - y, x, p) = At(x, y, p);
    return out;
  }
  Image Mirrored(bool inX, bool inY) {
    Image out(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int p = 0; p < 3; ++p)
          out.At(inX ? width - 1 - x : x, inY ? height - 1 - y : y, p) = At(x, y, p);
    return out;
  }
};

// A frame of 2 x 1 inches (its corner elsewhere on a larger prescan) with strokes of a
// non-square brush, flat so that a dab is a copy.
CloneStrokeList Strokes() {
  CloneStrokeList list;
  list.head.area[0] = 1.0;
  list.head.area[1] = 0.5;
  list.head.area[2] = 2.0;
  list.head.area[3] = 1.0;
  list.head.prescanWidth = 8.0;
  list.head.prescanHeight = 6.0;
  list.head.unitsPerInch = kCloneUnitsPerInch;
  PixelCloneStroke s;
  s.brush = {60, 120, false, false, 100, 24, 9};  // 5 x 10 pixels on a 200 x 100 image
  s.points = {{600, 300, 120, 120, 0, 0, 0, 0}, {720, 300, 240, 600, 0, 0, 0, 0}};
  list.strokes.push_back(s);
  PixelCloneStroke overshoot = s;
  overshoot.points = {{-60, 0, 2280, 1140, 0, 0, 0, 0}};
  list.strokes.push_back(overshoot);
  return list;
}

}  // namespace

TEST_CASE("a dab lands at the frame's own scale, also when the frame is cropped from the prescan") {
  Image image(200, 100);
  Image before = image;
  CloneReplayTarget target;
  target.width = 200;
  target.height = 100;
  REQUIRE(ReplayCloneStrokes(Strokes(), target, image.View()));
  // 600 work units across 2 inches of 200 pixels: x = 50; the brush is 10 x 5 pixels.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x)
      for (int p = 0; p < 3; ++p)
        REQUIRE(image.At(50 + x, 25 + y, p) == before.At(10 + x, 10 + y, p));
  CHECK(image.At(49, 25, 0) == before.At(49, 25, 0));
  CHECK(image.At(50, 30, 0) == before.At(50, 30, 0));
  // The second dab reads its source where the first painted.
  CHECK(image.At(60, 25, 0) == before.At(20, 50, 0));
}

TEST_CASE("the strokes land on the same pixels of a turned or mirrored output") {
  Image plain(200, 100);
  CloneReplayTarget unturned;
  unturned.width = 200;
  unturned.height = 100;
  REQUIRE(ReplayCloneStrokes(Strokes(), unturned, plain.View()));
  struct Row {
    bool mirrorX, mirrorY, turn;
  };
  for (const Row row : {Row{true, false, false}, Row{false, true, false}, Row{true, true, false},
                        Row{false, false, true}, Row{true, false, true}, Row{false, true, true},
                        Row{true, true, true}}) {
    CAPTURE(row.mirrorX);
    CAPTURE(row.mirrorY);
    CAPTURE(row.turn);
    const auto orient = [&](Image image) {
      image = image.Mirrored(row.mirrorX, row.mirrorY);
      return row.turn ? image.Turned() : image;
    };
    Image oriented = orient(Image(200, 100));
    CloneReplayTarget target;
    target.width = oriented.width;
    target.height = oriented.height;
    target.mirrorX = row.mirrorX;
    target.mirrorY = row.mirrorY;
    target.exchangeAxes = row.turn;
    REQUIRE(ReplayCloneStrokes(Strokes(), target, oriented.View()));
    CHECK(oriented.samples == orient(plain).samples);
  }
}

TEST_CASE("offsets go to their planes, scaled for 16-bit samples") {
  CloneStrokeList list = Strokes();
  list.strokes.resize(1);
  list.strokes[0].points = {{0, 0, 0, 0, 10, 20, 30, 0}};
  CloneReplayTarget target;
  target.width = 200;
  target.height = 100;
  target.planeOffsets = {1, 0, 2};  // planes green, red, blue
  std::vector<std::uint16_t> samples(200 * 100 * 3, 1000);
  const CloneImageView<std::uint16_t> view{samples.data(), 0, 0, 1, 200, 600, 3};
  REQUIRE(ReplayCloneStrokes(list, target, view));
  CHECK(samples[0] == 1000 + 20 * 256);
  CHECK(samples[200] == 1000 + 10 * 256);
  CHECK(samples[400] == 1000 + 30 * 256);
}

TEST_CASE("strokes of an unusable record are refused or left out") {
  Image image(200, 100);
  const Image before = image;
  CloneReplayTarget target;
  target.width = 200;
  target.height = 100;
  CloneStrokeList list = Strokes();
  list.head.area[2] = 0;
  CHECK_FALSE(ReplayCloneStrokes(list, target, image.View()));
  list = Strokes();
  list.strokes[0].brush.width = 60000;  // wider than the image
  list.strokes[1].brush.height = 0;
  list.strokes[1].points[0] = {0x7FFFFFFF, 0, 0, 0, 0, 0, 0, 0};
  REQUIRE(ReplayCloneStrokes(list, target, image.View()));
  CHECK(image.samples == before.samples);
}

TEST_CASE("strokes of a frame moved or resized since stay on the same pixels of the picture") {
  // The frame grew to the left (from 1 inch to 0.5) and to 3 inches wide: 300 x 100 pixels.
  CloneStrokeList list = Strokes();
  list.strokes.resize(1);
  MoveCloneStrokesToArea(list, {0.5, 0.5, 3.0, 1.0});
  const double left = list.head.area[0];  // an unaligned field: read as a value
  CHECK(left == 0.5);
  Image image(300, 100);
  Image before = image;
  CloneReplayTarget target;
  target.width = 300;
  target.height = 100;
  REQUIRE(ReplayCloneStrokes(list, target, image.View()));
  // 600 units from the old corner is 1.5 inches across the picture: 100 pixels into the new
  // frame; the source, 0.6 inches across, 60.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x)
      REQUIRE(image.At(100 + x, 25 + y, 1) == before.At(60 + x, 10 + y, 1));
}

TEST_CASE("a damaged record's corner or points far out move the strokes no further than the edge") {
  CloneStrokeList list = Strokes();
  list.strokes.resize(1);
  list.strokes[0].points[0] = {0x7FFFFF00, 0x7FFFFF00, 5, 5, 0, 0, 0, 0};
  list.head.area[0] = 1e300;  // a corner no frame has
  list.head.area[1] = std::nan("");
  MoveCloneStrokesToArea(list, {0.5, 0.5, 3.0, 1.0});
  const ClonePoint moved = list.strokes[0].points[0];
  CHECK(moved.destX == std::numeric_limits<std::int32_t>::max());
  CHECK(moved.destY == 0x7FFFFF00);  // no shift from a corner that is not a number
  CHECK(moved.sourceX == std::numeric_limits<std::int32_t>::max());
}
