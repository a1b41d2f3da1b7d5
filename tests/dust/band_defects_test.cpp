#include "dust/band_defects.h"

#include <cstdlib>
#include <doctest/doctest.h>
#include <initializer_list>

#include "dust_images.h"

namespace vq {
namespace {

using test::PlanarImage;

struct Speck {
  int top, left, size, value;
};
constexpr Speck kSpecks[] = {{10, 12, 3, 0}, {30, 40, 2, 250}, {20, 50, 3, 5}, {35, 8, 2, 255}};

BandDefectSettings SpeckSettings(int extension, int intensity, int detection = 25) {
  DescratchParams set = DefaultDescratchParams(1, false);
  set.detection = detection;
  set.defectSize = 4;
  set.correctionExtension = extension;
  set.intensity = intensity;
  return BandDefectSettingsOf(set, 3);
}

// A gentle ramp across the columns, so a filled pixel must come from its own neighbours.
template <class Sample>
PlanarImage<Sample> SpeckledImage(int planes) {
  constexpr int kScale = sizeof(Sample) == 1 ? 1 : 256;
  PlanarImage<Sample> image(64, 48, planes, 0);
  for (int r = 0; r < image.height; ++r) {
    for (int c = 0; c < image.width; ++c) {
      for (int p = 0; p < planes; ++p)
        image.At(r, c, p) = static_cast<Sample>((100 + c / 8) * kScale);
    }
  }
  for (const Speck& s : kSpecks) image.Plant(s.top, s.left, s.size, s.size, s.value * kScale);
  return image;
}

bool InSpeck(int r, int c) {
  for (const Speck& s : kSpecks) {
    if (r >= s.top && r < s.top + s.size && c >= s.left && c < s.left + s.size) return true;
  }
  return false;
}

template <class Sample>
void Detect(PlanarImage<Sample>& image, const BandDefectSettings& settings, const DustMask& mask) {
  VarianceRows variance(image.width);
  int y = 0;
  DetectBandDefects(image.Buffer(), &y, image.height, settings, &variance, mask, {});
  CHECK(y == image.height - 1);  // the last row is left as it is
}

TEST_CASE_TEMPLATE("planted specks are found and filled, and no other pixel changes", Sample,
                   std::uint8_t, std::uint16_t) {
  constexpr int kScale = sizeof(Sample) == 1 ? 1 : 256;
  for (const int planes : {1, 3}) {
    CAPTURE(planes);
    int row = 0;
    int column = 0;
    CAPTURE(row);
    CAPTURE(column);
    PlanarImage<Sample> image = SpeckledImage<Sample>(planes);
    const PlanarImage<Sample> before = image;
    Detect(image, SpeckSettings(0, 100), DustMask{});
    for (int r = 0; r < image.height; ++r) {
      for (int c = 0; c < image.width; ++c) {
        row = r;
        column = c;
        REQUIRE((image.Label(r, c) == kDefectLabel) == InSpeck(r, c));
      }
    }
    std::vector<std::uint8_t> order;
    REQUIRE(image.Fill(3, &order));
    PlanarImage<Sample> ramp = before;
    for (int r = 0; r < image.height; ++r) {
      for (int c = 0; c < image.width; ++c) {
        for (int p = 0; p < planes; ++p) {
          const int background = (100 + c / 8) * kScale;
          if (InSpeck(r, c)) {
            CHECK(std::abs(image.At(r, c, p) - background) <= kScale);
          } else {
            REQUIRE(image.At(r, c, p) == ramp.At(r, c, p));
          }
        }
      }
    }
  }
}

TEST_CASE_TEMPLATE("a mask limits detection and so the change to the pixels inside it", Sample,
                   std::uint8_t, std::uint16_t) {
  constexpr int kScale = sizeof(Sample) == 1 ? 1 : 256;
  // The region covers the left 30 columns: the specks at columns 40 and 50 stay.
  for (const DustMask& mask :
       {DustMask::FromRegion({{0, 0, 48, 20}, {0, 20, 48, 30}}),
        DustMask::FromBitmap(std::vector<std::uint8_t>(48 * 30, 1), 48, 30, 0, 0)}) {
    PlanarImage<Sample> image = SpeckledImage<Sample>(3);
    const PlanarImage<Sample> before = image;
    Detect(image, SpeckSettings(1, 100), mask);
    for (int r = 0; r < image.height; ++r) {
      for (int c = 30; c < image.width; ++c) REQUIRE(image.Label(r, c) == 0);
    }
    CHECK(image.Label(11, 13) == kDefectLabel);
    CHECK(image.Label(35, 8) == kDefectLabel);
    std::vector<std::uint8_t> order;
    REQUIRE(image.Fill(3, &order));
    for (int r = 0; r < image.height; ++r) {
      for (int c = 30; c < image.width; ++c) REQUIRE(image.At(r, c, 2) == before.At(r, c, 2));
    }
    CHECK(image.At(31, 41, 1) == 250 * kScale);
    CHECK(image.At(11, 13, 0) > 90 * kScale);
  }
}

TEST_CASE("marks grow by the correction extension, not in a chain") {
  PlanarImage<std::uint8_t> image(40, 40, 1, 120);
  image.Plant(20, 20, 3, 3, 0);
  Detect(image, SpeckSettings(2, 100), DustMask{});
  // The 3 x 3 speck grown by a disc of radius 2: 7 x 7 less three pixels at each corner.
  CHECK(image.CountLabel(kDefectLabel) == 37);
  CHECK(image.Label(18, 20) == kDefectLabel);
  CHECK(image.Label(18, 19) == 0);
  CHECK(image.Label(19, 18) == 0);
  CHECK(image.Label(19, 19) == kDefectLabel);
  CHECK(image.CountLabel(3) == 0);
}

TEST_CASE("marks in a textured neighbourhood are protected unless the intensity is 100") {
  const auto make = [] {
    PlanarImage<std::uint8_t> image(120, 80, 1, 130);
    for (int r = 0; r < 80; ++r) {
      for (int c = 0; c < 60; ++c) image.At(r, c) = (r + c) % 2 != 0 ? 200 : 60;
    }
    image.Plant(40, 20, 3, 3, 0);
    image.Plant(40, 100, 3, 3, 0);
    image.Plant(1, 30, 3, 3, 0);  // within the border rows: never relabelled
    return image;
  };
  PlanarImage<std::uint8_t> image = make();
  const PlanarImage<std::uint8_t> before = image;
  Detect(image, SpeckSettings(0, 50), DustMask{});
  CHECK(image.Label(41, 21) == kProtectedLabel);
  CHECK(image.Label(41, 101) == kDefectLabel);
  CHECK(image.Label(2, 31) == kDefectLabel);
  std::vector<std::uint8_t> order;
  REQUIRE(image.Fill(3, &order));
  for (int r = 10; r < 70; ++r) {
    for (int c = 5; c < 40; ++c) REQUIRE(image.At(r, c) == before.At(r, c));
  }
  CHECK(image.At(41, 101) == 130);

  PlanarImage<std::uint8_t> full = make();
  Detect(full, SpeckSettings(0, 100), DustMask{});
  CHECK(full.CountLabel(kProtectedLabel) == 0);
  CHECK(full.Label(41, 21) == kDefectLabel);
}

TEST_CASE("two bands find what one band finds, across the border") {
  PlanarImage<std::uint8_t> one = SpeckledImage<std::uint8_t>(1);
  one.Plant(28, 30, 4, 3, 10);  // across row 30
  PlanarImage<std::uint8_t> two = one;
  Detect(one, SpeckSettings(1, 100), DustMask{});
  VarianceRows variance(two.width);
  int y = 0;
  DetectBandDefects(two.Buffer(), &y, 30, SpeckSettings(1, 100), &variance, DustMask{}, {});
  CHECK(y == 30);
  DetectBandDefects(two.Buffer(), &y, two.height, SpeckSettings(1, 100), &variance, DustMask{}, {});
  CHECK(y == two.height - 1);
  CHECK(two.map == one.map);
  CHECK(two.Label(30, 31) == kDefectLabel);
}

TEST_CASE("detection units, variance windows and the local variance near the edges") {
  CHECK(DetectionUnit(1) == 194);
  CHECK(DetectionUnit(25) == 59);
  CHECK(DetectionUnit(100) == 2);
  CHECK(VarianceWindow(1) == 16);
  CHECK(VarianceWindow(8) == 78);
  CHECK(VarianceWindow(13) == 106);

  // Columns alternate 0 and 20: every full window has variance 100 / 10 = 10.
  PlanarImage<std::uint8_t> image(40, 30, 1, 0);
  for (int r = 0; r < 30; ++r) {
    for (int c = 1; c < 40; c += 2) image.At(r, c) = 20;
  }
  VarianceRows rows(40);
  for (int j = 0; j < 30; ++j) {
    REQUIRE(RowLocalVariance(image.Buffer(), j, 16, &rows));
    CHECK(rows.variance[20] == 10);
    CHECK(rows.variance[0] == 0);  // the window of column 0 is that column alone
  }
  // A speck next to the left edge: column 3 sees columns 0..6 only.
  image.At(15, 6) = 255;
  REQUIRE(RowLocalVariance(image.Buffer(), 15, 16, &rows));
  const int inside = rows.variance[3];
  image.At(15, 6) = 0;
  image.At(15, 7) = 255;
  REQUIRE(RowLocalVariance(image.Buffer(), 15, 16, &rows));
  CHECK(rows.variance[3] < inside);
}

}  // namespace
}  // namespace vq
