/*
 * Finds the row of a film set by its code text, accepts it when its name id is the one expected
 * make, and builds the path from the folder and the fixed file name. The comparison runs that
 * lookup for both sets and then weighs only the two results.
 */
#include "tone/default_negative_profile.h"

#include <algorithm>
#include <cctype>

#include "tone/film_profile_sets.h"

namespace vq {

std::optional<std::string> FindDefaultNegativeProfile(bool forOutput, std::uint32_t filmCode,
                                                      const DefaultNegativeProfileSource& source) {
  if (forOutput || source.list == nullptr || source.profilesFolder.empty()) return std::nullopt;
  const int row = source.list->FindRowByCode(FilmSetText(filmCode));
  std::int32_t nameId = 0;
  if (row < 0 || !source.list->RowNameId(row, &nameId) ||
      nameId != kDefaultNegativeProfileMakeNameId) {
    return std::nullopt;
  }
  std::string path = source.profilesFolder + kDefaultNegativeProfileName;
  if (!source.exists || !source.exists(path)) return std::nullopt;
  return path;
}

bool CompareDefaultNegativeProfiles(std::uint32_t first, std::uint32_t second,
                                    const DefaultNegativeProfileSource& source) {
  const std::optional<std::string> a = FindDefaultNegativeProfile(false, first, source);
  const std::optional<std::string> b = FindDefaultNegativeProfile(false, second, source);
  // With one path missing the sets differ, with both missing they agree; past this line both hold
  // a path.
  if (!a || !b) return !a && !b;
  return std::equal(a->begin(), a->end(), b->begin(), b->end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace vq
