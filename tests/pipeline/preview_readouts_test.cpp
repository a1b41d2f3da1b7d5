/*
 * Checks the figures read off a 16-bit preview against values worked out the slow way. Picture
 * fills a small image with repeatable pseudo-random samples, and the tests that use it compare a
 * readout with plain loops over view.At() or with another readout of the same samples. The turned
 * frame paints its own constant levels, so its answer is known beforehand, and the patch grid
 * works on rectangles without an image.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "pipeline/display_transform.h"
#include "pipeline/preview_readouts.h"
#include "tone_fixture.h"

namespace vq {

namespace {

// The sides are odd and unequal, so mixing up width and height changes the results. View() points
// into samples, which must not be resized while a view is in use.
struct Picture {
  std::int32_t w = 37;
  std::int32_t h = 23;
  std::vector<std::uint16_t> samples;
  Picture() {
    std::mt19937 random(7);
    samples.resize(static_cast<std::size_t>(w) * h * 3);
    for (auto& s : samples) s = static_cast<std::uint16_t>(random() & 0xFFFF);
  }
  [[nodiscard]] PreviewImageView View() const { return {samples.data(), w, h}; }
};

}  // namespace

TEST_CASE("the mean around a point counts only the part on the image") {
  const Picture picture;
  const PreviewImageView view = picture.View();
  // Two corners and an interior point: radius 2 at (0, 0) keeps 3 x 3 of its 5 x 5 pixels, and
  // radius 3 at (36, 22) keeps 4 x 4 of its 7 x 7.
  for (const auto [x, y, r] : {std::array{0, 0, 2}, std::array{36, 22, 3}, std::array{10, 11, 1}}) {
    CAPTURE(x);
    const auto mean = AveragePixelAround(view, x, y, r);
    REQUIRE(mean);
    for (int p = 0; p < 3; ++p) {
      double sum = 0;
      int n = 0;
      for (int yy = std::max(0, y - r); yy <= std::min(picture.h - 1, y + r); ++yy)
        for (int xx = std::max(0, x - r); xx <= std::min(picture.w - 1, x + r); ++xx, ++n)
          sum += view.At(xx, yy, p);
      CHECK((*mean)[p] == static_cast<std::uint16_t>(std::trunc(sum / n + 0.5)));
    }
  }
  CHECK_FALSE(AveragePixelAround(view, -10, -10, 2));

  // Shown a quarter turned clockwise, displayed (x, y) is the image's (y, height - 1 - x).
  const OrientationSwitches turned{false, false, true, false};
  // The turned picture is 23 wide and 37 high, so (22, 36) is its last pixel and reads image pixel
  // (36, 0). Radius 0 averages one pixel, which must come back unchanged.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{5, 30}, std::pair{22, 36}}) {
    const auto shown = AveragePixelAroundDisplayed(view, x, y, 0, turned);
    REQUIRE(shown);
    for (int p = 0; p < 3; ++p) CHECK((*shown)[p] == view.At(y, picture.h - 1 - x, p));
  }
}

TEST_CASE("levels: minimum and maximum without clipping, thresholds with it") {
  const Picture picture;
  const PreviewImageView view = picture.View();
  const auto plain = ComputeHistogramLevels(view, nullptr, 0, 0, 0);
  REQUIRE(plain);
  for (int p = 0; p < 3; ++p) {
    std::uint16_t lo = 65535;
    std::uint16_t hi = 0;
    for (int y = 0; y < picture.h; ++y)
      for (int x = 0; x < picture.w; ++x) {
        lo = std::min(lo, view.At(x, y, p));
        hi = std::max(hi, view.At(x, y, p));
      }
    CHECK(plain->low[p] == lo);
    CHECK(plain->high[p] == hi);
  }
  // With 1 % clipped: more than 1 % of all counted samples (all three planes) lie at or below
  // the low level, and not at the level below it.
  const double clip = 0.01;
  const auto clipped = ComputeHistogramLevels(view, nullptr, clip, clip, 0);
  REQUIRE(clipped);
  // 3 * 37 * 23 is 2553 samples, and 1 % of that is 25.53: a plane's low level is the first with
  // at least 26 of that plane's samples at or below it.
  const double total = 3.0 * picture.w * picture.h;
  for (int p = 0; p < 3; ++p) {
    auto countAtOrBelow = [&](int level) {
      int n = 0;
      for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) n += view.At(x, y, p) <= level;
      return n;
    };
    CHECK(countAtOrBelow(clipped->low[p]) > clip * total);
    CHECK(countAtOrBelow(clipped->low[p] - 1) <= clip * total);
  }
}

TEST_CASE("levels of a turned frame count only the pixels inside it") {
  // A dark square turned by 45 degrees inside a bright picture: its corners reach into the
  // bounding box, whose corners stay bright.
  Picture picture;
  picture.w = picture.h = 40;
  picture.samples.assign(40 * 40 * 3, 60000);
  const PreviewImageView view = picture.View();
  const double angle = std::acos(-1.0) / 4;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const double dx = x + 0.5 - 20;
      const double dy = y + 0.5 - 20;
      // Distances that add up to less than 14 form a square standing on its corner: the corners
      // lie 14 from the centre (20, 20), the sides 14 / sqrt(2), about 9.9.
      if (std::abs(dx) + std::abs(dy) < 14) {
        for (int p = 0; p < 3; ++p)
          picture.samples[(y * 3 + p) * 40 + x] = static_cast<std::uint16_t>(1000 + p);
      }
    }
  const double half = 14 / std::sqrt(2.0);
  // First comes the box around the turned square, 20 - 14 to 20 + 14, then the square before
  // turning, drawn in by a pixel to 11 and 28 so that bright edge pixels stay out.
  const FrameOnImage frame{
      {6, 6, 34, 34},
      {static_cast<std::int32_t>(20 - half + 1), static_cast<std::int32_t>(20 - half + 1),
       static_cast<std::int32_t>(20 + half - 1), static_cast<std::int32_t>(20 + half - 1)},
      angle};
  const auto levels = ComputeHistogramLevels(view, &frame, 0, 0, 0);
  REQUIRE(levels);
  for (int p = 0; p < 3; ++p) {
    CHECK(levels->low[p] == 1000 + p);
    CHECK(levels->high[p] == 1000 + p);
  }
}

TEST_CASE("histograms agree with a plain count") {
  const Picture picture;
  const PreviewImageView view = picture.View();
  for (const double gamma : {1.0, 2.2}) {
    for (const bool invert : {false, true}) {
      CAPTURE(gamma);
      CAPTURE(invert);
      std::vector<std::int32_t> all(256), red(256), green(256), blue(256);
      const IntRect area{3, 2, 30, 20};
      const auto n = ComputeHistograms(view, &area, {all, red, green, blue}, 256, gamma, invert);
      // Right and bottom are exclusive: x runs from 3 to 29 and y from 2 to 19, which makes 27 *
      // 18 = 486 pixels.
      CHECK(n == 27 * 18);
      std::vector<std::int32_t> wantAll(256), wantGreen(256);
      for (int y = 2; y < 20; ++y)
        for (int x = 3; x < 30; ++x) {
          double v[3];
          for (int p = 0; p < 3; ++p) v[p] = std::pow(view.At(x, y, p) / 65535.0, 1 / gamma);
          // Rounds to the nearest bin first and mirrors afterwards: 63.4 goes to bin 63, or to 192
          // when inverted.
          auto bin = [&](double value) {
            const int b = static_cast<int>(std::trunc(value + 0.5));
            return invert ? 255 - b : b;
          };
          // The combined histogram takes the mean of the three values after gamma, not the gamma
          // of their mean.
          ++wantAll[bin((v[0] + v[1] + v[2]) * 255 / 3)];
          ++wantGreen[bin(255 * v[1])];
        }
      CHECK(all == wantAll);
      CHECK(green == wantGreen);
    }
  }
}

TEST_CASE("darkest and brightest within limits") {
  Picture picture;
  const PreviewImageView view = picture.View();
  const Rgb16 lower{1000, 1000, 1000};
  const Rgb16 upper{64000, 64000, 64000};
  const auto found = FindDarkestAndBrightest(view, nullptr, lower, upper);
  REQUIRE(found);
  double darkest = 9;
  double brightest = -1;
  Rgb16 dark{};
  Rgb16 bright{};
  for (int y = 0; y < picture.h; ++y)
    for (int x = 0; x < picture.w; ++x) {
      double level = 0;
      bool inside = true;
      Rgb16 v;
      for (int c = 0; c < 3; ++c) {
        v[c] = view.At(x, y, c);
        const double n = (v[c] - 1000.0) / 63000.0;
        inside = inside && n >= 0 && n <= 1;
        level += n;
      }
      if (!inside) continue;
      // The comparison is strict, so among equal levels the first pixel in row order stays.
      if (level / 3 < darkest) {
        darkest = level / 3;
        dark = v;
      }
      if (level / 3 > brightest) {
        brightest = level / 3;
        bright = v;
      }
    }
  CHECK(found->darkest == dark);
  CHECK(found->brightest == bright);
}

TEST_CASE("automatic level pairs come from the clipped levels") {
  const Picture picture;
  DisplayTransformState display;
  DisplayTransformInputs inputs;
  inputs.sourceGamma = 2.2;
  REQUIRE(PrepareDisplayTransform(display, test::NeutralFrame(16, FrameColorMode::Color), inputs));
  const auto pairs =
      ComputeAutoLevelPairs(picture.View(), nullptr, 0.005, 0, display, 2.2, ColourFilter::White);
  REQUIRE(pairs);
  const auto levels = ComputeHistogramLevels(picture.View(), nullptr, 0.005, 0, 0);
  REQUIRE(levels);
  double lowSum = 0;
  for (int c = 0; c < 3; ++c) {
    CHECK(pairs->pairs[c + 1][0] == doctest::Approx(levels->low[c] / 65535.0));
    // The low bytes sit at 2, 4 and 6. Dropping two bits turns a 16-bit level into a table index,
    // 65535 into 16383.
    CHECK(pairs->bytes[2 + 2 * c] ==
          display.tables8[c * kDisplayTableEntries + (levels->low[c] >> 2)]);
    lowSum += std::pow(levels->low[c] / 65535.0, 1 / 2.2);
  }
  // The combined low end is averaged over gamma-encoded values and then decoded with the same 2.2.
  CHECK(pairs->pairs[0][0] == doctest::Approx(std::pow(lowSum / 3, 2.2)));
  CHECK_FALSE(
      ComputeAutoLevelPairs(picture.View(), nullptr, 0.005, 0, display, 0.05, ColourFilter::White));
}

TEST_CASE("a patch grid is measured row by row inside its cells") {
  std::vector<RectD> patches;
  auto keep = [&](const RectD& patch, std::int32_t index) {
    // The index has to equal the number of patches kept so far, so a call from the refused grids
    // at the end would fail here too.
    CHECK(index == static_cast<std::int32_t>(patches.size()));
    patches.push_back(patch);
    return true;
  };
  // Shares of 0.5 and 0.25 of a 20 x 20 cell stay free, half on either side: a patch is 10 wide
  // after a gap of 5, and 15 high after a gap of 2.5.
  REQUIRE(MeasurePatchGrid({10, 20, 60, 40}, 3, 2, 0.5, 0.25, keep));
  REQUIRE(patches.size() == 6);
  // Cells of 20 x 20: the first patch starts a quarter cell in, the fifth is row 2, column 2.
  CHECK(patches[0].x == doctest::Approx(15));
  CHECK(patches[0].y == doctest::Approx(22.5));
  CHECK(patches[0].width == doctest::Approx(10));
  CHECK(patches[0].height == doctest::Approx(15));
  CHECK(patches[4].x == doctest::Approx(35));
  CHECK(patches[4].y == doctest::Approx(42.5));
  int calls = 0;
  // Returning false on the second of four patches ends the walk at once, and the grid reports
  // failure.
  CHECK_FALSE(MeasurePatchGrid({0, 0, 10, 10}, 2, 2, 0, 0,
                               [&](const RectD&, std::int32_t) { return ++calls < 2; }));
  CHECK(calls == 2);
  CHECK_FALSE(MeasurePatchGrid({0, 0, 10, 10}, 0, 2, 0, 0, keep));
  CHECK_FALSE(MeasurePatchGrid({0, 0, 10, 10}, 2, 2, 1.0, 0, keep));
}

}  // namespace vq
