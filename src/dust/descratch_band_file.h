#pragma once
// Reads an image of a raw file in chunks of whole rows for the infrared-guided dust removal:
// each chunk is a core of new rows framed above and below by overlap rows, so that a kernel
// working near the core's edges sees real neighbours; the corrected core is written back in
// place.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "dust/descratch_job.h"

namespace vq {

class RowWorkers;

// The chunk size of both pipelines.
inline constexpr std::size_t kDescratchChunkLimit = std::size_t{1} << 26;

class DescratchBandFile {
 public:
  // Reads `image` in chunks of at most `limit` bytes, without overlap.
  void Attach(const DescratchBandImage& image, std::size_t limit);
  // Chunks of `rows` rows when 0 < rows <= what fits the limit, else as many as fit; true
  // when `rows` was taken and the buffer exists.
  bool SetChunkRows(std::int32_t rows);
  // `rows` rows of overlap above and below each core when 0 <= rows <= chunk rows / 2 - 1,
  // else none; true when taken.
  bool SetOverlap(std::int32_t rows);
  [[nodiscard]] std::int32_t ChunkRows() const { return chunkRows_; }
  [[nodiscard]] std::int32_t Overlap() const { return overlap_; }
  // Whether the buffers exist.
  [[nodiscard]] bool Ready() const { return chunk_ != nullptr; }
  // The rows all chunks hold together, overlaps counted.
  [[nodiscard]] std::int64_t TotalRowsWithOverlap() const;
  // The next chunk, its row count in `rowsRead`; null at the end or when the rows cannot be
  // read whole. With `workers` its rows are read side by side.
  [[nodiscard]] std::uint8_t* ReadNextChunk(std::int32_t* rowsRead, RowWorkers* workers = nullptr);
  // The image row of the last chunk's first row, and of its core's first row.
  [[nodiscard]] std::int32_t FirstRowRead() const { return firstRead_; }
  [[nodiscard]] std::int32_t CoreFirstRow() const { return nextRow_ - coreRows_; }
  [[nodiscard]] std::int32_t CoreRows() const { return coreRows_; }
  [[nodiscard]] bool AtEnd() const { return nextRow_ >= image_.rows; }
  // Writes the last chunk's core back in place; true when every byte was written.
  [[nodiscard]] bool WriteCore() const;
  // Starts again at the image's first row.
  void Rewind();
  void Detach();

 private:
  DescratchBandImage image_;
  std::size_t limit_ = 0;
  std::int32_t chunkRows_ = 0;
  std::int32_t overlap_ = 0;
  std::int32_t nextRow_ = 0;
  std::int32_t coreRows_ = 0;
  std::int32_t firstRead_ = 0;
  // Not set before a read: the pages are first touched by the rows read into them.
  std::unique_ptr<std::uint8_t[]> chunk_;
  std::size_t chunkBytes_ = 0;
};

}  // namespace vq
