#pragma once
// The red-eye correction of a whole image held in a headerless file of planar rows: each row
// the three planes one after the other, green, red and blue at 8 bits, red, green and blue at
// 16 bits, as the whole-image scan writes its temporary image.
#include <cstdint>
#include <vector>

#include "core/file_handle.h"
#include "retouch/feathered_selection_mask.h"

namespace vq {

struct PlanarImageFile {
  FileHandle file;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint32_t rowBytes = 0;  // three planes
  int bits = 8;
};

inline constexpr std::uint32_t kRedEyeBandBytes = 500000;

// Corrects the rows that the region (in the file's pixels) touches, band by band, in place;
// false when the file cannot be read or written or its geometry does not hold three planes.
bool ApplyRedEyeToPlanarFile(const PlanarImageFile& image, const Region& region,
                             std::int32_t featherWidth, const FeatherParameters& parameters);

// A part of the region whose rows lie far enough from the rest that it can be corrected on
// its own with the same result: the rows [first, end) its correction reads and writes, and
// the part itself.
struct RedEyeRowGroup {
  std::int32_t first = 0;
  std::int32_t end = 0;
  Region part;
};

// The region (in the pixels of an image `height` rows high) in such parts, top to bottom;
// their row spans do not overlap.
[[nodiscard]] std::vector<RedEyeRowGroup> RedEyeRowGroups(const Region& region,
                                                          std::int32_t featherWidth,
                                                          const FeatherParameters& parameters,
                                                          std::int32_t height);

}  // namespace vq
