/*
 * Paints scans with known rectangles, runs the frame detection on them and compares the centre,
 * angle and size of what comes back with what was painted. Scan paints through one routine that
 * takes a colour function and a shape test, later shapes covering earlier ones. Measure turns a
 * found polygon into centimetres, and the checks allow for the margin by which the frames differ
 * from the painted shapes. One scale ties pixels to centimetres, both when painting and when
 * calling the detector.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "retouch/polygon_frame_finder.h"

namespace vq {
namespace {

constexpr float kPxPerCm = 40.0f;

// A generated scan: 32-bit pixels, blue first.
struct Scan {
  std::int32_t w, h;
  std::vector<std::uint8_t> bytes;
  // The fixed seed gives the same noise on each run, so the results are repeatable.
  std::mt19937 rng{7};
  Scan(std::int32_t width, std::int32_t height, std::uint8_t level) : w(width), h(height) {
    bytes.resize(std::size_t(w) * h * 4);
    Fill(
        [&](std::int32_t, std::int32_t) {
          return std::array<int, 3>{level, level, level};
        },
        [](double, double) { return true; });
  }
  [[nodiscard]] DibView View() { return {bytes.data(), w, h, std::uint32_t(w * 4), 32}; }
  // Gives -amount to amount: for 3, the remainder is 0 to 6 and the result -3 to 3.
  int Noise(int amount) { return int(rng() % (2 * amount + 1)) - amount; }
  // Paints colour(x, y) (blue, green, red) where inside(u, v) holds for the pixel's position
  // in the frame of a rectangle centred at (cx, cy) turned by `tilt` radians clockwise.
  template <class Colour, class Inside>
  void Fill(Colour&& colour, Inside&& inside, double cx = 0, double cy = 0, double tilt = 0) {
    const double c = std::cos(tilt), s = std::sin(tilt);
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        const double dx = x - cx, dy = y - cy;
        // Turns the pixel's offset back by the tilt, so a shape test can treat the rectangle as
        // upright. Asking this of each image pixel leaves no holes in a tilted shape.
        const double u = dx * c + dy * s, v = -dx * s + dy * c;
        if (!inside(u, v)) continue;
        const std::array<int, 3> bgr = colour(x, y);
        for (int k = 0; k < 3; ++k)
          bytes[(std::size_t(y) * w + x) * 4 + k] = std::uint8_t(std::clamp(bgr[k], 0, 255));
      }
    }
  }
  // The texture stays within 60 to 179, 70 to 159 and 90 to 189 (blue, green, red), well below a
  // background of 250. A width of 10 cm gives a half width of 10 * 40 / 2 = 200 pixels.
  void Photo(double cx, double cy, double wCm, double hCm, double tilt) {
    const double hw = wCm * kPxPerCm / 2, hh = hCm * kPxPerCm / 2;
    Fill(
        [&](std::int32_t x, std::int32_t y) {
          return std::array<int, 3>{60 + (x * 7 + y * 3) % 120, 70 + (x * 2 + y * 5) % 90,
                                    90 + (x + y) % 100};
        },
        [&](double u, double v) { return std::abs(u) <= hw && std::abs(v) <= hh; }, cx, cy, tilt);
  }
};

struct Found {
  Polygon upright;
  float angle;
  IntPoint centre;
  double widthCm, heightCm;
};

Found Measure(const Polygon& q) {
  Found f{};
  // A polygon that cannot be straightened ends the test case here, before the sizes are read from
  // the upright shape. The centre is taken from the polygon as found.
  REQUIRE(StraightenQuadrilateral(q, &f.upright, &f.angle));
  f.centre = PolygonCentroid(q);
  f.widthCm = PointDistance(f.upright.points[0], f.upright.points[1]) / kPxPerCm;
  f.heightCm = PointDistance(f.upright.points[1], f.upright.points[2]) / kPxPerCm;
  return f;
}

bool Near(IntPoint a, double x, double y, double tolerance) {
  return std::abs(a.x - x) <= tolerance && std::abs(a.y - y) <= tolerance;
}

}  // namespace

TEST_CASE("two tilted photos on a white flatbed give two frames a millimetre inside them") {
  Scan scan(1000, 700, 250);
  scan.Photo(280, 250, 10.0, 7.0, 0.087);  // 5 degrees clockwise
  scan.Photo(720, 430, 8.0, 6.0, -0.14);   // 8 degrees the other way
  // The list starts with a one-point polygon that must be gone afterwards: detection replaces the
  // list rather than adding to it.
  std::vector<Polygon> frames{Polygon{{{1, 2}}}};
  REQUIRE(DetectFrames(scan.View(), 1000 / kPxPerCm, 700 / kPxPerCm, 0, &frames));
  REQUIRE(frames.size() == 2);
  const Found a = Measure(frames[0]), b = Measure(frames[1]);
  CHECK(Near(a.centre, 280, 250, 3));
  // The reported angle has the opposite sign to the painted tilt, here and in the tests below.
  CHECK(a.angle == doctest::Approx(-0.087).epsilon(0.15));
  // 10 cm less 1 mm on both sides. doctest multiplies epsilon by one plus the larger value, so
  // 0.01 allows about 0.11 cm here.
  CHECK(a.widthCm == doctest::Approx(9.8).epsilon(0.01));
  CHECK(a.heightCm == doctest::Approx(6.8).epsilon(0.015));
  CHECK(Near(b.centre, 720, 430, 3));
  CHECK(b.angle == doctest::Approx(0.14).epsilon(0.1));
  CHECK(b.widthCm == doctest::Approx(7.8).epsilon(0.015));
  CHECK(b.heightCm == doctest::Approx(5.8).epsilon(0.015));
}

TEST_CASE("a blank scan gives the whole image, and cancelling leaves the list alone") {
  Scan scan(300, 200, 128);
  std::vector<Polygon> frames;
  REQUIRE(DetectFrames(scan.View(), 7.5f, 5.0f, 0, &frames));
  CHECK(frames == std::vector<Polygon>{PolygonFromRect({0, 0, 299, 199})});

  scan.Photo(150, 100, 3.0, 2.0, 0.1);
  const std::vector<Polygon> before{Polygon{{{5, 5}}}};
  frames = before;
  int asked = 0;
  // The callback returns true on its first call, which tells the detector to stop. The list must
  // then still hold the polygon put in above.
  CHECK_FALSE(DetectFrames(scan.View(), 7.5f, 5.0f, 1, &frames, [&asked] { return ++asked > 0; }));
  CHECK(frames == before);
  CHECK(asked == 1);  // asked before any work
}

TEST_CASE("a film strip on a light surround gives one frame per picture") {
  for (const bool missingSeparator : {false, true}) {
    CAPTURE(missingSeparator);
    Scan scan(1100, 400, 250);
    scan.Fill(
        [&](std::int32_t, std::int32_t) {
          return std::array<int, 3>{250 + scan.Noise(2), 250 + scan.Noise(2), 250 + scan.Noise(2)};
        },
        [](double, double) { return true; });
    const double tilt = 0.026;  // 1.5 degrees
    const double cx = 550, cy = 200;
    const double length = 920, width = 136;  // 23 x 3.4 cm
    scan.Fill(
        [&](std::int32_t, std::int32_t) {
          return std::array<int, 3>{60 + scan.Noise(3), 110 + scan.Noise(3), 170 + scan.Noise(3)};
        },
        [&](double u, double v) { return std::abs(u) <= length / 2 && std::abs(v) <= width / 2; },
        cx, cy, tilt);
    // Six pictures of 35 x 23 mm with 2 mm of film between them, 5 mm in from the strip's end.
    const double pitch = 148, picture = 140, lead = 20;
    std::vector<double> centres;
    for (int k = 0; k < 6; ++k) {
      const double start = -length / 2 + lead + k * pitch;
      // Without the separator the third picture grows by the 8 pixels of film and meets the
      // fourth. Its expected centre still comes from the normal picture length.
      const double end = start + picture + (missingSeparator && k == 2 ? pitch - picture : 0);
      centres.push_back(start + picture / 2);
      scan.Fill(
          [&](std::int32_t x, std::int32_t y) {
            return std::array<int, 3>{140 + (x * 5 + y) % 80, 60 + (x + y * 3) % 80,
                                      20 + (x * 3) % 60};
          },
          [&](double u, double v) { return u >= start && u < end && std::abs(v) <= 46; }, cx, cy,
          tilt);
    }
    std::vector<Polygon> frames;
    REQUIRE(DetectFrames(scan.View(), 1100 / kPxPerCm, 400 / kPxPerCm, 2, &frames));
    REQUIRE(frames.size() == centres.size());
    for (std::size_t k = 0; k < frames.size(); ++k) {
      const Found f = Measure(frames[k]);
      // The centres were kept as distances along the strip. Turning them forward by the tilt gives
      // image positions, the reverse of what Fill does.
      const double x = cx + centres[k] * std::cos(tilt), y = cy + centres[k] * std::sin(tilt);
      CAPTURE(k);
      // Within 2 mm; past a missing separator the walk keeps one frame on each picture but
      // slips along the strip by up to a third of a frame.
      CHECK(Near(f.centre, x, y, missingSeparator && k >= 2 ? 50 : 8));
      if (k + 1 < frames.size()) CHECK(f.widthCm == doctest::Approx(3.6).epsilon(0.02));
      CHECK(f.heightCm == doctest::Approx(2.4).epsilon(0.03));
      CHECK(f.angle == doctest::Approx(-tilt).epsilon(0.5));
    }
  }
}

TEST_CASE("a holder of slides on a light box gives the window of each slide") {
  Scan scan(900, 500, 250);
  const double cx = 450, cy = 250, tilt = 0.03;
  // A dark holder of three 5 cm cells, each with a slide window of 3.4 x 2.2 cm; the frames
  // come out in the holder's format of 3.5 x 2.3 cm around them.
  scan.Fill(
      [](std::int32_t, std::int32_t) {
        return std::array<int, 3>{40, 40, 40};
      },
      [](double u, double v) { return std::abs(u) <= 300 && std::abs(v) <= 100; }, cx, cy, tilt);
  const double c = std::cos(tilt), s = std::sin(tilt);
  for (const double cell : {-200.0, 0.0, 200.0}) {
    scan.Fill(
        [](std::int32_t x, std::int32_t y) {
          return std::array<int, 3>{170 + (x * 3 + y) % 60, 160 + (x + y * 2) % 60, 150 + x % 60};
        },
        [&](double u, double v) { return std::abs(u - cell) <= 68 && std::abs(v) <= 44; }, cx, cy,
        tilt);
  }
  std::vector<Polygon> frames;
  REQUIRE(DetectFrames(scan.View(), 900 / kPxPerCm, 500 / kPxPerCm, 1, &frames));
  REQUIRE(frames.size() == 3);
  for (std::size_t k = 0; k < 3; ++k) {
    const Found f = Measure(frames[k]);
    const double along = -200.0 + 200.0 * k;
    CAPTURE(k);
    CHECK(Near(f.centre, cx + along * c, cy + along * s, 6));
    // The longer and shorter sides are compared, so the check holds whichever side the polygon
    // starts with.
    CHECK(std::max(f.widthCm, f.heightCm) == doctest::Approx(3.5).epsilon(0.03));
    CHECK(std::min(f.widthCm, f.heightCm) == doctest::Approx(2.3).epsilon(0.04));
  }
}

TEST_CASE("a calibration target is found whole and then refined") {
  Scan scan(1000, 700, 250);
  const double cx = 500, cy = 350, tilt = 0.05, tw = 600, th = 400;  // 15 x 10 cm
  std::mt19937 rng(3);
  std::vector<std::array<int, 3>> patches(12 * 8);
  // Colours are drawn once per patch and looked up by row and column, so a patch is one flat
  // colour. Drawing them inside the colour function would give noise in each pixel instead.
  for (auto& p : patches) p = {int(70 + rng() % 110), int(70 + rng() % 110), int(70 + rng() % 110)};
  const double c = std::cos(tilt), s = std::sin(tilt);
  scan.Fill(
      [&](std::int32_t x, std::int32_t y) {
        const double dx = x - cx, dy = y - cy;
        const double u = dx * c + dy * s + tw / 2, v = -dx * s + dy * c + th / 2;
        if (u < 6 || v < 6 || u >= tw - 6 || v >= th - 6) return std::array<int, 3>{5, 5, 5};
        // A cell is 588 / 12 = 49 pixels wide and 388 / 8 = 48.5 high. The clamp keeps the index
        // inside the table if rounding lands on the limit.
        const int col = std::clamp(int((u - 6) / ((tw - 12) / 12)), 0, 11);
        const int row = std::clamp(int((v - 6) / ((th - 12) / 8)), 0, 7);
        if (row == 7) {  // the grey ramp, white on the left to black on the right
          // Integer steps from 250 down to 5: column 5 gives 250 - 1225 / 11 = 139.
          const int level = 250 - col * 245 / 11;
          return std::array<int, 3>{level, level, level};
        }
        return patches[row * 12 + col];
      },
      [&](double u, double v) { return std::abs(u) <= tw / 2 && std::abs(v) <= th / 2; }, cx, cy,
      tilt);
  std::vector<Polygon> whole;
  REQUIRE(DetectFrames(scan.View(), 1000 / kPxPerCm, 700 / kPxPerCm, 6, &whole));
  REQUIRE(whole.size() == 1);
  const Found a = Measure(whole[0]);
  CHECK(Near(a.centre, cx, cy, 3));
  CHECK(a.angle == doctest::Approx(-tilt).epsilon(0.1));
  CHECK(a.widthCm == doctest::Approx(14.8).epsilon(0.01));

  // In this call the list is input as well as output, so the frame found above is handed in.
  std::vector<Polygon> refined = whole;
  REQUIRE(DetectFrames(scan.View(), 1000 / kPxPerCm, 700 / kPxPerCm, 8, &refined));
  REQUIRE(refined.size() == 1);
  const Found b = Measure(refined[0]);
  CHECK(Near(b.centre, cx, cy, 12));
  CHECK(b.angle == doctest::Approx(-tilt).epsilon(0.2));
  CHECK(std::max(b.widthCm, b.heightCm) == doctest::Approx(14.6).epsilon(0.02));
  CHECK(std::min(b.widthCm, b.heightCm) / std::max(b.widthCm, b.heightCm) ==
        doctest::Approx(2.0 / 3.0).epsilon(0.02));

  // Quadrilaterals that are not quadrilaterals leave the whole image.
  std::vector<Polygon> wrong{Polygon{{{0, 0}, {10, 0}, {10, 10}}}};
  // A three-point polygon is not an error: the call returns true and replaces the list with the
  // whole image.
  REQUIRE(DetectFrames(scan.View(), 1000 / kPxPerCm, 700 / kPxPerCm, 8, &wrong));
  CHECK(wrong == std::vector<Polygon>{PolygonFromRect({0, 0, 999, 699})});
}

}  // namespace vq
