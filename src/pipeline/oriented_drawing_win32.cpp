/*
 * Mirrors, flips and rotates bitmaps and packed DIBs and draws the result into a device context, a
 * bitmap or a window. The drawing paths meet in OrientedPicture, which stretches the source into a
 * 32-bit section at its unturned size and then reorders the pixels there. A bitmap handle is first
 * copied into a DIB by DibOfBitmap. The window paths compose on an off-screen canvas and blit once
 * at the end, so a failure before that blit leaves the window as it was. Failures travel upward as
 * empty handles or false.
 */
#include "pipeline/oriented_drawing.h"

#include <algorithm>
#include <utility>

#include "core/platform_rect.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"

namespace vq {
namespace {

constexpr int kWorkBits = 32;

GdiObject<HBITMAP> MakeSection(LONG width, LONG height) {
  HBITMAP bitmap = nullptr;
  void* bits = nullptr;
  const RECT r{0, 0, width, height};
  // The extents are tested first, so an empty or inverted rectangle gives an empty handle without
  // a DIB being asked for.
  if (width < 1 || height < 1 || !CreateRectDib(nullptr, r, &bitmap, &bits, kWorkBits)) return {};
  return GdiObject<HBITMAP>(bitmap);
}

// The rectangle of the DIB stretched over the whole section (halftone).
bool StretchDibIntoSection(const PackedDib& dib, const RECT& source, HBITMAP section, LONG width,
                           LONG height) {
  const DibLock lock(dib);
  if (!lock) return false;
  WindowDc reference(ReferenceWindow(), nullptr);
  const MemoryDcSelection memory(reference.Get(), section);
  if (!memory) return false;
  SetStretchBltMode(memory.Dc(), HALFTONE);
  // Windows requires the brush origin to be set again after HALFTONE is chosen, or the halftone
  // pattern can be misaligned.
  SetBrushOrgEx(memory.Dc(), 0, 0, nullptr);
  const int rows = lock.Rows();
  // The source rectangle counts rows from the top, the call from the bottom row of a bottom-up
  // DIB: with 100 rows and a source from 10 to 30, the y passed is 70.
  const int lines =
      StretchDIBits(memory.Dc(), 0, 0, width, height, source.left, rows - source.bottom,
                    source.right - source.left, source.bottom - source.top, lock.View().pixels,
                    lock.Info(), DIB_RGB_COLORS, SRCCOPY);
  // GDI may batch the drawing; it has to be finished before the section's memory is read directly.
  GdiFlush();
  return lines != 0 && lines != static_cast<int>(GDI_ERROR);
}

// Reverses x and y of the section in place and, with exchange, turns it into a new one.
GdiObject<HBITMAP> Orient(GdiObject<HBITMAP> a, LONG width, LONG height,
                          const OrientationSwitches& sw) {
  // The reversals act on the unturned axes, so they come before the rotation. Exchange alone is a
  // clockwise quarter turn; with both reversals it becomes a counterclockwise one.
  if (sw.reverseX && !MirrorBitmapRows(a.Get())) return {};
  if (sw.reverseY && !FlipBitmapRows(a.Get())) return {};
  if (!sw.exchange) return a;
  GdiObject<HBITMAP> b = MakeSection(height, width);
  if (!b || !RotateSectionClockwise(a.Get(), b.Get())) return {};
  return b;
}

// The DIB's rectangle oriented into a section of the drawn size (extents as shown).
GdiObject<HBITMAP> OrientedPicture(const PackedDib& dib, const RECT& source, LONG shownWidth,
                                   LONG shownHeight, const OrientationSwitches& sw) {
  // The stretch happens before the turn, so the sides are swapped back here: a picture shown 200
  // wide and 300 high is stretched to 300 by 200 and then rotated.
  const LONG w = sw.exchange ? shownHeight : shownWidth;
  const LONG h = sw.exchange ? shownWidth : shownHeight;
  GdiObject<HBITMAP> a = MakeSection(w, h);
  if (!a || !StretchDibIntoSection(dib, source, a.Get(), w, h)) return {};
  return Orient(std::move(a), w, h, sw);
}

bool Blit(HDC dc, HBITMAP bitmap, const RECT& at) {
  return BlitBitmapToDC(dc, bitmap, at, SRCCOPY);
}

}  // namespace

PackedDib DibOfBitmap(HBITMAP bitmap) {
  BITMAP info{};
  if (!GetObject(bitmap, sizeof info, &info)) return {};
  PackedDib dib = CreateDib(info.bmHeight, info.bmWidth, kWorkBits, true);
  const DibLock lock(dib);
  if (!lock) return {};
  WindowDc desktop(GetDesktopWindow(), nullptr);
  if (!desktop) return {};
  // GetDIBits can write to the header it is given, so it gets a copy.
  BITMAPINFO header = *lock.Info();
  // The bitmap must not be selected into a device context during this call.
  if (GetDIBits(desktop.Get(), bitmap, 0, static_cast<UINT>(info.bmHeight), lock.View().pixels,
                &header, DIB_RGB_COLORS) == 0) {
    return {};
  }
  return dib;
}

void DrawBitmapFitted(HBITMAP bitmap, HDC dc, RECT target, const OrientationSwitches& sw) {
  const PackedDib dib = DibOfBitmap(bitmap);
  if (!dib) return;
  const std::int32_t w = DibWidth(dib), h = DibHeight(dib);
  // The fit takes the unturned extents plus the exchange flag; the result is in shown extents, as
  // OrientedPicture expects.
  const IntRect f =
      FitOrientedRect(w, h, {target.left, target.top, target.right, target.bottom}, sw.exchange);
  const GdiObject<HBITMAP> picture =
      OrientedPicture(dib, {0, 0, w, h}, f.right - f.left, f.bottom - f.top, sw);
  if (picture) Blit(dc, picture.Get(), {f.left, f.top, f.right, f.bottom});
}

bool CreateOrientedBitmap(HBITMAP bitmap, GdiObject<HBITMAP>* out, const OrientationSwitches& sw) {
  // Emptied before the bitmap is read, so the bitmap passed in must not be the one that out owns.
  // On false, out stays empty.
  out->Reset();
  const PackedDib dib = DibOfBitmap(bitmap);
  if (!dib) return false;
  const LONG w = DibWidth(dib), h = DibHeight(dib);
  GdiObject<HBITMAP> picture =
      OrientedPicture(dib, {0, 0, w, h}, sw.exchange ? h : w, sw.exchange ? w : h, sw);
  if (!picture) return false;
  *out = std::move(picture);
  return true;
}

bool DrawDibOriented(const PackedDib& dib, RECT source, HBITMAP destination, RECT destinationRect,
                     const OrientationSwitches& sw) {
  const DibRect bounds = DibBounds(dib);
  // The caller gives the source with its sides as shown. They are swapped around the top left
  // corner: {10, 20, 110, 70} becomes {10, 20, 60, 120}. This can push an edge past the DIB, so
  // the bounds are applied afterwards.
  if (sw.exchange) {
    const LONG width = source.right - source.left, height = source.bottom - source.top;
    source.right = source.left + height;
    source.bottom = source.top + width;
  }
  MoveRectInside(&source, RECT{bounds.left, bounds.top, bounds.right, bounds.bottom});
  const LONG shownWidth = destinationRect.right - destinationRect.left;
  const LONG shownHeight = destinationRect.bottom - destinationRect.top;
  const GdiObject<HBITMAP> picture = OrientedPicture(dib, source, shownWidth, shownHeight, sw);
  bool drawn = false;
  if (picture) {
    WindowDc reference(ReferenceWindow(), nullptr);
    // A bitmap can be selected into only one device context at a time, so the destination must not
    // be selected elsewhere.
    const MemoryDcSelection target(reference.Get(), destination);
    drawn = target && Blit(target.Dc(), picture.Get(), destinationRect);
  }
  if (!drawn) MessageBeep(0);
  return drawn;
}

bool DrawBitsOnBackground(const PackedDib& dib, const RECT& source, HWND window, HDC given,
                          const RECT& target, const OrientationSwitches& sw) {
  WindowDc dc(window, given);
  const LONG w = target.right - target.left, h = target.bottom - target.top;
  GdiObject<HBITMAP> canvas = MakeSection(w, h);
  if (!dc || !canvas) return false;
  {
    // The block ends the canvas's selection before the canvas is blitted to the window.
    WindowDc reference(ReferenceWindow(), nullptr);
    const MemoryDcSelection memory(reference.Get(), canvas.Get());
    if (!memory) return false;
    const RECT all{0, 0, w, h};
    // Covers the margins that the proportional fit leaves around the picture. The system owns this
    // brush, so it is not deleted.
    FillRect(memory.Dc(), &all, GetSysColorBrush(COLOR_MENU));
    const IntRect f = FitOrientedRect(source.right - source.left, source.bottom - source.top,
                                      {0, 0, w, h}, sw.exchange);
    const GdiObject<HBITMAP> picture =
        OrientedPicture(dib, source, f.right - f.left, f.bottom - f.top, sw);
    if (!picture || !Blit(memory.Dc(), picture.Get(), {f.left, f.top, f.right, f.bottom}))
      return false;
  }
  return Blit(dc.Get(), canvas.Get(), target);
}

bool StretchDibOriented(const PackedDib& dib, const RECT& source, HWND window, const RECT& target,
                        const OrientationSwitches& sw, bool framed) {
  WindowDc dc(window, nullptr);
  const LONG w = target.right - target.left, h = target.bottom - target.top;
  GdiObject<HBITMAP> canvas = MakeSection(w, h);
  // The picture fills the whole target without a proportional fit, unlike in DrawBitsOnBackground.
  if (!dc || !canvas || !DrawDibOriented(dib, source, canvas.Get(), {0, 0, w, h}, sw)) return false;
  if (framed) {
    WindowDc reference(ReferenceWindow(), nullptr);
    const MemoryDcSelection memory(reference.Get(), canvas.Get());
    const RECT all{0, 0, w, h};
    if (memory) FrameRect(memory.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  return Blit(dc.Get(), canvas.Get(), target);
}

}  // namespace vq
