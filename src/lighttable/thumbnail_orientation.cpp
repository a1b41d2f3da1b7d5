/*
 * Turns an EXIF orientation into drawing flags and computes the sizes at which images are drawn.
 * ExifOrientationOf gives a number that OrientationToFlags accepts whatever its value.
 * SquarePixelSize corrects a size for unequal resolutions and belongs before FitSizeInRect, which
 * works from the proportions it is given. The functions share no state.
 */
#include "lighttable/thumbnail_orientation.h"

#include <algorithm>

#include "formats/exif_metadata.h"

namespace vq {

OrientationFlags OrientationToFlags(std::int32_t orientation) {
  switch (orientation) {
    case 2:
      return {false, true, false};
    case 3:
      return {false, true, true};
    case 4:
      return {false, false, true};
    case 5:
      return {true, true, false};
    case 6:
      return {true, false, false};
    case 7:
      return {true, false, true};
    // A quarter turn clockwise, then both mirrors, which together are a half turn: three quarter
    // turns clockwise.
    case 8:
      return {true, true, true};
    default:
      return {};
  }
}

std::optional<std::int32_t> ExifOrientationOf(const ExifMetadata& exif) {
  const ExifEntry* entry = exif.Find(ExifDirectory::Main, kOrientationTag);
  if (entry == nullptr || entry->count != 1) return std::nullopt;
  const TiffFieldType type = entry->type;
  const bool accepted = type == TiffFieldType::Byte || type == TiffFieldType::Short ||
                        type == TiffFieldType::Long || type == TiffFieldType::SLong;
  if (!accepted) return std::nullopt;
  const std::optional<double> value = exif.Number(ExifDirectory::Main, kOrientationTag);
  if (!value) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

PixelSize FitSizeInRect(PixelSize size, PixelSize box) {
  if (size.width <= 0 || size.height <= 0 || box.width <= 0 || box.height <= 0) return box;
  const double r = static_cast<double>(size.width) / size.height;
  const double b = static_cast<double>(box.width) / box.height;
  PixelSize result = box;
  // 400 by 200 in a 128 by 128 box is wider than the box, so the width stays 128 and the height
  // becomes 64. 1000 by 1 would give a height of 0, which is raised to 1.
  if (r > b) {
    result.height = std::max(1, static_cast<std::int32_t>(box.width / r));
  } else {
    result.width = std::max(1, static_cast<std::int32_t>(box.height * r));
  }
  return result;
}

PixelSize SquarePixelSize(PixelSize size, double xResolution, double yResolution) {
  // Written as a negated comparison so that NaN is caught as well as 0 and negative values.
  if (!(xResolution > 0) || !(yResolution > 0)) return size;
  // The factor and the product are bounded, so an absurd resolution cannot overflow a side.
  const auto scaled = [](std::int32_t side, double ratio) {
    const double product = static_cast<double>(side) * std::min(ratio, 1.0e6);
    return static_cast<std::int32_t>(std::min(product, 2.0e9));
  };
  // 100 by 100 pixels at 72 by 150 have a ratio of 2.08, cut to 2, and become 200 by 100. Equal
  // resolutions take the other branch with a ratio of 1 and change nothing.
  if (xResolution < yResolution) {
    size.width = scaled(
        size.width,
        static_cast<double>(static_cast<std::int64_t>(std::min(yResolution / xResolution, 1.0e6))));
  } else {
    size.height = scaled(
        size.height,
        static_cast<double>(static_cast<std::int64_t>(std::min(xResolution / yResolution, 1.0e6))));
  }
  return size;
}

}  // namespace vq
