/*
 * Walks two nested formats, image resources in a block and IPTC datasets in a stream, and builds
 * changed copies of them. Each format has one parser that returns a single bounds-checked item or
 * nothing, and the loops go from the end of one item to the start of the next until the parser
 * gives nothing. Lookups return views into the caller's bytes, which must outlive them. Changes
 * leave their input alone: they find a begin and an end, then join the bytes before, the new part
 * and the bytes after.
 */
#include "formats/image_resources.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

constexpr std::uint8_t kResourceSignature[] = {'8', 'B', 'I', 'M'};
constexpr char kApp13Prefix[] = "Photoshop 3.0";  // with its NUL
constexpr std::uint8_t kIptcTagMarker = 0x1C;

// Reads a big-endian number: the bytes 04 04 give 0x0404. Nothing is checked here, so callers
// first make sure the bytes exist; more than 4 would push the high ones out of the result. Zero
// bytes give 0.
std::uint32_t Big(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

namespace {

// One resource of a block: where it starts and ends (padding included) and its data.
struct ResourceSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  // `data` leaves out the padding and points into the block, while the name is a copy.
  ImageResource resource;
};

// The resource starting at `at`; nothing when none starts there or it runs past the block.
std::optional<ResourceSpan> ResourceAt(std::span<const std::uint8_t> block, std::size_t at) {
  // 12 bytes is the smallest resource: signature, id, empty padded name and size. `at` must not
  // exceed the block's size or the unsigned subtraction wraps; the loops keep to this because
  // `end` is capped at that size.
  if (block.size() - at < 4 + 2 + 2 + 4 ||
      std::memcmp(block.data() + at, kResourceSignature, sizeof kResourceSignature) != 0) {
    return std::nullopt;
  }
  ResourceSpan span;
  span.begin = at;
  span.resource.id = static_cast<std::uint16_t>(Big(block, at + 4, 2));
  std::size_t pos = at + 6;
  const std::size_t nameLength = block[pos];
  // Counts the length byte too: an empty name takes 2 bytes, a name of 3 takes 4 and a name of 4
  // takes 6.
  const std::size_t nameField = (nameLength + 2) & ~std::size_t{1};  // padded to even
  // The extra 4 covers the size field read just below.
  if (nameField + 4 > block.size() - pos) return std::nullopt;
  span.resource.name.assign(reinterpret_cast<const char*>(block.data() + pos + 1), nameLength);
  pos += nameField;
  const std::uint32_t size = Big(block, pos, 4);
  pos += 4;
  // Compared with what is left rather than added to `pos`, so a huge stored size cannot overflow
  // the sum.
  if (size > block.size() - pos) return std::nullopt;
  span.resource.data = block.subspan(pos, size);
  // Data of 5 bytes moves the end on by 6. The cap lets a last resource without its pad byte still
  // count as complete.
  span.end = std::min(block.size(), pos + ((std::size_t{size} + 1) & ~std::size_t{1}));
  return span;
}

// Every resource in order; `whole` tells whether the walk reached the block's end.
std::vector<ResourceSpan> WalkResources(std::span<const std::uint8_t> block, bool* whole) {
  std::vector<ResourceSpan> spans;
  std::size_t at = 0;
  while (const auto span = ResourceAt(block, at)) {
    spans.push_back(*span);
    at = span->end;
  }
  *whole = at == block.size();
  // An empty block counts as whole, with no resources in it; leftover bytes that form no resource
  // make it not whole.
  return spans;
}

}  // namespace

std::optional<ImageResource> FindImageResource(std::span<const std::uint8_t> block,
                                               std::uint16_t id) {
  std::size_t at = 0;
  while (const auto span = ResourceAt(block, at)) {
    if (span->resource.id == id) return span->resource;
    at = span->end;
  }
  return std::nullopt;
}

std::span<const std::uint8_t> ResourceBlockOfApp13(std::span<const std::uint8_t> segment) {
  if (segment.size() < sizeof kApp13Prefix ||
      std::memcmp(segment.data(), kApp13Prefix, sizeof kApp13Prefix) != 0) {
    return {};
  }
  // The prefix is 14 bytes with its NUL. The segment must start at the prefix itself, without the
  // JPEG marker and length.
  return segment.subspan(sizeof kApp13Prefix);
}

