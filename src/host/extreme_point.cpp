/*
 * Finds the brightest or darkest point of the current frame and marks it on the preview. Show
 * clears an older marker, searches the display image, paints the area and then draws the marker
 * bitmap; Hide takes the marker away and recomputes the frame. `marker_` links the two: it holds
 * the drawn rectangle in the preview item's client coordinates and is empty when no marker is
 * drawn.
 */
#include "host/extreme_point.h"

#include <algorithm>

#include "host/extreme_point_search.h"
#include "host/resource_ids.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_recompute.h"
#include "pipeline/oriented_short_rects.h"
#include "retouch/polygon_dib.h"
#include "ui/drawing_helpers.h"
#include "core/module_instance.h"

namespace vq {
namespace {

// A rectangle that just touches the client edges still counts as inside.
bool InsideItem(const FramePreview& preview, const RECT& r) {
  RECT client{};
  GetClientRect(preview.previewItem, &client);
  return r.left >= client.left && r.top >= client.top && r.right <= client.right &&
         r.bottom <= client.bottom;
}

void InvalidateInMainWindow(const ExtremePointContext& c, RECT r) {
  // A marker that sticks out of the item also covers main window background, which has to be
  // erased. The test needs item coordinates, so it comes before the mapping.
  const bool erase = !InsideItem(*c.preview, r);
  // The rectangle is mapped as two points. `r` is a copy, so the caller's marker keeps its
  // coordinates.
  MapWindowPoints(c.preview->previewItem, c.mainWindow, reinterpret_cast<POINT*>(&r), 2);
  InvalidateRect(c.mainWindow, &r, erase ? TRUE : FALSE);
}

void RedrawCurrentFrame(FramePreview& preview) {
  // The two toggles belong together: an early return between them would leave the outline in the
  // wrong state.
  ToggleFrameOutline(preview);
  RecomputeFlags flags;
  flags.neighbours = NeighbourFrames::All;
  RecomputePreview(preview, preview.frames->Head(), flags);
  ToggleFrameOutline(preview);
}

// The painted pixels of the frame's area on the item. The display image is unoriented: a
// turned or flipped preview repaints the whole item, as a recompute does.
void PaintArea(FramePreview& preview, const FrameSettings& frame) {
  if (preview.orientation != OrientationSwitches{}) {
    if (preview.calls.paintPreviewBackground) preview.calls.paintPreviewBackground();
    return;
  }
  ShortRect d = MapScanRectToPreview(CurrentPreviewSpace(preview), AreaOf(frame), false);
  // One pixel less on each side keeps the painting off the edge of the frame's area.
  InsetShortRect(&d, 1, 1);
  const IntRect client = UnorientedClientRect(preview);
  DibRectDrawing drawing;
  drawing.dib = preview.displayImage;
  drawing.window = preview.previewItem;
  // The area is cut to the client rectangle: a left edge of -5 becomes 0. An area wholly outside
  // ends with left not below right, or top not below bottom, and is not drawn.
  drawing.rect = {std::max<std::int32_t>(d.left, client.left),
                  std::max<std::int32_t>(d.top, client.top),
                  std::min<std::int32_t>(d.right, client.right),
                  std::min<std::int32_t>(d.bottom, client.bottom)};
  if (drawing.rect.left < drawing.rect.right && drawing.rect.top < drawing.rect.bottom)
    DrawDibRectClipped(drawing);
}

}  // namespace

// Only invalidates; the pixels disappear at the next paint, so Show forces that paint itself.
void ExtremePointMarker::RemoveMarker(ExtremePointContext& c) {
  if (!marker_) return;
  InvalidateInMainWindow(c, *marker_);
  marker_.reset();
}

void ExtremePointMarker::Show(ExtremePointContext& c, bool brightest) {
  FramePreview& preview = *c.preview;
  // If any condition fails, the bitmap stays null and the marking is skipped, but the resolution
  // callback at the end still runs.
  const bool canMark = preview.displayImage && *preview.displayImage && preview.frames &&
                       !preview.frames->Empty() && c.ownWindowActive;
  const GdiObject<HBITMAP> bitmap(
      canMark ? LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_EXTREME_MARKER)) : nullptr);
  if (bitmap) {
    if (marker_) {
      RemoveMarker(c);
      // Paints the invalidated area now. Left pending, that paint could come after the new marker
      // is drawn and wipe it out.
      UpdateWindow(c.mainWindow);
      // Recomputed before the search, because MarkExtremePoint works on the same display image.
      RedrawCurrentFrame(preview);
    }
    const FrameSettings& frame = preview.frames->Head();
    const PreviewSpace space = CurrentPreviewSpace(preview);
    const ExtremePointArea where{MapScanRectToPreview(space, AreaOf(frame), false),
                                 MapScanRectToPreview(space, UnrotatedOf(frame), false),
                                 static_cast<double>(frame.rotationAngle), c.frameInsetPercent};
    std::optional<ExtremePoint> found;
    {
      // The inner block releases the lock before PaintArea draws from this image.
      const DibLock lock(*preview.displayImage);
      if (lock) found = MarkExtremePoint(lock.View(), where, brightest);
    }
    if (found) {
      // Show the painted pixels, then the marker over the point as the preview shows it.
      const DibPoint& point = found->point;
      PaintArea(preview, frame);
      BITMAP info{};
      GetObject(bitmap.Get(), sizeof info, &info);
      // The right edge is the left edge plus the full width, so odd sizes lose no pixel: at x 100
      // a width of 15 gives 93 to 108.
      const IntRect around{point.x - info.bmWidth / 2, point.y - info.bmHeight / 2,
                           point.x - info.bmWidth / 2 + info.bmWidth,
                           point.y - info.bmHeight / 2 + info.bmHeight};
      const IntRect shown = OrientRect(around, UnorientedClientRect(preview), preview.orientation);
      const RECT target{shown.left, shown.top, shown.right, shown.bottom};
      // The rectangle is recorded only when the bitmap was really drawn, so RemoveMarker never
      // invalidates for a marker that failed.
      if (BlitMaskedBitmap(preview.previewItem, bitmap.Get(), 0, &target, IDB_EXTREME_MARKER_MASK,
                           {}, nullptr)) {
        marker_ = target;
      }
      POINT cursor{};
      GetCursorPos(&cursor);
      RECT item{};
      GetWindowRect(preview.previewItem, &item);
      // With the cursor over the preview item no measurement is started here. Elsewhere the
      // callback gets the cursor's screen position and the found point, turned and flipped as the
      // preview is.
      if (!PtInRect(&item, cursor) && c.measureAt) {
        const PixelPoint fixed =
            OrientPoint({point.x, point.y}, UnorientedClientRect(preview), preview.orientation);
        c.measureAt(cursor, POINT{fixed.x, fixed.y});
      }
    }
  }
  if (c.showResolution) c.showResolution(brightest);
}

// Can be called without a marker: the removal then does nothing, while the fields are still
// restored. The redraw needs both images and at least one frame, since it recomputes the head of
// the frame list.
void ExtremePointMarker::Hide(ExtremePointContext& c) {
  RemoveMarker(c);
  if (c.restoreResolutionFields) c.restoreResolutionFields();
  const FramePreview& preview = *c.preview;
  if (preview.displayImage && *preview.displayImage && preview.renderImage &&
      *preview.renderImage && preview.frames && !preview.frames->Empty()) {
    RedrawCurrentFrame(*c.preview);
  }
}

}  // namespace vq
