#pragma once
// Plain GDI drawing into dialog items: frames, rubber bands, fills, fonts, texts and
// bitmaps. Items are (window, item id), id 0 meaning the window itself. A context passed in
// is used as it is and not released; without one the item's own context is taken for the call.
#include <windows.h>

#include <string>

#include "ui/gdi_handles.h"

namespace vq {

void FrameItemRect(HWND window, int itemId, const RECT& rect);
// A shadow line along the left and top edges and a white one along the right and bottom,
// inside the exclusive edges.
void DrawSunkenFrame(HWND window, int itemId, int left, int top, int right, int bottom);
// A one-pixel outline in the NOT mode: drawing it twice restores the picture. A context
// passed in is left in that mode.
void DrawInvertedRect(HWND window, int itemId, int left, int top, int right, int bottom, HDC dc);
// Fills `rect` (the item's client rectangle when null) with a solid colour.
void FillItemRect(HWND window, int itemId, HDC dc, const RECT* rect, COLORREF colour);
// Gives the item a font derived from the window's (the system font when it has none): the
// point size when not 0, bold, italic and the face name when given. The caller deletes the
// returned font once the item is gone.
[[nodiscard]] GdiObject<HFONT> SetItemFont(HWND window, int itemId, int pointSize,
                                           const char* faceName, bool bold, bool italic);
// One line of text in the box on a transparent background; the context's background mode
// and font are restored.
void DrawTextBox(HWND window, const char* text, int left, int top, int width, int height,
                 HFONT font, HDC dc, UINT formatFlags);

struct BitmapBlit {
  HWND window = nullptr;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;  // without one, `resourceId` is loaded and deleted afterwards
  int resourceId = 0;
  const RECT* target = nullptr;  // the window's client rectangle when null
  int sourceX = 0;
  int sourceY = 0;
  DWORD rasterOperation = SRCCOPY;
  bool asDialogBitmap = false;  // load with the system's 3-D colours mapped
};
bool BlitBitmap(const BitmapBlit& blit);
bool BlitBitmapAtOrigin(HWND window, HDC dc, HBITMAP bitmap, int resourceId, const RECT* target,
                        DWORD rasterOperation);
// Draws the bitmap at the target's top-left at its own size, transparently: black mask pixels
// show the bitmap, white ones the background. The mask (given, or loaded from
// `maskResourceId`) is deleted afterwards, as is a bitmap loaded from `resourceId`.
bool BlitMaskedBitmap(HWND window, HBITMAP bitmap, int resourceId, const RECT* target,
                      int maskResourceId, GdiObject<HBITMAP> mask, HDC dc);
// Shortens the text to the item's client width with its font: an ellipsis at the end with
// `atEnd`, else in the middle of a path.
void FitTextToItem(HWND window, int itemId, std::string& text, bool atEnd);

}  // namespace vq
