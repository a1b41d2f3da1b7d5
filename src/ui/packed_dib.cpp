/*
 * Creates, measures, copies and draws bitmaps that live in one global memory block. The functions
 * that read a PackedDib go through a DibLock, which locks the block and turns it into a DibView;
 * when that fails they return zero, empty or false, or do nothing. Whole-pixel work is passed on
 * to the overloads for a DibView, while drawing and stretching go to GDI. No state is kept here
 * between calls.
 */
#include "ui/packed_dib.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"
#include "ui/preview_display_path.h"
#include "ui/gdi_handles.h"

namespace vq {

// Two steps must succeed: the lock, and the reading of the header against the block's size. If
// either fails, view_ stays empty and the object tests false, so Header, Info, View and Rows may
// be used only after that test.
DibLock::DibLock(const PackedDib& dib) : lock_(LockGlobal(dib.Handle())) {
  if (!lock_) return;
  view_ = ViewPackedDib(Memory(), GlobalSize(dib.Handle()));
}

PackedDib CreateDib(std::int32_t height, std::int32_t width, int bitsPerPixel, bool topDown) {
  const auto layout = PlanDib(height, width, bitsPerPixel, topDown);
  if (!layout) return {};
  PackedDib dib(GlobalAlloc(GMEM_FIXED, layout->blockSize));
  if (!dib) return {};
  {
    // The inner scope ends the lock before the handle passes to the caller. On an early return,
    // dib frees the block.
    const UniqueGlobalLock memory = LockGlobal(dib.Handle());
    if (!memory) return {};
    std::memcpy(memory.Get().bytes, &layout->header, sizeof layout->header);
  }
  return dib;
}

std::int32_t DibWidth(const PackedDib& dib) {
  DibLock lock(dib);
  return lock ? lock.View().width : 0;
}

std::int32_t DibHeight(const PackedDib& dib) {
  DibLock lock(dib);
  return lock ? lock.View().height : 0;
}

DibRect DibBounds(const PackedDib& dib) {
  DibLock lock(dib);
  return lock ? lock.View().Bounds() : DibRect{};
}

std::uint32_t DibRowBytes(const PackedDib& dib) {
  DibLock lock(dib);
  return lock ? lock.View().stride : 0;
}

// With a 40-byte header and biClrUsed 256 the rows start at 40 + 4 * 256 = 1064; with biClrUsed 0
// they start at 40. The header is not checked for null.
void* DibPixels(const BITMAPINFOHEADER* header) {
  return const_cast<std::uint8_t*>(reinterpret_cast<const std::uint8_t*>(header)) + header->biSize +
         std::size_t{4} * header->biClrUsed;
}

// The sign of the header's height carries the row order: -480 gives Rows() 480 and topDown true.
// If the new block cannot be made, the copy step finds nothing to lock and the empty result is
// returned.
PackedDib DuplicateDib(const PackedDib& dib) {
  DibLock lock(dib);
  if (!lock) return {};
  const DibHeader& h = lock.Header();
  PackedDib copy = CreateDib(lock.Rows(), h.width, h.bitsPerPixel, h.height < 0);
  CopyDibPixels(dib, copy);
  return copy;
}

void CopyDibPixels(const PackedDib& source, const PackedDib& target) {
  CopyDibRect(source, target, DibBounds(source));
}

void CopyDibRect(const PackedDib& source, const PackedDib& target, DibRect rect,
                 const RowSpans* spans) {
  DibLock from(source);
  DibLock to(target);
  if (!from || !to || !DibHeadersMatch(from.Header(), to.Header())) return;
  CopyDibRect(from.View(), to.View(), rect, spans);
}

namespace {

std::int32_t Width(const DibRect& r) { return r.right - r.left; }
std::int32_t Height(const DibRect& r) { return r.bottom - r.top; }

// True when the rectangle's width and height are positive and fit 32 bits.
bool HasSize(const DibRect& r) {
  // The 64-bit parameters keep the subtraction from overflowing. Edges of -2000000000 and
  // 2000000000 give 4000000000, which is refused because Width and Height calculate in 32 bits.
  const auto fits = [](std::int64_t low, std::int64_t high) {
    return high > low && high - low <= std::numeric_limits<std::int32_t>::max();
  };
  return fits(r.left, r.right) && fits(r.top, r.bottom);
}

}  // namespace

bool StretchDibIntoDib(const PackedDib& source, DibRect sourceRect, const PackedDib& target,
                       DibRect targetRect) {
  DibLock from(source);
  DibLock to(target);
  if (!from || !to || !to.View().HasColourPixels()) return false;
  const DibView& in = from.View();
  const DibView& out = to.View();
  sourceRect = ClipDibRect(sourceRect, in);
  if (DibRectEmpty(sourceRect) || !HasSize(targetRect)) return false;
  // The whole target rectangle is rendered, so the scale stays as asked; only the part that
  // lies inside the target is copied out.
  const DibRect visible = ClipDibRect(targetRect, out);
  // A target rectangle wholly outside the bitmap counts as success with nothing to write.
  if (DibRectEmpty(visible)) return true;
  const RECT sectionRect{0, 0, Width(targetRect), Height(targetRect)};
  HBITMAP sectionBitmap = nullptr;
  void* sectionBits = nullptr;
  // The section has the target's depth, so GDI converts the colours and the finished rows can be
  // copied byte for byte.
  if (!CreateRectDib(nullptr, sectionRect, &sectionBitmap, &sectionBits, out.bitsPerPixel))
    return false;
  const GdiObject<HBITMAP> section(sectionBitmap);
  const std::uint32_t sectionStride = *DibStride(sectionRect.right, out.bitsPerPixel);
  {
    WindowDc reference(ReferenceWindow(), nullptr);
    const MemoryDcSelection memory(reference.Get(), section.Get());
    if (!memory) return false;
    SetStretchBltMode(memory.Dc(), HALFTONE);
    // GDI asks for the brush origin to be set again after HALFTONE is chosen, or the halftone
    // pattern may be misaligned.
    SetBrushOrgEx(memory.Dc(), 0, 0, nullptr);
    // The source's vertical position is counted from the opposite edge: for height 100 and rows 10
    // to 29 it is 100 - 20 - 10 = 70.
    const int lines =
        StretchDIBits(memory.Dc(), 0, 0, Width(targetRect), Height(targetRect), sourceRect.left,
                      in.height - Height(sourceRect) - sourceRect.top, Width(sourceRect),
                      Height(sourceRect), in.pixels, from.Info(), DIB_RGB_COLORS, SRCCOPY);
    if (lines == 0 || lines == int(GDI_ERROR)) return false;
    // GDI may batch its calls; the flush makes sure the section's memory holds the picture before
    // it is read directly.
    GdiFlush();
  }
  const std::size_t pixelBytes = std::size_t(out.PixelBytes());
  const std::size_t runBytes = std::size_t(Width(visible)) * pixelBytes;
  // Offsets into the section are relative to the asked rectangle. With targetRect.top -5 and
  // visible.top 0, copying starts at section row 5.
  for (std::int32_t y = visible.top; y < visible.bottom; ++y) {
    const std::uint8_t* sourceRow = static_cast<const std::uint8_t*>(sectionBits) +
                                    std::size_t(sectionStride) * (y - targetRect.top) +
                                    std::size_t(visible.left - targetRect.left) * pixelBytes;
    std::memcpy(out.Row(y) + std::size_t(visible.left) * pixelBytes, sourceRow, runBytes);
  }
  return true;
}

// The result is null when the window has no such item, so callers test it before drawing.
HWND ItemOrWindow(HWND window, int itemId) {
  return LOWORD(itemId) == 0 ? window : GetDlgItem(window, itemId);
}

bool DrawDibToItem(const PackedDib& dib, HWND window, int itemId, HDC dc, std::int32_t firstRow,
                   std::int32_t rowCount, DibDrawPath path) {
  DibLock lock(dib);
  HWND item = ItemOrWindow(window, itemId);
  if (!lock || !item) return false;
  const DibView& view = lock.View();
  // The start is clamped before the count, so the count is limited by the rows left: height 100,
  // firstRow 90 and rowCount 20 draw 10 rows. A negative count becomes 0 and ends in false.
  firstRow = std::clamp(firstRow, 0, view.height);
  rowCount =
      rowCount == 0 ? view.height - firstRow : std::clamp(rowCount, 0, view.height - firstRow);
  if (rowCount == 0) return false;
  if (path == DibDrawPath::ThroughPreview && DrawPreviewBandPath(dib, firstRow, rowCount))
    return true;
  WindowDc context(item, dc);
  if (!context) return false;
  return SetDIBitsToDevice(context.Get(), 0, firstRow, DWORD(view.width), DWORD(rowCount), 0,
                           view.height - rowCount - firstRow, 0, UINT(view.height), view.pixels,
                           lock.Info(), DIB_RGB_COLORS) != 0;
}

bool DrawDibRectClipped(const DibRectDrawing& drawing) {
  if (!drawing.dib) return false;
  DibLock lock(*drawing.dib);
  HWND item = ItemOrWindow(drawing.window, drawing.itemId);
  if (!lock || !item) return false;
  const DibView& view = lock.View();
  const DibRect r = ClipDibRect(drawing.rect, view);
  if (DibRectEmpty(r)) return false;
  WindowDc context(item, nullptr);
  if (!context) return false;
  // Keep the context's own clip region (or its absence) to put back afterwards.
  GdiObject<HRGN> saved(CreateRectRgn(0, 0, 0, 0));
  // GetClipRgn returns 1 only when a clip region is set, and it needs an existing region to copy
  // into, hence the empty one made above.
  const bool hadClip = saved && GetClipRgn(context.Get(), saved.Get()) == 1;
  if (drawing.clip) SelectClipRgn(context.Get(), drawing.clip);
  const bool drawn =
      SetDIBitsToDevice(context.Get(), r.left, r.top, DWORD(Width(r)), DWORD(Height(r)), r.left,
                        view.height - Height(r) - r.top, 0, UINT(view.height), view.pixels,
                        lock.Info(), DIB_RGB_COLORS) != 0;
  // Selecting null removes the clip, which restores a context that had none. SelectClipRgn works
  // with a copy, so the saved region can be freed on return.
  if (drawing.clip) SelectClipRgn(context.Get(), hadClip ? saved.Get() : nullptr);
  return drawn;
}

bool StretchDibToItem(const PackedDib& dib, HWND window, int itemId, DibRect sourceRect) {
  DibLock lock(dib);
  HWND item = ItemOrWindow(window, itemId);
  if (!lock || !item) return false;
  const DibView& view = lock.View();
  const DibRect r = ClipDibRect(sourceRect, view);
  RECT client;
  if (DibRectEmpty(r) || !GetClientRect(item, &client)) return false;
  WindowDc context(item, nullptr);
  if (!context) return false;
  return StretchDIBits(context.Get(), 0, 0, client.right, client.bottom, r.left,
                       view.height - Height(r) - r.top, Width(r), Height(r), view.pixels,
                       lock.Info(), DIB_RGB_COLORS, SRCCOPY) != 0;
}

// The inner call resolves to the overload for a DibView, so this does not call itself; the
// functions below follow the same pattern.
void FillDibColor(const PackedDib& dib, ColourRef colour) {
  if (DibLock lock(dib); lock) FillDibColor(lock.View(), colour);
}

void FillDibGradient(const PackedDib& dib, ColourRef a, ColourRef b, bool gradient) {
  if (DibLock lock(dib); lock) FillDibGradient(lock.View(), a, b, gradient);
}

void ShadeDibRect(const PackedDib& dib, DibRect rect, PreviewShade shade) {
  if (DibLock lock(dib); lock) ShadeDibRect(lock.View(), rect, shade);
}

void ShadeWholeDib(const PackedDib& dib, PreviewShade shade) {
  if (DibLock lock(dib); lock) ShadeDibRect(lock.View(), lock.View().Bounds(), shade);
}

void InvertDibRect(const PackedDib& dib, DibRect rect) {
  if (DibLock lock(dib); lock) InvertDibRect(lock.View(), rect);
}

void InvertWholeDib(const PackedDib& dib) {
  if (DibLock lock(dib); lock) InvertDibRect(lock.View(), lock.View().Bounds());
}

}  // namespace vq
