#pragma once
// What the output carries over from the source file: its ICC profile (the colours of the
// output are the source's while no output conversion applies), its EXIF tags and its IPTC
// datasets.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "formats/exif_metadata.h"

namespace vq {

struct SourceMetadata {
  std::vector<std::uint8_t> icc;
  std::unique_ptr<ExifMetadata> exif;  // null when the file has none
  std::vector<std::uint8_t> iptc;
};

// Empty metadata when the file cannot be read.
[[nodiscard]] SourceMetadata ReadSourceMetadata(const std::filesystem::path& path);

// The source's tags as they hold for the written image of `width` x `height` pixels: the
// EXIF and GPS directories and the maker note as they are, of the main directory only the
// tags that describe the picture (not the source file's layout); the orientation says that
// the pixels stand as framed and the EXIF pixel size is the written one.
[[nodiscard]] ExifMetadata OutputExifOf(const ExifMetadata& source, std::uint32_t width,
                                        std::uint32_t height);

}  // namespace vq
