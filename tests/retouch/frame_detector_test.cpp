/*
 * Draws synthetic scans on a test canvas, runs the frame search over them and compares the
 * returned corners with the drawn ones. The first cases take the image steps singly: grey
 * reduction, smoothing, and Canny edges computed from the smoothed map. The later ones search
 * whole images, by edges or, with areaMode set, by area analysis, and judge the quads mainly with
 * NearOutline. Millimetres become pixels through Mm at kDpi, and the same kDpi goes into the
 * canvas image, so drawn and requested sizes agree.
 */
#include "retouch/frame_detector.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>

#include "frame_scene.h"
#include "retouch/frame_search_maps.h"

namespace vq {

namespace {

// Mm and canvas.Image must use the same resolution; with two different values a drawn slide would
// no longer measure what SlideSearch requests.
constexpr std::uint16_t kDpi = 200;

// Base request for a 35 x 23 mm picture, returned by value so that a case can change single
// fields. The 1 mm tolerance is about 8 pixels at 200 dpi, wider than the 3 pixels many cases
// allow for a corner.
FrameSearchOptions SlideSearch() {
  FrameSearchOptions options;
  options.sizes = {{35, 23}};
  options.toleranceMm = 1;
  options.straightEdgesOnly = true;
  return options;
}

// Uses a new detector for each call, so no detector state passes from one search to the next. The
// progress argument is null, so the caller has no way to stop the search early.
std::vector<FrameQuad> Locate(const FrameImage& image, const FrameSearchOptions& options,
                              bool areaMode = false) {
  std::vector<FrameQuad> found;
  FrameDetector().LocateFrames(image, &found, options, areaMode, nullptr);
  return found;
}

// Every corner of the quad within the distance of the matching corner of the outline
// (A to C clockwise from top left).
bool NearOutline(const FrameQuad& quad, const std::array<IntPoint, 4>& truth, int distance) {
  // The order of the quad's corners does not matter: an outline corner is matched by whichever
  // quad corner lies near it. Cases can therefore compare quads without knowing which corner the
  // search calls a.
  const std::array<IntPoint, 4> corners = {quad.a, quad.b, quad.c, quad.d};
  for (const IntPoint t : truth) {
    const bool matched = std::any_of(corners.begin(), corners.end(), [&](IntPoint p) {
      // The distance holds on each axis separately, so with 3 a corner may be off by (3, 3), which
      // is about 4.2 pixels on the diagonal.
      return std::abs(p.x - t.x) <= distance && std::abs(p.y - t.y) <= distance;
    });
    if (!matched) return false;
  }
  return true;
}

// An inch is 25.4 mm, so at 200 dpi 35 mm gives 275.6 pixels and 23 mm gives 181.1. The result
// stays fractional; callers round or truncate it where they need whole pixels.
double Mm(double mm) { return mm * kDpi / 25.4; }

}  // namespace

TEST_CASE("grey comes from the sum of the three samples, after the spare byte with layout 3") {
  struct Case {
    std::array<std::uint8_t, 4> pixel;
    std::int32_t layout;
    std::uint8_t grey;
  };
  // White gives 265 x 1 - 10 = 255, while black would give -10 and has to end at 0. The odd byte
  // out is set against the expected grey, so counting it in the sum would show: it is the fourth
  // byte with layout 0 and the first with layout 3.
  const Case cases[] = {{{255, 255, 255, 0}, 0, 255},
                        {{0, 0, 0, 255}, 0, 0},
                        {{64, 64, 63, 0}, 0, 122},  // a quarter of full: trunc(265 x 0.5 - 10)
                        {{255, 0, 0, 0}, 3, 0},
                        {{0, 255, 255, 255}, 3, 255}};
  for (const Case& c : cases) {
    FrameImage image;
    image.pixels = c.pixel.data();
    // Right and bottom are exclusive bounds of the area to read, so for a single pixel they equal
    // the width and height.
    image.width = image.height = image.right = image.bottom = 1;
    image.bitsPerPixel = 32;
    image.layout = c.layout;
    CHECK(ReduceToGrey(image) == std::vector<std::uint8_t>{c.grey});
  }
  // With 16 bits per pixel the sample is one native 16-bit word, and its high byte becomes the
  // grey: 0xab12 gives 0xab.
  const std::uint16_t sample = 0xab12;
  FrameImage deep;
  deep.pixels = reinterpret_cast<const std::uint8_t*>(&sample);
  deep.width = deep.height = deep.right = deep.bottom = 1;
  deep.bitsPerPixel = 16;
  CHECK(ReduceToGrey(deep) == std::vector<std::uint8_t>{0xab});
  // A depth of 24 bits is not converted; the caller sees this from the empty result.
  deep.bitsPerPixel = 24;
  CHECK(ReduceToGrey(deep).empty());
}

TEST_CASE("Canny edges lie on a step and never within the border; tiny maps have none") {
  test::Canvas canvas(40, 40, 30);
  canvas.Rectangle(20, 0, 20, 40, 200);
  // The step lies between columns 19 and 20. Smoothing also leaves a two pixel rim of zeros, a
  // jump from 0 to 30 that must not be reported as an edge; hence the rows near the border have to
  // stay empty.
  const GreyMap grey{canvas.grey, 40, 40};
  const std::vector<std::uint8_t> edges = CannyEdges(SmoothGaussian(grey, 0.5), 40, 40);
  for (std::int32_t y = 0; y < 40; ++y) {
    for (std::int32_t x = 0; x < 40; ++x) {
      const bool edge = edges[static_cast<std::size_t>(y) * 40 + x] == 255;
      const bool allowed = y >= 3 && y < 36 && (x == 19 || x == 20);
      if (edge) CHECK_MESSAGE(allowed, "edge at ", x, ",", y);
    }
    // The step is symmetric, so the edge may settle on either side of it. Joining both columns
    // with a bitwise or demands an edge in the row without fixing which column has it.
    if (y >= 3 && y < 36) CHECK((edges[y * 40 + 19] | edges[y * 40 + 20]) == 255);
  }
  // The margins of 3 and 4 rows used above add up to 7, the width of this map, so a strong step at
  // x = 3 must still leave no edge.
  test::Canvas tiny(7, 30, 30);
  tiny.Rectangle(3, 0, 4, 30, 200);
  const auto none = CannyEdges(SmoothGaussian({tiny.grey, 7, 30}, 0.5), 7, 30);
  CHECK(std::all_of(none.begin(), none.end(), [](std::uint8_t v) { return v == 0; }));
}

TEST_CASE("the Gaussian kernels weigh as specified") {
  // Smoothing a single lit pixel spreads the kernel itself over the map. Ratios between two cells
  // cancel both the 255 and the kernel's total, so the weights can be compared directly.
  test::Canvas dot(9, 9, 0);
  dot.grey[4 * 9 + 4] = 255;
  const auto smooth = SmoothGaussian({dot.grey, 9, 9}, 0.5);
  // 61440 at the centre, 8315 beside it, 1125 on the diagonal.
  CHECK(smooth[4 * 9 + 4] / smooth[4 * 9 + 5] == doctest::Approx(61440.0 / 8315.0));
  CHECK(smooth[4 * 9 + 4] / smooth[5 * 9 + 5] == doctest::Approx(61440.0 / 1125.0));
  // Sigma 0 selects the fixed integer kernel instead of a computed one; its centre weight is 15
  // and its weights add up to 159.
  const auto integer = SmoothGaussian({dot.grey, 9, 9}, 0);
  CHECK(integer[4 * 9 + 4] == doctest::Approx(255.0 * 15 / 159));
  CHECK(smooth[0] == 0);
  // Empty input has no deviation and gives -1, a value no real deviation can take.
  CHECK(ByteStandardDeviation({}) == -1);
  const std::uint8_t values[] = {2, 4, 4, 4, 5, 5, 7, 9};
  // The mean is 5 and the squared differences add up to 32. Dividing by 7 rather than 8 makes this
  // the sample deviation.
  CHECK(ByteStandardDeviation(values) == doctest::Approx(std::sqrt(32.0 / 7)));
}

TEST_CASE("the Gaussian's row sums give what the plain neighbourhood sum gives") {
  // Width and height differ, so a mix-up of the two in an index would change the result.
  constexpr int w = 23;
  constexpr int h = 17;
  std::vector<std::uint8_t> grey(w * h);
  unsigned seed = 7;
  // A linear congruential generator in wrapping unsigned arithmetic gives the same pixels on each
  // run. The top byte is taken because the low bits of such a generator repeat after short
  // periods.
  for (std::uint8_t& v : grey)
    v = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
  for (const double sigma : {0.0, 0.5, 1.2}) {
    CAPTURE(sigma);
    // The kernel as specified, summed pixel by pixel.
    double kernel[5][5];
    double total = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      for (int dx = -2; dx <= 2; ++dx) {
        static constexpr int kInteger[5][5] = {{2, 4, 5, 4, 2},
                                               {4, 9, 12, 9, 4},
                                               {5, 12, 15, 12, 5},
                                               {4, 9, 12, 9, 4},
                                               {2, 4, 5, 4, 2}};
        // Weights are rounded to whole numbers, so for sigma 0.5 the neighbour of the centre gets
        // 61440 x exp(-2), rounded to 8315. Sigma 0 needs its own branch because the formula would
        // divide by zero.
        kernel[dy + 2][dx + 2] =
            sigma == 0
                ? kInteger[dy + 2][dx + 2]
                : std::trunc(61440 * std::exp(-0.5 * (dx * dx + dy * dy) / (sigma * sigma)) + 0.5);
        total += kernel[dy + 2][dx + 2];
      }
    }
    const auto smooth = SmoothGaussian({grey, w, h}, sigma);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        double expected = 0;
        // The 5 x 5 window must fit inside the map, so the outer two rows and columns keep the
        // expected value 0.
        if (x >= 2 && y >= 2 && x < w - 2 && y < h - 2) {
          for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx)
              expected += kernel[dy + 2][dx + 2] * grey[(y + dy) * w + x + dx];
          }
          expected /= total;
        }
        // Exact equality is right here although the values are doubles. Whole weights times whole
        // greys add up without rounding, whatever the order, and the single division by the total
        // is then the same on both sides.
        CHECK(smooth[y * w + x] == expected);
      }
    }
  }
}

