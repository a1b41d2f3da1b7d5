// The stored strokes of pixel cloning: their record byte by byte, and records whose counts
// do not fit their data.
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "retouch/clone_strokes.h"

using namespace vq;

namespace {

CloneStrokeList TwoStrokes() {
  CloneStrokeList list;
  list.head.area[0] = 0.5;
  list.head.area[2] = 2.0;
  list.head.area[3] = 1.5;
  list.head.prescanWidth = 4.0;
  list.head.brushWidth = 9;
  list.head.shape = 4;
  list.head.brushWidthInches = 0.25f;
  PixelCloneStroke a;
  a.brush = {120, 130, true, false, 80, 24, 7};
  a.points = {{1, 2, 3, 4, -5, 6, -7, 0}, {10, 20, 30, 40, 0, 0, 0, 0}};
  PixelCloneStroke b;
  b.brush.shape = 15;
  b.points = {{-1, -2, 300, 400, 1, 1, 1, 0}};
  list.strokes = {a, b};
  return list;
}

template <class T>
T At(const std::vector<std::uint8_t>& data, std::size_t offset) {
  T value{};
  std::memcpy(&value, data.data() + offset, sizeof value);
  return value;
}

}  // namespace

TEST_CASE("strokes are stored at their offsets and read back whole") {
  const CloneStrokeList list = TwoStrokes();
  const std::vector<std::uint8_t> data = PackCloneStrokes(list);
  REQUIRE(data.size() == 90 + (26 + 24 * 2) + (26 + 24 * 1));
  CHECK(At<std::int32_t>(data, 0) == 2);
  CHECK(At<double>(data, 4) == 0.5);
  CHECK(At<double>(data, 28) == 1.5);
  CHECK(At<double>(data, 52) == 4.0);
  CHECK(At<std::int32_t>(data, 68) == 1200);
  CHECK(At<std::uint16_t>(data, 74) == 9);
  CHECK(At<std::uint16_t>(data, 80) == 4);
  CHECK(At<float>(data, 82) == 0.25f);
  // The first stroke's head, then its points.
  CHECK(At<std::uint16_t>(data, 90) == 120);
  CHECK(At<std::uint16_t>(data, 92) == 130);
  CHECK(data[94] == 1);
  CHECK(data[96] == 80);
  CHECK(data[98] == 7);
  CHECK(At<std::int32_t>(data, 100) == 2);
  CHECK(At<std::int32_t>(data, 104) == 2);
  CHECK(At<std::int32_t>(data, 116 + 8) == 3);
  CHECK(At<std::int16_t>(data, 116 + 16) == -5);
  CHECK(At<std::int16_t>(data, 116 + 20) == -7);

  const auto back = UnpackCloneStrokes(data);
  REQUIRE(back);
  REQUIRE(back->strokes.size() == 2);
  // The head's fields are unaligned: read them as values.
  const CloneRecordHead head = back->head;
  const double width = head.area[2];
  const float brushInches = head.brushWidthInches;
  CHECK(width == 2.0);
  CHECK(brushInches == 0.25f);
  for (std::size_t s = 0; s < 2; ++s) {
    CHECK(back->strokes[s].brush == list.strokes[s].brush);
    REQUIRE(back->strokes[s].points.size() == list.strokes[s].points.size());
    CHECK(std::memcmp(back->strokes[s].points.data(), list.strokes[s].points.data(),
                      list.strokes[s].points.size() * sizeof(ClonePoint)) == 0);
  }
}

TEST_CASE("a record is read by its counts; counts beyond its data are refused") {
  const std::vector<std::uint8_t> data = PackCloneStrokes(TwoStrokes());
  std::vector<std::uint8_t> longer = data;
  longer.resize(data.size() + 40, 0xEE);
  const auto back = UnpackCloneStrokes(longer);
  REQUIRE(back);
  CHECK(back->strokes.size() == 2);
  const auto patched = [&](std::size_t offset, std::int32_t value) {
    std::vector<std::uint8_t> copy = data;
    std::memcpy(copy.data() + offset, &value, sizeof value);
    return UnpackCloneStrokes(copy);
  };
  CHECK_FALSE(patched(0, 3));           // a stroke more than stored
  CHECK_FALSE(patched(0, -1));          // a negative stroke count
  CHECK_FALSE(patched(0, 0x7FFFFFFF));  // no allocation of a huge count
  CHECK_FALSE(patched(100, 3));         // a point more than stored
  CHECK_FALSE(patched(100, -2));
  CHECK_FALSE(patched(68, 0));  // no units
  CHECK_FALSE(UnpackCloneStrokes(std::span(data).first(89)));
  CHECK_FALSE(UnpackCloneStrokes(std::span(data).first(data.size() - 1)));
  CHECK(patched(0, 1));  // fewer strokes than stored: the rest is ignored
}
