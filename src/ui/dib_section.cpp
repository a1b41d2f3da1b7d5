/*
 * Creates bitmap sections sized to a rectangle and loads bitmap resources for dialogs. Both
 * creation functions build their header with HeaderFor and finish in CreateSection; the paletted
 * one adds a colour table behind the header first. LoadPageBitmap falls back to the plain dialog
 * loader unless a textured page is drawn with visual styles, in which case it edits the loaded
 * bitmap's colour table.
 */
#include "ui/dib_section.h"

#include <cstdlib>
#include <vector>

#include "core/platform_rect.h"
#include "ui/bitmap_drawing.h"
#include "ui/visual_styles.h"

namespace vq {
namespace {

BITMAPINFOHEADER HeaderFor(const RECT& rect, int bitCount) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = rect.right - rect.left;
  // A rectangle from top 0 to bottom 50 gives -50, which marks the rows as top-down.
  header.biHeight = rect.top - rect.bottom;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitCount);
  header.biCompression = BI_RGB;
  // Each row is padded to 4 bytes: 10 pixels of 24 bits are 240 bits, which take 32 bytes. The
  // height is negative for an ordinary rectangle, hence the absolute value for the image size.
  const long long rowBytes = (static_cast<long long>(bitCount) * header.biWidth + 31) / 32 * 4;
  header.biSizeImage = static_cast<DWORD>(std::llabs(header.biHeight) * rowBytes);
  header.biXPelsPerMeter = kDibPixelsPerMetre;
  header.biYPelsPerMeter = kDibPixelsPerMetre;
  return header;
}

bool CreateSection(HDC dc, const BITMAPINFO* info, HBITMAP* bitmap, void** bits) {
  void* pixels = nullptr;
  HBITMAP made = CreateDIBSection(dc, info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bitmap) *bitmap = made;
  // The pixel memory belongs to the section and goes away when the bitmap is deleted.
  if (bits) *bits = made ? pixels : nullptr;
  return made != nullptr;
}

}  // namespace

bool CreateRectDib(HDC dc, const RECT& rect, HBITMAP* bitmap, void** bits, int bitCount) {
  BITMAPINFO info{};
  info.bmiHeader = HeaderFor(rect, bitCount);
  return CreateSection(dc, &info, bitmap, bits);
}

bool CreatePalettedDib(HDC dc, const RECT& rect, HBITMAP* bitmap, void** bits, int bitCount) {
  if (bitCount < 1 || bitCount > 8) return false;  // paletted bitmaps have at most 256 colours
  const int colours = 1 << bitCount;
  // BITMAPINFO declares room for a single colour, so the header and full table get a block of
  // their own. It starts zeroed, and FillPaletteEntries depends on that for entries it does not
  // write.
  std::vector<unsigned char> block(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * colours);
  auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
  info->bmiHeader = HeaderFor(rect, bitCount);
  info->bmiHeader.biClrUsed = static_cast<DWORD>(colours);
  FillPaletteEntries(info->bmiColors, colours);
  return CreateSection(dc, info, bitmap, bits);
}

void FillPaletteEntries(RGBQUAD* table, int count) {
  if (count == 2) {
    // Entry 1 is not written; it is black only when the caller's table was zeroed.
    table[0] = RGBQUAD{255, 255, 255, 0};
  } else if (count == 256) {
    for (int i = 0; i < 256; ++i) {
      const auto v = static_cast<BYTE>(i);
      table[i] = RGBQUAD{v, v, v, 0};
    }
  }
}

HBITMAP LoadDialogBitmap(HMODULE module, const char* name) {
  return static_cast<HBITMAP>(LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
}

HBITMAP LoadPageBitmap(HMODULE module, const char* name, bool textured) {
  if (!textured || !VisualStylesActive()) return LoadDialogBitmap(module, name);
  // Loaded as a section because only those have a colour table that can be read and replaced
  // through a device context.
  const auto bitmap = static_cast<HBITMAP>(
      LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS | LR_CREATEDIBSECTION));
  if (bitmap == nullptr) return nullptr;
  const MemoryDcSelection memory(nullptr, bitmap);
  HDC dc = memory.Dc();
  RGBQUAD table[256] = {};
  // Bitmaps of more than 8 bits a pixel have no table; the count is then 0 and the picture is
  // returned as loaded.
  const UINT count = GetDIBColorTable(dc, 0, 256, table);
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  for (UINT i = 0; i < count; ++i) {
    // The load has already mapped the classic light grey to the dialog face colour, so that mapped
    // colour is the one to look for. RGBQUAD lists blue first, hence the reversed order of the
    // window colour's parts.
    if (RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue) == face)
      table[i] = RGBQUAD{GetBValue(window), GetGValue(window), GetRValue(window), 0};
  }
  if (count > 0) SetDIBColorTable(dc, 0, count, table);
  return bitmap;
}

}  // namespace vq