TEST_CASE("slides on a dark background are found one frame each, a tilted one at its angle") {
  test::Canvas canvas(700, 500, 25);
  const auto straight = test::TurnedRectangle(180, 150, Mm(35), Mm(23), 0);
  const auto tilted = test::TurnedRectangle(480, 330, Mm(35), Mm(23), 0.07);
  canvas.Picture(straight, 190);
  canvas.Picture(tilted, 160);
  const std::vector<FrameQuad> found = Locate(canvas.Image(kDpi), SlideSearch());
  REQUIRE(found.size() == 2);
  // The search promises no order for its results, so the first quad decides which slide is which
  // and the second must then match the other one.
  const bool firstStraight = NearOutline(found[0], straight, 3);
  CHECK((firstStraight ? NearOutline(found[1], tilted, 3) : NearOutline(found[0], tilted, 3)));
  CHECK((firstStraight || NearOutline(found[1], straight, 3)));
  for (const FrameQuad& q : found) CHECK(q.score == 100);
}

TEST_CASE("a 50 mm slide mount gives its picture window; a light one is no frame") {
  FrameSearchOptions options = SlideSearch();
  // The requested size is that of the mount, but the expected quad is the 35 x 23 mm window inside
  // it.
  options.sizes = {{50, 50}};
  options.checkBorders = true;
  for (const double angle : {0.0, 0.05}) {
    CAPTURE(angle);
    test::Canvas canvas(700, 600, 20);
    canvas.Picture(test::TurnedRectangle(350, 300, Mm(50), Mm(50), angle), 110);
    const auto window = test::TurnedRectangle(350, 300, Mm(35), Mm(23), angle);
    canvas.Picture(window, 200);
    const std::vector<FrameQuad> found = Locate(canvas.Image(kDpi), options);
    REQUIRE(found.size() == 1);
    CHECK(NearOutline(found[0], window, 4));
  }
  // Same geometry as above, with the mount at 250 instead of 110 and a window darker than its
  // mount; with checkBorders still on, this must give nothing.
  test::Canvas light(700, 600, 20);
  light.Picture(test::TurnedRectangle(350, 300, Mm(50), Mm(50), 0), 250);
  light.Picture(test::TurnedRectangle(350, 300, Mm(35), Mm(23), 0), 120);
  CHECK(Locate(light.Image(kDpi), options).empty());
}

