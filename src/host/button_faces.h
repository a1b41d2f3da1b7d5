#pragma once
// Button faces drawn by the buttons themselves while visual styles are active: the themed
// button background with a bitmap blended on top, and for two buttons their text.
#include <windows.h>

namespace vq {

// The colour of the button pictures' background, which the faces leave transparent.
inline constexpr COLORREF kButtonFaceKeyColour = RGB(0xC0, 0xC0, 0xC0);

// A bitmap button: the bitmap of `bitmapId` (loaded and deleted here), or when the id is 0
// the given `bitmap` (kept), blended at 224 over the face drawn on `brush` (the button face
// when null, its origin set to `brushOrigin`). Nothing is drawn without the blending.
void DrawAlphaBitmap(HDC dc, const RECT& rect, UINT state, int bitmapId, HBRUSH brush,
                     POINT brushOrigin, HBITMAP bitmap);
// The scan-control window's Scan button: its bitmap (the button's user data) with the label
// `textId` the window chose for it (Scan, Process, Save...) over it.
void DrawScanButtonFace(HDC dc, const RECT& rect, UINT state, int textId);
// The main window's zoom menu button: the arrow at the right and the item's own text.
void DrawZoomButtonFace(HWND window, int item, HDC dc, const RECT& rect, UINT state);

}  // namespace vq
