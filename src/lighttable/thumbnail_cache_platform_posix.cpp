/*
 * Meets the cache's file system needs with plain POSIX calls; the functions share no state and may
 * be called in any order. Drive type and name encoding need no work here.
 */
#include <sys/stat.h>

#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "lighttable/thumbnail_cache_platform.h"

namespace vq {

bool ReadFileCalendarStamp(const std::string& path, FileCalendarStamp& stamp) {
  struct stat info {};
  std::tm utc{};
  // Both calls fill locals, so stamp is left untouched on failure.
  if (stat(path.c_str(), &info) != 0 || gmtime_r(&info.st_mtime, &utc) == nullptr) return false;
  stamp.size = static_cast<std::uint64_t>(info.st_size);
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become January 2024.
  stamp.year = utc.tm_year + 1900;
  stamp.month = utc.tm_mon + 1;
  stamp.day = utc.tm_mday;
  stamp.hour = utc.tm_hour;
  stamp.minute = utc.tm_min;
  stamp.second = utc.tm_sec;
  return true;
}

bool OnRemovableDrive(const std::string&) { return false; }

bool TouchCacheFile(const std::string& path, bool create) {
  // Without O_EXCL or O_TRUNC an existing file opens with its content kept; the mode matters only
  // when the file is created.
  const int file = open(path.c_str(), O_RDWR | (create ? O_CREAT : 0), 0644);
  if (file < 0) return false;
  close(file);
  return true;
}

void DeleteFileAt(const std::string& path) { unlink(path.c_str()); }

std::string DatabaseFileName(const std::string& path) { return path; }

}  // namespace vq
