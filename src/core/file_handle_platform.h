#pragma once
// The platform half of file_handle.h; file_handle.cpp adds the checks and the test seam.
#include <cstddef>
#include <cstdint>

namespace vq {
class FileHandle;
}  // namespace vq

namespace vq::platform {

enum class OpenDisposition : std::uint8_t { OpenOrCreate, OpenExisting };

[[nodiscard]] FileHandle OpenFile(const char* path, OpenDisposition disposition);
void CloseFile(FileHandle file) noexcept;
[[nodiscard]] bool ReadAt(FileHandle file, std::uint64_t offset, void* buffer, std::size_t count);
[[nodiscard]] bool WriteAt(FileHandle file, std::uint64_t offset, const void* buffer,
                           std::size_t count);
[[nodiscard]] bool GetLength(FileHandle file, std::uint64_t* length);
[[nodiscard]] bool SetLength(FileHandle file, std::uint64_t length);
// The product data folder with a trailing separator, into `buffer` of 256 characters;
// false when there is none.
[[nodiscard]] bool ProductDataFolder(char* buffer);

}  // namespace vq::platform
