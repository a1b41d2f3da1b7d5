/*
 * Reads file stamps and the local time through POSIX calls and turns both into file times.
 */
#include <sys/stat.h>

#include <ctime>

#include "jobs/file_stamp.h"

namespace vq {

namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
constexpr std::uint64_t kSecondsFrom1601To1970 = 11'644'473'600;

// Shifts the epoch, then counts in 100 ns ticks: 1 s and 250 ns after 1970 give
// 116,444,736,010,000,002.
std::uint64_t FileTimeOf(std::int64_t seconds, std::int64_t nanoseconds) {
  return (static_cast<std::uint64_t>(seconds) + kSecondsFrom1601To1970) * kTicksPerSecond +
         static_cast<std::uint64_t>(nanoseconds) / 100;
}

}  // namespace

std::optional<FileStamp> ReadFileStamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return FileStamp{FileTimeOf(status.st_mtim.tv_sec, status.st_mtim.tv_nsec),
                   static_cast<std::uint64_t>(status.st_size)};
}

std::uint64_t LocalFileTimeNow() {
  std::timespec now{};
  (void)std::timespec_get(&now, TIME_UTC);
  std::tm local{};
  (void)::localtime_r(&now.tv_sec, &local);
  // tm_gmtoff is seconds east of UTC, so adding it yields local time.
  return FileTimeOf(now.tv_sec + local.tm_gmtoff, now.tv_nsec);
}

}  // namespace vq
