/*
 * Holds the fixed portrait and landscape size tables and hands them out as spans; the tables are
 * static, so a span stays valid after the call.
 */
#include "print/photo_size_templates.h"

namespace vq {

std::span<const PhotoSizeTemplate> PortraitPhotoSizes() {
  static constexpr PhotoSizeTemplate kSizes[] = {
      {"13x18  cm", 79, 130, 180}, {"10x15 cm / 4x6 inch", 90, 100, 150},
      {"9x13 cm", 91, 90, 130},    {"6x9 cm", 92, 60, 90},
      {"4,5x6 cm", 93, 45, 60},
  };
  return kSizes;
}

std::span<const PhotoSizeTemplate> LandscapePhotoSizes() {
  // The same five sizes in the same order as the portrait table, with width and height swapped and
  // string ids of their own.
  static constexpr PhotoSizeTemplate kSizes[] = {
      {"18x13 cm", 94, 180, 130}, {"15x10 cm / 6x4 inch", 95, 150, 100},
      {"13x9 cm", 96, 130, 90},   {"9x6 cm", 97, 90, 60},
      {"6x4,5 cm", 98, 60, 45},
  };
  return kSizes;
}

}  // namespace vq
