#pragma once
// Photoshop image-resource blocks ('8BIM', id, Pascal name, sized data, each padded to an
// even length), as PSD files, TIFF tag 34377 and JPEG APP13 segments carry them, and the
// IPTC datasets inside resource 0x0404.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vq {

inline constexpr std::uint16_t kResolutionInfoResource = 0x03ED;
inline constexpr std::uint16_t kIptcResource = 0x0404;
inline constexpr std::uint16_t kIccProfileResource = 0x040F;
inline constexpr std::uint16_t kThumbnailResource = 0x040C;

struct ImageResource {
  std::uint16_t id = 0;
  std::string name;
  std::span<const std::uint8_t> data;
};

// The first resource with the id in the block; nothing when it is absent or the block is
// damaged before it.
[[nodiscard]] std::optional<ImageResource> FindImageResource(std::span<const std::uint8_t> block,
                                                             std::uint16_t id);

// The resource block inside a JPEG APP13 segment ("Photoshop 3.0\0" prefix); empty if not one.
[[nodiscard]] std::span<const std::uint8_t> ResourceBlockOfApp13(
    std::span<const std::uint8_t> segment);

// The first IPTC dataset (0x1C, record, dataset, 16-bit big-endian length) of the stream,
// from its tag byte to the end of its data; nothing when it is absent.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> FindIptcDataset(
    std::span<const std::uint8_t> stream, std::uint8_t record, std::uint8_t dataset);

// The IPTC resource holding the block: signature, id, empty name, size, data padded to even.
[[nodiscard]] std::vector<std::uint8_t> IptcImageResource(std::span<const std::uint8_t> iptc);

// Changes made on copies. A dataset is whole: tag byte, record, number, length and data.
// The IPTC block with the dataset put in: in place of the first of the same record and
// number, else before the first of a higher record or number, else after the last; bytes
// after the last dataset stay behind it. Nothing when the dataset is not one whole dataset.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> MergeIptcDataset(
    std::span<const std::uint8_t> iptc, std::span<const std::uint8_t> dataset);
// The resource block with the dataset merged into its IPTC resource, which is appended
// when the block has none. Nothing when the block is damaged before its end or the IPTC
// resource's data do not take the dataset.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> PutIptcIntoResourceBlock(
    std::span<const std::uint8_t> resources, std::span<const std::uint8_t> dataset);
// The resource block with its IPTC resource holding `iptc` instead (an empty one drops the
// resource). Nothing when the block has no IPTC resource or is damaged before its end.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReplaceIptcResource(
    std::span<const std::uint8_t> resources, std::span<const std::uint8_t> iptc);

}  // namespace vq
