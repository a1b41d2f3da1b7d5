/*
 * Exercises the functions that keep up to four fixed points on a preview, each test building its
 * own PreviewMarkers value. A slot holds a use flag, a pixel position and a scan position under
 * one index, and a separate array holds each point's model under the same index. Adding and
 * removing must therefore keep flags, positions and models in step. The later tests cover what
 * follows from a point: hit testing, menu command numbers, samples and the layout of the readout.
 */
#include <doctest/doctest.h>

#include "host/fixed_pipettes.h"

using namespace vq;

namespace {

// Point i lies at {10 * (i + 1), 20 * (i + 1)}, so point 2 is at {30, 60} and every expected
// position can be worked out from its index. Indices must stay below 4, as nothing here checks
// them.
PreviewMarkers WithPoints(std::initializer_list<int> used) {
  PreviewMarkers m;
  for (int i : used) {
    m.set[static_cast<std::size_t>(i)] = 1;
    m.pixel[static_cast<std::size_t>(i)] = {10 * (i + 1), 20 * (i + 1)};
  }
  return m;
}

}  // namespace

TEST_CASE("the point count is the highest point in use plus one") {
  CHECK(FixedPointCount(PreviewMarkers{}) == 0);
  CHECK_FALSE(AnyFixedPointInUse(PreviewMarkers{}));
  // A gap still counts: slots 0 and 2 give 3, not 2.
  CHECK(FixedPointCount(WithPoints({0, 2})) == 3);
  CHECK(FixedPointCount(WithPoints({3})) == 4);
}

TEST_CASE("points take the first free slot and a fifth is refused") {
  PreviewMarkers m = WithPoints({0, 2});
  CHECK(AddFixedPoint(&m, {5, 6}) == 1);
  CHECK(m.pixel[1] == PixelPoint{5, 6});
  CHECK(AddFixedPoint(&m, {7, 8}) == 3);
  const PreviewMarkers full = m;
  CHECK_FALSE(AddFixedPoint(&m, {9, 9}).has_value());
  CHECK(m.set == full.set);
}

TEST_CASE("removing a point moves the later ones down with their models") {
  PreviewMarkers m = WithPoints({0, 1, 2});
  m.scan[2] = {1.5, 2.5};
  std::array<std::int32_t, 4> models{1, 2, 6, 0};
  RemoveFixedPoint(&m, models, 1);
  CHECK(m.set == std::array<std::uint8_t, 4>{1, 1, 0, 0});
  // {30, 60} was the position of point 2, now found under index 1.
  CHECK(m.pixel[1] == PixelPoint{30, 60});
  CHECK(m.scan[1].x == 1.5);
  CHECK(models == std::array<std::int32_t, 4>{1, 6, 0, 0});
  CHECK(FixedPointCount(m) == 2);
}

TEST_CASE("a press hits the marker it lies on and becomes a drag beyond three pixels") {
  const PreviewMarkers m = WithPoints({0, 1});
  // {27, 47} is exactly 7 away from {20, 40} on both axes, so the limit itself still hits.
  CHECK(FixedPointAt(m, {27, 47}, 7, 7) == 1);
  CHECK(FixedPointAt(m, {10, 20}, 7, 7) == 0);
  CHECK_FALSE(FixedPointAt(m, {40, 20}, 7, 7).has_value());
  CHECK_FALSE(FixedPointAt(WithPoints({}), {0, 0}, 7, 7).has_value());
  // Exactly three pixels on both axes is still a click; four on one axis is a drag.
  CHECK_FALSE(LeftPressZone({10, 10}, {13, 7}));
  CHECK(LeftPressZone({10, 10}, {14, 10}));
  CHECK(ClampToExtent({-3, 900}, 640, 480) == PixelPoint{0, 479});
}

TEST_CASE("the model commands name a point and a model") {
  CHECK(FixedPipetteModelCommand(0, DensitometerMode::Rgb) == 10400);
  // The numbers fit 10400 + 20 * point + model: 10400 + 60 + 6 = 10466. Offsets 7 to 19 name no
  // model, hence 10407 and 10419 are refused below.
  CHECK(FixedPipetteModelCommand(3, DensitometerMode::Lch) == 10466);
  for (const int command : {10400, 10406, 10420, 10446, 10460, 10466}) {
    const auto choice = DecodeFixedPipetteModelCommand(command);
    REQUIRE(choice.has_value());
    CHECK(FixedPipetteModelCommand(choice->point, choice->mode) == command);
  }
  for (const int command : {10399, 10407, 10419, 10467, 2}) {
    CHECK_FALSE(DecodeFixedPipetteModelCommand(command).has_value());
  }
}

TEST_CASE("grey readouts reduce every sample and the change test sees the dialog state") {
  const FixedPointSamples s{{10, 20, 31}, {200, 100, 0}, {255, 255, 254}};
  const FixedPointSamples grey = ReduceFixedPointSamples(s, DensitometerMode::Grey, false);
  CHECK(grey.before.red == 20);
  CHECK(grey.before.blue == 20);
  CHECK(grey.reference.green == 100);
  CHECK(grey.after.red == 255);
  CHECK(ReduceFixedPointSamples(s, DensitometerMode::Rgb, true).before.green == 20);
  CHECK(ReduceFixedPointSamples(s, DensitometerMode::Rgb, false).before.blue == 31);

  FixedPointDrawn drawn{true, DensitometerMode::Lab, false, s};
  CHECK(FixedPointUnchanged(drawn, DensitometerMode::Lab, false, s));
  CHECK_FALSE(FixedPointUnchanged(drawn, DensitometerMode::Lab, true, s));
  CHECK_FALSE(FixedPointUnchanged(drawn, DensitometerMode::Hsl, false, s));
  FixedPointSamples changed = s;
  changed.reference.blue = 1;
  CHECK_FALSE(FixedPointUnchanged(drawn, DensitometerMode::Lab, false, changed));
  // A record that is not valid counts as changed even when all else matches.
  drawn.valid = false;
  CHECK_FALSE(FixedPointUnchanged(drawn, DensitometerMode::Lab, false, s));
}

TEST_CASE("the cells and the swatch follow the model and the tool dialog") {
  const FixedPointCells cmyk = FixedPointCellsFor(DensitometerMode::Cmyk, false);
  CHECK(cmyk.row == std::array<bool, 5>{true, true, true, true, true});
  CHECK_FALSE(cmyk.middle);
  CHECK(FixedPointCellsFor(DensitometerMode::Grey, true).row ==
        std::array<bool, 5>{true, false, false, false, false});
  CHECK(FixedPointCellsFor(DensitometerMode::Lab, true).row ==
        std::array<bool, 5>{true, true, true, false, false});
  CHECK(FixedPointCellsFor(DensitometerMode::Lab, true).middle);
  // Without a middle part both inner edges fall on 31 / 2 = 15; with one they fall at the thirds,
  // 10 and 20. The last edge is the full width, so no column is lost to rounding.
  CHECK(FixedPointSwatchEdges(31, false) == std::array<int, 3>{15, 15, 31});
  CHECK(FixedPointSwatchEdges(31, true) == std::array<int, 3>{10, 20, 31});
}
