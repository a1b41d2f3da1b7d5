#include "host/image_field_maps.h"

#include <algorithm>

namespace vq {

namespace {

constexpr std::uint8_t kIptcMarker = 0x1C;
constexpr std::uint16_t kExtendedLength = 0x8000;

}  // namespace

bool ExifFieldMap::LoadFromFile(const std::string& path) {
  Clear();
  if (path.empty()) return false;
  std::vector<ExifFieldEntry> rows = GetExifFieldTable();
  if (rows.empty() || !ReadExifFields(path, rows)) return false;
  for (ExifFieldEntry& row : rows) {
    if (row.shown) fields_[static_cast<std::uint16_t>(row.label)] = std::move(row);
  }
  return !fields_.empty();
}

bool IptcFieldMap::LoadFromBlock(std::span<const std::uint8_t> block) {
  Clear();
  std::size_t at = 0;
  const std::size_t size = block.size();
  // Each dataset: marker, record, dataset, a big-endian length (or, with its high bit, the
  // count of bytes that hold the length), then the data, cut where the block ends.
  while (size - at >= 2 && block[at] == kIptcMarker) {
    if (size - at < 4) break;
    const std::uint32_t key = block[at + 1] * 256u + block[at + 2];
    at += 3;
    if (size - at < 3) break;
    std::size_t length = static_cast<std::size_t>(block[at] << 8 | block[at + 1]);
    at += 2;
    if (length & kExtendedLength) {
      const std::size_t digits = length & 0x7FFF;
      length = 0;
      for (std::size_t i = 0; i < digits && at < size; ++i, ++at) length = length << 8 | block[at];
    }
    const std::size_t available = std::min(length, size - at);
    datasets_[key].assign(reinterpret_cast<const char*>(block.data() + at), available);
    at += available;
  }
  return !datasets_.empty();
}

}  // namespace vq