namespace {

// `begin` is the offset of the tag byte and `size` covers header and data, so their sum is where
// the next dataset starts.
struct DatasetSpan {
  std::uint8_t record = 0;
  std::uint8_t number = 0;
  std::size_t begin = 0;
  std::size_t size = 0;
};

// The dataset starting at `at`; nothing when none starts there or it runs past the stream.
std::optional<DatasetSpan> DatasetAt(std::span<const std::uint8_t> stream, std::size_t at) {
  if (stream.size() - at < 5 || stream[at] != kIptcTagMarker) return std::nullopt;
  std::size_t length = Big(stream, at + 3, 2);
  std::size_t header = 5;
  if (length & 0x8000) {  // extended dataset: the low bits give the size of the length field
    // With a length field of 0x8004, the next 4 bytes hold the real length and the header grows
    // from 5 to 9 bytes. More than 4 would not fit the 32-bit result of Big.
    const std::size_t lengthBytes = length & 0x7FFF;
    if (lengthBytes > 4 || stream.size() - at - 5 < lengthBytes) return std::nullopt;
    length = Big(stream, at + 5, static_cast<int>(lengthBytes));
    header += lengthBytes;
  }
  if (length > stream.size() - at - header) return std::nullopt;
  return DatasetSpan{stream[at + 1], stream[at + 2], at, header + length};
}

void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> IptcImageResource(std::span<const std::uint8_t> iptc) {
  std::vector<std::uint8_t> out;
  const auto size = static_cast<std::uint32_t>(iptc.size());
  Append(out, kResourceSignature);
  // The id, then two zero bytes for the empty name and its padding, then the size in big-endian
  // order.
  const std::uint8_t head[] = {kIptcResource >> 8,
                               kIptcResource & 0xFF,
                               0,
                               0,
                               static_cast<std::uint8_t>(size >> 24),
                               static_cast<std::uint8_t>(size >> 16),
                               static_cast<std::uint8_t>(size >> 8),
                               static_cast<std::uint8_t>(size)};
  Append(out, head);
  Append(out, iptc);
  // The pad byte is not counted in the stored size: 5 bytes of data are stored as size 5 and
  // followed by one zero.
  if (size % 2 != 0) out.push_back(0);
  return out;
}

std::optional<std::span<const std::uint8_t>> FindIptcDataset(std::span<const std::uint8_t> stream,
                                                             std::uint8_t record,
                                                             std::uint8_t dataset) {
  std::size_t at = 0;
  while (const auto span = DatasetAt(stream, at)) {
    if (span->record == record && span->number == dataset) {
      return stream.subspan(span->begin, span->size);
    }
    at = span->begin + span->size;
  }
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> MergeIptcDataset(std::span<const std::uint8_t> iptc,
                                                          std::span<const std::uint8_t> dataset) {
  const auto added = DatasetAt(dataset, 0);
  // Bytes left over after the dataset are refused too, as they would end up between datasets and
  // stop later walks there.
  if (!added || added->size != dataset.size()) return std::nullopt;
  // The place: the span to replace, or an empty one to insert at.
  std::size_t at = 0;
  // Stays 0 for an insertion, so nothing of the old stream is skipped when the parts are joined.
  std::size_t replaced = 0;
  while (const auto span = DatasetAt(iptc, at)) {
    if (span->record == added->record && span->number == added->number) {
      replaced = span->size;
      break;
    }
    // Relies on ascending order. With 2:5, 2:25 and 2:80 present, adding 2:55 stops at 2:80 and
    // goes in before it, while adding 2:25 replaces the old one. An empty stream leaves `at` at 0
    // and the result is the dataset alone.
    if (span->record > added->record ||
        (span->record == added->record && span->number > added->number)) {
      break;
    }
    at = span->begin + span->size;
  }
  std::vector<std::uint8_t> merged;
  merged.reserve(iptc.size() + dataset.size());
  Append(merged, iptc.first(at));
  Append(merged, dataset);
  Append(merged, iptc.subspan(at + replaced));
  return merged;
}

namespace {

// The block with its first IPTC resource's data made anew by `change` from the old data
// (none when there is no such resource; an empty result drops the resource, no result
// refuses the change). Nothing when the block is damaged before its end.
template <class Change>
std::optional<std::vector<std::uint8_t>> ChangeIptcResource(std::span<const std::uint8_t> resources,
                                                            Change change) {
  bool whole = false;
  const std::vector<ResourceSpan> spans = WalkResources(resources, &whole);
  // A damaged block is refused before `change` runs, since its resources cannot be located
  // reliably.
  if (!whole) return std::nullopt;
  const auto found = std::find_if(spans.begin(), spans.end(), [](const ResourceSpan& span) {
    return span.resource.id == kIptcResource;
  });
  const std::optional<std::vector<std::uint8_t>> data =
      change(found == spans.end() ? std::nullopt : std::optional(found->resource.data));
  if (!data) return std::nullopt;
  // With no IPTC resource both offsets are the block's size, so the new one lands at the end.
  // Otherwise they enclose the old one with its padding; later resources with the same id are
  // copied unchanged.
  const std::size_t begin = found == spans.end() ? resources.size() : found->begin;
  const std::size_t end = found == spans.end() ? resources.size() : found->end;
  std::vector<std::uint8_t> out;
  Append(out, resources.first(begin));
  // The resource is written anew, so its name is empty whatever the old one was called.
  if (!data->empty()) Append(out, IptcImageResource(*data));
  Append(out, resources.subspan(end));
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> PutIptcIntoResourceBlock(
    std::span<const std::uint8_t> resources, std::span<const std::uint8_t> dataset) {
  // A missing resource is treated as an empty stream, which is why the merge then creates one
  // holding just the dataset.
  return ChangeIptcResource(resources, [&](std::optional<std::span<const std::uint8_t>> old) {
    return MergeIptcDataset(old.value_or(std::span<const std::uint8_t>{}), dataset);
  });
}

std::optional<std::vector<std::uint8_t>> ReplaceIptcResource(
    std::span<const std::uint8_t> resources, std::span<const std::uint8_t> iptc) {
  return ChangeIptcResource(resources, [&](std::optional<std::span<const std::uint8_t>> old) {
    // No old data means refusal, so this never adds a resource. An empty `iptc` gives an empty
    // vector, not an absent one, and that drops the resource.
    return old ? std::optional(std::vector<std::uint8_t>(iptc.begin(), iptc.end())) : std::nullopt;
  });
}

}  // namespace vq
