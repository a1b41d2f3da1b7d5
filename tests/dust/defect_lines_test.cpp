/*
 * Searches small synthetic images for narrow light or dark defects and checks which pixels get
 * marked. Two building blocks, the pairing of edges along one profile and the smoothing kernels,
 * are tested alone; the other tests run the whole search, mostly through MarksFor. Results land in
 * the image's label map, which MarksFor clears before each search so that one image can serve
 * several.
 */
#include "dust/defect_lines.h"

#include <doctest/doctest.h>
#include <initializer_list>

#include "dust_images.h"

namespace vq {
namespace {

using test::PlanarImage;

constexpr DefectLineSettings kSquareSettings{5, 59, DefectType::All, 2};

// Clears the map first, so the count belongs to this search alone; the image is passed by
// reference and keeps the labels for closer checks.
template <class Sample>
int MarksFor(PlanarImage<Sample>& image, DefectLineSettings settings) {
  std::fill(image.map.begin(), image.map.end(), 0);
  REQUIRE(FindDefectLines(image.Window(), settings, {}, DescratchStep::Detection));
  return image.CountLabel(kDefectLabel);
}

// Demands marks on all 25 pixels of the square at (10, 10) and on none outside it, which a bare
// count of 25 would not prove.
bool SquareMarked(PlanarImage<std::uint8_t>& image) {
  for (int r = 0; r < image.height; ++r) {
    for (int c = 0; c < image.width; ++c) {
      const bool inside = r >= 10 && r < 15 && c >= 10 && c < 15;
      if ((image.Label(r, c) == kDefectLabel) != inside) return false;
    }
  }
  return true;
}

TEST_CASE("run pairs mark the pixels between the steepest edges of opposite sign") {
  std::uint8_t marks[16] = {};
  // Rise at 2 (steepest), fall at 5: pixels 3..5 are light.
  const std::int32_t light[] = {0, 20, 90, 0, 0, -80, -30, 0, 0, 0};
  REQUIRE(FindRunPairs(light, 0, 9, 3, 10, true, marks));
  for (int i = 0; i <= 10; ++i) CHECK(marks[i] == (i >= 3 && i <= 5 ? 1 : 0));
  // The run 3..5 is three pixels wide; with a limit of 2 it is dropped, and the marks of the call
  // before are cleared.
  REQUIRE(FindRunPairs(light, 0, 9, 2, 10, true, marks));  // too wide
  for (int i = 0; i <= 10; ++i) CHECK(marks[i] == 0);
  REQUIRE(FindRunPairs(light, 0, 9, 3, 10, false, marks));  // rises are no dark defect
  for (int i = 0; i <= 10; ++i) CHECK(marks[i] == 0);
  // A lone edge arms and never pairs.
  const std::int32_t step[] = {0, 0, 200, 0, 0, 0};
  REQUIRE(FindRunPairs(step, 0, 5, 5, 10, true, marks));
  for (int i = 0; i <= 6; ++i) CHECK(marks[i] == 0);
  CHECK_FALSE(FindRunPairs(nullptr, 0, 5, 5, 10, true, marks));
}

TEST_CASE("the smoothing kernels are the table's weights, normalised") {
  const std::vector<float> k2 = BuildSmoothingKernel(2);
  REQUIRE(k2.size() == 5);
  // Extent 2 gives 2 * 2 + 1 = 5 weights with the centre at index 2.
  CHECK(k2[2] == doctest::Approx(0.4));
  CHECK(k2[0] == doctest::Approx(0.1));
  CHECK(BuildSmoothingKernel(3)[3] == doctest::Approx(10.0 / 32));
  CHECK(BuildSmoothingKernel(6).empty());
}

TEST_CASE("a 5 x 5 square is marked exactly, by its polarity and the defect type") {
  struct Case {
    int value;
    DefectType type;
    bool marked;
  };
  for (const Case c : {Case{28, DefectType::All, true}, Case{28, DefectType::Dark, true},
                       Case{28, DefectType::Light, false}, Case{228, DefectType::All, true},
                       Case{228, DefectType::Light, true}, Case{228, DefectType::Dark, false}}) {
    CAPTURE(c.value);
    PlanarImage<std::uint8_t> image(24, 24, 1, 128);
    image.Plant(10, 10, 5, 5, c.value);
    DefectLineSettings s = kSquareSettings;
    s.defectType = c.type;
    const int marks = MarksFor(image, s);
    if (c.marked) {
      CHECK(SquareMarked(image));
    } else {
      CHECK(marks == 0);
    }
  }
  // The 16-bit twin on the same image scaled by 256 marks the same pixels.
  PlanarImage<std::uint16_t> wide(24, 24, 1, 128 * 256);
  wide.Plant(10, 10, 5, 5, 228 * 256);
  // The threshold stays 59 although the samples are 256 times larger, so the search has to allow
  // for the sample depth itself.
  CHECK(MarksFor(wide, kSquareSettings) == 25);
  for (int r = 10; r < 15; ++r) CHECK(wide.Label(r, 12) == kDefectLabel);
}

TEST_CASE("no marks on flat images, step edges, or a defect in one plane below the threshold") {
  PlanarImage<std::uint8_t> flat(20, 20, 1, 77);
  CHECK(MarksFor(flat, {1, 2, DefectType::All, 1}) == 0);
  PlanarImage<std::uint8_t> edge(20, 20, 1, 40);
  // Each row crosses one rise from 40 to 220 and no fall, so no edge finds a partner.
  edge.Plant(0, 10, 20, 10, 220);
  CHECK(MarksFor(edge, kSquareSettings) == 0);
  PlanarImage<std::uint8_t> rgb(24, 24, 3, 128);
  for (int r = 10; r < 15; ++r) {
    for (int c = 10; c < 15; ++c) rgb.At(r, c, 1) = 0;
  }
  CHECK(MarksFor(rgb, kSquareSettings) == 0);
  // The same square dark in every plane is found.
  rgb.Plant(10, 10, 5, 5, 0);
  CHECK(MarksFor(rgb, kSquareSettings) == 25);
}

TEST_CASE("a dark band five rows high is marked only when the defect size reaches its height") {
  PlanarImage<std::uint8_t> image(30, 30, 1, 150);
  image.Plant(12, 0, 5, 30, 50);
  CHECK(MarksFor(image, {4, 59, DefectType::All, 2}) == 0);
  const int t = 5 / 3 + 1;
  // t is 5 / 3 + 1 = 2, so two columns at each side stay unmarked: 5 * (30 - 4) = 130.
  CHECK(MarksFor(image, {5, 59, DefectType::All, t}) == 5 * (30 - 2 * t));
  CHECK(image.Label(12, t) == kDefectLabel);
  CHECK(image.Label(12, t - 1) == 0);
}

TEST_CASE("narrow windows get no profiles across them, and a missing map is refused") {
  PlanarImage<std::uint8_t> thin(4, 24, 1, 128);  // fewer than 2t + 1 columns
  thin.Plant(10, 0, 3, 4, 20);
  CHECK(MarksFor(thin, {5, 59, DefectType::All, 2}) == 0);
  DefectWindow<std::uint8_t> window = thin.Window();
  window.map = nullptr;
  CHECK_FALSE(FindDefectLines(window, kSquareSettings, {}, DescratchStep::Detection));
}

}  // namespace
}  // namespace vq
