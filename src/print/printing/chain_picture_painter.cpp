/*
 * Draws a page item's picture onto a device context, band by band. Draw looks for a bitmap kept
 * for the item, otherwise has Render run the source and orient the result, and hands it to
 * DrawPiece, which copies, stretches or, at a free angle, passes it to DrawTurnedPiece. Kept
 * bitmaps and the notes of items that did not fit last until EndPage, while failed paths and the
 * cancelled flag stay for the painter's life. The bitmaps are found by the item's address, so the
 * items must stay in place until EndPage is called.
 */
#include "print/printing/chain_picture_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>

#include "lighttable/thumbnail_bitmap.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

// The angle as 0 to 3 quarter turns, or -1 when it is not an exact multiple of 90. The double
// remainder keeps negative angles in range: -90 gives -1, then 3; 450 gives 5, then 1.
int WholeQuarters(double angle) {
  const double quarters = angle / 90;
  return quarters == std::floor(quarters) ? ((static_cast<int>(quarters) % 4) + 4) % 4 : -1;
}

// A piece at a free angle, pixel by pixel: each device pixel takes the piece's pixel that the
// item's exact turn brings under it, so the pieces of neighbouring bands meet without a seam
// (a blit between rounded corners would shift each piece by its own rounding).
bool DrawTurnedPiece(HDC dc, HBITMAP bitmap, SIZE size, double angle, const RECT& rect,
                     const RectD& part, const POINT (&corners)[4]) {
  BITMAP info{};
  // The pixels are read directly from memory, which needs a DIB section; for other bitmaps bmBits
  // is null.
  if (GetObject(bitmap, sizeof info, &info) == 0 || info.bmBits == nullptr) return false;
  RECT box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const POINT& p : corners) {
    // The corners were rounded to whole pixels, so the box grows by one on each side. The test for
    // each pixel below decides what is really covered.
    box.left = std::min(box.left, p.x - 1);
    box.top = std::min(box.top, p.y - 1);
    box.right = std::max(box.right, p.x + 1);
    box.bottom = std::max(box.bottom, p.y + 1);
  }
  RECT clip{};
  // A piece that lies wholly outside the clip has nothing to draw, which counts as success.
  if (GetClipBox(dc, &clip) == ERROR || !IntersectRect(&box, &box, &clip)) return true;
  const int width = box.right - box.left, height = box.bottom - box.top;
  const BITMAPINFO header = TopDownBitmapInfo(width, height);
  void* bits = nullptr;
  const GdiObject<HBITMAP> canvas(
      CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &bits, nullptr, 0));
  const UniqueCreatedDc canvasDc(CreateCompatibleDC(dc));
  if (!canvas || !canvasDc) return false;
  const UniqueSelection selection = SelectInto(canvasDc.Get(), canvas.Get());
  // What lies there already shows where the picture does not.
  BitBlt(canvasDc.Get(), 0, 0, width, height, dc, box.left, box.top, SRCCOPY);
  // GDI may batch the copy above; it must be finished before the canvas memory is written
  // directly, or it could land over the new pixels.
  GdiFlush();
  const auto* from = static_cast<const std::uint32_t*>(info.bmBits);
  auto* to = static_cast<std::uint32_t*>(bits);
  const double radians = angle * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const double left = std::max(part.x, static_cast<double>(rect.left));
  const double top = std::max(part.y, static_cast<double>(rect.top));
  const double right = std::min(part.x + part.width, static_cast<double>(rect.right));
  const double bottom = std::min(part.y + part.height, static_cast<double>(rect.bottom));
  const double perX = size.cx / part.width, perY = size.cy / part.height;
  for (int y = 0; y < height; ++y) {
    // Half a pixel is added so that the centre of the device pixel is tested, not its corner.
    const double dy = box.top + y + 0.5 - cy;
    for (int x = 0; x < width; ++x) {
      const double dx = box.left + x + 0.5 - cx;
      // The device point turned back into the unturned item.
      const double u = cx + dx * c + dy * s, v = cy - dx * s + dy * c;
      // The limits are half open: a point exactly on the edge shared by two pieces belongs to the
      // right or lower one, so it is neither drawn twice nor left out.
      if (u < left || u >= right || v < top || v >= bottom) continue;
      // With 50 columns over a width of 100, an offset of 99.5 gives 49.75, so column 49. The
      // minimum guards against rounding that reaches size.cx, one past the last column.
      const auto column = std::min<LONG>(static_cast<LONG>((u - part.x) * perX), size.cx - 1);
      const auto row = std::min<LONG>(static_cast<LONG>((v - part.y) * perY), size.cy - 1);
      to[static_cast<std::size_t>(y) * width + x] =
          from[static_cast<std::size_t>(row) * size.cx + column];
    }
  }
  return BitBlt(dc, box.left, box.top, width, height, canvasDc.Get(), 0, 0, SRCCOPY) != FALSE;
}

