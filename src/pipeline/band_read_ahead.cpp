#include "pipeline/band_read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace vq {
namespace {

// Chunks read ahead of the caller: one being handed out and one waiting is enough to keep
// both threads busy.
constexpr std::size_t kChunksAhead = 2;
// A chunk of several of the caller's bands stays within this size; the caller still takes
// them band by band.
constexpr std::int64_t kChunkBytes = 4'000'000;

}  // namespace

BandReadAhead::~BandReadAhead() { Stop(); }

void BandReadAhead::Start(std::int32_t rowCount, std::int64_t rowBytes) {
  started_ = true;
  const std::int64_t bandBytes = std::max<std::int64_t>(std::int64_t{rowCount} * rowBytes, 1);
  const auto bands = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(kChunkBytes / bandBytes, 1, std::max(bandsPerRead_, 1)));
  chunkRows_ = rowCount * bands;
  chunkRowBytes_ = rowBytes;
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::exception&) {
    // No thread: read in the caller's thread instead, as without read-ahead.
    ended_ = true;
    chunkRows_ = 0;
  }
}

void BandReadAhead::BeginReading(std::int32_t rowCount, std::int64_t rowBytes) {
  if (!started_ && rowCount > 0 && rowBytes > 0) Start(rowCount, rowBytes);
}

void BandReadAhead::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void BandReadAhead::Abandon() {
  Stop();
  inner_.Abandon();
}

SourceRows BandReadAhead::ReadChunk(Chunk& chunk) {
  try {
    chunk.bytes.resize(static_cast<std::size_t>(chunkRows_) *
                       static_cast<std::size_t>(chunkRowBytes_));
    return inner_.ReadRows(chunk.bytes, nextRead_, chunkRows_, chunkRowBytes_);
  } catch (const std::bad_alloc&) {
    SourceRows failed;
    failed.failed = true;
    return failed;
  }
}

void BandReadAhead::Work() {
  for (;;) {
    Chunk chunk;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return stopping_ || ready_.size() < kChunksAhead; });
      if (stopping_) return;
      if (!spare_.empty()) {
        chunk = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    chunk.result = ReadChunk(chunk);
    chunk.taken = 0;
    const SourceRows& result = chunk.result;
    const bool last = result.endOfImage || result.failed || result.produced <= 0;
    nextRead_ += std::max(result.produced, 0);
    {
      const std::lock_guard lock(mutex_);
      ready_.push_back(std::move(chunk));
      ended_ = last;
    }
    changed_.notify_all();
    if (last) return;
  }
}

SourceRows BandReadAhead::ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow,
                                   std::int32_t rowCount, std::int64_t rowBytes) {
  if (!started_) Start(rowCount, rowBytes);
  if (chunkRows_ == 0) return inner_.ReadRows(rows, firstRow, rowCount, rowBytes);
  SourceRows out;
  // The chunks were read at their row spacing: other rows would be cut or padded.
  if (firstRow != nextHanded_ || rowCount < 0 || rowBytes <= 0 || rowBytes != chunkRowBytes_ ||
      rows.size() < static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(rowBytes)) {
    out.failed = true;  // the inner source cannot go back
    return out;
  }
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty() || ended_; });
  if (ready_.empty()) {
    out.endOfImage = true;
    return out;
  }
  // The front chunk is the caller's alone until it is handed back, and the worker only adds
  // chunks behind it (which moves none): its rows are copied without holding up the worker.
  Chunk& chunk = ready_.front();
  lock.unlock();
  const std::int32_t left = std::max(chunk.result.produced, 0) - chunk.taken;
  const std::int32_t count = std::min(left, rowCount);
  // Rows of both are equally far apart: the chunk's rows go over in one copy.
  const auto rowSize = static_cast<std::size_t>(rowBytes);
  std::memcpy(rows.data(), chunk.bytes.data() + static_cast<std::size_t>(chunk.taken) * rowSize,
              static_cast<std::size_t>(count) * rowSize);
  chunk.taken += count;
  nextHanded_ += count;
  out.produced = count;
  if (chunk.taken >= chunk.result.produced) {
    // The chunk's end, failure or last rows go out with its last rows, as the inner source
    // gave them.
    out.endOfImage = chunk.result.endOfImage;
    out.failed = chunk.result.failed;
    lock.lock();
    spare_.push_back(std::move(chunk));
    ready_.pop_front();
    lock.unlock();
    changed_.notify_all();
  }
  return out;
}

}  // namespace vq
