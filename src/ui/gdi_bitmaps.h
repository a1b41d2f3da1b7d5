#pragma once
// Helpers on device-dependent bitmaps and DIB sections: copying, filling, reading their rows
// as 32-bit or 24-bit top-down pixels, alpha blending, mirroring, flipping and quarter turns,
// and the whole-pixel passes over a section's own memory. Rectangles are cut to the bitmap.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/win32_handles.h"
#include "ui/dib_colour_passes.h"
#include "ui/dib_layout.h"

namespace vq {

// The window whose context memory contexts are made compatible with: the main window when
// it exists, else the desktop.
[[nodiscard]] HWND ReferenceWindow();
// The bitmap's width and height; zero for a null or unreadable bitmap.
[[nodiscard]] SIZE BitmapSize(HBITMAP bitmap);
// Copies the whole source to the target's top-left through memory contexts compatible with
// the window's (ReferenceWindow's when null).
bool CopyBitmapContents(HBITMAP source, HBITMAP target, HWND window);
// Fills a rectangle of the bitmap; a null brush means the menu colour.
bool FillBitmapRect(HBITMAP bitmap, const RECT& rect, HBRUSH brush);
// The picture of a control that is unavailable: a lighter grey of each pixel's brightness,
// pixels of the background colour left as they are. Empty when the bitmap cannot be read.
[[nodiscard]] GdiObject<HBITMAP> GreyedBitmapCopy(HBITMAP source, COLORREF background);
// Copies the bitmap's top-left, the rectangle's size, to the rectangle.
bool BlitBitmapToDC(HDC dc, HBITMAP bitmap, const RECT& rect, DWORD rasterOperation);

// A bitmap's rows read as top-down pixels of one depth, with the header they were read with.
struct BitmapBits {
  BITMAPINFO info{};
  std::vector<std::uint8_t> rows;
  [[nodiscard]] DibView View() {
    return ViewRows(rows.data(), info.bmiHeader.biWidth, -info.bmiHeader.biHeight,
                    *DibStride(info.bmiHeader.biWidth, info.bmiHeader.biBitCount),
                    info.bmiHeader.biBitCount);
  }
};
// Nothing unless every row was read.
[[nodiscard]] std::optional<BitmapBits> ReadBitmapBits(HDC dc, HBITMAP bitmap, int bitsPerPixel);
// Writes rows read by ReadBitmapBits back into the bitmap.
bool WriteBitmapBits(HDC dc, HBITMAP bitmap, BitmapBits& bits);

// The pixel rows of a DIB section in storage order; nothing for other bitmaps.
[[nodiscard]] std::optional<DibView> ViewDibSection(HBITMAP section);

void InvertBitmapRect(HBITMAP section, DibRect rect);
// As ConvertDibRectToGrey without the average: channel 1..3 or 0 for the mixed grey.
void GreyBitmapRect(HBITMAP section, int channel, const ByteTable& table, DibRect rect,
                    GreyFromRgb8Fn grey);
void ApplyTablesToBitmapRect(HBITMAP section, const ByteTable& red, const ByteTable& green,
                             const ByteTable& blue, DibRect rect);

// Reverses the pixel order of every row, or the order of the rows, of a bitmap read as 32 bits.
bool MirrorBitmap(HDC dc, HBITMAP bitmap);
bool FlipBitmap(HDC dc, HBITMAP bitmap);
// The same in place on a 32-bit DIB section's memory.
bool MirrorBitmapRows(HBITMAP section);
bool FlipBitmapRows(HBITMAP section);
// Source row y becomes target column (target width - 1 - y), over the extent both share.
bool RotateBitmapClockwise(HDC dc, HBITMAP source, HBITMAP target);
// The same on two 32-bit sections' memory, rows taken in storage order (as a top-down
// section shows them): the platform does not tell how a section was made.
bool RotateSectionClockwise(HBITMAP source, HBITMAP target);
// Source row y becomes target column y, written from the bottom row upwards.
bool RotateSectionCounterClockwise(HBITMAP source, HBITMAP target);

}  // namespace vq
