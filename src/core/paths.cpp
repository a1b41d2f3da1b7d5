#include "core/paths.h"

#include <algorithm>
#include <cstdio>

namespace vq {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The highest numbered suffix tried; a name numbered above this many is taken as plain.
constexpr int kLastSuffix = 499;
constexpr int kLastContinuedSuffix = 497;

}  // namespace

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  if (path.size() >= 2 && path[1] == ':') {
    parts.drive = std::string(path.substr(0, 2));
    path.remove_prefix(2);
  }
  const auto lastSeparator = path.find_last_of("\\/");
  if (lastSeparator != std::string_view::npos) {
    parts.folder = std::string(path.substr(0, lastSeparator + 1));
    path.remove_prefix(lastSeparator + 1);
  }
  const auto point = path.rfind('.');
  if (point != std::string_view::npos) {
    parts.extension = std::string(path.substr(point));
    path = path.substr(0, point);
  }
  parts.name = std::string(path);
  return parts;
}

std::string JoinPath(const PathParts& parts) {
  std::string path = parts.drive;
  if (!parts.folder.empty()) {
    path += parts.folder;
    if (!IsSeparator(path.back())) path += '\\';
  }
  path += parts.name;
  if (!parts.extension.empty() && parts.extension.front() != '.') path += '.';
  path += parts.extension;
  return path;
}

void SetPathName(std::string& path, std::string_view name, std::string_view extension) {
  const PathParts parts = SplitPath(path);
  path = parts.drive + parts.folder;
  path += name;  // a name that holds folders extends the folder part
  if (!extension.empty() && extension.front() != '.') path += '.';
  path += extension;
}

void GetFileNamePart(std::string_view path, std::string& name, std::string* extension) {
  const PathParts parts = SplitPath(path);
  name = parts.name;
  if (extension != nullptr) {
    *extension = parts.extension;
  } else if (!parts.extension.empty()) {
    if (parts.extension.front() != '.') name += '.';
    name += parts.extension;
  }
}

void GetFolderPart(std::string& path) {
  const PathParts parts = SplitPath(path);
  path = parts.folder.empty() ? std::string() : parts.drive + parts.folder;
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
}

bool HasExtension(std::string_view path, std::string_view extension) {
  std::string own = SplitPath(path).extension;
  if (!own.empty()) own.erase(0, 1);
  if (own.size() != extension.size()) return false;
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (UpperAscii(own[i]) != UpperAscii(extension[i])) return false;
  }
  return true;
}

bool EndsInBackslash(std::string_view path) { return !path.empty() && path.back() == '\\'; }

void AddTrailingBackslash(std::string& path) {
  if (!path.empty() && !EndsInBackslash(path)) path += '\\';
}

void AppendPaddedNumber(std::string& text, std::int32_t value, int digits, int maxLength) {
  maxLength = std::clamp(maxLength, 0, 255);
  digits = std::clamp(digits, 0, maxLength);
  const auto room = static_cast<std::size_t>(maxLength - digits);
  if (text.size() > room) text.resize(room);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(value));
  std::string number = buffer;
  const auto width = static_cast<std::size_t>(digits);
  if (number.size() > width) number.assign(width, 'x');
  text.append(width - number.size(), '0');
  text += number;
}

void AppendFilterPair(std::string& filter, std::string_view a, std::string_view b) {
  filter.append(a);
  filter.push_back('\0');
  filter.append(b);
  filter.push_back('\0');
}

std::vector<std::string> FolderPrefixesToCreate(std::string_view path) {
  std::vector<std::string> folders;
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') {
    start = 2;
    if (start < path.size() && IsSeparator(path[start])) ++start;
  } else if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // \\server\share\ is the root of a UNC path; it cannot be created.
    const auto serverEnd = path.find_first_of("\\/", 2);
    if (serverEnd == std::string_view::npos || serverEnd == 2) return folders;
    const auto shareEnd = path.find_first_of("\\/", serverEnd + 1);
    if (shareEnd == std::string_view::npos) return folders;
    start = shareEnd + 1;
  } else {
    return folders;
  }
  for (std::size_t i = start; i < path.size(); ++i) {
    if (IsSeparator(path[i]) && i > start && !IsSeparator(path[i - 1])) {
      folders.emplace_back(path.substr(0, i + 1));
    }
  }
  if (path.size() > start && !IsSeparator(path.back())) folders.emplace_back(path);
  return folders;
}

bool MakeUniqueFileName(std::string& path, const PathExistsTest& exists) {
  const PathParts parts = SplitPath(path);
  const std::string prefix = parts.drive + parts.folder;
  std::string base = parts.name;
  int start = 1;
  const auto underscore = parts.name.rfind('_');
  if (underscore != std::string::npos) {
    const std::string_view suffix = std::string_view(parts.name).substr(underscore + 1);
    if (AllDigits(suffix) && suffix.front() != '0' && suffix.size() <= 3) {
      const int number = std::stoi(std::string(suffix));
      if (number >= 1 && number <= kLastContinuedSuffix) {
        base = parts.name.substr(0, underscore);
        start = number + 1;
      }
    }
  }
  auto tryNumbers = [&](const std::string& stem, int first) {
    for (int k = first; k <= kLastSuffix; ++k) {
      std::string candidate = prefix + stem + "_" + std::to_string(k) + parts.extension;
      if (!exists(candidate)) {
        path = std::move(candidate);
        return true;
      }
    }
    return false;
  };
  return tryNumbers(base, start) || tryNumbers(parts.name, 1);
}

bool RawImageBufferSize(std::int32_t width, std::int32_t height, std::uint32_t& size) {
  constexpr std::uint64_t kBytesPerPixel = 3 * 2;
  constexpr std::uint64_t kHeaderBytes = 28;
  if (width < 0 || height < 0) return false;
  const std::uint64_t bytes =
      std::uint64_t(width) * std::uint64_t(height) * kBytesPerPixel + kHeaderBytes;
  if (bytes > UINT32_MAX) return false;
  size = static_cast<std::uint32_t>(bytes);
  return true;
}

std::string FormatFileIdentity(std::uint32_t sizeLow, std::uint32_t writeTimeLow,
                               std::string_view fileName) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "%x%x_", static_cast<unsigned>(sizeLow),
                static_cast<unsigned>(writeTimeLow));
  return buffer + std::string(fileName);
}

bool IsBareFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace vq