TEST_CASE("a dark print on a light flatbed is found without a requested size") {
  test::Canvas canvas(600, 450, 245);
  const auto print = test::TurnedRectangle(300, 220, Mm(50), Mm(35), -0.05);
  canvas.Picture(print, 90);
  // The sizes are left unset, so the print has to be recognised by its edges alone.
  FrameSearchOptions options;
  options.toleranceMm = 1;
  options.straightEdgesOnly = true;
  const std::vector<FrameQuad> found = Locate(canvas.Image(kDpi), options);
  REQUIRE(found.size() == 1);
  CHECK(NearOutline(found[0], print, 3));
}

TEST_CASE("corners are in image coordinates when the search area does not start at the origin") {
  test::Canvas canvas(700, 500, 25);
  const auto slide = test::TurnedRectangle(480, 330, Mm(35), Mm(23), 0);
  canvas.Picture(slide, 190);
  FrameImage image = canvas.Image(kDpi);
  // The slide spans about x 342 to 618 and y 239 to 421, so it lies wholly inside the reduced
  // area. Corners counted from the area's own origin would be off by (250, 150), far beyond the
  // tolerance.
  image.left = 250;
  image.top = 150;
  const std::vector<FrameQuad> edges = Locate(image, SlideSearch());
  REQUIRE(edges.size() == 1);
  CHECK(NearOutline(edges[0], slide, 3));

  FrameSearchOptions area = SlideSearch();
  const std::vector<FrameQuad> placed = Locate(image, area, true);
  REQUIRE(placed.size() == 1);
  // Area analysis places a frame of the requested size instead of following the edges, so the
  // corners get 6 pixels rather than 3.
  CHECK(NearOutline(placed[0], slide, 6));
}

