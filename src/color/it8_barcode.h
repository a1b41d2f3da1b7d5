#pragma once
// The barcode printed below an IT8 target: a letter for the material and digits for the
// batch, each a symbol of five bars of which two are wide.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vq {

enum class BarcodeResult : std::int16_t { Read = 0, NotFound = 1, NoPreview = 2, DrawFailed = 3 };

// Only a decoded barcode identifies a reference file; a missing preview or a failed drawing
// of the straightened target reads nothing.
[[nodiscard]] constexpr bool IsBarcodeRead(BarcodeResult result) {
  return result == BarcodeResult::Read;
}

// Pixels of 3 or 4 bytes (blue, green, red[, unused]), rows `stride` bytes apart.
struct BarcodeImage {
  std::span<const std::uint8_t> pixels;
  int width = 0, height = 0;
  std::ptrdiff_t stride = 0;
  int bytesPerPixel = 4;
};

// The strip to read; right and bottom are exclusive.
struct BarcodeStrip {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The straightened target on the drawn bitmap, and whether it lies turned half round.
struct StraightenedTarget {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool turned = false;
};
// Where the barcode lies: just below the target, across its right part (its left part, read
// from the right, when the target is turned); `reverse` tells the reading direction.
[[nodiscard]] BarcodeStrip TargetBarcodeStrip(const StraightenedTarget& target, bool* reverse);

// Decodes the strip's column profile of green samples (inverted for `lightBars`, read from the
// right for `reverse`). Read when more than five symbols decoded without error.
[[nodiscard]] BarcodeResult DecodeTargetBarcode(const BarcodeImage& image, BarcodeStrip strip,
                                                bool lightBars, bool reverse, std::string* text);

}  // namespace vq
