/*
 * Walks an image in a raw file through one reusable buffer, a chunk of whole rows at a time.
 * Attach and SetChunkRows size the buffer, SetOverlap then frames the cores, and a loop alternates
 * ReadNextChunk with WriteCore. A read moves the row cursor past its core, and WriteCore finds its
 * place by counting back from that cursor, so it must run before the next read or a Rewind.
 */
#include "dust/descratch_band_file.h"

#include <algorithm>
#include <new>

#include "core/row_ranges.h"

namespace vq {
namespace {

// The fewest rows a worker reads of a chunk.
constexpr std::int32_t kMinimumReadRows = 64;

}  // namespace

void DescratchBandFile::Attach(const DescratchBandImage& image, std::size_t limit) {
  image_ = image;
  limit_ = limit;
  chunkRows_ = 0;
  overlap_ = 0;
  nextRow_ = 0;
  coreRows_ = 0;
  firstRead_ = 0;
  (void)SetChunkRows(0);
}

bool DescratchBandFile::SetChunkRows(std::int32_t rows) {
  chunk_.reset();
  chunkBytes_ = 0;
  if (image_.rowBytes <= 0 || image_.rows <= 0) {
    chunkRows_ = 0;
    return false;
  }
  // Capped so that the cast to 32 bits below cannot overflow. With the 64 MiB limit and rows of
  // 30,000 bytes, 2236 rows fit.
  const std::size_t fit =
      std::min<std::size_t>(limit_ / static_cast<std::size_t>(image_.rowBytes), INT32_MAX);
  const bool taken = rows > 0 && static_cast<std::size_t>(rows) <= fit;
  chunkRows_ = taken ? rows : static_cast<std::int32_t>(fit);
  // No chunk is taller than the image.
  const std::int32_t held = std::min(chunkRows_, image_.rows);
  try {
    const std::size_t bytes =
        static_cast<std::size_t>(held) * static_cast<std::size_t>(image_.rowBytes);
    if (bytes > 0) {
      chunk_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
      chunkBytes_ = bytes;
    }
  } catch (const std::bad_alloc&) {
    chunk_.reset();
  }
  return taken && Ready();
}

bool DescratchBandFile::SetOverlap(std::int32_t rows) {
  // The bound leaves a core of at least two rows: a chunk of 100 rows takes an overlap of up to
  // 49.
  const bool taken = rows >= 0 && rows <= chunkRows_ / 2 - 1;
  overlap_ = taken ? rows : 0;
  return taken;
}

std::int64_t DescratchBandFile::TotalRowsWithOverlap() const {
  const std::int64_t rows = image_.rows;
  if (chunkRows_ >= rows) return rows;
  const std::int64_t core = chunkRows_ - 2 * overlap_;
  if (core <= 0) return rows;
  // Each seam between two cores counts two overlaps. 1000 rows in chunks of 100 with an overlap of
  // 10 make 13 cores of 80, so 1000 + 20 * 12 = 1240.
  return rows + std::int64_t{overlap_} * 2 * ((rows + core - 1) / core - 1);
}

std::uint8_t* DescratchBandFile::ReadNextChunk(std::int32_t* rowsRead, RowWorkers* workers) {
  *rowsRead = 0;
  if (!Ready() || nextRow_ >= image_.rows) return nullptr;
  const bool split = chunkRows_ < image_.rows;
  const std::int32_t c = split ? overlap_ : 0;
  const std::int32_t core = split ? chunkRows_ - 2 * c : image_.rows;
  // The frame is cut off at the image's edges. With 250 rows, chunks of 100 and an overlap of 10,
  // the first chunk holds rows 0 to 89 and the second, with core 80 to 159, rows 70 to 169.
  const std::int32_t first = split ? std::max(nextRow_ - c, 0) : 0;
  const std::int32_t coreEnd = std::min(nextRow_ + core, image_.rows);
  const std::int32_t end = split ? std::min(coreEnd + c, image_.rows) : image_.rows;
  const auto rowBytes = static_cast<std::size_t>(image_.rowBytes);
  if (static_cast<std::size_t>(end - first) * rowBytes > chunkBytes_) return nullptr;
  const std::uint64_t from = image_.startOffset + static_cast<std::uint64_t>(first) * rowBytes;
  const bool read = ForEachRowRange(
      workers, end - first, kMinimumReadRows, [&](std::int32_t row, std::int32_t count) {
        const std::size_t at = static_cast<std::size_t>(row) * rowBytes;
        return ReadFileAt(image_.file, from + at, chunk_.get() + at,
                          static_cast<std::size_t>(count) * rowBytes);
      });
  if (!read) return nullptr;
  *rowsRead = end - first;
  firstRead_ = first;
  coreRows_ = coreEnd - nextRow_;
  // The cursor moves only after a whole read, so a failed one leaves the position as it was.
  nextRow_ = coreEnd;
  return chunk_.get();
}

bool DescratchBandFile::WriteCore() const {
  const std::int32_t coreFirst = CoreFirstRow();
  const auto rowBytes = static_cast<std::size_t>(image_.rowBytes);
  const std::size_t at = static_cast<std::size_t>(coreFirst - firstRead_) * rowBytes;
  const std::size_t bytes = static_cast<std::size_t>(coreRows_) * rowBytes;
  if (coreRows_ <= 0 || at + bytes > chunkBytes_) return false;
  return WriteFileAt(image_.file,
                     image_.startOffset + static_cast<std::uint64_t>(coreFirst) * rowBytes,
                     chunk_.get() + at, bytes);
}

void DescratchBandFile::Rewind() {
  nextRow_ = 0;
  coreRows_ = 0;
  firstRead_ = 0;
}

void DescratchBandFile::Detach() {
  chunk_.reset();
  chunkBytes_ = 0;
  chunkRows_ = 0;
  overlap_ = 0;
  Rewind();
}

}  // namespace vq
