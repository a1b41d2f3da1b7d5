#pragma once
// Device-independent bitmap sections sized to a rectangle (height = top - bottom, so an
// ordinary rectangle gives a top-down bitmap), 200 dots per inch.
#include <windows.h>

#include "ui/dib_layout.h"

namespace vq {

// The header of a top-down bitmap of `bitCount` bits a pixel without a colour table, as
// StretchDIBits, GetDIBits and CreateDIBSection take it.
[[nodiscard]] inline BITMAPINFO TopDownBitmapInfo(int width, int height, WORD bitCount = 32) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitCount;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

bool CreateRectDib(HDC dc, const RECT& rect, HBITMAP* bitmap, void** bits, int bitCount);
// With a colour table of 2^bitCount entries filled by FillPaletteEntries.
bool CreatePalettedDib(HDC dc, const RECT& rect, HBITMAP* bitmap, void** bits, int bitCount);
// 2 colours: white, black; 256: the grey ramp; other counts are left as they are.
void FillPaletteEntries(RGBQUAD* table, int count);

// A bitmap resource at its natural size, the classic 3-D greys mapped to system colours.
[[nodiscard]] HBITMAP LoadDialogBitmap(HMODULE module, const char* name);
// The same for an item of a page that shows the tab control's texture (`textured`, visual
// styles on): there the dialog colour, the picture's background, takes the window colour
// that the texture shows.
[[nodiscard]] HBITMAP LoadPageBitmap(HMODULE module, const char* name, bool textured);

}  // namespace vq
