#include "formats/output_file.h"

#include <atomic>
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
  aside += ".vq" + std::to_string(run % 100000u) + "-" + std::to_string(counter.fetch_add(1)) + ".part";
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

OutputFile::OutputFile(std::filesystem::path target) : target_(std::move(target)) {
  if (target_.empty()) return;
  aside_ = AsideName(target_);
  file_ = OpenBinaryFile(aside_, true);
  // Encoders write a strip or a scanline at a time: gathered here, the system sees few and
  // large writes.
  if (file_ != nullptr) (void)std::setvbuf(file_, nullptr, _IOFBF, kBufferBytes);
}

OutputFile::~OutputFile() {
  if (!committed_) Discard();
}

void OutputFile::Discard() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!aside_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(aside_, ignored);
  }
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (!Ok()) return false;
  if (!bytes.empty() && (WriteFaultStrikesNow() || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())) {
    failed_ = true;
  }
  // A large image goes to the disk while it is still being made, not all at the flush.
  unstarted_ += bytes.size();
  if (!failed_ && unstarted_ >= kWriteBehindBytes) {
    StartWritingToDisk(file_);
    unstarted_ = 0;
  }
  return !failed_;
}

bool OutputFile::Seek(std::uint64_t offset) {
  if (!Ok()) return false;
#ifdef _WIN32
  if (_fseeki64(file_, static_cast<long long>(offset), SEEK_SET) != 0) failed_ = true;
#else
  if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) failed_ = true;
#endif
  return !failed_;
}

std::uint64_t OutputFile::Tell() const {
  if (file_ == nullptr) return 0;
#ifdef _WIN32
  const long long at = _ftelli64(file_);
#else
  const off_t at = ftello(file_);
#endif
  return at < 0 ? 0 : static_cast<std::uint64_t>(at);
}

std::uint64_t OutputFile::Size() {
  if (!Ok()) return 0;
  const std::uint64_t at = Tell();
#ifdef _WIN32
  _fseeki64(file_, 0, SEEK_END);
#else
  fseeko(file_, 0, SEEK_END);
#endif
  const std::uint64_t size = Tell();
  (void)Seek(at);
  return size;
}

std::size_t OutputFile::Read(std::span<std::uint8_t> bytes) {
  if (!Ok() || bytes.empty()) return 0;
  return std::fread(bytes.data(), 1, bytes.size(), file_);
}

bool OutputFile::Commit() {
  if (!Ok()) return false;
  // On the disk before the rename: the target may be the user's original.
  const bool flushed = !WriteFaultStrikesNow() && std::ferror(file_) == 0 && FlushFileToDisk(file_);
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
