#pragma once
// The main window's tool palette on screen: the shared bitmaps, each button's icon from the
// current frame, and which buttons are shown and where.
#include <windows.h>

#include <cstdint>

namespace vq {

void LoadMainWindowBitmaps();
void FreeMainWindowBitmaps();
// The loaded bitmap of a palette image; null when the id is none of them.
[[nodiscard]] HBITMAP PaletteBitmap(std::int32_t bitmapId);
// Its pale grey copy, shown while the tool is disabled.
[[nodiscard]] HBITMAP PaletteGreyBitmap(std::int32_t bitmapId);

// Gives a palette item the image (themed: remembered and redrawn; classic: set on the item).
void SetPaletteIcon(HWND window, std::int32_t itemId, std::int32_t bitmapId);
void RefreshToolPaletteIcons(HWND window);
void LayoutToolPalette(HWND window);
// The lowest edge the column reaches, in the main window's client coordinates.
[[nodiscard]] std::int32_t CurrentPaletteBottom();

// Whether the tool behind a palette item is part of this version; the others are disabled.
[[nodiscard]] bool IsPaletteToolAvailable(std::int32_t itemId);

// With visual styles on, every picture item becomes a themed button that draws its image.
void RecreateThemedPaletteButtons(HWND window);
// Draws a palette button from its remembered image blended over the themed face (the themed
// look's custom draw); an unavailable button's image greyed.
void DrawPaletteButton(HWND button, HDC dc, const RECT& rect, UINT state);

void SetPopupMenuActive(bool active);
[[nodiscard]] bool IsPopupMenuActive();

}  // namespace vq
