#pragma once
// The automatic sharpening's tables of the source device: for each sharpening filter type,
// rows of (output resolution, matrix size, amount) that the sharpening interpolates. Images
// that name the scanner they came from get that scanner's tables; every other image gets the
// defaults of the image-file device.
#include <cstdint>
#include <optional>
#include <span>

#include "filters/auto_sharpen.h"

namespace vq {

// The scanner an image names, taken from the file that is open now (all zero when it names
// none, so that one image's scanner never carries over to the next).
struct SharpenSource {
  std::int32_t deviceKind = 0;
  std::int32_t model = 0;
  bool originFlag = false;  // the origin data's flag value is non-zero
  bool negative = false;    // the current original is a negative
};

// The table of the filter type for the source; false when the source's device does not
// offer that type or its model is unknown to its group.
[[nodiscard]] bool GetDeviceSharpenTable(std::uint8_t filterType, const SharpenSource& source,
                                         std::span<const SharpenRow>* table);

// The level of automatic sharpening the source's tables allow: 3 with a table of filter
// type 10, else 2 of type 9, 1 of type 4, 0 of type 5; nullopt with none of these.
[[nodiscard]] std::optional<std::int16_t> AutoSharpenLevel(const SharpenSource& source);

}  // namespace vq
