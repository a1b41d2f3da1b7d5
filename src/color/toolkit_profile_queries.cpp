/*
 * Fills a ProfileQueries with callbacks that answer from the profile file or the colour folder at
 * the time of the call. Both file callbacks go through OpenProfile and read the whole file each
 * time, so nothing is cached between them.
 */
#include "color/toolkit_profile_queries.h"

#include <cstring>
#include <vector>

#include "color/colour_service.h"
#include "color/icc_profile_data.h"
#include "color/profile_file.h"

namespace vq {
namespace {

constexpr std::uint32_t kDescriptionTag = 0x64657363;  // 'desc'
constexpr std::size_t kDescriptionTextOffset = 12;

std::optional<IccProfileData> OpenProfile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return std::nullopt;
  return IccProfileData::Parse(bytes);
}

std::optional<std::string> DescriptionText(const IccProfileData& profile) {
  const IccTag* tag = profile.FindTag(kDescriptionTag);
  // The text follows a 4-byte type, 4 reserved bytes and a 4-byte length. The strnlen below stops
  // at the tag's end if no terminator comes first.
  if (!tag || tag->data.size() <= kDescriptionTextOffset) return std::nullopt;
  const char* text = reinterpret_cast<const char*>(tag->data.data() + kDescriptionTextOffset);
  return std::string(text, strnlen(text, tag->data.size() - kDescriptionTextOffset));
}

}  // namespace

ProfileQueries ColourEngineProfileQueries(bool colourManagementAvailable) {
  ProfileQueries queries;
  queries.colourManagementAvailable = colourManagementAvailable;
  queries.colourSpaceOf = [](const std::string& path) -> std::optional<std::uint32_t> {
    const auto profile = OpenProfile(path);
    if (!profile) return std::nullopt;
    return profile->header().colorSpace;
  };
  queries.open = [](const std::string& path, std::optional<std::string>* description) {
    const auto profile = OpenProfile(path);
    // On failure the caller's description is left as it was; a profile without description text
    // still returns true, with an empty optional.
    if (!profile) return false;
    *description = DescriptionText(*profile);
    return true;
  };
  queries.colourDirectory = [] {
    std::string folder;
    if (!CallGetColorDirectory(folder) || folder.empty()) return std::string{};
    if (folder.back() != '\\' && folder.back() != '/') folder += '\\';
    return folder;
  };
  return queries;
}

}  // namespace vq
