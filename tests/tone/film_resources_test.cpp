/*
 * Walks the film profile rows and expects each row's type to hold exactly resources 1 and 2. It
 * then converts one film of each kind and parses the resulting blob, so knots are checked after
 * both steps.
 */
#include "tone/film_resources.h"

#include <doctest/doctest.h>

#include "core/module_instance.h"
#include "tone/film_profile.h"

namespace vq {
namespace {

TEST_CASE("every set ships the standard and the linear film") {
  ModuleFilmResources resources(ModuleInstance());
  // The callback returns false and sets no folder, yet each row's codes must still be readable.
  FilmProfileList list([](std::string&) { return false; });
  for (int row = 0; row < list.RowCount(); ++row) {
    std::string type;
    REQUIRE(list.RowCodes(row, nullptr, &type));
    CAPTURE(type);
    CHECK(resources.ResourceIds(type) == std::vector<std::int32_t>{1, 2});
  }
  const auto standard = ConvertFilmResource(*resources.Resource("NgFe", 1));
  const auto linear = ConvertFilmResource(*resources.Resource("Ng56", 2));
  REQUIRE(standard);
  REQUIRE(linear);
  CHECK(standard->name == "<Standard>");
  CHECK(linear->name == "<Linear>");
  const auto standardProfile = ParseFilmProfile(standard->blob);
  const auto linearProfile = ParseFilmProfile(linear->blob);
  REQUIRE(standardProfile);
  REQUIRE(linearProfile);
  CHECK(standardProfile->curves.size() == 3);
  REQUIRE(linearProfile->curves.size() == 1);
  REQUIRE(linearProfile->curves[0].points.size() == 3);
  // A pair is input then output: 16448 goes to 8256, so the middle knot lies at about half its
  // input.
  CHECK(linearProfile->curves[0].points[1].pairs[1] == std::array<std::int16_t, 2>{16448, 8256});
  CHECK(linearProfile->curves[0].points[2].pairs[2] == std::array<std::int16_t, 2>{32767, 32767});
  CHECK(resources.String(kFirstFilmNameList).value_or("").rfind("Agfa;Ferrania", 0) == 0);
}

}  // namespace
}  // namespace vq
