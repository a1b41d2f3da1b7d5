/*
 * Checks which film set codes get a default negative profile and when two codes count as having
 * the same one. The file system is replaced by a callback over the flag present, so the profile
 * can appear and vanish without touching a disk.
 */
#include "tone/default_negative_profile.h"

#include <doctest/doctest.h>

#include "tone/film_profile_sets.h"

namespace vq {

TEST_CASE("negatives of one make's sets have a default profile while it is in the folder") {
  // The callback reports failure, so the list supplies no profile sets of its own.
  const FilmProfileList list{[](std::string&) { return false; }};
  bool present = true;
  // The source keeps a pointer to list and a reference to present; later changes to the flag take
  // effect without rebuilding it.
  DefaultNegativeProfileSource source{
      &list, "C:\\Product\\Profiles\\", [&present](const std::string& path) {
        return present &&
               path == std::string("C:\\Product\\Profiles\\") + kDefaultNegativeProfileName;
      }};
  const std::uint32_t make = FilmSetCode("NgFe");
  const std::uint32_t sameMakeModel = FilmSetCode("Ng51");  // a model row of its own name
  const std::uint32_t other = FilmSetCode("NgFa");
  const std::uint32_t unknown = FilmSetCode("Zzzz");

  const auto found = FindDefaultNegativeProfile(false, make, source);
  REQUIRE(found);
  CHECK(*found == std::string("C:\\Product\\Profiles\\") + kDefaultNegativeProfileName);
  CHECK_FALSE(FindDefaultNegativeProfile(true, make, source));  // never for the output
  for (const std::uint32_t code : {sameMakeModel, other, unknown})
    CHECK_FALSE(FindDefaultNegativeProfile(false, code, source));

  CHECK(CompareDefaultNegativeProfiles(other, unknown, source));  // neither has one
  CHECK_FALSE(CompareDefaultNegativeProfiles(make, other, source));
  CHECK(CompareDefaultNegativeProfiles(make, make, source));

  present = false;
  CHECK_FALSE(FindDefaultNegativeProfile(false, make, source));
  // Without the file, neither code has a profile, which again counts as equal.
  CHECK(CompareDefaultNegativeProfiles(make, other, source));
  source.profilesFolder.clear();
  present = true;
  CHECK_FALSE(FindDefaultNegativeProfile(false, make, source));
}

}  // namespace vq
