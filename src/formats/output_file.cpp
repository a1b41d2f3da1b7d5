#include "formats/output_file.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <random>
#include <string>
#include <system_error>

#include "core/file_flush.h"
#include "core/write_fault.h"

namespace vq {
namespace {

std::filesystem::path AsideName(const std::filesystem::path& target) {
  // Unique per process run and writer, so parallel writers to one folder never collide.
  // Unique across processes too: a second program instance may write into the same folder.
  static const unsigned run = std::random_device{}();
  static std::atomic<unsigned> counter{0};
  std::filesystem::path aside = target;
  aside +=
      ".vq" + std::to_string(run % 100000u) + "-" + std::to_string(counter.fetch_add(1)) + ".part";
  return aside;
}

}  // namespace

std::FILE* OpenBinaryFile(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
  return _wfopen(path.c_str(), write ? L"w+b" : L"rb");
#else
  return std::fopen(path.c_str(), write ? "w+b" : "rb");
#endif
}

bool ReplaceFile(const std::filesystem::path& aside, const std::filesystem::path& target) {
  if (WriteFaultStrikesNow()) return false;
  std::error_code error;
  std::filesystem::rename(aside, target, error);
  return !error;
}

OutputFile::OutputFile(std::filesystem::path target, OutputDurability durability)
    : target_(std::move(target)), durability_(durability) {
  if (target_.empty()) return;
  aside_ = AsideName(target_);
  file_ = OpenBinaryFile(aside_, true);
}

OutputFile::~OutputFile() {
  if (!committed_) Discard();
}

void OutputFile::StopWriter() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
}

void OutputFile::Discard() {
  StopWriter();
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!aside_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(aside_, ignored);
  }
}

// Writes the handed-over bytes where the system's file stands; a large image goes to the
// disk while it is still being made, not all at the flush.
void OutputFile::WritePending() {
  if (std::fwrite(pending_.data(), 1, pending_.size(), file_) != pending_.size()) failed_ = true;
  unstarted_ += pending_.size();
  if (!failed_ && durability_ == OutputDurability::Kept && unstarted_ >= kWriteBehindBytes) {
    StartWritingToDisk(file_);
    unstarted_ = 0;
  }
}

void OutputFile::WriteBehind() noexcept {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, with everything written
    lock.unlock();
    WritePending();
    lock.lock();
    pending_.clear();
    changed_.notify_all();
  }
}

void OutputFile::HandOver() {
  if (gathered_.empty()) return;
  // Only a file that fills its gathering buffer gets a thread: a small one is written at once.
  if (!writerTried_ && gathered_.size() >= kGatherBytes) {
    writerTried_ = true;
    try {
      writer_ = std::thread([this] { WriteBehind(); });
    } catch (const std::exception&) {
      // No thread: the bytes are written as they are handed over.
    }
  }
  filePosition_ += gathered_.size();
  if (!writer_.joinable()) {
    pending_.swap(gathered_);
    WritePending();
    pending_.clear();
    gathered_.clear();
    return;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_.empty(); });
  pending_.swap(gathered_);
  gathered_.clear();
  lock.unlock();
  changed_.notify_all();
}

void OutputFile::Drain() {
  HandOver();
  if (!writer_.joinable()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_.empty(); });
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (!Ok()) return false;
  if (bytes.empty()) return true;
  if (WriteFaultStrikesNow()) {
    failed_ = true;
    return false;
  }
  try {
    if (gathered_.capacity() < kGatherBytes) gathered_.reserve(kGatherBytes);
    gathered_.insert(gathered_.end(), bytes.begin(), bytes.end());
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return false;
  }
  position_ += bytes.size();
  size_ = std::max(size_, position_);
  if (gathered_.size() >= kGatherBytes) HandOver();
  return Ok();
}

bool OutputFile::Seek(std::uint64_t offset) {
  if (!Ok()) return false;
  if (offset == position_) return true;  // the encoders ask for the end they are at
  Drain();
  if (!SeekSystemFile(offset)) failed_ = true;
  position_ = filePosition_ = offset;
  return Ok();
}

bool OutputFile::SeekSystemFile(std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file_, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

std::uint64_t OutputFile::Size() { return Ok() ? size_ : 0; }

std::size_t OutputFile::Read(std::span<std::uint8_t> bytes) {
  if (!Ok() || bytes.empty()) return 0;
  Drain();
  // Reading after writing, and writing after reading, each want a seek between them.
  if (!SeekSystemFile(position_)) return 0;
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file_);
  position_ = filePosition_ = position_ + got;
  if (!SeekSystemFile(position_)) failed_ = true;
  return got;
}

bool OutputFile::Commit() {
  if (!Ok()) return false;
  Drain();
  StopWriter();
  if (!Ok()) return false;  // a write behind failed
  // A kept file is on the disk before the rename: the target may be the user's original.
  const bool flushed =
      !WriteFaultStrikesNow() && std::ferror(file_) == 0 &&
      (durability_ == OutputDurability::Scratch ? std::fflush(file_) == 0 : FlushFileToDisk(file_));
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!flushed || !closed || !ReplaceFile(aside_, target_)) {
    failed_ = true;
    Discard();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace vq
