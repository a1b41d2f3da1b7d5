/*
 * Checks the orientation code against a slow pixel-by-pixel reference and against fixed results.
 * MakeImage numbers the pixels, Reference turns and then flips that image, and the first case
 * expects the bitmap transform and the point mapping to agree with it for each row of the table.
 * The later cases use worked numbers for rectangles, the stored preview record, rotation, fitting
 * and refused buffers. The cases share no state, so they may run in any order.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "pipeline/orientation.h"

using namespace vq;

namespace {

// A small image of distinct pixel values, one byte per pixel.
struct Image {
  int width;
  int height;
  std::vector<std::uint8_t> pixels;
  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Image MakeImage(int width, int height) {
  Image image{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    // Values start at 1 and follow reading order, so a 5 x 3 image holds 1 to 15. The cast to a
    // byte keeps them distinct up to 256 pixels.
    image.pixels.push_back(static_cast<std::uint8_t>(i + 1));
  }
  return image;
}

// The plain rule of the orientation: turn clockwise by the quarter turns, then flip.
Image TurnClockwise(const Image& in) {
  Image out{in.height, in.width, std::vector<std::uint8_t>(in.pixels.size())};
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Works backwards from the target: each pixel is fetched from source column y and source row
      // height - 1 - x. For a 5 x 3 source, the top-left pixel lands at x = 2, y = 0, the top
      // right of the 3 x 5 result.
      out.pixels[static_cast<std::size_t>(y * out.width + x)] = in.At(y, in.height - 1 - x);
    }
  }
  return out;
}

Image Reference(Image image, bool flipH, bool flipV, int turns) {
  for (int t = 0; t < turns; ++t) {
    image = TurnClockwise(image);
  }
  // The copy takes the size after turning, 3 x 5 for an odd number of turns of a 5 x 3 source, so
  // the flips mirror the turned picture and not the source.
  Image out = image;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int sx = flipH ? image.width - 1 - x : x;
      const int sy = flipV ? image.height - 1 - y : y;
      out.pixels[static_cast<std::size_t>(y * image.width + x)] = image.At(sx, sy);
    }
  }
  return out;
}

}  // namespace

TEST_CASE("all 16 orientations of a bitmap match turning, then flipping") {
  const Image source = MakeImage(5, 3);
  for (int row = 0; row < kOrientationCount; ++row) {
    // The row number packs the orientation: 8 is the horizontal flip, 4 the vertical flip, the low
    // two bits the quarter turns. Row 13 is both flips with one turn, and its index is 13 * 4 =
    // 52.
    const bool flipH = (row & 8) != 0;
    const bool flipV = (row & 4) != 0;
    const int turns = row & 3;
    CAPTURE(row);
    CHECK(OrientationIndex(flipH, flipV, turns) == row * 4);
    const OrientationSwitches s = OrientationSwitchesOf(flipH, flipV, turns);
    // The bottom-up switch follows from the other two: it is set when exactly one of reverseY and
    // exchange is set.
    CHECK(s.bottomUp == (s.reverseY != s.exchange));
    const Image expected = Reference(source, flipH, flipV, turns);

    // Pixels of 1, 3 and 4 bytes, in rows padded to 4 bytes, through the three switches.
    for (const int bytes : {1, 3, 4}) {
      CAPTURE(bytes);
      // Five pixels of 3 bytes take 15 bytes and pad to 16; a turned row of three such pixels
      // takes 9 and pads to 12.
      const auto padded = [bytes](int width) { return (width * bytes + 3) / 4 * 4; };
      const auto spread = [&](const Image& image) {
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(padded(image.width) * image.height),
                                       0xEE);
        for (int y = 0; y < image.height; ++y) {
          for (int x = 0; x < image.width; ++x) {
            for (int b = 0; b < bytes; ++b) {
              // Every byte of a pixel gets its own offset, so bytes swapped within a pixel are
              // noticed. The largest value is 15 + 3 * 40 = 135, which cannot be mistaken for the
              // 0xEE of the padding.
              rows[static_cast<std::size_t>(y * padded(image.width) + x * bytes + b)] =
                  static_cast<std::uint8_t>(image.At(x, y) + 40 * b);
            }
          }
        }
        return rows;
      };
      std::vector<std::uint8_t> bits = spread(source);
      std::vector<std::uint8_t> out(
          static_cast<std::size_t>(padded(expected.width) * expected.height), 0xEE);
      REQUIRE(TransformBitmapBits(bits, source.width, source.height, bytes * 8,
                                  padded(source.width), s, out, padded(expected.width)));
      // Whole buffers are compared, so the transform must also leave the padding at the end of the
      // target rows untouched.
      CHECK(out == spread(expected));
    }

    // Every pixel position through OrientPoint lands where the reference put it, and back.
    const IntRect bounds{0, 0, source.width, source.height};
    for (int y = 0; y < source.height; ++y) {
      for (int x = 0; x < source.width; ++x) {
        const PixelPoint p = OrientPoint({x, y}, bounds, s);
        // The range is required first because At does not check its coordinates. The way back
        // takes the bounds of the source too, not those of the turned image.
        REQUIRE(p.x >= 0);
        REQUIRE(p.x < expected.width);
        REQUIRE(p.y >= 0);
        REQUIRE(p.y < expected.height);
        CHECK(expected.At(p.x, p.y) == source.At(x, y));
        CHECK(UnorientPoint(p, bounds, s) == PixelPoint{x, y});
      }
    }
  }
}

TEST_CASE("rectangles are oriented and unoriented inside their bounds") {
  const IntRect bounds{0, 0, 100, 200};
  const IntRect r{10, 20, 30, 60};
  const OrientationSwitches exchange{false, false, true, true};
  // A clockwise turn in bounds of 100 x 200: y from 20 to 60 becomes x from 200 - 60 = 140 to 200
  // - 20 = 180, and x from 10 to 30 becomes y unchanged.
  CHECK(OrientRect(r, bounds, exchange) == IntRect{140, 10, 180, 30});
  CHECK(UnorientRect({140, 10, 180, 30}, bounds, exchange) == r);
  CHECK(OrientRect(r, bounds, {true, false, false, false}) == IntRect{70, 20, 90, 60});
  // Offset bounds round-trip for every orientation.
  const IntRect offset{7, 11, 57, 91};
  // These bounds are 50 x 80 and start away from zero, so a mapping that dropped the origin or
  // mixed up the two extents would not come back to the same rectangle.
  for (int row = 0; row < kOrientationCount; ++row) {
    const OrientationSwitches s = SwitchesForRow(row);
    CHECK(UnorientRect(OrientRect({12, 20, 30, 25}, offset, s), offset, s) ==
          IntRect{12, 20, 30, 25});
  }
  IntRect turned{10, 20, 30, 60};
  // The 20 x 40 rectangle becomes 40 x 20; its top stays at 20 and its left edge moves to the old
  // right edge, 30.
  TurnRectQuarter(&turned, 1);
  CHECK(turned == IntRect{30, 20, 70, 40});
  IntRect transposed{10, 20, 30, 60};
  TransposeRect(&transposed);
  CHECK(transposed == IntRect{20, 10, 60, 30});
}

TEST_CASE("preview orientation state and its stored record") {
  PreviewOrientation o;
  o.Set(false, true, 3);
  // A fourth quarter turn wraps from 3 to 0.
  CHECK(o.TurnQuarter() == 0);
  CHECK(o.ToggleFlip());
  const auto record = EncodePreviewOrientation(o);
  // The marker fills the first four bytes, low byte first; then come one byte for each flip and
  // two bytes for the quarter turns, which are 0 here.
  CHECK(record == std::array<std::uint8_t, 8>{1, 0, 0, 0, 1, 1, 0, 0});
  PreviewOrientation back;
  CHECK(DecodePreviewOrientation(record, &back));
  CHECK(back.flipHorizontal);
  CHECK(back.flipVertical);
  CHECK(back.setMarker == 1);
  // Short, unmarked and out-of-range records.
  const std::uint8_t unmarked[8] = {2, 0, 0, 0, 1, 1, 1, 0};
  // A refused record resets the target: the flip read earlier is gone, the flip in the refused
  // bytes is not taken over, and the marker is 1 again.
  CHECK_FALSE(DecodePreviewOrientation(unmarked, &back));
  CHECK_FALSE(back.flipHorizontal);
  CHECK(back.setMarker == 1);
  CHECK_FALSE(DecodePreviewOrientation(std::span(record).first(6), &back));
  const std::uint8_t wild[8] = {1, 0, 0, 0, 0, 0, 0x39, 0x30};
  // The marker is valid, so the record is accepted although its turn count is far out of range;
  // the count must be brought into 0 to 3.
  CHECK(DecodePreviewOrientation(wild, &back));
  CHECK(back.quarterTurns >= 0);
  CHECK(back.quarterTurns <= 3);
  FrameSettings frame{};
  frame.quarterTurns = 1482;  // a damaged record still stays inside the table
  CHECK(FrameSwapsAxes(frame) == SwitchesForRow(OrientationRow(false, false, 1482)).exchange);
}

TEST_CASE("points turned about a centre and bearings") {
  // Angle 0 keeps the point on every side of the centre, plus the offset.
  for (const auto& [x, y] : {std::pair{3, 4}, std::pair{-7, 2}, std::pair{5, -9}}) {
    CHECK(RotatePointAboutCentre(x, y, 1, 1, 2, -3, 0.0f) == PixelPoint{x + 2, y - 3});
  }
  const PixelPoint quarter = RotatePointAboutCentre(10, 0, 0, 0, 0, 0, 1.5707964f);
  // With y growing downwards, a positive angle turns counter-clockwise on the screen: a point to
  // the right of the centre moves above it.
  CHECK(quarter == PixelPoint{0, -10});
  const PointD p = RotatePointDegrees(0, 10, 90, 0, 0);
  CHECK(p.x == doctest::Approx(10));
  CHECK(std::fabs(p.y) < 1e-9);
  CHECK(BearingDegrees(0, -5, 0, 0) == doctest::Approx(180));
  // A point that coincides with the centre has no direction; the bearing is defined as exactly 0.
  CHECK(BearingRadians(1, 1, 1, 1) == 0.0);
}

TEST_CASE("fitting a source into a target keeps the aspect and centres it") {
  const IntRect target{0, 0, 100, 100};
  // The wider side limits the scale: 400 x 200 shrinks to 100 x 50, leaving 25 above and below.
  // With the axes swapped the same margins are at the left and right.
  CHECK(FitOrientedRect(400, 200, target, false) == IntRect{0, 25, 100, 75});
  CHECK(FitOrientedRect(400, 200, target, true) == IntRect{25, 0, 75, 100});
  const IntRect tiny = FitOrientedRect(10000, 1, target, false);
  // At this scale the height would be 0.01 pixel; it is held at one so the picture does not
  // vanish.
  CHECK(tiny.bottom - tiny.top == 1);
}

TEST_CASE("bitmap transforms refuse buffers and depths they cannot hold") {
  std::vector<std::uint8_t> bits(12);
  std::vector<std::uint8_t> out(12);
  const OrientationSwitches turn{false, false, true, true};
  // A row size of 0 stands for tightly packed rows: 4 x 3 and the turned 3 x 4 both fit exactly in
  // 12 bytes. The calls below each break one condition, the depth, the source size or the target
  // size.
  CHECK(TransformBitmapBits(bits, 4, 3, 8, 0, turn, out, 0));
  CHECK_FALSE(TransformBitmapBits(bits, 4, 3, 12, 0, turn, out, 0));
  CHECK_FALSE(TransformBitmapBits(bits, 4, 4, 8, 0, turn, out, 0));
  CHECK_FALSE(TransformBitmapBits(bits, 4, 3, 8, 0, turn, std::span(out).first(11), 0));
  CHECK_FALSE(ReverseBitmapBits(bits, 4, 3, 8, 3, turn));
  // One-bit rows: a set first pixel of the last row ends up at the top left after a turn.
  std::vector<std::uint8_t> line = {0x00, 0x00, 0x80, 0x00};  // 16 x 2
  // Filling with ones shows that the transform writes the whole byte, clearing the six spare bits
  // beside the two pixels of each row.
  std::vector<std::uint8_t> column(16, 0xFF);                 // 2 x 16, a byte per row
  REQUIRE(TransformBitmapBits(line, 16, 2, 1, 0, turn, column, 0));
  CHECK(column[0] == 0x80);
  CHECK(column[1] == 0x00);
  CHECK_FALSE(ReverseBitmapBits(bits, 5, 2, 1, 0, {true, false, false, false}));
}
