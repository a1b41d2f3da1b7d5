#pragma once
// Whether a file is there, and what tells one version of it from the next: its last write time and
// its size. Times are file times: 100-nanosecond ticks since 1601.
#include <cstdint>
#include <optional>
#include <string>

namespace vq {

struct FileStamp {
  std::uint64_t lastWriteTime = 0;
  std::uint64_t size = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// None when the file's attributes cannot be read.
[[nodiscard]] std::optional<FileStamp> ReadFileStamp(const std::string& path);
// The local time now as a file time.
[[nodiscard]] std::uint64_t LocalFileTimeNow();

}  // namespace vq
