#include "ui/profile_queries.h"

#include <vector>

#include "ui/output_colour_mode.h"

namespace vq {
namespace {

bool HasFolder(const std::string& path) { return path.find_first_of("\\/:") != std::string::npos; }

std::string NameWithExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsOutputTableFile(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::string extension = dot == std::string::npos ? path : path.substr(dot + 1);
  return extension == "ast";
}

}  // namespace

bool OutputProfileIsRgb(OutputColourMode outputModel, const std::string& printerProfile,
                        const ProfileQueries& queries) {
  // Lab output is not ink: only the modes that separate into CMYK give false.
  switch (outputModel) {
    case OutputColourMode::Rgb:
    case OutputColourMode::Lab:
      return true;
    case OutputColourMode::ColourMatching: {
      if (!queries.colourSpaceOf) return false;
      const auto space = queries.colourSpaceOf(printerProfile);
      return space && *space == kRgbColourSpace;
    }
    case OutputColourMode::Separation:
    case OutputColourMode::TableCmyk:
      return false;
  }
  return false;
}

bool DescribeProfile(const std::string& path, const std::string& cmykFolder,
                     const ProfileQueries& queries, std::string* description,
                     std::string* fileName) {
  if (IsOutputTableFile(path)) {
    *description = path;
    fileName->clear();
    return true;
  }
  if (!queries.colourManagementAvailable || !queries.open) return false;
  std::vector<std::string> candidates;
  if (HasFolder(path)) {
    candidates.push_back(path);
  } else {
    candidates.push_back(cmykFolder + path);
    if (queries.colourDirectory) candidates.push_back(queries.colourDirectory() + path);
  }
  for (const std::string& candidate : candidates) {
    std::optional<std::string> text;
    if (!queries.open(candidate, &text)) continue;
    *fileName = NameWithExtension(candidate);
    if (text && !text->empty()) {
      *description = *text;
    } else {
      const std::size_t dot = candidate.find_last_of('.');
      *description = dot == std::string::npos ? candidate : candidate.substr(0, dot);
    }
    return true;
  }
  return false;
}

}  // namespace vq
