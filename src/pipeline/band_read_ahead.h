#pragma once
// A band source that reads the next rows of another on a worker thread while the caller
// delivers or writes the rows it has, so that reading, correcting and writing overlap. The
// rows and their order are the inner source's; only the time they are made changes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "pipeline/band_source.h"

namespace vq {

// Bands read at a time for a run whose rows take per-sample work on the run's workers.
inline constexpr std::int32_t kBandsPerSharedRead = 4;

class BandReadAhead final : public BandSource {
 public:
  // The inner source must outlive this one. Its ReadRows runs on the worker, its FinishBand
  // on the caller's thread, possibly at the same time: they must share no work state. Up to
  // `bandsPerRead` of the caller's bands (within a few megabytes) are read at a time: an
  // inner source that shares a read's rows among workers gets larger pieces that way.
  explicit BandReadAhead(BandSource& inner, std::int32_t bandsPerRead = 1)
      : inner_(inner), bandsPerRead_(bandsPerRead) {}
  ~BandReadAhead() override;
  BandReadAhead(const BandReadAhead&) = delete;
  BandReadAhead& operator=(const BandReadAhead&) = delete;

  // Rows must be asked for in order, each call starting where the last one ended.
  [[nodiscard]] SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                    std::int32_t rowCount, std::int64_t rowBytes) override;
  // Starts the worker on chunks of `rowCount` rows before the first ReadRows; the calls
  // that follow must then keep to `rowBytes`.
  void BeginReading(std::int32_t rowCount, std::int64_t rowBytes) override;
  [[nodiscard]] bool FinishBand(const BandView& band) override { return inner_.FinishBand(band); }
  void Abandon() override;
  [[nodiscard]] BandSharpening* Sharpening() override { return inner_.Sharpening(); }
  [[nodiscard]] RowWorkers* Workers() override { return inner_.Workers(); }

 private:
  struct Chunk {
    std::vector<std::uint8_t> bytes;
    SourceRows result;
    std::int32_t taken = 0;  // rows already handed out
  };

  void Start(std::int32_t rowCount, std::int64_t rowBytes);
  void Stop();
  void Work();
  [[nodiscard]] SourceRows ReadChunk(Chunk& chunk);

  BandSource& inner_;
  std::int32_t bandsPerRead_;
  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> ready_;   // read, not yet handed out in full
  std::vector<Chunk> spare_;  // buffers to reuse
  bool stopping_ = false;
  bool ended_ = false;  // the worker has read its last chunk
  bool started_ = false;
  std::int32_t chunkRows_ = 0;
  std::int64_t chunkRowBytes_ = 0;
  std::int32_t nextRead_ = 0;    // first row of the worker's next chunk
  std::int32_t nextHanded_ = 0;  // first row the caller asks for next
};

}  // namespace vq
