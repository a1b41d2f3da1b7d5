/*
 * Runs one pass over a folder on a worker thread: it first counts the raw files that need a cache
 * entry, then, if asked, decodes them one at a time. Starting a run first cancels and joins the
 * one before, so two runs never overlap on one object. Cancelling is a flag that the worker reads
 * between files and the decoder reads through its control. The sink's functions are called on the
 * worker thread, and an empty one is skipped.
 */
#include "lighttable/raw_cache_builder.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "core/callback_guard.h"
#include "core/raw_cache.h"
#include "formats/image_file_types.h"
#include "raw/raw_cache_decode.h"
#include "raw/raw_decode_handshake.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kProgressSteps = 100;

// Saturates instead of wrapping: 70,000 files are reported as 65,535, where the bare cast would
// give 4,464.
std::uint16_t Count16(std::size_t n) {
  return static_cast<std::uint16_t>(
      std::min<std::size_t>(n, std::numeric_limits<std::uint16_t>::max()));
}

// The folder's camera raw files, in name order.
std::vector<std::string> RawFilesOf(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;  // folders, and links that may lead anywhere
    const std::string name = it->path().filename().string();
    if (GetImageFileType(name) == ImageFileType::CameraRawOrOther &&
        IsCameraRawExtension(FileExtension(name))) {
      files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

RawCacheBuilder::RawCacheBuilder(RawCacheBuilderSink sink) : sink_(std::move(sink)) {}

RawCacheBuilder::~RawCacheBuilder() { Stop(); }

void RawCacheBuilder::Start(const std::string& folder, bool decode) {
  // The join must come before the flag is cleared, or the old run could miss its cancellation;
  // assigning to a thread that is still joinable would also end the program.
  Stop();
  cancel_ = false;
  running_ = true;
  thread_ = std::thread([this, folder, decode] {
    GuardCallback("RawCacheBuilder", [&] { Run(folder, decode); });
    running_ = false;
  });
}

void RawCacheBuilder::Stop() {
  cancel_ = true;
  if (thread_.joinable()) thread_.join();
}

void RawCacheBuilder::Run(const std::string& folder, bool decode) {
  if (sink_.started) sink_.started();
  const auto status = [&](std::size_t toDo, std::size_t done) {
    if (sink_.status) sink_.status(Count16(toDo), Count16(done));
  };
  // Counting: the files without a valid entry, with room asked for all of them together.
  std::vector<std::string> listed;
  std::int64_t wanted = 0;
  for (const std::string& file : RawFilesOf(folder)) {
    if (cancel_) return;
    std::string cachePath;
    if (FindCacheFile(file, cachePath, CacheMode::Prepare, CacheEviction::Allow, wanted) !=
        CacheLookup::RoomMade) {
      continue;
    }
    std::uint32_t size = 0;
    // Each lookup asks for the bytes listed so far: after files of 40 and 50 MB the third asks
    // with 90 MB. A file of unknown size is listed but adds nothing.
    if (RawFileImageBufferSize(file, size)) wanted += size;
    listed.push_back(file);
  }
  status(listed.size(), 0);
  if (listed.empty() || !decode) return;
  std::size_t done = 0;
  std::size_t handled = 0;
  for (const std::string& file : listed) {
    if (cancel_) break;
    std::string cachePath;
    const CacheLookup lookup =
        FindCacheFile(file, cachePath, CacheMode::Prepare, CacheEviction::Allow, 0);
    if (lookup == CacheLookup::Valid) {
      ++handled;
      continue;
    }
    if (lookup != CacheLookup::RoomMade) break;  // the cache cannot take it: stop this run
    // The reader has this very file in hand: it makes the entry itself.
    if (!BuilderBeginsDecode(file)) {
      ++handled;
      continue;
    }
    if (sink_.progress) sink_.progress(0, 1);
    RawCacheDecodeControl control;
    control.cancelled = [this] { return cancel_.load(); };
    control.progress = [this](double fraction) {
      if (sink_.progress) {
        sink_.progress(static_cast<std::int32_t>(fraction * kProgressSteps), kProgressSteps);
      }
    };
    const RawCacheResult result = DecodeRawFileToCache(file, cachePath, control);
    if (sink_.progress) sink_.progress(0, 0);
    BuilderEndsDecode();
    ++handled;
    // A decoding that failed is not reported as cached.
    if (result == RawCacheResult::Written) {
      ++done;
      if (sink_.cached) sink_.cached(file);
      status(listed.size(), done);
    }
  }
  // Handled includes failed and skipped files, done only the written ones. Of five files, four
  // written and one failed still end in (0, 0); a stop after two written ends in (5, 2).
  if (handled == listed.size()) {
    status(0, 0);
  } else {
    status(listed.size(), done);
  }
}

}  // namespace vq
