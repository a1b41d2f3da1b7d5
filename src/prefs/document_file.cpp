/*
 * Writes the bytes in chunks to a side file, flushes and closes it, then moves it over the target.
 * A failure after the side file is opened removes it again. A per-thread counter can make a chosen
 * chunk fail.
 */
#include "prefs/document_file.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "prefs/document_file_platform.h"

namespace vq {
namespace {

thread_local int writesBeforeFault = -1;  // -1: no fault armed

bool WriteChunk(std::FILE* file, const unsigned char* data, std::size_t count) {
  // With 2 armed, the first two chunks pass, and the third fails and disarms the fault.
  if (writesBeforeFault == 0) {
    writesBeforeFault = -1;
    return false;
  }
  if (writesBeforeFault > 0) --writesBeforeFault;
  return std::fwrite(data, 1, count, file) == count;
}

}  // namespace

void ArmReplaceWriteFault(int writesToPass) { writesBeforeFault = std::max(writesToPass, 0); }
void DisarmReplaceWriteFault() { writesBeforeFault = -1; }

ReplaceResult ReplaceFileContents(const char* path, std::span<const unsigned char> bytes) {
  if (path == nullptr || *path == '\0') return ReplaceResult::NotCreated;
  const std::string aside = std::string(path) + kReplacementSuffix;
  std::FILE* file = std::fopen(aside.c_str(), "wb");
  if (file == nullptr) return ReplaceResult::NotCreated;

  bool written = true;
  for (std::size_t done = 0; written && done < bytes.size(); done += kReplaceWriteChunk) {
    const std::size_t count = std::min(kReplaceWriteChunk, bytes.size() - done);
    written = WriteChunk(file, bytes.data() + done, count);
  }
  // fflush must come first, since FlushFileToDisk cannot see bytes still in the C buffer.
  written = written && std::fflush(file) == 0 && detail::FlushFileToDisk(file);
  // fclose is the left operand so that the file is closed even after a failed write.
  written = (std::fclose(file) == 0) && written;
  if (!written) {
    std::remove(aside.c_str());
    return ReplaceResult::WriteFailed;
  }
  if (!detail::MoveFileOver(aside.c_str(), path)) {
    std::remove(aside.c_str());
    return ReplaceResult::NotRenamed;
  }
  return ReplaceResult::Done;
}

}  // namespace vq
