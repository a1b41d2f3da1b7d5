#pragma once
// An image's IPTC data as it is stored and embedded: a run of datasets, each the marker 0x1C,
// a record number, a dataset number and its value. A value's length is two big-endian bytes,
// or, with their high bit set, the count of the bytes that hold it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vq {

using IptcStream = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kIptcTagMarker = 0x1C;
// The longest value the two-byte form holds; longer ones take the extended form.
inline constexpr std::size_t kIptcStandardMaxLength = 0x7FFF;

// One dataset inside a stream, as offsets from the stream's start.
struct IptcDataset {
  std::uint8_t record = 0;
  std::uint8_t dataset = 0;
  std::size_t start = 0;  // of the marker
  std::size_t size = 0;   // marker to the value's end
  std::size_t valueStart = 0;
  std::size_t valueLength = 0;

  [[nodiscard]] std::uint32_t Key() const { return record * 1000u + dataset; }
};

// The dataset at `at`; none when the byte there is no marker or the dataset runs past the
// stream's end.
[[nodiscard]] std::optional<IptcDataset> ReadIptcDataset(std::span<const std::uint8_t> stream,
                                                         std::size_t at);

// Every dataset in order, up to the first byte that is no marker or the first dataset that
// does not fit.
[[nodiscard]] std::vector<IptcDataset> ListIptcDatasets(std::span<const std::uint8_t> stream);

// The position of one dataset in a stream: which dataset and which of its occurrences
// (counted from 1) is asked for, and where it was found.
struct IptcCursor {
  std::uint8_t record = 0;
  std::uint8_t dataset = 0;
  std::int16_t occurrence = 1;
  std::optional<IptcDataset> found;
};

// Fills `cursor.found` with the cursor's occurrence of its dataset; false when there is none.
[[nodiscard]] bool FindDataset(std::span<const std::uint8_t> stream, IptcCursor& cursor);

// Appends one dataset, in the two-byte form when the value allows it.
void AppendIptcDataset(IptcStream& stream, std::uint8_t record, std::uint8_t dataset,
                       std::span<const std::uint8_t> value);

}  // namespace vq
