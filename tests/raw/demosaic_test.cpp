/*
 * Compares the demosaicing of synthetic mosaics with the scenes they were made from. Grey edges
 * are measured for zippering and false colour, with plain averaging as the reference that must
 * show both. Coloured ramps test the four Bayer phases, and a striped layout tests the fallback. A
 * last case runs the same mosaic with and without worker threads and asks for identical output.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "raw/demosaic.h"

namespace vq {
namespace {

// A multiple of both 2 and 3, so the Bayer cell and the three-column stripes each fit a whole
// number of times.
constexpr std::uint32_t kSide = 24;
// Both levels keep well away from 0 and 65535, so a small overshoot at an edge shows up instead of
// being clipped.
constexpr int kDark = 4000;
constexpr int kBright = 40000;

CfaLayout Bayer(CfaColour a, CfaColour b, CfaColour c, CfaColour d) {
  CfaLayout cfa;
  cfa.rows = 2;
  cfa.columns = 2;
  cfa.colours[0] = a;
  cfa.colours[1] = b;
  cfa.colours[2] = c;
  cfa.colours[3] = d;
  return cfa;
}

// The mosaic of a grey scene: every colour sees the same value.
std::vector<std::uint16_t> GreyMosaic(
    const std::function<int(std::uint32_t x, std::uint32_t y)>& scene) {
  std::vector<std::uint16_t> m(kSide * kSide);
  for (std::uint32_t y = 0; y < kSide; ++y)
    for (std::uint32_t x = 0; x < kSide; ++x)
      m[y * kSide + x] = static_cast<std::uint16_t>(scene(x, y));
  return m;
}

// The largest step between neighbours along an edge (which a perfect result has none of)
// and the largest difference between colours (a grey scene has none).
struct Artefacts {
  int zipper = 0;
  int falseColour = 0;
};

// Pass true for a vertical edge: each pixel is then compared with the one below it, so the real
// step across the edge is not counted as zippering.
Artefacts Measure(const std::vector<std::uint16_t>& rgb, bool alongColumns) {
  Artefacts a;
  // Stops one short of the last row and column, where the next pixel would lie outside the image.
  for (std::uint32_t y = 0; y + 1 < kSide; ++y) {
    for (std::uint32_t x = 0; x + 1 < kSide; ++x) {
      const std::uint16_t* p = &rgb[(y * kSide + x) * 3];
      const std::uint16_t* next =
          alongColumns ? &rgb[((y + 1) * kSide + x) * 3] : &rgb[(y * kSide + x + 1) * 3];
      for (int c = 0; c < 3; ++c) a.zipper = std::max(a.zipper, std::abs(p[c] - next[c]));
      // Red and blue are each compared with green, which is enough to find a pixel that is not
      // grey.
      a.falseColour = std::max({a.falseColour, std::abs(p[0] - p[1]), std::abs(p[2] - p[1])});
    }
  }
  return a;
}

TEST_CASE("sharp edges demosaic without zippering or false colour, unlike plain averaging") {
  const CfaLayout cfa = Bayer(CfaColour::Red, CfaColour::Green, CfaColour::Green, CfaColour::Blue);
  struct Edge {
    const char* name;
    bool vertical;
    std::uint32_t at;
  };
  // The first bright column is 11 in one case and 12 in the other, so the edge falls on both
  // phases of the two-column pattern.
  for (const Edge edge : {Edge{"vertical, even", true, 11}, Edge{"vertical, odd", true, 12},
                          Edge{"horizontal", false, 9}}) {
    CAPTURE(edge.name);
    const auto mosaic = GreyMosaic([&](std::uint32_t x, std::uint32_t y) {
      return (edge.vertical ? x : y) < edge.at ? kDark : kBright;
    });
    std::vector<std::uint16_t> edgeDirected(kSide * kSide * 3), averaged(kSide * kSide * 3);
    DemosaicImage(mosaic, kSide, kSide, cfa, edgeDirected);
    DemosaicByAverage(mosaic, kSide, kSide, cfa, averaged);
    const Artefacts good = Measure(edgeDirected, edge.vertical);
    const Artefacts plain = Measure(averaged, edge.vertical);
    const int step = kBright - kDark;
    // One count is left for rounding, against a step of 36000.
    CHECK(good.zipper <= 1);
    CHECK(good.falseColour <= 1);
    CHECK(plain.zipper > step / 10);  // the reference shows the artefact the test looks for
    CHECK(plain.falseColour > step / 10);
  }
}

TEST_CASE("every Bayer phase gives flat colours and smooth ramps back") {
  using C = CfaColour;
  const CfaLayout layouts[] = {
      Bayer(C::Red, C::Green, C::Green, C::Blue), Bayer(C::Blue, C::Green, C::Green, C::Red),
      Bayer(C::Green, C::Red, C::Blue, C::Green), Bayer(C::Green, C::Blue, C::Red, C::Green)};
  // With the ramp, the highest value is 30000 + 300 * 23 = 36900, so nothing clips or wraps in 16
  // bits.
  const int colour[3] = {30000, 18000, 6000};
  for (const CfaLayout& cfa : layouts) {
    CHECK(IsBayerLayout(cfa));
    std::vector<std::uint16_t> mosaic(kSide * kSide);
    for (std::uint32_t y = 0; y < kSide; ++y)
      for (std::uint32_t x = 0; x < kSide; ++x)
        mosaic[y * kSide + x] = static_cast<std::uint16_t>(colour[static_cast<int>(cfa.At(y, x))] +
                                                           300 * static_cast<int>(x));
    std::vector<std::uint16_t> rgb(kSide * kSide * 3);
    DemosaicImage(mosaic, kSide, kSide, cfa, rgb);
    int worst = 0;
    // Takes in the outermost rows and columns, so the border handling must meet the same limit as
    // the inside.
    for (std::uint32_t y = 0; y < kSide; ++y)
      for (std::uint32_t x = 0; x < kSide; ++x)
        for (int c = 0; c < 3; ++c)
          worst =
              std::max(worst, std::abs(rgb[(y * kSide + x) * 3 + static_cast<std::uint32_t>(c)] -
                                       (colour[c] + 300 * static_cast<int>(x))));
    CHECK(worst <= 1);
  }
}

TEST_CASE("layouts other than two-by-two Bayer fall back to averaging") {
  CfaLayout stripes;  // columns of red, green and blue
  stripes.rows = 1;
  stripes.columns = 3;
  stripes.colours[0] = CfaColour::Red;
  stripes.colours[1] = CfaColour::Green;
  stripes.colours[2] = CfaColour::Blue;
  CHECK_FALSE(IsBayerLayout(stripes));
  std::vector<std::uint16_t> mosaic(kSide * kSide);
  // The column number modulo 3 picks the value: red columns hold 1000, green 2000 and blue 3000.
  for (std::uint32_t i = 0; i < mosaic.size(); ++i)
    mosaic[i] = static_cast<std::uint16_t>(1000 * (1 + i % kSide % 3));
  std::vector<std::uint16_t> rgb(kSide * kSide * 3);
  DemosaicImage(mosaic, kSide, kSide, stripes, rgb);
  // Column 7 is a green one (7 % 3 = 1), so red and blue here must come from neighbouring columns.
  const std::uint16_t* p = &rgb[(5 * kSide + 7) * 3];
  CHECK(p[0] == 1000);
  CHECK(p[1] == 2000);
  CHECK(p[2] == 3000);
}

TEST_CASE("rows shared among threads demosaic exactly as in one thread") {
  // Odd sizes, so that ranges start on either row parity and borders meet range edges.
  constexpr std::uint32_t kWidth = 61, kHeight = 203;
  std::vector<std::uint16_t> mosaic(kWidth * kHeight);
  for (std::uint32_t i = 0; i < mosaic.size(); ++i)
    mosaic[i] = static_cast<std::uint16_t>((i * 40503u) ^ (i >> 3));
  CfaLayout stripes;
  stripes.rows = 1;
  stripes.columns = 3;
  stripes.colours = {CfaColour::Red, CfaColour::Green, CfaColour::Blue};
  RowWorkers workers(3);
  // One Bayer and one striped layout, so that both the edge-directed method and the averaging
  // fallback run on the workers.
  for (const CfaLayout& cfa :
       {Bayer(CfaColour::Green, CfaColour::Blue, CfaColour::Red, CfaColour::Green), stripes}) {
    std::vector<std::uint16_t> alone(mosaic.size() * 3), shared(mosaic.size() * 3);
    DemosaicImage(mosaic, kWidth, kHeight, cfa, alone);
    DemosaicImage(mosaic, kWidth, kHeight, cfa, shared, &workers);
    // Exact equality: how the rows are split must not change even the rounding.
    CHECK(shared == alone);
  }
}

}  // namespace
}  // namespace vq
