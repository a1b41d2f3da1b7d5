/*
 * Checks the arguments of each file operation and hands it on to the platform layer, so that layer
 * gets no null handle, empty path or zero-byte transfer from here. Writes and length changes also
 * ask WriteFaultStrikesNow first and report failure, leaving the file untouched, when it answers
 * true.
 */
#include "core/file_handle.h"

#include <cstring>
#include <string>

#include "core/file_handle_platform.h"
#include "core/write_fault.h"

namespace vq {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

FileHandle OpenOrCreateFile(const char* path) {
  if (path == nullptr || *path == '\0') return {};
  return platform::OpenFile(path, platform::OpenDisposition::OpenOrCreate);
}

FileHandle OpenExistingFile(const char* path) {
  if (path == nullptr || *path == '\0') return {};
  return platform::OpenFile(path, platform::OpenDisposition::OpenExisting);
}

FileHandle OpenFileInFolder(const char* name, const char* folder) {
  if (name == nullptr || *name == '\0') return {};
  // Declared outside the branch because folder may point into it until the path is built.
  char productFolder[256] = {};
  if (folder == nullptr || *folder == '\0') {
    if (!platform::ProductDataFolder(productFolder)) return {};
    folder = productFolder;
  }
  std::string path = folder;
  // Keeps everything up to and including the last separator: "C:\data\old.bin" with the name
  // "new.bin" becomes "C:\data\new.bin", but "C:\data" becomes "C:\new.bin". A folder without a
  // separator leaves just the name.
  std::size_t keep = path.size();
  while (keep > 0 && !IsSeparator(path[keep - 1])) --keep;
  path.resize(keep);
  path += name;
  return OpenOrCreateFile(path.c_str());
}

void CloseFileHandle(FileHandle file) noexcept {
  if (!file.IsNull()) platform::CloseFile(file);
}

bool ReadFileAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count) {
  if (file.IsNull() || (buffer == nullptr && count > 0)) return false;
  return count == 0 || platform::ReadAt(file, offset, buffer, count);
}

bool WriteFileAt(FileHandle file, std::uint64_t offset, const void* buffer, std::size_t count) {
  if (file.IsNull() || (buffer == nullptr && count > 0)) return false;
  // An empty write succeeds before the fault check, so it is not counted as a chance to fail.
  if (count == 0) return true;
  if (WriteFaultStrikesNow()) return false;
  return platform::WriteAt(file, offset, buffer, count);
}

bool GetFileLength(FileHandle file, std::uint64_t* length) {
  if (file.IsNull() || length == nullptr) return false;
  return platform::GetLength(file, length);
}

bool SetFileLength(FileHandle file, std::uint64_t length) {
  if (file.IsNull()) return false;
  if (WriteFaultStrikesNow()) return false;
  return platform::SetLength(file, length);
}

}  // namespace vq
