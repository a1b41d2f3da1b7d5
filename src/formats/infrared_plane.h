#pragma once
// The infrared plane that a scan file may carry behind its picture: 16-bit samples, one per
// pixel, in the file's own byte order, from a byte offset to the file's end. Three private
// tags of the main directory tell where it lies (the numbers are this system's own, from the
// TIFF private range):
//   65200 (LONG or LONG8): the byte offset of the plane's first sample;
//   65201 (SHORT or LONG): its columns;
//   65202 (SHORT or LONG): its rows.
#include <cstdint>
#include <optional>

#include "formats/exif_metadata.h"

namespace vq {

inline constexpr std::uint16_t kInfraredPlaneOffsetTag = 65200;
inline constexpr std::uint16_t kInfraredPlaneColumnsTag = 65201;
inline constexpr std::uint16_t kInfraredPlaneRowsTag = 65202;

// Where the infrared plane of a source file lies and how large it is.
struct InfraredPlane {
  std::uint64_t offset = 0;
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
};

// The plane the tags name, when all three are there, the plane is not empty and it lies
// inside a file of `fileSize` bytes after its first 8 bytes.
[[nodiscard]] std::optional<InfraredPlane> ReadInfraredPlane(const ExifMetadata& exif,
                                                             std::uint64_t fileSize);

}  // namespace vq
