#pragma once
// A packed device-independent bitmap: header, optional colour table and pixel rows in one
// fixed global memory block, owned by a move-only PackedDib and read through a DibLock.
// Creation, geometry, copies, drawing into dialog items and the whole-pixel operations.
// Every rectangle is cut to the bitmap before a pixel is touched.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "core/win32_handles.h"
#include "ui/dib_layout.h"
#include "ui/dib_pixel_ops.h"

namespace vq {

class PackedDib {
 public:
  PackedDib() = default;
  explicit PackedDib(HGLOBAL block) : block_(block) {}  // takes ownership

  [[nodiscard]] explicit operator bool() const { return static_cast<bool>(block_); }
  [[nodiscard]] HGLOBAL Handle() const { return block_.Get(); }
  // Gives the block up, for handing it to an owner outside (the clipboard).
  [[nodiscard]] HGLOBAL Release() { return block_.Release(); }

 private:
  UniqueGlobal block_;
};

// The block locked for the lifetime of the object. Empty when the handle is null, does not
// lock, or does not hold a readable uncompressed bitmap.
class DibLock {
 public:
  explicit DibLock(const PackedDib& dib);

  [[nodiscard]] explicit operator bool() const { return view_.has_value(); }
  [[nodiscard]] const DibHeader& Header() const { return *static_cast<const DibHeader*>(Memory()); }
  [[nodiscard]] const BITMAPINFO* Info() const { return static_cast<const BITMAPINFO*>(Memory()); }
  [[nodiscard]] const DibView& View() const { return *view_; }
  [[nodiscard]] std::int32_t Rows() const { return view_->height; }

 private:
  [[nodiscard]] void* Memory() const { return lock_.Get().bytes; }

  UniqueGlobalLock lock_;
  std::optional<DibView> view_;
};

// 8, 24 or 32 bits per pixel; empty for other depths, negative or overflowing sizes, or when
// the memory is not there. The pixel rows are not initialised.
[[nodiscard]] PackedDib CreateDib(std::int32_t height, std::int32_t width, int bitsPerPixel,
                                  bool topDown);
[[nodiscard]] std::int32_t DibWidth(const PackedDib& dib);
[[nodiscard]] std::int32_t DibHeight(const PackedDib& dib);  // always positive
[[nodiscard]] DibRect DibBounds(const PackedDib& dib);
[[nodiscard]] std::uint32_t DibRowBytes(const PackedDib& dib);
// The first pixel row behind a locked header: header size plus the colour table.
[[nodiscard]] void* DibPixels(const BITMAPINFOHEADER* header);

// A copy of the same size, depth and row order, without a colour table.
[[nodiscard]] PackedDib DuplicateDib(const PackedDib& dib);
// Both copy only between bitmaps of one shape (DibHeadersMatch); otherwise nothing happens.
void CopyDibPixels(const PackedDib& source, const PackedDib& target);
void CopyDibRect(const PackedDib& source, const PackedDib& target, DibRect rect,
                 const RowSpans* spans = nullptr);
// Stretches a rectangle of the source into a rectangle of the target with halftoning. The
// target rectangle may reach beyond the target: only its part inside is written. False when
// either bitmap is unusable, a rectangle is empty or the work section cannot be made.
[[nodiscard]] bool StretchDibIntoDib(const PackedDib& source, DibRect sourceRect,
                                     const PackedDib& target, DibRect targetRect);

// Draws the stored rows firstRow .. firstRow + rowCount - 1 (all rows for 0) at (0, firstRow)
// of the item's client area (item 0: the window). A context passed in is used as it is.
// Through the preview, the rows are a band of a picture laid out like the preview and go to
// the main window's preview, oriented as it is shown (plainly when that path is not there).
enum class DibDrawPath { Direct, ThroughPreview };
bool DrawDibToItem(const PackedDib& dib, HWND window, int itemId, HDC dc, std::int32_t firstRow,
                   std::int32_t rowCount, DibDrawPath path = DibDrawPath::Direct);
struct DibRectDrawing {
  const PackedDib* dib = nullptr;
  HWND window = nullptr;
  int itemId = 0;
  DibRect rect{};
  HRGN clip = nullptr;  // selected for the drawing when given; the item's own clip is kept
};
// Draws one rectangle of the bitmap at the same place in the item.
bool DrawDibRectClipped(const DibRectDrawing& drawing);
// Stretches a rectangle of the bitmap over the item's whole client area, in the context's
// current stretch mode.
bool StretchDibToItem(const PackedDib& dib, HWND window, int itemId, DibRect sourceRect);

void FillDibColor(const PackedDib& dib, ColourRef colour);
void FillDibGradient(const PackedDib& dib, ColourRef a, ColourRef b, bool gradient);
void ShadeDibRect(const PackedDib& dib, DibRect rect, PreviewShade shade);
void ShadeWholeDib(const PackedDib& dib, PreviewShade shade);
void InvertDibRect(const PackedDib& dib, DibRect rect);
void InvertWholeDib(const PackedDib& dib);

// The window of an item: the window itself for id 0 (or an id whose low word is 0).
[[nodiscard]] HWND ItemOrWindow(HWND window, int itemId);

}  // namespace vq
