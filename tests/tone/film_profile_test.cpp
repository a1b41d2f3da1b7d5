/*
 * Checks film profiles, which are lists of curves whose points hold one x, y pair per colour
 * channel. Tests cover the byte format, editing of points and curves, evaluation of one curve into
 * a table, and blending of neighbouring curves by exposure. Same and Curve build points with equal
 * channels; a test overwrites single pairs where channels should differ. Evaluate wraps the call
 * under test and returns the whole table, including entries outside the requested range.
 */
#include "tone/film_profile.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <vector>

namespace vq {
namespace {

FilmPoint Same(std::int16_t x, std::int16_t y) {
  FilmPoint p;
  for (auto& pair : p.pairs) pair = {x, y};
  return p;
}

FilmCurve Curve(std::initializer_list<std::pair<std::int16_t, std::int16_t>> points) {
  FilmCurve c;
  for (auto [x, y] : points) c.points.push_back(Same(x, y));
  return c;
}

std::vector<std::uint16_t> Evaluate(const FilmCurve* curve, FilmCurveRange range, double gamma,
                                    FilmChannel channel = FilmChannel::Red) {
  // The table starts filled with 7, so an entry that was not written can be recognised.
  std::vector<std::uint16_t> table(256, 7);
  EvaluateFilmCurve(curve, table, range, channel, gamma);
  return table;
}

TEST_CASE("blobs round-trip and damaged ones are refused") {
  FilmProfile profile{{Curve({{0, 0}, {100, 50}, {200, 200}}), Curve({{0, 0}, {32767, 32767}})}};
  profile.curves[0].points[1].pairs[2] = {90, 40};  // channels differ
  const auto blob = SerializeFilmProfile(profile);
  CHECK(blob.size() == FilmProfileSize(&profile));
  // A head of 6 bytes, then 2 bytes of point count per curve and 12 per point: three channels with
  // two 16-bit values each. The total is 70.
  CHECK(blob.size() == 6 + (2 + 36) + (2 + 24));
  const auto back = ParseFilmProfile(blob);
  REQUIRE(back);
  CHECK(*back == profile);

  // Cut by one byte, a point count beyond the record, a head other than 0, ten curves.
  std::vector<std::vector<std::uint8_t>> damaged(4, blob);
  damaged[0].pop_back();
  // Offset 6 is the first byte after the head and belongs to the first curve's point count.
  damaged[1][6] = 0x7f;
  damaged[2][0] = 1;
  damaged[3][4] = 10;
  for (const auto& bad : damaged) CHECK_FALSE(ParseFilmProfile(bad));
  // A null profile is sized as the head alone.
  CHECK(FilmProfileSize(nullptr) == 6);
}

TEST_CASE("curve editing keeps the end points") {
  const FilmCurve three = Curve({{0, 0}, {100, 100}, {200, 200}});
  auto removed = RemoveFilmCurvePoint(three, 0);  // clamped to the middle point
  REQUIRE(removed);
  CHECK(*removed == Curve({{0, 0}, {200, 200}}));
  // Only the two end points are left, so there is nothing that may be removed.
  CHECK_FALSE(RemoveFilmCurvePoint(*removed, 1));

  // Each channel's pair is placed by its own x.
  auto added = AddFilmCurvePoint(three, {0.25, 0.75, 0.25}, {0.5, 0.5, 0.5});
  REQUIRE(added);
  REQUIRE(added->points.size() == 4);
  CHECK(added->points[1].pairs[0] == std::array<std::int16_t, 2>{50, 100});
  CHECK(added->points[1].pairs[1] == std::array<std::int16_t, 2>{100, 100});
  CHECK(added->points[2].pairs[1] == std::array<std::int16_t, 2>{150, 100});
  CHECK(added->points[3].pairs[2] == std::array<std::int16_t, 2>{200, 200});

  const auto linear = MakeLinearFilmCurve(3, 32767);
  REQUIRE(linear);
  // Half of 32767 is 16383.5, rounded up.
  CHECK(linear->points[1] == Same(16384, 16384));
  CHECK_FALSE(MakeLinearFilmCurve(1, 100));

  const FilmProfile one{{three}};
  // Positions outside the list are clamped: -4 inserts at the front and 9 at the back. A null
  // profile counts as an empty one.
  CHECK(InsertFilmCurve(&one, *linear, -4).curves.front() == *linear);
  CHECK(InsertFilmCurve(&one, *linear, 9).curves.back() == *linear);
  CHECK(InsertFilmCurve(nullptr, *linear, 2).curves.size() == 1);
}

TEST_CASE("a curve fills exactly its range") {
  SUBCASE("a straight curve through a spline gives the diagonal") {
    const FilmCurve curve = Curve({{0, 0}, {16384, 16384}, {32767, 32767}});
    // The range gives the first and last table position, then the values at these two positions.
    // Position 105 is halfway from 10 to 200, so it gets (1000 + 20000) / 2 = 10500.
    const auto t = Evaluate(&curve, {10, 200, 1000, 20000}, 0);
    CHECK(t[9] == 7);
    CHECK(t[201] == 7);
    CHECK(t[10] == 1000);
    CHECK(t[200] == 20000);
    CHECK(std::abs(int(t[105]) - 10500) <= 1);
  }
  SUBCASE("two points, or points collapsing to two, give the straight line") {
    const FilmCurve two = Curve({{0, 0}, {32767, 32767}});
    // The first two points share x = 0, so only two distinct positions remain. A null curve
    // behaves like the straight line as well.
    const FilmCurve collapsing = Curve({{0, 0}, {0, 500}, {32767, 32767}});
    for (const FilmCurve* c : {&two, &collapsing, static_cast<const FilmCurve*>(nullptr)}) {
      const auto t = Evaluate(c, {0, 100, 0, 1000}, 0);
      CHECK(t[50] == 500);
      CHECK(t[100] == 1000);
    }
  }
  SUBCASE("gamma raises the y fractions; 0 or below applies none") {
    const FilmCurve two = Curve({{0, 0}, {32767, 32767}});
    // The exponent is 1 / gamma: position 25 is the fraction 0.25, its square root 0.5, and 0.5 of
    // 10000 is 5000.
    CHECK(Evaluate(&two, {0, 100, 0, 10000}, 2)[25] == 5000);
    CHECK(Evaluate(&two, {0, 100, 0, 10000}, -1)[25] == 2500);
  }
  SUBCASE("a one-position range and a range past the table write inside it only") {
    // With first and last position equal there is no span to divide by; the single entry takes the
    // start value.
    CHECK(Evaluate(nullptr, {5, 5, 300, 900}, 0)[5] == 300);
    std::vector<std::uint16_t> small(4, 7);
    // The range reaches to 400 but the table has 4 entries. The slope still follows the full
    // range, so entry 3 holds 3.
    EvaluateFilmCurve(nullptr, small, {0, 400, 0, 400}, FilmChannel::Master, 0);
    CHECK(small[3] == 3);
  }
  SUBCASE("the master channel averages the colours") {
    FilmCurve c = Curve({{0, 0}, {150, 300}, {300, 300}});
    c.points[1].pairs[0] = {150, 0};  // red bends down, green and blue up
    CHECK(Evaluate(&c, {0, 10, 0, 10}, 0, FilmChannel::Red)[5] == 0);
    CHECK(Evaluate(&c, {0, 10, 0, 10}, 0, FilmChannel::Green)[5] == 10);
    const int master = Evaluate(&c, {0, 10, 0, 10}, 0, FilmChannel::Master)[5];
    // The average is 200 of 300, or 6.67 on the output range of 10, so rounding down and rounding
    // to nearest are both accepted.
    CHECK((master == 6 || master == 7));  // (0 + 300 + 300 + 1) / 3 of 300
  }
}

TEST_CASE("exposure blends the two curves around it") {
  const FilmCurve low = Curve({{0, 0}, {32767, 0}});
  const FilmCurve mid = Curve({{0, 32767}, {32767, 32767}});
  const FilmCurve high = Curve({{0, 0}, {32767, 32767}});
  const FilmProfile profile{{low, mid, high}};
  // Returns the table for one exposure. As all three curves evaluate to the same line, a blend at
  // any weight has to reproduce it.
  auto at = [&](float exposure) {
    std::vector<std::uint16_t> table(101);
    EvaluateFilmProfile(profile, exposure, table, {0, 100, 0, 1000}, FilmChannel::Red, 0);
    return table;
  };
  // The two-point curves are straight lines over the range whatever their values.
  CHECK(at(0)[50] == 500);
  CHECK(at(0.25f)[50] == 500);
  CHECK(at(1)[100] == 1000);
  CHECK(at(3)[30] == 300);  // clamped to the last curve
}

TEST_CASE("blending weighs the curves by the exposure") {
  // Curves that differ in their middle knot.
  const FilmCurve dark = Curve({{0, 0}, {16384, 0}, {32767, 32767}});
  const FilmCurve light = Curve({{0, 0}, {16384, 32767}, {32767, 32767}});
  const FilmProfile profile{{dark, light}};
  std::vector<std::uint16_t> a(101), b(101), half(101);
  EvaluateFilmCurve(&dark, a, {0, 100, 0, 1000}, FilmChannel::Blue, 0);
  EvaluateFilmCurve(&light, b, {0, 100, 0, 1000}, FilmChannel::Blue, 0);
  EvaluateFilmProfile(profile, 0.5f, half, {0, 100, 0, 1000}, FilmChannel::Blue, 0);
  // The middle knot decides position 50: dark puts it at 0, light at the maximum, which leaves a
  // wide gap for the blend.
  CHECK(a[50] < 100);
  CHECK(b[50] > 900);
  // Exposure 0.5 weighs both curves equally; adding 0.5 before the cast rounds to nearest.
  CHECK(half[50] == static_cast<std::uint16_t>((a[50] + b[50]) / 2.0 + 0.5));
  // A profile with a single curve has no neighbour to blend with and must return that curve's own
  // values.
  EvaluateFilmProfile(FilmProfile{{light}}, 0.0f, half, {0, 100, 0, 1000}, FilmChannel::Blue, 0);
  CHECK(half[50] == b[50]);
}

}  // namespace
}  // namespace vq