TEST_CASE("each area is searched by itself and the outlines come area by area") {
  test::Canvas canvas(700, 500, 25);
  const auto left = test::TurnedRectangle(180, 150, Mm(35), Mm(23), 0);
  const auto right = test::TurnedRectangle(480, 330, Mm(35), Mm(23), 0);
  canvas.Picture(left, 190);
  canvas.Picture(right, 190);
  // The first area reaches past the 700 x 500 canvas and must still work; the empty one must add
  // no outline. The right slide's area comes first, so sorting the results by position would fail
  // the checks below.
  const std::vector<IntRect> areas = {{325, 200, 900, 600}, {0, 0, 0, 0}, {0, 0, 335, 300}};
  const std::vector<Polygon> found =
      LocateFramesInAreas(canvas.Image(kDpi), areas, SlideSearch(), false, nullptr);
  REQUIRE(found.size() == 2);
  auto near = [](const Polygon& p, const std::array<IntPoint, 4>& truth) {
    // NearOutline accepts corners in any order, so the swap of the last two points has no effect
    // on the result. The score is not looked at.
    FrameQuad q{p.points[0], p.points[1], p.points[3], p.points[2], 0};
    return NearOutline(q, truth, 3);
  };
  CHECK(near(found[0], right));
  CHECK(near(found[1], left));
}

TEST_CASE("a stopping progress ends the search early and reports fractions in order") {
  test::Canvas canvas(700, 500, 25);
  canvas.Picture(test::TurnedRectangle(480, 330, Mm(35), Mm(23), 0), 190);
  std::vector<double> reported;
  std::vector<FrameQuad> found;
  // Returning true stops the search. The report of 0 lets it go on, and the first one above 0.1
  // ends it, well before the slide's top at row 239 of 500.
  FrameDetector().LocateFrames(canvas.Image(kDpi), &found, SlideSearch(), false, [&](double f) {
    reported.push_back(f);
    return f > 0.1;
  });
  CHECK(found.empty());  // stopped before the slide's rows
  REQUIRE(reported.size() >= 2);
  CHECK(reported.front() == 0);
  CHECK(std::is_sorted(reported.begin(), reported.end()));
  // The last report is the one that stopped the search, so it also shows that progress comes in
  // steps finer than a tenth at this point.
  CHECK(reported.back() < 0.2);
}

