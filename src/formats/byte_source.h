#pragma once
// Random-access bytes of an image: a file of its own handle or a caller's memory block.
// Each reader owns its source, so readers on one file run on several threads at once.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <vector>

namespace vq {

class ByteSource {
 public:
  // Null when the file cannot be opened.
  [[nodiscard]] static std::unique_ptr<ByteSource> OpenFile(const std::filesystem::path& path);
  // The bytes must outlive the source.
  [[nodiscard]] static std::unique_ptr<ByteSource> FromMemory(std::span<const std::uint8_t> bytes);

  [[nodiscard]] std::uint64_t Size() const { return size_; }
  // Copies up to dest.size() bytes from offset; returns the count copied (short at the end).
  [[nodiscard]] std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> dest);
  // Exactly count bytes from offset, or false.
  [[nodiscard]] bool ReadExact(std::uint64_t offset, std::span<std::uint8_t> dest) {
    return ReadAt(offset, dest) == dest.size();
  }
  // A copy of [offset, offset + count), empty when the range does not lie in the source.
  [[nodiscard]] std::vector<std::uint8_t> ReadBlock(std::uint64_t offset, std::uint64_t count);

  // The whole memory block, or empty for a file source.
  [[nodiscard]] std::span<const std::uint8_t> Memory() const { return memory_; }

 private:
  ByteSource() = default;
  std::ifstream file_;
  std::span<const std::uint8_t> memory_;
  bool isFile_ = false;
  std::uint64_t size_ = 0;
};

}  // namespace vq
