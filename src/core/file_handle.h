#pragma once
// Raw files opened for reading and writing with no sharing: while one handle is open, a
// second open of the same file, by this process or another, fails. FileHandle is a plain
// value so that records copied bytewise can keep it; UniqueFileHandle owns one.
#include <cstddef>
#include <cstdint>
#include <utility>

#include "core/unique_handle.h"

namespace vq {

class FileHandle {
 public:
  constexpr FileHandle() noexcept = default;
  // The platform layer's encoding of an open file; 0 is reserved for "no file".
  [[nodiscard]] static constexpr FileHandle FromBits(std::uintptr_t bits) noexcept {
    FileHandle file;
    file.bits_ = bits;
    return file;
  }
  [[nodiscard]] constexpr std::uintptr_t Bits() const noexcept { return bits_; }
  [[nodiscard]] constexpr bool IsNull() const noexcept { return bits_ == 0; }
  constexpr explicit operator bool() const noexcept { return bits_ != 0; }
  friend constexpr bool operator==(FileHandle, FileHandle) noexcept = default;

 private:
  std::uintptr_t bits_ = 0;
};

// Opens `path`, creating an empty file when it is missing; null on failure.
[[nodiscard]] FileHandle OpenOrCreateFile(const char* path);
// Opens `path` only when it exists; null on failure.
[[nodiscard]] FileHandle OpenExistingFile(const char* path);
// Opens or creates `name` inside `folder`: the name replaces the file-name part of the
// folder path (the text after its last separator). An empty or null folder means the
// product data folder of the per-user application data; null when that is not available.
[[nodiscard]] FileHandle OpenFileInFolder(const char* name, const char* folder);
// Closes the file; a null handle is ignored.
void CloseFileHandle(FileHandle file) noexcept;

// Positioned transfers: true only when all `count` bytes moved. A read past the end fails.
[[nodiscard]] bool ReadFileAt(FileHandle file, std::uint64_t offset, void* buffer,
                              std::size_t count);
[[nodiscard]] bool WriteFileAt(FileHandle file, std::uint64_t offset, const void* buffer,
                               std::size_t count);
[[nodiscard]] bool GetFileLength(FileHandle file, std::uint64_t* length);
// Cuts or extends (with zero bytes) the file to `length` bytes.
[[nodiscard]] bool SetFileLength(FileHandle file, std::uint64_t length);

struct FileHandleTraits {
  using Handle = FileHandle;
  static constexpr Handle Invalid() noexcept { return {}; }
  static void Close(Handle file) noexcept { CloseFileHandle(file); }
};
// Move-only owner for local code; closes on destruction.
using UniqueFileHandle = UniqueHandle<FileHandleTraits>;

}  // namespace vq
