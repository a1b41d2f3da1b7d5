#pragma once
// IPTC data written into JPEG and TIFF files themselves. Only the IPTC resource changes:
// the pixels, every other segment (EXIF, XMP, ICC, comments) and every other directory
// stay byte for byte. A file is replaced only by a complete new one.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/status.h"

namespace vq {

// The image-resource block with its IPTC resource (0x0404) holding `iptc`, replaced where
// it stood or added at the end. BadData when the block cannot be walked to its end.
[[nodiscard]] Result<std::vector<std::uint8_t>> WithIptcResource(
    std::span<const std::uint8_t> block, std::span<const std::uint8_t> iptc);

// The JPEG file's bytes with the IPTC resource set in its Photoshop APP13 segment (one is
// added after the leading application segments when there is none). BadData when the
// segments cannot be walked by their lengths; TooLarge when the segment would outgrow
// 65,533 data bytes.
[[nodiscard]] Result<std::vector<std::uint8_t>> EmbedIptcInJpeg(std::span<const std::uint8_t> file,
                                                                std::span<const std::uint8_t> iptc);

// A TIFF file gets a new first directory at its end: the old one's entries with the IPTC
// tag (33723) set and, when it has image resources (34377), their IPTC resource too. The
// header points to it; everything else stays where it is. Only the header and the tail
// change, so the result is given as the new 8-byte header and the bytes to append.
struct TiffIptcChange {
  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> tail;
};
[[nodiscard]] Result<TiffIptcChange> EmbedIptcInTiff(std::span<const std::uint8_t> file,
                                                     std::span<const std::uint8_t> iptc);

// Adds the block to the file at `path`: JPEG files and TIFF files (by their first bytes and
// a ".tif" or ".tiff" name) take it; camera raw and other files are Unsupported and left
// untouched. An empty block changes nothing.
[[nodiscard]] Status AddIptcToFile(const std::string& path, std::span<const std::uint8_t> iptc);

}  // namespace vq