// The rendered piece drawn where it lies on the item, the item turned by `angle` about its
// centre.
bool DrawPiece(HDC dc, HBITMAP bitmap, SIZE size, double angle, const RECT& rect,
               const RectD& part) {
  const UniqueCreatedDc memory(CreateCompatibleDC(dc));
  if (!memory) return false;
  const UniqueSelection selection = SelectInto(memory.Get(), bitmap);
  const double radians = angle * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const auto turned = [&](double x, double y) {
    return POINT{static_cast<LONG>(std::lround(cx + (x - cx) * c - (y - cy) * s)),
                 static_cast<LONG>(std::lround(cy + (x - cx) * s + (y - cy) * c))};
  };
  const double right = part.x + part.width, bottom = part.y + part.height;
  const POINT corners[4] = {turned(part.x, part.y), turned(right, part.y), turned(part.x, bottom),
                            turned(right, bottom)};
  // Render has already turned the pixels for whole quarters, so those need just an upright target.
  // At a free angle the bitmap comes unturned and is turned here.
  if (WholeQuarters(angle) < 0)
    return DrawTurnedPiece(dc, bitmap, size, angle, rect, part, corners);
  // The upright box of the turned corners. An item 200 by 100 at the origin, turned by 90, has its
  // corner (0, 0) at (150, -50) and (200, 100) at (50, 150), so the target is 100 by 200.
  RECT target{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const POINT& p : corners) {
    target.left = std::min(target.left, p.x);
    target.top = std::min(target.top, p.y);
    target.right = std::max(target.right, p.x);
    target.bottom = std::max(target.bottom, p.y);
  }
  const SIZE drawn{target.right - target.left, target.bottom - target.top};
  if (drawn.cx == size.cx && drawn.cy == size.cy) {
    return BitBlt(dc, target.left, target.top, size.cx, size.cy, memory.Get(), 0, 0, SRCCOPY) !=
           FALSE;
  }
  // The source's limits gave fewer pixels than the device has.
  SetStretchBltMode(dc, HALFTONE);
  // Windows asks for the brush origin to be set after HALFTONE is chosen, otherwise the brush
  // pattern can be misaligned.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  return StretchBlt(dc, target.left, target.top, drawn.cx, drawn.cy, memory.Get(), 0, 0, size.cx,
                    size.cy, SRCCOPY) != FALSE;
}

}  // namespace

// The source is kept by reference and must outlive the painter. A source at 300 on a 600 dpi
// device gives a scale of 0.5; the scale never exceeds 1, so no more pixels are requested than the
// device has.
ChainPicturePainter::ChainPicturePainter(PrintPictureSource& source, double deviceDpi,
                                         std::function<bool()> stop, std::size_t budgetBytes)
    : source_(source),
      stop_(std::move(stop)),
      scale_(deviceDpi > 0 ? std::min(1.0, source.PrintResolution() / deviceDpi) : 1.0),
      budget_(budgetBytes) {}

// Must run before the page's items are freed or changed: a new item at an old address would
// otherwise be drawn with the earlier picture. Failures and cancellation are kept on purpose.
void ChainPicturePainter::EndPage() {
  held_.clear();
  notHeld_.clear();
  heldBytes_ = 0;
}

