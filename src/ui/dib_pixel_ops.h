#pragma once
// Whole-pixel operations on the rows of a packed bitmap: fills, the horizontal gradient,
// shading, inversion and copies between bitmaps of one shape. They touch 24- and 32-bit
// pixels only, and clip every rectangle to the bitmap.
#include <cstdint>

#include "ui/dib_layout.h"

namespace vq {

// A colour as the platform's COLORREF: red in the low byte, then green, then blue.
using ColourRef = std::uint32_t;
[[nodiscard]] constexpr ColourRef MakeColourRef(int red, int green, int blue) {
  return std::uint32_t(red & 255) | std::uint32_t(green & 255) << 8 |
         std::uint32_t(blue & 255) << 16;
}

// The preview-shading choice of the options (1 Dark, 2 Off, 3 Light).
enum class PreviewShade : std::int16_t { Dark = 1, Off = 2, Light = 3 };

void FillDibColor(const DibView& view, ColourRef colour);
// A horizontal ramp from `a` at the left towards `b` at the right edge; plain fill when
// `gradient` is false. A channel that is equal in both colours stays constant.
void FillDibGradient(const DibView& view, ColourRef a, ColourRef b, bool gradient);
void ShadeDibRect(const DibView& view, DibRect rect, PreviewShade shade);
void InvertDibRect(const DibView& view, DibRect rect);

// True when two bitmaps can exchange pixel bytes: same width, height, row order, depth,
// compression and image size.
[[nodiscard]] bool DibHeadersMatch(const DibHeader& a, const DibHeader& b);
// Copies the bytes of a rectangle (or of the spans of a region in it) between equal
// positions of two views of the same shape; nothing when the shapes differ.
void CopyDibRect(const DibView& source, const DibView& target, DibRect rect,
                 const RowSpans* spans = nullptr);

}  // namespace vq
