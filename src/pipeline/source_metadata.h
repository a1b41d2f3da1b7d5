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

}  // namespace vq
