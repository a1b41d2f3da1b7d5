#pragma once
// The pixels of a frame that the histograms and level measurements read: a counting
// rectangle of the preview image and, inside it, the frame's rotated outline.

#include <array>
#include <cstdint>

#include "core/short_rect.h"
#include "tone/frame_histograms.h"

namespace vq {

inline constexpr int kMaxRegionInsetPercent = 80;

// Shrinks the box by `insetPercent` (at most 80) in each dimension, half on each side.
[[nodiscard]] IntRect InsetPixelBox(const IntRect& box, int insetPercent);
[[nodiscard]] IntRect IntersectPixelBoxes(const IntRect& a, const IntRect& b);

using Outline = std::array<PointD, 4>;
// The box's corners rotated by minus `angle` (radians) about its centre.
[[nodiscard]] Outline RotatedOutline(const IntRect& box, float angle);

// The columns [begin, end) of `row` inside the outline, limited to the rectangle; the whole
// rectangle width when the outline misses the row.
struct RowSpan {
  int begin = 0, end = 0;
};
[[nodiscard]] RowSpan OutlineRowSpan(const Outline& outline, int row, const IntRect& rect);

// A top-down 24- or 32-bit image (B, G, R[, x] per pixel).
struct PreviewPixels {
  const std::uint8_t* bits = nullptr;
  int width = 0, height = 0;
  int bitsPerPixel = 32;
  std::int32_t stride = 0;  // bytes per row
};

struct MeasuredRegion {
  IntRect rect;
  Outline outline{};
  bool negative = false;  // components are read as 255 - v
};

// Counts the region's pixels. Other pixel depths count nothing.
void CountRegionHistograms(const PreviewPixels& image, const MeasuredRegion& region,
                           HistogramCounter& counter);

// The grey level of an 8-bit pixel for the level test.
using GreyOfRgb8Fn = std::uint8_t (*)(void* context, std::uint8_t r, std::uint8_t g,
                                      std::uint8_t b);

struct MeanColour {
  std::uint8_t red = 0, green = 0, blue = 0;
};
// Mean colour of the region's pixels whose level lies in [low, high]: the grey level when
// `grey` is given, else (R + G + B) / 3. {0, 0, 0} when no pixel matched.
[[nodiscard]] MeanColour MeanColourInLevelRange(const PreviewPixels& image,
                                                const MeasuredRegion& region, int low, int high,
                                                GreyOfRgb8Fn grey, void* greyContext);

}  // namespace vq
