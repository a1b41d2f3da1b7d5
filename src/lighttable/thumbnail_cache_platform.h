#pragma once
// What the thumbnail cache asks of the file system.
#include <cstdint>
#include <string>

namespace vq {

// A file's size and its last-write time as a UTC calendar time.
struct FileCalendarStamp {
  std::uint64_t size = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
[[nodiscard]] bool ReadFileCalendarStamp(const std::string& path, FileCalendarStamp& stamp);

// True when the path's drive root reports the removable-drive type.
[[nodiscard]] bool OnRemovableDrive(const std::string& path);

// Opens the cache file for reading and writing without sharing (creating it, hidden, when
// asked) and closes it again; false when it cannot be had.
[[nodiscard]] bool TouchCacheFile(const std::string& path, bool create);

void DeleteFileAt(const std::string& path);

// The name the database library opens the file by (its own encoding).
[[nodiscard]] std::string DatabaseFileName(const std::string& path);

}  // namespace vq
