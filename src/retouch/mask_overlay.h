#pragma once
// The frame's stored mask shown on pixels: what lies outside it is darkened.
#include <cstdint>
#include <string_view>

#include "colorcorrect/mask_region.h"
#include "retouch/region.h"

namespace vq {

inline constexpr int kOutsideShade = 40;

// Darkens by kOutsideShade the pixels of the rectangle that lie outside the region. `pixels`
// is the rectangle's top-left pixel, rows `rowStride` bytes apart, pixels `pixelStride`
// bytes; the three channels lie at 0, channelOffset and twice that (which may be negative).
void ShadeOutsideRegion(std::uint8_t* pixels, const MaskRegion& region, const IntRect& rect,
                        int rowStride, int pixelStride, int channelOffset);
// Shades the pixels outside the stored mask of that name, fitted to `target` (taken through
// the preview's zoom when `zoomed`); false, with nothing changed, when there is no such mask.
bool DrawMaskRegion(std::string_view maskName, const IntRect& target, bool zoomed,
                    std::uint8_t* pixels, const IntRect& rect, int rowStride, int pixelStride,
                    int channelOffset = 1);

}  // namespace vq
