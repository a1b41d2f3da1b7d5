#pragma once
// Icon images and ".ico" files. An icon image is the bytes of one icon-image resource: a
// 40-byte bitmap header, its colour table, the colour bits and the mask bits.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vq {

struct IconImage {
  std::vector<std::uint8_t> data;  // a copy of the icon-image resource
  std::int32_t width = 0;
  std::int32_t height = 0;       // half of the header's height (colour and mask)
  std::int32_t colourBits = 0;   // planes x bit count
  std::size_t colourOffset = 0;  // start of the colour bits in `data`
  std::size_t maskOffset = 0;    // start of the mask bits in `data`
};
using IconGroup = std::vector<IconImage>;

// Fills the fields from the bitmap header in `data`; false when the header is short or
// the bits it describes lie beyond the data.
[[nodiscard]] bool ParseIconImage(IconImage& image);
// Offset of the colour bits: header size + colour table (4 x colours used, else 8, 64 or
// 1,024 bytes for 1, 4 or 8 bits per pixel). 0 when the header is short.
[[nodiscard]] std::size_t IconImageBits(std::span<const std::uint8_t> bitmapHeader);

// The bytes of an ".ico" file: header, 16-byte entries, images with their header's
// image-size field set to 0. Empty when an image is shorter than its header.
[[nodiscard]] std::vector<std::uint8_t> IconFileBytes(const IconGroup& group);
// Creates or replaces the icon file; false on the first failed write.
[[nodiscard]] bool WriteIconFile(const IconGroup& group, const std::string& path);

// The icon group resource `groupId` of the module with all its images; empty on failure.
// Platform only.
[[nodiscard]] IconGroup LoadIconGroup(void* module, unsigned groupId);

}  // namespace vq
