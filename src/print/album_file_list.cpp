/*
 * Numbers album paths from 1 in the order given and then sorts the entries by file name, so a
 * number still points to the original position after sorting, while the lookup compares whole
 * paths.
 */
#include "print/album_file_list.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vq {
namespace {

std::string_view FileName(const std::string& path) {
  const auto slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? std::string_view(path)
                                    : std::string_view(path).substr(slash + 1);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = std::tolower(static_cast<unsigned char>(a[i]));
    // The cast matters because tolower is undefined for negative values, which bytes above 127
    // become where char is signed.
    const int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int CompareFileNames(const std::string& a, const std::string& b) {
  return CompareNoCase(FileName(a), FileName(b));
}

std::vector<AlbumFileEntry> SortedAlbumFiles(const std::vector<std::string>& paths) {
  std::vector<AlbumFileEntry> entries;
  entries.reserve(paths.size());
  // Numbers are 16-bit, so index 32766 takes the last one, 32767, and later paths are left out.
  for (std::size_t i = 0; i < paths.size() && i < 32767; ++i) {
    entries.push_back({static_cast<std::int16_t>(i + 1), paths[i]});
  }
  // Stable, so equal file names from different folders stay in the light table's order.
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return CompareFileNames(a.path, b.path) < 0;
  });
  return entries;
}

std::int16_t FindAlbumFile(const std::vector<AlbumFileEntry>& entries, const std::string& path) {
  for (const AlbumFileEntry& e : entries) {
    if (CompareNoCase(e.path, path) == 0) return e.number;
  }
  return 0;
}

}  // namespace vq
