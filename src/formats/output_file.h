#pragma once
// An output file that is written beside its target and renamed over it only when complete:
// a failed or cancelled write leaves no partial file and keeps an existing file of that name.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace vq {

class OutputFile {
 public:
  // Opens a new aside file next to `target`; Ok() tells whether that worked.
  explicit OutputFile(std::filesystem::path target);
  ~OutputFile();  // removes the aside file unless Commit() succeeded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  [[nodiscard]] bool Ok() const { return file_ != nullptr && !failed_; }
  [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
  [[nodiscard]] bool Seek(std::uint64_t offset);
  [[nodiscard]] std::uint64_t Tell() const;
  [[nodiscard]] std::uint64_t Size();
  // Reads back what was written (a TIFF encoder rereads its directories).
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t> bytes);
  // Flushes, closes and renames the aside file over the target; false on any error.
  [[nodiscard]] bool Commit();
  [[nodiscard]] const std::filesystem::path& AsidePath() const { return aside_; }
  [[nodiscard]] const std::filesystem::path& Target() const { return target_; }

 private:
  void Discard();
  std::filesystem::path target_;
  std::filesystem::path aside_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  bool committed_ = false;
  static constexpr std::size_t kBufferBytes = 1u << 20;
  static constexpr std::size_t kWriteBehindBytes = 8u << 20;
  std::size_t unstarted_ = 0;  // bytes written since the disk was last asked to start
};

// Opens a file for binary reading or writing whatever the characters of its name.
[[nodiscard]] std::FILE* OpenBinaryFile(const std::filesystem::path& path, bool write);

// Replaces `target` by `aside` (both in one folder); false, with both left as they were, on failure.
[[nodiscard]] bool ReplaceFile(const std::filesystem::path& aside, const std::filesystem::path& target);

}  // namespace vq
