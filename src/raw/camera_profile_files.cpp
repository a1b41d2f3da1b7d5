/*
 * Reads and writes camera profiles as small text files, one camera to a file. FormatCameraProfile
 * and ParseCameraProfile are counterparts and share the header and key constants, so a change to
 * one must be matched in the other. Reading a folder skips entries that do not parse, while
 * writing builds the whole text first and hands it over for replacement in one call.
 */
#include "raw/camera_profile_files.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "core/file_replacement.h"

namespace vq {
namespace {

constexpr std::string_view kHeader = "xCameraRawRGB";
constexpr std::string_view kMakeKey = "make=";
constexpr std::string_view kModelKey = "model=";
constexpr std::string_view kForwardKey = "forward=";
constexpr std::size_t kLongestText = 63;
constexpr std::uintmax_t kLargestFile = 4096;

// Files are read in binary mode, so a line from a CRLF file still ends in '\r' here.
std::string WithoutLineEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
    line.pop_back();
  }
  return line;
}

bool StartsWith(const std::string& line, std::string_view key) {
  return line.compare(0, key.size(), key) == 0;
}

}  // namespace

// The header must come first; after it the keys may stand in any order, unknown lines are ignored
// and a repeated key replaces the earlier value. The model may be empty, the make may not.
std::optional<ChartProfile> ParseCameraProfile(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || WithoutLineEnd(line) != kHeader) {
    return std::nullopt;
  }
  ChartProfile profile{};
  bool haveForward = false;
  while (std::getline(in, line)) {
    line = WithoutLineEnd(line);
    if (StartsWith(line, kMakeKey)) {
      profile.make = line.substr(kMakeKey.size(), kLongestText);
    } else if (StartsWith(line, kModelKey)) {
      profile.model = line.substr(kModelKey.size(), kLongestText);
    } else if (StartsWith(line, kForwardKey)) {
      std::istringstream numbers(line.substr(kForwardKey.size()));
      // Starts afresh for each forward line, so the last one decides. One missing or non-finite
      // number makes it false for the rest of the line; text after the ninth number is ignored.
      haveForward = true;
      for (double& v : profile.forwardMatrix) {
        haveForward = haveForward && static_cast<bool>(numbers >> v) && std::isfinite(v);
      }
    }
  }
  if (!haveForward || profile.make.empty()) {
    return std::nullopt;
  }
  return profile;
}

std::string FormatCameraProfile(const ChartProfile& profile) {
  std::ostringstream out;
  // 17 significant digits let a double survive the trip through text unchanged.
  out.precision(17);
  out << kHeader << '\n'
      << kMakeKey << profile.make << '\n'
      << kModelKey << profile.model << '\n'
      << kForwardKey;
  for (std::size_t i = 0; i < profile.forwardMatrix.size(); ++i) {
    out << (i == 0 ? "" : " ") << profile.forwardMatrix[i];
  }
  out << '\n';
  return out.str();
}

bool ReadCameraProfiles(const std::filesystem::path& folder, std::vector<ChartProfile>* profiles) {
  profiles->clear();
  std::error_code error;
  if (!std::filesystem::exists(folder, error)) {
    return !error;
  }
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    return false;
  }
  for (const auto& entry : entries) {
    // Separate from `error`, so that one unreadable entry is skipped without failing the listing.
    std::error_code sizeError;
    if (!entry.is_regular_file(sizeError) || entry.file_size(sizeError) > kLargestFile ||
        sizeError) {
      continue;
    }
    // A file that cannot be opened gives empty text, which the parser rejects.
    std::ifstream file(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (auto profile = ParseCameraProfile(text.str())) {
      profiles->push_back(std::move(*profile));
    }
  }
  return true;
}

std::string CameraProfileFileName(const ChartProfile& profile) {
  std::string name = profile.make + " " + profile.model;
  for (char& c : name) {
    // isalnum is undefined for negative values, hence the unsigned char. "Acme" and "X-1/b" give
    // "Acme X-1_b.txt".
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != ' ' && c != '-' && c != '_') {
      c = '_';
    }
  }
  return name + ".txt";
}

bool WriteCameraProfile(const std::filesystem::path& folder, const ChartProfile& profile) {
  std::error_code error;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(folder, error);
  if (error) {
    return false;
  }
  const std::string text = FormatCameraProfile(profile);
  const std::filesystem::path target = folder / CameraProfileFileName(profile);
  return ReplaceFileContents(target.string().c_str(),
                             {reinterpret_cast<const unsigned char*>(text.data()), text.size()})
      .IsOk();
}

}  // namespace vq
