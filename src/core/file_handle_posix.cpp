// POSIX files for the native build. flock stands in for the Windows no-sharing open: a
// second open description of a locked file cannot take the lock and fails.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_handle.h"
#include "core/file_handle_platform.h"

namespace vq::platform {
namespace {

// Undoes the 1 that OpenFile adds. Descriptor 0 is valid but zero bits mean no file, so descriptor
// 0 is kept as 1.
int Descriptor(FileHandle file) { return static_cast<int>(file.Bits()) - 1; }

}  // namespace

FileHandle OpenFile(const char* path, OpenDisposition disposition) {
  int flags = O_RDWR | O_CLOEXEC;
  if (disposition == OpenDisposition::OpenOrCreate) flags |= O_CREAT;
  const int fd = ::open(path, flags, 0666);
  if (fd < 0) return {};
  // LOCK_NB makes a file that is already locked fail at once instead of waiting. The lock is
  // advisory and belongs to the open description, so closing the descriptor gives it up.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return {};
  }
  return FileHandle::FromBits(static_cast<std::uintptr_t>(fd) + 1);
}

void CloseFile(FileHandle file) noexcept { ::close(Descriptor(file)); }

bool ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count) {
  auto* bytes = static_cast<char*>(buffer);
  while (count > 0) {
    // pread takes its position as an argument and leaves the descriptor's own offset alone. It may
    // return fewer bytes than asked for, hence the loop.
    const ssize_t got = ::pread(Descriptor(file), bytes, count, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means end of file. Reading 60 bytes at offset 80 of a 100-byte file gets 20, then 0,
    // and fails with those 20 already in the buffer.
    if (got <= 0) return false;
    bytes += got;
    offset += static_cast<std::uint64_t>(got);
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAt(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t put = ::pwrite(Descriptor(file), bytes, count, static_cast<off_t>(offset));
    // An interrupted call has written nothing, so the same piece is tried again.
    if (put < 0 && errno == EINTR) continue;
    // Pieces written in earlier rounds stay in the file when a later one fails.
    if (put <= 0) return false;
    bytes += put;
    offset += static_cast<std::uint64_t>(put);
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

bool GetLength(FileHandle file, std::uint64_t* length) {
  struct stat info {};
  if (::fstat(Descriptor(file), &info) != 0) return false;
  *length = static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool SetLength(FileHandle file, std::uint64_t length) {
  return ::ftruncate(Descriptor(file), static_cast<off_t>(length)) == 0;
}

// The native build has no application data folders.
bool ProductDataFolder(char* /*buffer*/) { return false; }

}  // namespace vq::platform