ChainPicturePainter::Piece ChainPicturePainter::Render(const PlacedImageState& item,
                                                       const RECT& rect, const RectD& piece,
                                                       std::size_t limitBytes, double scale) {
  const double w = rect.right - rect.left, h = rect.bottom - rect.top;
  const PictureFraction shown{(piece.x - rect.left) / w, (piece.y - rect.top) / h,
                              (piece.x + piece.width - rect.left) / w,
                              (piece.y + piece.height - rect.top) / h};
  const int turns = ((item.base.quarterTurns % 4) + 4) % 4;
  const bool flipH = item.base.flipH != 0, flipV = item.base.flipV != 0;
  PrintPictureRequest request;
  request.path = item.base.path;
  request.part = UprightFraction(shown, turns, flipH, flipV);
  request.columns = std::max(1, static_cast<std::int32_t>(std::lround(piece.width * scale)));
  request.rows = std::max(1, static_cast<std::int32_t>(std::lround(piece.height * scale)));
  // The request is in the upright picture's axes. A piece of 300 by 200 at scale 0.5 is 150 by 100
  // as placed, so with one quarter turn 100 by 150 is requested and OrientPixels turns it back.
  if (turns % 2 != 0) std::swap(request.columns, request.rows);

  ThumbnailPixels pixels;
  bool refused = false;
  // The rendered rows, their oriented copy and the bitmap are held together a moment.
  const auto tooLarge = [&](std::int32_t columns, std::int32_t rows) {
    // Computed in double so that large sizes cannot overflow. 2000 by 4000 needs 96,000,000 bytes
    // and fits in 96 MB (100,663,296); 3000 by 3000 needs 108,000,000 and does not.
    return 3.0 * columns * rows * sizeof(std::uint32_t) > static_cast<double>(limitBytes);
  };
  if (tooLarge(request.columns, request.rows)) return {};
  const PrintPictureSize size = [&](std::int32_t columns, std::int32_t rows) {
    if (columns <= 0 || rows <= 0 || tooLarge(columns, rows)) {
      // The source may announce another size than requested, so the limit is tested again. The
      // flag keeps a refusal here from marking the file as failed.
      refused = true;
      return false;
    }
    pixels.width = columns;
    pixels.height = rows;
    // White to begin with, so rows that are not delivered print as blank paper.
    pixels.pixels.assign(static_cast<std::size_t>(columns) * rows, 0xFFFFFFu);
    return true;
  };
  const PrintPictureRows rows = [&](std::int32_t first, std::int32_t count,
                                    std::span<const std::uint32_t> bgr) {
    const std::size_t width = static_cast<std::size_t>(pixels.width);
    if (first < 0 || count < 0 || first + count > pixels.height ||
        bgr.size() < static_cast<std::size_t>(count) * width) {
      return false;
    }
    std::copy_n(bgr.begin(), static_cast<std::size_t>(count) * width,
                pixels.pixels.begin() + static_cast<std::ptrdiff_t>(first * width));
    if (stop_ && stop_()) cancelled_ = true;
    return !cancelled_;
  };
  ++renders_;
  const Status rendered = source_.Render(request, size, rows);
  if (!rendered.IsOk()) {
    if (rendered.Code() == StatusCode::Cancelled || cancelled_) {
      cancelled_ = true;
    } else if (!refused) {
      // Recorded by path, so other items with the same file are not tried again either.
      failed_.insert(item.base.path);
    }
    return {};
  }
  if (pixels.Empty()) return {};
  // A free angle gives -1 and so no extra turn; DrawTurnedPiece does that turning.
  const int extraTurns = std::max(WholeQuarters(item.base.angle), 0);
  ThumbnailPixels oriented = OrientPixels(pixels, turns, flipH, flipV);
  // Released before the next copies are made, to stay within the three that the limit counts.
  pixels = {};
  if (extraTurns != 0) oriented = OrientPixels(oriented, extraTurns, false, false);
  Piece result;
  result.size = {oriented.width, oriented.height};
  result.bytes = oriented.pixels.size() * sizeof(std::uint32_t);
  result.bitmap = ThumbnailSection(oriented);
  return result;
}

// True also when the run was cancelled, so the caller has to ask Cancelled() to tell that from a
// drawn picture.
bool ChainPicturePainter::Draw(HDC dc, const PlacedImageState& item, const RECT& rect) {
  if (cancelled_) return true;  // the page is abandoned; nothing more is read
  if (failed_.count(item.base.path) != 0) return false;
  const RectD whole{static_cast<double>(rect.left), static_cast<double>(rect.top),
                    static_cast<double>(rect.right - rect.left),
                    static_cast<double>(rect.bottom - rect.top)};
  if (whole.width <= 0 || whole.height <= 0) return false;
  auto found = held_.find(&item);
  if (found == held_.end() && notHeld_.count(&item) == 0) {
    // The test keeps the unsigned subtraction from wrapping round to a huge allowance.
    const std::size_t left = heldBytes_ < budget_ ? budget_ - heldBytes_ : 0;
    Piece piece = Render(item, rect, whole, left, scale_);
    if (cancelled_) return true;
    if (failed_.count(item.base.path) != 0) return false;
    if (piece.bitmap) {
      heldBytes_ += piece.bytes;
      found = held_.emplace(&item, std::move(piece)).first;
    } else {
      // Remembered so that the page's later bands go straight to the partial rendering instead of
      // trying the whole picture again.
      notHeld_.insert(&item);
    }
  }
  if (found != held_.end()) {
    return DrawPiece(dc, found->second.bitmap.Get(), found->second.size, item.base.angle, rect,
                     whole);
  }
  // Too large to hold with the page's others: only what this band shows.
  RECT clip{};
  if (GetClipBox(dc, &clip) == ERROR) return false;
  const RectD visible{static_cast<double>(clip.left), static_cast<double>(clip.top),
                      static_cast<double>(clip.right - clip.left),
                      static_cast<double>(clip.bottom - clip.top)};
  // The part is measured on the unturned item, as Render and DrawPiece expect; a width of zero
  // means this band shows none of it.
  const RectD part = VisiblePiece(whole, item.base.angle, visible);
  if (part.width <= 0) return true;
  // No limit applies here, since this bitmap is freed as soon as the band is drawn and does not
  // count against the budget.
  const Piece piece = Render(item, rect, part, std::numeric_limits<std::size_t>::max(), scale_);
  if (cancelled_) return true;
  if (!piece.bitmap) return false;
  return DrawPiece(dc, piece.bitmap.Get(), piece.size, item.base.angle, rect, part);
}

}  // namespace vq
