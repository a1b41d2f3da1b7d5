#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pipeline/cropped_path.h"

using namespace vq;

namespace {

std::uint32_t Fixed(double v) {
  const double whole = std::floor(v);
  return (static_cast<std::uint32_t>(static_cast<std::int32_t>(whole)) << 24) |
         static_cast<std::uint32_t>((v - whole) * 16777215.0);
}

void Put32(std::vector<std::uint8_t>* out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) {
    out->push_back(static_cast<std::uint8_t>(v >> s));
  }
}

// One record whose three points are all (vertical, horizontal).
void AddRecord(std::vector<std::uint8_t>* out, std::uint16_t selector, double v, double h) {
  out->push_back(static_cast<std::uint8_t>(selector >> 8));
  out->push_back(static_cast<std::uint8_t>(selector));
  for (int p = 0; p < 3; ++p) {
    Put32(out, Fixed(v));
    Put32(out, Fixed(h));
  }
}

double PointAt(const std::vector<std::uint8_t>& data, std::size_t record, int coordinate) {
  const std::uint8_t* p = data.data() + record * 26 + 2 + coordinate * 4;
  const std::uint32_t c = (std::uint32_t{p[0]} << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  return (c & 0xFFFFFF) / 16777215.0 + static_cast<std::int8_t>(c >> 24);
}

}  // namespace

TEST_CASE("path knots move onto the crop; knots outside it clamp to the near edge") {
  const SourceCrop crop{50, 100, 50, 100};  // of a 100 x 200 image
  std::vector<std::uint8_t> path;
  AddRecord(&path, 1, 0.75, 0.75);        // the crop's centre
  AddRecord(&path, 2, -0.25, -0.25);      // above and left of the image
  AddRecord(&path, 6, 0.3, 0.3);          // not a knot
  path.insert(path.end(), {0, 1, 9, 9});  // a partial record
  const std::vector<std::uint8_t> before = path;
  CHECK(TranslatePathPointsToCrop(path, 100, 200, crop));
  CHECK(PointAt(path, 0, 0) == doctest::Approx(0.5).epsilon(1e-6));
  CHECK(PointAt(path, 0, 1) == doctest::Approx(0.5).epsilon(1e-6));
  CHECK(PointAt(path, 1, 0) == 0.0);
  CHECK(PointAt(path, 1, 1) == 0.0);
  CHECK(std::equal(path.begin() + 52, path.end(), before.begin() + 52));

  std::vector<std::uint8_t> outside;
  AddRecord(&outside, 1, 0.1, 0.9);
  CHECK_FALSE(TranslatePathPointsToCrop(outside, 100, 200, crop));
  std::vector<std::uint8_t> edge;
  AddRecord(&edge, 4, 1.0, 1.0);  // the crop's bottom right corner
  CHECK(TranslatePathPointsToCrop(edge, 100, 200, crop));
}