// A vertical strip of 35 x 23 mm pictures, 2 mm apart, from the top.
struct FilmStrip {
  // The constructor's own initialiser replaces this default, so a strip is drawn on 400 x 1700
  // pixels.
  test::Canvas canvas{400, 0, 20};
  std::vector<std::array<IntPoint, 4>> pictures;
  static constexpr std::int32_t kLeft = 100;

  // Tones of the pictures; a negative one touches its predecessor with no separator.
  explicit FilmStrip(const std::vector<int>& tones) : canvas(400, 1700, 20) {
    double y = Mm(4);
    for (const int tone : tones) {
      // Taking back the 2 mm gap moves this picture and those after it. Tones 150, 170, -110, 160
      // start at 4, 41, 76 and 113 mm.
      if (tone < 0) y -= Mm(2);
      const auto top = static_cast<std::int32_t>(std::lround(y));
      // Corners are inclusive, hence the - 1: a picture that touches its predecessor starts on the
      // very next row, and the two share none.
      const auto bottom = static_cast<std::int32_t>(std::lround(y + Mm(35))) - 1;
      const auto right = kLeft + static_cast<std::int32_t>(std::lround(Mm(23))) - 1;
      pictures.push_back({IntPoint{kLeft, top}, {right, top}, {right, bottom}, {kLeft, bottom}});
      canvas.Picture(pictures.back(), static_cast<std::uint8_t>(std::abs(tone)));
      y += Mm(37);
    }
  }
};

std::vector<FrameQuad> StripSearch(FilmStrip& strip) {
  FrameSearchOptions options = SlideSearch();
  options.filmStrips35 = true;
  std::vector<FrameQuad> found = Locate(strip.canvas.Image(kDpi), options);
  // Sorting from top to bottom lets the cases compare found[i] with pictures[i] whatever order the
  // search returned.
  std::sort(found.begin(), found.end(), [](const FrameQuad& a, const FrameQuad& b) {
    return test::Centre(a).y < test::Centre(b).y;
  });
  return found;
}

TEST_CASE("a film strip gives one frame per picture, also where a separator is missing") {
  SUBCASE("all separators") {
    FilmStrip strip({150, 170, 140, 160});
    const auto found = StripSearch(strip);
    REQUIRE(found.size() == strip.pictures.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      CHECK(NearOutline(found[i], strip.pictures[i], 3));
      CHECK(found[i].score == 100);
    }
  }
  SUBCASE("two pictures touch: the shared line is split") {
    FilmStrip strip({150, 170, -110, 160});
    const auto found = StripSearch(strip);
    REQUIRE(found.size() == strip.pictures.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      CHECK(NearOutline(found[i], strip.pictures[i], 6));
    }
    CHECK(found[1].c.y < found[2].a.y);  // no overlap at the split line
  }
  // Equal tones leave no edge between the second and third picture, so only their centres are
  // compared, with 4 mm of play along the strip. The score of 10 tells such placed frames from
  // measured ones, which have 100.
  SUBCASE("two pictures flow into each other: frames are placed by spacing") {
    FilmStrip strip({150, 170, -170, 160});
    const auto found = StripSearch(strip);
    REQUIRE(found.size() == strip.pictures.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      CAPTURE(i);
      const IntPoint centre = test::Centre(found[i]);
      const IntPoint truth{(strip.pictures[i][0].x + strip.pictures[i][2].x) / 2,
                           (strip.pictures[i][0].y + strip.pictures[i][2].y) / 2};
      CHECK(std::abs(centre.x - truth.x) <= 3);
      CHECK(std::abs(centre.y - truth.y) <= Mm(4));
    }
    CHECK(found[1].score == 10);
    CHECK(found[2].score == 10);
    CHECK(found[0].score == 100);
  }
  SUBCASE("an empty stretch between pictures gets no frame") {
    FilmStrip strip({150, 170, 140, 160});
    // Blank out the third picture: the strip there is flat.
    const auto& gone = strip.pictures[2];
    for (std::int32_t y = gone[0].y; y <= gone[2].y; ++y) {
      for (std::int32_t x = gone[0].x; x <= gone[2].x; ++x) strip.canvas.grey[y * 400 + x] = 20;
    }
    const auto found = StripSearch(strip);
    // The gap has room for exactly one frame at the regular spacing, so a count of 4 would mean
    // that spacing alone had filled a flat stretch.
    CHECK(found.size() == 3);
  }
}

