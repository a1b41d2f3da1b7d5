#pragma once
// The camera-raw cache builder: decodes ahead of use, on a thread of its own at the lowest
// priority, every camera raw file of a folder whose cache entry is missing or stale. It
// never decodes a file the image reader is decoding, and the reader waits for it rather than
// decoding the file it has in hand. Only a file whose entry was written is reported cached.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace vq {

struct RawCacheBuilderSink {
  // Files that need an entry and those done so far; (0, 0) once every file was handled.
  std::function<void(std::uint16_t toDo, std::uint16_t done)> status;
  std::function<void(const std::string& path)> cached;
  std::function<void(std::int32_t current, std::int32_t total)> progress;
  // Called first on the builder's thread (where the platform lowers its priority).
  std::function<void()> started;
};

class RawCacheBuilder {
 public:
  explicit RawCacheBuilder(RawCacheBuilderSink sink);
  ~RawCacheBuilder();  // stops and joins
  RawCacheBuilder(const RawCacheBuilder&) = delete;
  RawCacheBuilder& operator=(const RawCacheBuilder&) = delete;

  // Stops a run in progress and starts one over the folder; without `decode` it only counts.
  void Start(const std::string& folder, bool decode);
  // Cancels (a decoding ends at the decoder's next check, leaving no entry) and waits.
  void Stop();
  [[nodiscard]] bool Running() const { return running_.load(); }

 private:
  void Run(const std::string& folder, bool decode);

  RawCacheBuilderSink sink_;
  std::thread thread_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> running_{false};
};

}  // namespace vq
