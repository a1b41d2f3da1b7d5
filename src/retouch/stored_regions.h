#pragma once
// Stored regions on the preview (item 1047 of the main window) or on another dialog item:
// drawn with the marching frame, invalidated, measured and shaded. A region is stored in the
// image's unrotated orientation and mapped through the preview orientation whenever it is
// shown.
#include <windows.h>

#include <string_view>

#include "core/four_cc.h"
#include "retouch/region.h"

namespace vq {

inline constexpr int kPreviewItemId = 1047;

// Where a stored region is shown: the item (0: the preview) and the rectangle of it that
// the region's reference rectangle maps onto (null: the item's client rectangle, mapped
// into the zoomed preview while the preview is zoomed).
struct RegionPlace {
  int item = 0;
  const RECT* reference = nullptr;
};

// The marching frame of the stored region on the item, into `dc` or the item's own device
// context; with `allowHighlight`, Ctrl+Alt held shows what lies outside the region hatched
// until the keys are let go. False when nothing was drawn.
bool DrawStoredRegion(HWND window, std::string_view name, HDC dc, FourCC type,
                      const RegionPlace& place = {}, bool allowHighlight = false);
// Invalidates (erasing) the part of the item that the stored region covers, or `fallback`
// when there is no such region; false when nothing was invalidated.
bool InvalidateStoredRegion(HWND window, std::string_view name, FourCC type,
                            const RECT* fallback = nullptr, const RegionPlace& place = {});
// The box of the stored region on the preview item; empty when there is none.
[[nodiscard]] RECT GetStoredRegionBounds(HWND window, std::string_view name, FourCC type);
// Replaces the stored region by the rest of its reference rectangle.
void InvertStoredRegion(std::string_view name, FourCC type);

// Darkens by 40 the pixels of the rectangle of 24- or 32-bit pixels (three channel bytes at
// 0, channelOffset and twice that; channelOffset may be negative) that lie outside the
// region.
void ShadeOutsideRegion(std::uint8_t* pixels, const Region& region, const RECT& rect, int rowStride,
                        int pixelStride, int channelOffset);
// Shades the pixels outside the frame's stored mask, mapped onto `targetRect` (through the
// preview's zoom when `zoomed`); false when there is no such mask.
bool DrawMaskRegion(std::string_view maskName, const RECT& targetRect, bool zoomed,
                    std::uint8_t* pixels, const RECT& rect, int rowStride, int pixelStride,
                    int channelOffset = 1);

// Releases the marching brushes and the orientation cache (the main window goes away).
void FreeRegionTools();

}  // namespace vq
