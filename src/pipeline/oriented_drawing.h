#pragma once
// Showing images and bitmaps in a window or another bitmap with the preview's orientation:
// reverse x, reverse y, then turn a quarter clockwise. Work bitmaps are 32-bit sections.
#include <windows.h>

#include "pipeline/orientation.h"
#include "ui/gdi_handles.h"
#include "ui/packed_dib.h"

namespace vq {

// A 32-bit top-down copy of a bitmap's pixels; empty when they cannot be read.
[[nodiscard]] PackedDib DibOfBitmap(HBITMAP bitmap);
// The bitmap drawn fitted into the target with the switches.
void DrawBitmapFitted(HBITMAP bitmap, HDC dc, RECT target, const OrientationSwitches& switches);
// A new 32-bit section holding the bitmap with the switches applied (width and height
// exchanged with exchange); false, and no bitmap, when it cannot be made.
[[nodiscard]] bool CreateOrientedBitmap(HBITMAP bitmap, GdiObject<HBITMAP>* out,
                                        const OrientationSwitches& switches);
// The source rectangle of the DIB (moved inside it, extents exchanged with exchange) drawn
// scaled and oriented into the destination rectangle of the destination bitmap. Beeps and
// returns false on failure.
[[nodiscard]] bool DrawDibOriented(const PackedDib& dib, RECT source, HBITMAP destination,
                                   RECT destinationRect, const OrientationSwitches& switches);
// The DIB's rectangle drawn fitted on the menu colour at the target of the context.
[[nodiscard]] bool DrawBitsOnBackground(const PackedDib& dib, const RECT& source, HWND window,
                                        HDC dc, const RECT& target,
                                        const OrientationSwitches& switches);
// The DIB's rectangle stretched oriented over the target of the window, with a black
// one-pixel border when `framed`.
[[nodiscard]] bool StretchDibOriented(const PackedDib& dib, const RECT& source, HWND window,
                                      const RECT& target, const OrientationSwitches& switches,
                                      bool framed);

}  // namespace vq
