/*
 * Copies and moves files so that the destination name appears only once its contents are complete.
 * CopyFileSafely fills a side file next to the destination, flushes and closes it, gives it the
 * source's time and then places it with a single move. MoveFileSafely tries a plain rename first
 * and falls back to that copy followed by removal of the source. Write steps pass through
 * WriteFaultStrikesNow, whose strike is handled like a real failure.
 */
#include "core/file_transfer.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/file_flush.h"
#include "core/file_replacement_platform.h"
#include "core/write_fault.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// unique_ptr skips the deleter for null, so a failed fopen needs no care. The result of fclose is
// lost here, which is fine for the source but not for the written file.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::path(path), error);
}

// A name beside `destination` that no file has.
std::string FreeSiblingName(const std::string& destination) {
  for (int n = 0;; ++n) {
    // For "a.bin" the names tried are "a.bin.~part", "a.bin.~part1", "a.bin.~part2" and so on.
    std::string candidate = destination + ".~part" + (n == 0 ? "" : std::to_string(n));
    if (!Exists(candidate)) return candidate;
  }
}

bool WriteChunk(std::FILE* file, const unsigned char* data, std::size_t count) {
  return !WriteFaultStrikesNow() && std::fwrite(data, 1, count, file) == count;
}

// Writes the whole source into `target`; false when anything fails or the copy's length
// differs from the source's.
Status CopyBytes(std::FILE* from, std::FILE* to, std::uint64_t total,
                 const CopyProgress& progress) {
  std::vector<unsigned char> buffer(kCopyChunk);
  std::uint64_t done = 0;
  for (;;) {
    const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), from);
    if (count == 0) break;
    if (!WriteChunk(to, buffer.data(), count)) return Status(StatusCode::WriteFailed);
    done += count;
    // Called after each chunk, the last one included, so a copy can still be cancelled when all
    // bytes are written. An empty source makes no call.
    if (progress && !progress(done, total)) return Status(StatusCode::Cancelled);
  }
  // fread returns 0 both at the end and on an error, and ferror tells them apart. The length check
  // catches a source that grew or shrank since its size was taken.
  if (std::ferror(from) || done != total) return Status(StatusCode::ReadFailed);
  StartWritingToDisk(to);
  if (WriteFaultStrikesNow() || !FlushFileToDisk(to)) return Status(StatusCode::WriteFailed);
  return Status::Ok();
}

bool PlaceFile(const std::string& aside, const std::string& destination, ExistingFile existing) {
  if (WriteFaultStrikesNow()) return false;
  return existing == ExistingFile::kReplace
             ? detail::MoveFileOver(aside.c_str(), destination.c_str())
             : detail::MoveFileNoReplace(aside.c_str(), destination.c_str());
}

}  // namespace

Status CopyFileSafely(const std::string& source, const std::string& destination,
                      ExistingFile existing, const CopyProgress& progress) {
  std::error_code error;
  const fs::path sourcePath = fs::path(source);
  const std::uint64_t total = fs::file_size(sourcePath, error);
  if (error || !fs::is_regular_file(sourcePath, error)) return Status(StatusCode::NotFound);
  // Saves a pointless copy; the binding check is MoveFileNoReplace in PlaceFile, which also
  // refuses a file that appeared in the meantime.
  if (existing == ExistingFile::kKeep && Exists(destination))
    return Status(StatusCode::AccessDenied);
  const OwnedFile from(std::fopen(source.c_str(), "rb"));
  if (!from) return Status(StatusCode::NotFound);

  const std::string aside = FreeSiblingName(destination);
  OwnedFile to(std::fopen(aside.c_str(), "wb"));
  if (!to) return Status(StatusCode::AccessDenied);
  Status status = CopyBytes(from.get(), to.get(), total, progress);
  // release() hands the file over so that it is closed once, with the result seen. Closing comes
  // before the time is set, as late writes could change it, and before the file is moved or
  // removed.
  const bool closed = std::fclose(to.release()) == 0;
  if (status.IsOk() && !closed) status = Status(StatusCode::WriteFailed);
  if (status.IsOk()) {
    const auto time = fs::last_write_time(sourcePath, error);
    // A time that cannot be read or set does not fail the copy.
    if (!error) fs::last_write_time(fs::path(aside), time, error);
    if (!PlaceFile(aside, destination, existing)) status = Status(StatusCode::WriteFailed);
  }
  if (!status.IsOk()) std::remove(aside.c_str());
  return status;
}

Status MoveFileSafely(const std::string& source, const std::string& destination) {
  if (!Exists(source)) return Status(StatusCode::NotFound);
  if (Exists(destination)) return Status(StatusCode::AccessDenied);
  if (WriteFaultStrikesNow()) return Status(StatusCode::WriteFailed);
  // A failure for any reason leads to the copy, not just another volume; kKeep makes the copy
  // refuse a destination that has appeared by then.
  if (detail::MoveFileNoReplace(source.c_str(), destination.c_str())) return Status::Ok();
  // Another volume: copy, then let the source go.
  Status status = CopyFileSafely(source, destination, ExistingFile::kKeep);
  if (!status.IsOk()) return status;
  if (WriteFaultStrikesNow() || std::remove(source.c_str()) != 0) {
    // The source is still there, so the new copy goes, leaving one file under its old name instead
    // of two.
    std::remove(destination.c_str());
    return Status(StatusCode::WriteFailed);
  }
  return Status::Ok();
}

}  // namespace vq
