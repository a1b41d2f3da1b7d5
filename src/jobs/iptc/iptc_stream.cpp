#include "jobs/iptc/iptc_stream.h"

#include <algorithm>

namespace vq {

namespace {

constexpr std::size_t kHeaderBytes = 5;
constexpr std::uint16_t kExtendedFlag = 0x8000;
// A length field of more octets than this cannot describe a value that fits in memory.
constexpr std::size_t kMostLengthOctets = 4;

std::size_t BigEndian(std::span<const std::uint8_t> bytes) {
  std::size_t value = 0;
  for (std::uint8_t byte : bytes) value = value << 8 | byte;
  return value;
}

}  // namespace

std::optional<IptcDataset> ReadIptcDataset(std::span<const std::uint8_t> stream, std::size_t at) {
  if (at > stream.size() || stream.size() - at < kHeaderBytes || stream[at] != kIptcTagMarker) {
    return std::nullopt;
  }
  const std::size_t lengthField = BigEndian(stream.subspan(at + 3, 2));
  IptcDataset found;
  found.record = stream[at + 1];
  found.dataset = stream[at + 2];
  found.start = at;
  std::size_t header = kHeaderBytes;
  std::size_t length = lengthField;
  if ((lengthField & kExtendedFlag) != 0) {
    const std::size_t octets = lengthField & ~std::size_t{kExtendedFlag};
    if (octets == 0 || octets > kMostLengthOctets || stream.size() - at - header < octets) {
      return std::nullopt;
    }
    length = BigEndian(stream.subspan(at + header, octets));
    header += octets;
  }
  if (length > stream.size() - at - header) return std::nullopt;
  found.valueStart = at + header;
  found.valueLength = length;
  found.size = header + length;
  return found;
}

std::vector<IptcDataset> ListIptcDatasets(std::span<const std::uint8_t> stream) {
  std::vector<IptcDataset> datasets;
  std::size_t at = 0;
  while (const std::optional<IptcDataset> next = ReadIptcDataset(stream, at)) {
    datasets.push_back(*next);
    at += next->size;
  }
  return datasets;
}

bool FindDataset(std::span<const std::uint8_t> stream, IptcCursor& cursor) {
  cursor.found.reset();
  std::int16_t seen = 0;
  for (const IptcDataset& dataset : ListIptcDatasets(stream)) {
    if (dataset.record != cursor.record || dataset.dataset != cursor.dataset) continue;
    if (++seen == cursor.occurrence) {
      cursor.found = dataset;
      return true;
    }
  }
  return false;
}

void AppendIptcDataset(IptcStream& stream, std::uint8_t record, std::uint8_t dataset,
                       std::span<const std::uint8_t> value) {
  stream.insert(stream.end(), {kIptcTagMarker, record, dataset});
  const std::size_t length = value.size();
  if (length <= kIptcStandardMaxLength) {
    stream.push_back(static_cast<std::uint8_t>(length >> 8));
    stream.push_back(static_cast<std::uint8_t>(length));
  } else {
    stream.insert(stream.end(), {0x80, kMostLengthOctets});
    for (int shift = 24; shift >= 0; shift -= 8) {
      stream.push_back(static_cast<std::uint8_t>(length >> shift));
    }
  }
  stream.insert(stream.end(), value.begin(), value.end());
}

}  // namespace vq
