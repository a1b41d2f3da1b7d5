#pragma once
// Stretching and copying bitmaps through memory DCs, halftone or fast; drawing a resource
// bitmap into a dialog item; preparing 32-bit bitmaps for alpha blending.
#include <windows.h>

#include <cstdint>
#include <span>

#include "core/win32_handles.h"

namespace vq {

// A memory DC compatible with `reference` (the screen when null) with a bitmap selected;
// the selection and the DC end with the object.
class MemoryDcSelection {
 public:
  MemoryDcSelection(HDC reference, HBITMAP bitmap);
  [[nodiscard]] HDC Dc() const { return dc_.Get(); }
  explicit operator bool() const { return static_cast<bool>(dc_); }

 private:
  UniqueCreatedDc dc_;         // deleted last,
  UniqueSelection selection_;  // after the bitmap is selected out
};

// Stretches `sourceRect` of one bitmap over `targetRect` of another. `fast` uses
// COLORONCOLOR; otherwise HALFTONE with a realised halftone palette.
bool StretchBitmapHalftone(HWND window, HBITMAP source, const RECT& sourceRect, HBITMAP target,
                           const RECT& targetRect, bool fast);
bool StretchBitmapToDc(HBITMAP source, const RECT& sourceRect, HDC dc, const RECT& targetRect,
                       bool fast);
// Copies unscaled from `from` of the source into `targetRect` of the target.
bool CopyBitmapRect(HBITMAP source, POINT from, HBITMAP target, const RECT& targetRect);
// Draws the resource bitmap stretched over a visible item on the menu colour, into `dc`
// (the item's own DC when null), and validates the item.
void DrawItemBitmap(HWND dialog, int itemId, int bitmapId, HDC dc);

// Pixels equal to `key` become 0 (transparent); the others get their colour bytes scaled by
// alpha / 255 (rounded down) and `alpha` as their fourth byte.
void PremultiplyPixels(std::span<std::uint32_t> pixels, std::uint8_t alpha, std::uint32_t key);
// The same over a 32-bit bitmap's rows; false for other depths or missing pixels.
bool PremultiplyBitmap(HBITMAP bitmap, void* pixels, std::uint8_t alpha, std::uint32_t key);

}  // namespace vq
