/*
 * Plants straight lines in flat images and checks where the scratch detector marks them and where
 * it must stay silent. Detection walks the image in bands of rows and keeps its running state in
 * the scratch arrays, so calls that continue one image must share the same arrays and go down the
 * rows in order. A fresh image needs fresh arrays. The cases cover a line split over several
 * calls, a band with its own buffer, gaps, masks, lines along the rows and settings that cannot
 * work.
 */
#include "dust/long_scratches.h"

#include <doctest/doctest.h>

#include "dust_images.h"

namespace vq {
namespace {

using test::PlanarImage;

// Continuity 0 makes every row count by itself, as the weights then hold the single value 1. One
// clean row is therefore enough to break a line.
ScratchSettings Vertical(const PlanarImage<std::uint8_t>& image, int length, bool light) {
  DescratchParams set = DefaultDescratchParams(1, false);
  set.scratchLength = length;
  set.scratchType = light ? ScratchType::Light : ScratchType::Dark;
  set.scratchContinuity = 0;
  return ScratchSettingsOf(set, image.width, image.height, image.planes);
}

// The weights are built from the continuity in the settings, so the two cannot drift apart between
// calls.
template <class Sample>
bool Run(PlanarImage<Sample>& image, const ScratchSettings& s, int first, int end,
         ScratchArrays* arrays, const DustMask& mask = {}) {
  return DetectLongScratches(image.Buffer(), first, end, s, arrays,
                             BuildScratchWeights(s.continuity), mask, {});
}

TEST_CASE("a dark vertical line is marked over the length once it has been seen that long") {
  PlanarImage<std::uint8_t> image(40, 140, 1, 150);
  image.Plant(20, 15, 100, 2, 100);  // columns 15 and 16, rows 20..119
  const ScratchSettings s = Vertical(image, 30, false);
  REQUIRE(s.length == 30);
  ScratchArrays arrays;
  // One entry per column and plane, because a vertical search follows every column separately.
  REQUIRE(arrays.Allocate(image.width, 1));
  // Up to row 48 the line has been seen in 29 rows: nothing yet.
  REQUIRE(Run(image, s, 0, 49, &arrays));
  CHECK(image.CountLabel(kDefectLabel) == 0);
  // Row 49 is its 30th: the 30 rows up to it are marked, one column wider on each side.
  REQUIRE(Run(image, s, 49, 50, &arrays));
  // Columns 14 to 17 over rows 20 to 49 make 120 marks. They appear only now, written back over
  // rows that an earlier call had passed without marking.
  CHECK(image.CountLabel(kDefectLabel) == 30 * 4);
  for (int c = 14; c <= 17; ++c) {
    CHECK(image.Label(20, c) == kDefectLabel);
    CHECK(image.Label(49, c) == kDefectLabel);
  }
  CHECK(image.Label(19, 15) == 0);
  CHECK(image.Label(20, 13) == 0);
  CHECK(image.Label(20, 18) == 0);
  REQUIRE(Run(image, s, 50, 140, &arrays));
  CHECK(image.Label(119, 15) == kDefectLabel);
  CHECK(image.Label(120, 15) == 0);
  // A light scratch search finds nothing.
  PlanarImage<std::uint8_t> again(40, 140, 1, 150);
  again.Plant(20, 15, 100, 2, 100);
  ScratchArrays other;
  REQUIRE(other.Allocate(again.width, 1));
  REQUIRE(Run(again, Vertical(again, 30, true), 0, 140, &other));
  CHECK(again.CountLabel(kDefectLabel) == 0);
}

TEST_CASE("a line carried over from the last band is marked only within the new buffer") {
  PlanarImage<std::uint8_t> image(40, 140, 1, 150);
  image.Plant(20, 15, 100, 2, 100);
  const ScratchSettings s = Vertical(image, 30, false);
  ScratchArrays arrays;
  REQUIRE(arrays.Allocate(image.width, 1));
  DefectBuffer<std::uint8_t> first = image.Buffer();
  first.rows = 50;
  // The row range is given in image rows. After row 49 the arrays hold a run of 30 rows, which the
  // second call continues.
  REQUIRE(DetectLongScratches(first, 0, 50, s, &arrays, BuildScratchWeights(0), DustMask{}, {}));
  // The next band's buffer of its own, from row 40 on: marks reaching above it are cut.
  PlanarImage<std::uint8_t> next(40, 100, 1, 0);
  // Skips 40 rows of 40 samples; the 100 rows left fill the new image exactly.
  std::copy(image.samples.begin() + 40 * 40, image.samples.end(), next.samples.begin());
  DefectBuffer<std::uint8_t> second = next.Buffer();
  // Places buffer row 0 at image row 40. The run seen at row 50 reaches back to row 21, so rows 21
  // to 39 have no place in this buffer and are dropped.
  second.firstRow = 40;
  second.imageHeight = 140;
  REQUIRE(DetectLongScratches(second, 50, 140, s, &arrays, BuildScratchWeights(0), DustMask{}, {}));
  CHECK(next.Label(0, 15) == kDefectLabel);   // image row 40
  CHECK(next.Label(79, 16) == kDefectLabel);  // image row 119, the line's last
  CHECK(next.Label(80, 16) == 0);
}

TEST_CASE("an interrupted line starts its count again, and a mask stops the count") {
  PlanarImage<std::uint8_t> image(30, 100, 1, 150);
  image.Plant(0, 10, 100, 2, 220);
  image.Plant(40, 10, 1, 2, 150);  // one clean row
  ScratchArrays arrays;
  REQUIRE(arrays.Allocate(image.width, 1));
  REQUIRE(Run(image, Vertical(image, 50, true), 0, 100, &arrays));
  CHECK(image.Label(39, 10) == 0);             // 40 rows before the gap: too short
  CHECK(image.Label(41, 10) == kDefectLabel);  // 59 rows after it
  PlanarImage<std::uint8_t> masked(30, 100, 1, 150);
  masked.Plant(0, 10, 100, 2, 220);
  ScratchArrays fresh;
  REQUIRE(fresh.Allocate(masked.width, 1));
  // The mask leaves 30 rows at the top and 40 at the bottom. Neither reaches the length of 50,
  // though together they would, so the count must not carry over the masked rows between them.
  REQUIRE(Run(masked, Vertical(masked, 50, true), 0, 100, &fresh,
              DustMask::FromRegion({{0, 0, 30, 30}, {60, 0, 100, 30}})));
  CHECK(masked.CountLabel(kDefectLabel) == 0);
}

TEST_CASE("a 16-bit colour scratch along the rows is marked in the columns up to the found one") {
  PlanarImage<std::uint16_t> image(120, 40, 3, 150 * 256);
  image.Plant(20, 0, 3, 120, 90 * 256);  // rows 20..22
  DescratchParams set = DefaultDescratchParams(1, false);
  set.scratchOrientation = ScratchOrientation::Horizontal;
  set.scratchType = ScratchType::Dark;
  set.scratchLength = 30;
  const ScratchSettings s = ScratchSettingsOf(set, image.width, image.height, 3);
  ScratchArrays arrays;
  // A search along the rows follows each row separately, so the arrays are sized by the height,
  // times three planes.
  REQUIRE(arrays.Allocate(image.height, 3));
  REQUIRE(DetectLongScratches(image.Buffer(), 0, image.height, s, &arrays,
                              BuildScratchWeights(s.continuity), DustMask{}, {}));
  // The line covers rows 20 to 22, and the marks extend one row beyond it on each side.
  for (int r = 19; r <= 23; ++r) CHECK(image.Label(r, 60) == kDefectLabel);
  CHECK(image.Label(18, 60) == 0);
  CHECK(image.Label(24, 60) == 0);
}

TEST_CASE("an image too short for the length detects nothing, and missing arrays fail") {
  DescratchParams set = DefaultDescratchParams(1, false);
  set.scratchContinuity = 10;
  set.scratchLength = 12;
  const ScratchSettings s = ScratchSettingsOf(set, 20, 8, 1);  // 8 - 10 - 1 < 12
  CHECK_FALSE(s.Usable());
  PlanarImage<std::uint8_t> image(20, 8, 1, 100);
  image.Plant(0, 5, 8, 1, 0);
  ScratchArrays arrays;
  REQUIRE(arrays.Allocate(20, 1));
  // Unusable settings count as success with nothing marked, so a caller need not treat a small
  // image as an error.
  CHECK(DetectLongScratches(image.Buffer(), 0, 8, s, &arrays, BuildScratchWeights(10), DustMask{},
                            {}));
  CHECK(image.CountLabel(kDefectLabel) == 0);
  set.scratchOrientation = ScratchOrientation::Horizontal;
  // The width now limits the length: 20 - 10 - 1 = 9, still below 12.
  const ScratchSettings across = ScratchSettingsOf(set, 20, 8, 1);
  ScratchArrays rows;
  REQUIRE(rows.Allocate(8, 1));
  CHECK(DetectLongScratches(image.Buffer(), 0, 8, across, &rows, BuildScratchWeights(10),
                            DustMask{}, {}));
  CHECK(image.CountLabel(kDefectLabel) == 0);
  // These arrays were never allocated. The call fails even though the same settings would have
  // found nothing anyway.
  ScratchArrays none;
  CHECK_FALSE(
      DetectLongScratches(image.Buffer(), 0, 8, s, &none, BuildScratchWeights(10), DustMask{}, {}));

  set.scratchContinuity = 8;
  // With K = 8 the smallest usable length is 10, so the requested 5 is raised.
  set.scratchLength = 5;  // below K + 1: K + 2
  CHECK(ScratchSettingsOf(set, 20, 400, 1).length == 10);
  // Continuity K gives 2K + 1 weights, here 5. They are symmetric and add up to 1, so the weighted
  // value keeps the scale of a single row.
  const std::vector<float> w = BuildScratchWeights(2);
  REQUIRE(w.size() == 5);
  CHECK(w[0] == doctest::Approx(w[4]));
  CHECK(w[0] + w[1] + w[2] + w[3] + w[4] == doctest::Approx(1.0));
  CHECK(BuildScratchWeights(0) == std::vector<float>{1.0f});
}

}  // namespace
}  // namespace vq
