#pragma once
// An output file that is written beside its target and renamed over it only when complete:
// a failed or cancelled write leaves no partial file and keeps an existing file of that name.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace vq {

// Whether a written file must survive a crash: a kept file goes to the disk before it is
// renamed; a scratch file (a temporary image that is deleted once read) is left to the
// system's cache, which saves the disk writing it and waiting for it.
enum class OutputDurability { Kept, Scratch };

class OutputFile {
 public:
  // Opens a new aside file next to `target`; Ok() tells whether that worked.
  explicit OutputFile(std::filesystem::path target,
                      OutputDurability durability = OutputDurability::Kept);
  ~OutputFile();  // removes the aside file unless Commit() succeeded
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  [[nodiscard]] bool Ok() const { return file_ != nullptr && !failed_; }
  // Bytes written in order are gathered and handed to the system by a thread of the file's
  // own, so that the encoder goes on while they are written; a failure there shows at the
  // next call.
  [[nodiscard]] bool Write(std::span<const std::uint8_t> bytes);
  [[nodiscard]] bool Seek(std::uint64_t offset);
  [[nodiscard]] std::uint64_t Tell() const { return position_; }
  [[nodiscard]] std::uint64_t Size();
  // Reads back what was written (a TIFF encoder rereads its directories).
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t> bytes);
  // Flushes, closes and renames the aside file over the target; false on any error.
  [[nodiscard]] bool Commit();
  [[nodiscard]] const std::filesystem::path& Target() const { return target_; }

 private:
  void Discard();
  // Hands the gathered bytes to the writing thread (or writes them itself without one).
  void HandOver();
  // Waits until every byte handed over is written: the file's own position is then the end
  // of what was written in order.
  void Drain();
  void WriteBehind() noexcept;
  void WritePending();
  void StopWriter();
  [[nodiscard]] bool SeekSystemFile(std::uint64_t offset);

  std::filesystem::path target_;
  std::filesystem::path aside_;
  std::FILE* file_ = nullptr;
  OutputDurability durability_;
  std::atomic<bool> failed_{false};
  bool committed_ = false;
  std::uint64_t position_ = 0;      // where the next byte goes, as the encoder sees it
  std::uint64_t size_ = 0;          // the end of what was written
  std::uint64_t filePosition_ = 0;  // where the system's file stands once drained
  static constexpr std::size_t kGatherBytes = 1u << 20;
  static constexpr std::size_t kWriteBehindBytes = 8u << 20;
  std::vector<std::uint8_t> gathered_;  // bytes for position_ - gathered_.size() on
  std::vector<std::uint8_t> pending_;   // handed over, being written
  std::size_t unstarted_ = 0;           // bytes written since the disk was last asked to start
  std::thread writer_;
  bool writerTried_ = false;
  bool stopping_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Opens a file for binary reading or writing whatever the characters of its name.
[[nodiscard]] std::FILE* OpenBinaryFile(const std::filesystem::path& path, bool write);

// Replaces `target` by `aside` (both in one folder); false, with both left as they were, on
// failure.
[[nodiscard]] bool ReplaceFile(const std::filesystem::path& aside,
                               const std::filesystem::path& target);

}  // namespace vq