TEST_CASE("area analysis of a strip places its frames from the brightness profile") {
  // A horizontal strip of three 36 x 24 mm pictures with dark gaps, light around.
  const double m = kDpi / 25.4;
  test::Canvas canvas(static_cast<std::int32_t>(125 * m), static_cast<std::int32_t>(30 * m), 250);
  std::vector<std::int32_t> starts;
  for (int i = 0; i < 3; ++i) {
    const auto left = static_cast<std::int32_t>((3 + i * 38) * m);
    starts.push_back(left);
    // The dark base starts 2 mm before its picture and is 40 mm long, so it leaves 2 mm dark on
    // both sides. Pictures start at 3, 41 and 79 mm, and neighbours share the dark gap between
    // them.
    canvas.Fill(left - static_cast<std::int32_t>(2 * m), static_cast<std::int32_t>(3 * m),
                static_cast<std::int32_t>(40 * m), static_cast<std::int32_t>(24 * m), 40);
    canvas.Rectangle(left, static_cast<std::int32_t>(3 * m), static_cast<std::int32_t>(36 * m),
                     static_cast<std::int32_t>(24 * m), 150);
  }
  FrameSearchOptions options;
  options.sizes = {{36, 24}};
  options.filmStrips35 = true;
  const std::vector<FrameQuad> found = Locate(canvas.Image(kDpi), options, true);
  REQUIRE(found.size() == 3);
  for (std::size_t i = 0; i < found.size(); ++i) {
    CHECK(std::abs(found[i].a.x - starts[i]) <= 2 * m);
    // The position may drift by 2 mm but the width is the requested one: 36 mm is 283.5 pixels,
    // with + 1 because both corners belong to the frame.
    CHECK(std::abs(found[i].b.x - found[i].a.x + 1 - 36 * m) <= 1);
  }

  SUBCASE("a piece holding a single picture has no inner gap and gives no frame") {
    test::Canvas single(static_cast<std::int32_t>(60 * m), static_cast<std::int32_t>(30 * m), 250);
    single.Rectangle(static_cast<std::int32_t>(10 * m), static_cast<std::int32_t>(3 * m),
                     static_cast<std::int32_t>(36 * m), static_cast<std::int32_t>(24 * m), 150);
    CHECK(Locate(single.Image(kDpi), options, true).empty());
  }
}

TEST_CASE("area analysis places one frame of the requested size and needs a size") {
  test::Canvas canvas(500, 400, 25);
  canvas.Rectangle(120, 100, static_cast<std::int32_t>(Mm(35)), static_cast<std::int32_t>(Mm(23)),
                   190);
  FrameSearchOptions options = SlideSearch();
  const std::vector<FrameQuad> found = Locate(canvas.Image(kDpi), options, true);
  REQUIRE(found.size() == 1);
  // Placed against the margins found, not centred.
  CHECK(std::abs(found[0].a.x - 120) <= 2);
  // A centred frame would start at about (112, 109), 8 and 9 pixels from the true corner, so a
  // tolerance of 2 tells the two apart.
  CHECK(std::abs(found[0].a.y - 100) <= 2);
  CHECK(std::abs(found[0].b.x - found[0].a.x + 1 - static_cast<std::int32_t>(Mm(35))) <= 1);
  CHECK(std::abs(found[0].d.y - found[0].a.y + 1 - static_cast<std::int32_t>(Mm(23))) <= 1);
  // Area analysis takes the frame's dimensions from the request, so without a size it has nothing
  // to place.
  options.sizes.clear();
  CHECK(Locate(canvas.Image(kDpi), options, true).empty());
}

}  // namespace vq
