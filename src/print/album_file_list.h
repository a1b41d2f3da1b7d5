#pragma once
// The files of one light-table album as the print layout's album source lists them:
// numbered in the order the light table hands them over, shown sorted by file name
// without regard to case.
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

struct AlbumFileEntry {
  std::int16_t number = 0;  // from 1, in the light table's order
  std::string path;
};

// Orders two paths by their file names, ignoring case; <0, 0 or >0.
[[nodiscard]] int CompareFileNames(const std::string& a, const std::string& b);

// The entries for `paths` in the light table's order, sorted for showing.
[[nodiscard]] std::vector<AlbumFileEntry> SortedAlbumFiles(const std::vector<std::string>& paths);

// The number of the entry whose path equals `path`, ignoring case; 0 when none does.
[[nodiscard]] std::int16_t FindAlbumFile(const std::vector<AlbumFileEntry>& entries,
                                         const std::string& path);

}  // namespace vq
