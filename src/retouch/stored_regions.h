#pragma once
// Stored regions on the preview (item 1047 of the main window) or on another dialog item:
// drawn with the marching frame, invalidated, measured and shaded. A region is stored in the
// image's unrotated orientation and mapped through the preview orientation whenever it is
// shown.
#include <windows.h>

#include <string_view>

#include "core/four_cc.h"
#include "core/win32_handles.h"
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

// The marching frame of the stored region on the item, into `dc` (clipped to the item) or
// the item's own device context; false when nothing was drawn.
bool DrawStoredRegion(HWND window, std::string_view name, HDC dc, FourCC type,
                      const RegionPlace& place = {});
// Invalidates (erasing) the part of the item that the stored region covers, or `fallback`
// when there is no such region; false when nothing was invalidated.
bool InvalidateStoredRegion(HWND window, std::string_view name, FourCC type,
                            const RECT* fallback = nullptr, const RegionPlace& place = {});
// The box of the stored region on the preview item; empty when there is none.
[[nodiscard]] RECT GetStoredRegionBounds(HWND window, std::string_view name, FourCC type);
// Replaces the stored region by the rest of its reference rectangle.
void InvertStoredRegion(std::string_view name, FourCC type);

// The marching frame of a region given in the item's pixels; XOR while a region is moved.
void DrawMarchingFrame(HDC dc, const Region& region, bool xorMode);
// The platform region of the same pixels; null when it cannot be made.
[[nodiscard]] GdiObject<HRGN> MakePlatformRegion(const Region& region);
// The rectangle of the item that a stored region's reference rectangle maps onto.
[[nodiscard]] IntRect ItemReferenceRect(HWND item, const RECT* reference);

}  // namespace vq
