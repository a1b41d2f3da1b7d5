/*
 * Writes a preview as a header followed by 16-bit rows, each row holding its planes one after the
 * other, and reads back scaled crops of it. The writer goes Open, AppendRows as often as needed,
 * then Finish; the data collects in a ".part" file that takes the target's name only at the end,
 * so a broken run leaves no half-written target. Any failed step drops that file, and later calls
 * then return false. Readers take the header first, derive a crop with CropOfArea and pass both to
 * ReadLargeCacheCrop.
 */
#include "pipeline/large_preview_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <system_error>

#include "core/write_fault.h"

namespace vq {
namespace {

// The cache holds its samples little-endian, as every target of the module stores them.
static_assert(std::endian::native == std::endian::little);

constexpr std::int16_t kCacheBits = 16;

std::size_t RowSamples(const LargeCacheHeader& header) {
  return static_cast<std::size_t>(header.planes) * static_cast<std::size_t>(header.width);
}

// One write of the file, a step of the write-fault seam; a failed one leaves the stream failed.
void Put(std::ofstream& file, const void* bytes, std::size_t count) {
  if (WriteFaultStrikesNow()) {
    file.setstate(std::ios::badbit);
    return;
  }
  file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

// The nearest pixel edge in 0..limit; the cache's area comes from the file, and an edge it
// makes not finite or far outside lands on the nearest end (a non-number on 0).
std::int32_t EdgeIn(double v, std::int32_t low, std::int32_t limit) {
  // Both limits are tested before the cast, because converting a double that does not fit the
  // integer is undefined. Written as a negation, the first test also catches a non-number.
  if (!(v >= low)) return low;
  if (v >= limit) return limit;
  return static_cast<std::int32_t>(std::trunc(v + 0.5));
}

}  // namespace

// After a successful Finish the stream is closed, so this leaves the finished file alone.
LargePreviewCacheWriter::~LargePreviewCacheWriter() { Abandon(); }

bool LargePreviewCacheWriter::Open(const std::filesystem::path& file,
                                   const LargeCacheHeader& header) {
  Abandon();
  if (header.bitsPerSample != kCacheBits || (header.planes != 1 && header.planes != 3) ||
      header.width < 1 || header.height < 1) {
    return false;
  }
  target_ = file;
  aside_ = file;
  aside_ += ".part";
  header_ = header;
  rows_ = 0;
  file_.open(aside_, std::ios::binary | std::ios::trunc);
  // The header with the full height goes out before any row, which is why Finish has to fill up
  // missing rows.
  const std::vector<std::uint8_t> head = EncodeLargeCacheHeader(header);
  Put(file_, head.data(), head.size());
  if (!file_) {
    Abandon();
    return false;
  }
  return true;
}

bool LargePreviewCacheWriter::AppendRows(std::span<const std::uint16_t> rows, std::int32_t count) {
  if (!file_.is_open()) return false;
  const std::size_t rowSamples = RowSamples(header_);
  // Rows beyond the header's height are dropped without an error: with 98 of 100 rows written, a
  // call with 5 writes 2.
  count = std::min(count, header_.height - rows_);
  if (count <= 0) return true;
  const std::size_t samples = rowSamples * static_cast<std::size_t>(count);
  if (rows.size() < samples) {
    Abandon();
    return false;
  }
  Put(file_, rows.data(), samples * sizeof(std::uint16_t));
  if (!file_) {
    Abandon();
    return false;
  }
  // The last row written is kept so that Finish can repeat it.
  lastRow_.assign(rows.begin() + static_cast<std::ptrdiff_t>(samples - rowSamples),
                  rows.begin() + static_cast<std::ptrdiff_t>(samples));
  rows_ += count;
  return true;
}

bool LargePreviewCacheWriter::Finish() {
  if (!file_.is_open() || rows_ == 0) {
    Abandon();
    return false;
  }
  // A copy is needed: AppendRows assigns to lastRow_ from the span it is given, and a vector must
  // not be assigned from its own elements.
  const std::vector<std::uint16_t> last = lastRow_;
  while (rows_ < header_.height) {
    if (!AppendRows(last, 1)) return false;
  }
  if (WriteFaultStrikesNow()) file_.setstate(std::ios::badbit);  // the flush of the close
  // Closing flushes what is still buffered, so a full disk may show only here. The state is
  // therefore checked after it and before the rename.
  file_.close();
  const bool closed = !file_.fail();
  std::error_code error;
  if (closed && WriteFaultStrikesNow()) error = std::make_error_code(std::errc::io_error);
  if (closed && !error) std::filesystem::rename(aside_, target_, error);
  if (!closed || error) {
    // Abandon would do nothing now that the stream is closed, so the partial file is removed here.
    std::filesystem::remove(aside_, error);
    return false;
  }
  return true;
}

void LargePreviewCacheWriter::Abandon() {
  // An open stream marks an unfinished file, so calls before Open or after Finish have no effect.
  // The file is closed before removal because some systems refuse to delete an open one.
  if (!file_.is_open()) return;
  file_.close();
  std::error_code ignored;
  std::filesystem::remove(aside_, ignored);
}

std::optional<LargeCacheHeader> ReadLargeCacheHeader(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> head(kLargeCacheHeaderSize);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the header fails this read.
  if (!in) return std::nullopt;
  auto header = DecodeLargeCacheHeader(head, length);
  if (!header || header->bitsPerSample != kCacheBits) return std::nullopt;
  return header;
}

IntRect CropOfArea(const LargeCacheHeader& header, const RectD& area) {
  const RectD& stored = header.area;
  IntRect crop;
  // The negated tests also turn away a non-number, before the divisions.
  if (!(stored.width > 0.0) || !(stored.height > 0.0)) return crop;
  const double sx = header.width / stored.width;
  const double sy = header.height / stored.height;
  crop.left = EdgeIn((area.x - stored.x) * sx, 0, header.width);
  crop.top = EdgeIn((area.y - stored.y) * sy, 0, header.height);
  // The left edge is the lower limit, so the crop can be empty but never reversed. For a cache
  // 2000 pixels wide over 10 units, an area from 2.5 to 7.5 gives 500 to 1500.
  crop.right = EdgeIn((area.x + area.width - stored.x) * sx, crop.left, header.width);
  crop.bottom = EdgeIn((area.y + area.height - stored.y) * sy, crop.top, header.height);
  return crop;
}

bool ReadLargeCacheCrop(const std::filesystem::path& file, const LargeCacheHeader& header,
                        const IntRect& crop, std::int32_t width, std::int32_t height,
                        std::vector<std::uint16_t>* samples) {
  const std::int32_t cropWidth = crop.right - crop.left;
  const std::int32_t cropHeight = crop.bottom - crop.top;
  if (samples == nullptr || width < 1 || height < 1 || cropWidth < 1 || cropHeight < 1 ||
      crop.left < 0 || crop.top < 0 || crop.right > header.width || crop.bottom > header.height) {
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // The row size comes from the header passed in, so it must be the one read from this same file.
  const std::size_t rowSamples = RowSamples(header);
  std::vector<std::uint16_t> row;
  try {
    row.resize(rowSamples);
    samples->assign(static_cast<std::size_t>(width) * height * 3, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Source pixels per output pixel. Reducing 1000 columns to 400 gives 2.5: output 3 takes column
  // 7 and output 399 column 997, so rounding down stays inside the crop. When enlarging, columns
  // and rows repeat.
  const double sx = static_cast<double>(cropWidth) / width;
  const double sy = static_cast<double>(cropHeight) / height;
  const auto w = static_cast<std::size_t>(width);
  const auto cacheWidth = static_cast<std::size_t>(header.width);
  for (std::int32_t i = 0; i < height; ++i) {
    const auto source = static_cast<std::int64_t>(crop.top + static_cast<std::int32_t>(sy * i));
    const std::streamoff rowBytes = static_cast<std::streamoff>(rowSamples * sizeof(std::uint16_t));
    in.seekg(static_cast<std::streamoff>(kLargeCacheHeaderSize) + source * rowBytes);
    in.read(reinterpret_cast<char*>(row.data()), rowBytes);
    // A file cut short ends here, with the rows read so far already in the output.
    if (!in) return false;
    std::uint16_t* out = samples->data() + static_cast<std::size_t>(i) * 3 * w;
    for (std::size_t j = 0; j < w; ++j) {
      const auto column = static_cast<std::size_t>(
          crop.left + static_cast<std::int32_t>(sx * static_cast<double>(j)));
      for (std::size_t p = 0; p < 3; ++p) {
        // A single-plane cache fills all three output planes with the same values, so callers get
        // three planes either way.
        const std::size_t plane = header.planes == 1 ? 0 : p;
        out[p * w + j] = row[plane * cacheWidth + column];
      }
    }
  }
  return true;
}

}  // namespace vq
