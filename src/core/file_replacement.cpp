/*
 * Writes the new bytes to a free name beside the target and then moves that file over it, so the
 * target is not touched until the complete contents are flushed and closed. Each chunk write, the
 * flush and the move first ask WriteFaultStrikesNow, and a strike counts as that step failing.
 * Once the side file exists, a failed step ends in its removal.
 */
#include "core/file_replacement.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/file_flush.h"
#include "core/write_fault.h"
#include "core/file_replacement_platform.h"

namespace vq {
namespace {

bool WriteChunk(std::FILE* file, const unsigned char* data, std::size_t count) {
  return !WriteFaultStrikesNow() && std::fwrite(data, 1, count, file) == count;
}

bool FlushToDisk(std::FILE* file) { return !WriteFaultStrikesNow() && FlushFileToDisk(file); }

bool MoveOver(const char* from, const char* to) {
  return !WriteFaultStrikesNow() && detail::MoveFileOver(from, to);
}

bool Exists(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// The file beside the target that is written first: the suffix, numbered when a file of
// that name is there already, which is never written over.
std::string AsideName(const char* path) {
  std::string aside = std::string(path) + kReplacementSuffix;
  for (int n = 1; Exists(aside); ++n)
    aside = std::string(path) + kReplacementSuffix + std::to_string(n);
  return aside;
}

}  // namespace

// The braces pick the list overload, because a braced argument prefers an initializer_list
// parameter; passing `bytes` bare would call this function again.
Status ReplaceFileContents(const char* path, std::span<const unsigned char> bytes) {
  return ReplaceFileContents(path, {bytes});
}

Status ReplaceFileContents(const char* path,
                           std::initializer_list<std::span<const unsigned char>> pieces) {
  if (path == nullptr || *path == '\0') return Status(StatusCode::AccessDenied);
  const std::string aside = AsideName(path);
  std::FILE* file = std::fopen(aside.c_str(), "wb");
  if (file == nullptr) return Status(StatusCode::AccessDenied);

  bool written = true;
  for (const std::span<const unsigned char> bytes : pieces) {
    for (std::size_t done = 0; written && done < bytes.size(); done += kReplaceWriteChunk) {
      // A 10000-byte piece goes out as 4096, 4096 and 1808 bytes; an empty piece writes nothing.
      const std::size_t count = std::min(kReplaceWriteChunk, bytes.size() - done);
      written = WriteChunk(file, bytes.data() + done, count);
    }
  }
  written = written && FlushToDisk(file);
  // fclose stands first so that it runs after a failed write too. It can report a late write error
  // of its own, and the file has to be closed before it is removed or moved.
  written = (std::fclose(file) == 0) && written;
  if (!written) {
    std::remove(aside.c_str());
    return Status(StatusCode::WriteFailed);
  }
  if (!MoveOver(aside.c_str(), path)) {
    std::remove(aside.c_str());
    return Status(StatusCode::WriteFailed);
  }
  return Status::Ok();
}

}  // namespace vq
