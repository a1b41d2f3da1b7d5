/*
 * Turns three numeric tags into the place and size of the infrared plane, and gives nothing unless
 * each value is a usable whole number and the plane fits the file.
 */
#include "formats/infrared_plane.h"

#include <cmath>

namespace vq {
namespace {

std::optional<std::uint64_t> Whole(const ExifMetadata& exif, std::uint16_t tag,
                                   std::uint64_t limit) {
  const std::optional<double> value = exif.Number(ExifDirectory::Main, tag);
  // Tested while still a double, because casting a NaN or an out-of-range value to an integer is
  // undefined.
  if (!value || !std::isfinite(*value) || *value < 1.0 || *value > static_cast<double>(limit) ||
      *value != std::floor(*value)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(*value);
}

}  // namespace

std::optional<InfraredPlane> ReadInfraredPlane(const ExifMetadata& exif, std::uint64_t fileSize) {
  const auto offset = Whole(exif, kInfraredPlaneOffsetTag, fileSize);
  const auto columns = Whole(exif, kInfraredPlaneColumnsTag, 65535);
  const auto rows = Whole(exif, kInfraredPlaneRowsTag, 65535);
  if (!offset || !columns || !rows || *offset < 8) return std::nullopt;
  // Both sides are at most 65535, so this cannot overflow 64 bits.
  const std::uint64_t bytes = *columns * *rows * 2;
  if (*offset > fileSize || bytes > fileSize - *offset) return std::nullopt;
  return InfraredPlane{*offset, static_cast<std::uint32_t>(*rows),
                       static_cast<std::uint32_t>(*columns)};
}

}  // namespace vq
