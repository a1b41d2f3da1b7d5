/*
 * Moves the knots of a path from the whole image to a crop, inside the buffer it is given. Each
 * coordinate is decoded from fixed point, scaled to pixels, made relative to the crop, tested,
 * clamped and encoded again. Other records are passed over unchanged.
 */
#include "pipeline/cropped_path.h"

#include <algorithm>
#include <cmath>

#include "core/byte_order.h"

namespace vq {
namespace {

constexpr std::size_t kPathRecordBytes = 26;
constexpr double kFractionScale = 16777215.0;

// The integer part is signed: a knot left of or above the image stays there.
double Decode(std::uint32_t c) {
  return (c & 0xFFFFFF) / kFractionScale + static_cast<std::int8_t>(c >> 24);
}
std::uint32_t Encode(double v) {
  const double whole = std::floor(v);
  // The floor leaves a fraction from 0 up to 1: 0.5 is stored as 0x007FFFFF, 1.0 as 0x01000000.
  const auto fraction = static_cast<std::uint32_t>((v - whole) * kFractionScale);
  return (static_cast<std::uint32_t>(static_cast<std::int32_t>(whole)) << 24) |
         (fraction & 0xFFFFFF);
}

bool IsKnot(std::uint16_t selector) {
  return selector == 1 || selector == 2 || selector == 4 || selector == 5;
}

// The coordinate relative to the crop's axis; an empty crop gives 0, which counts as inside.
double Relative(double c, std::uint32_t imageExtent, std::int32_t cropStart,
                std::int32_t cropExtent) {
  // With 4000 pixels and a crop 2000 long starting at 500, 0.5 becomes (2000 - 500) / 2000 = 0.75.
  return cropExtent == 0 ? 0.0 : (c * imageExtent - cropStart) / cropExtent;
}

}  // namespace

bool TranslatePathPointsToCrop(std::span<std::uint8_t> data, std::uint32_t imageWidth,
                               std::uint32_t imageHeight, const SourceCrop& crop) {
  bool anyInside = false;
  for (std::size_t at = 0; at + kPathRecordBytes <= data.size(); at += kPathRecordBytes) {
    std::uint8_t* record = data.data() + at;
    const std::uint16_t selector = ReadBe16(record);
    if (!IsKnot(selector)) {
      continue;
    }
    for (int point = 0; point < 3; ++point) {
      std::uint8_t* vertical = record + 2 + point * 8;
      std::uint8_t* horizontal = vertical + 4;
      const double v = Relative(Decode(ReadBe32(vertical)), imageHeight, crop.top, crop.height);
      const double h = Relative(Decode(ReadBe32(horizontal)), imageWidth, crop.left, crop.width);
      // This has to look at the unclamped values, because after clamping every point would count
      // as inside. One of a knot's three points is enough.
      anyInside = anyInside || (v >= 0.0 && v <= 1.0 && h >= 0.0 && h <= 1.0);
      WriteBe32(vertical, Encode(std::clamp(v, 0.0, 1.0)));
      WriteBe32(horizontal, Encode(std::clamp(h, 0.0, 1.0)));
    }
  }
  return anyInside;
}

}  // namespace vq
