/*
 * Reads file stamps and the local time through Win32 calls, which already deliver file times.
 */
#include <windows.h>

#include "jobs/file_stamp.h"

namespace vq {

namespace {

// Joins the two halves: high 1 and low 5 give 4294967301.
std::uint64_t Ticks(const FILETIME& time) {
  return std::uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

}  // namespace

std::optional<FileStamp> ReadFileStamp(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == 0 ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  return FileStamp{Ticks(data.ftLastWriteTime),
                   std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow};
}

std::uint64_t LocalFileTimeNow() {
  FILETIME utc{};
  FILETIME local{};
  GetSystemTimeAsFileTime(&utc);
  // When the conversion fails, UTC stands in for local time.
  if (FileTimeToLocalFileTime(&utc, &local) == 0) return Ticks(utc);
  return Ticks(local);
}

}  // namespace vq
