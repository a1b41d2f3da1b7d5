#pragma once
// The input profile that negatives of a film-profile set are read through by default: one
// scanner make's sets have a measured profile that, when it lies in the profiles folder,
// stands in for the scanner profile of the options while a negative is converted.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tone/film_profile_list.h"

namespace vq {

inline constexpr char kDefaultNegativeProfileName[] = "NKLS4000LS40_N_14.icm";
inline constexpr std::int32_t kDefaultNegativeProfileMakeNameId = 2003;

struct DefaultNegativeProfileSource {
  const FilmProfileList* list = nullptr;
  std::string profilesFolder;  // ends in a separator; empty when it cannot be had
  std::function<bool(const std::string&)> exists;
};

// The profile's path for the set `filmCode`; none for the output, for a set the list does
// not know or of another make, without the folder, and when the file is not there.
[[nodiscard]] std::optional<std::string> FindDefaultNegativeProfile(
    bool forOutput, std::uint32_t filmCode, const DefaultNegativeProfileSource& source);

// Whether two sets read negatives through the same default profile (both none counts as
// the same); paths compare without regard to case.
[[nodiscard]] bool CompareDefaultNegativeProfiles(std::uint32_t first, std::uint32_t second,
                                                  const DefaultNegativeProfileSource& source);

}  // namespace vq
