#include "host/extreme_point.h"

#include <algorithm>
#include <cmath>

#include "host/resource_ids.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_recompute.h"
#include "pipeline/oriented_short_rects.h"
#include "retouch/polygon_dib.h"
#include "ui/drawing_helpers.h"
#include "ui/extreme_pixels.h"
#include "core/module_instance.h"

namespace vq {
namespace {

constexpr int kInsetDivisor = 200;  // p/2 percent on each side

bool InsideItem(const FramePreview& preview, const RECT& r) {
  RECT client{};
  GetClientRect(preview.previewItem, &client);
  return r.left >= client.left && r.top >= client.top && r.right <= client.right && r.bottom <= client.bottom;
}

void InvalidateInMainWindow(const ExtremePointContext& c, RECT r) {
  const bool erase = !InsideItem(*c.preview, r);
  MapWindowPoints(c.preview->previewItem, c.mainWindow, reinterpret_cast<POINT*>(&r), 2);
  InvalidateRect(c.mainWindow, &r, erase ? TRUE : FALSE);
}

void RedrawCurrentFrame(FramePreview& preview) {
  ToggleFrameOutline(preview);
  RecomputeFlags flags;
  flags.neighbours = NeighbourFrames::All;
  RecomputePreview(preview, preview.frames->Head(), flags);
  ToggleFrameOutline(preview);
}

// The turned outline of the frame, shrunk by the inset, in unoriented preview pixels.
Polygon FramePolygon(const FramePreview& preview, const FrameSettings& frame, int inset) {
  ShortRect u = MapScanRectToPreview(CurrentPreviewSpace(preview), UnrotatedOf(frame), false);
  if (inset > 0) {
    const int dx = (u.right - u.left) * inset / kInsetDivisor;
    const int dy = (u.bottom - u.top) * inset / kInsetDivisor;
    InsetShortRect(&u, dx, dy);
  }
  Polygon outline, turned;
  PolygonFromRect(&outline, u.left, u.top, u.right, u.bottom);
  RotatePolygon(&turned, outline, -static_cast<double>(frame.rotationAngle));
  return turned;
}

}  // namespace

long HeldKeyResolution(const FrameSettings& frame, bool brightest, double unitFactor, double frameResolutionStep) {
  if (!(unitFactor > 0.0)) unitFactor = 1.0;
  const double value = brightest ? frame.outputResolution * static_cast<double>(frame.scaleX) / 100.0 / unitFactor
                                 : frameResolutionStep / unitFactor;
  return std::lround(value);
}

void ExtremePointMarker::RemoveMarker(ExtremePointContext& c) {
  if (!marker_) return;
  InvalidateInMainWindow(c, *marker_);
  marker_.reset();
}

void ExtremePointMarker::Show(ExtremePointContext& c, bool brightest) {
  FramePreview& preview = *c.preview;
  const bool canMark = preview.displayImage && *preview.displayImage && preview.frames && !preview.frames->Empty() &&
                       c.ownWindowActive;
  const GdiObject<HBITMAP> bitmap(canMark ? LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_EXTREME_MARKER))
                                          : nullptr);
  if (bitmap) {
    if (marker_) {
      RemoveMarker(c);
      UpdateWindow(c.mainWindow);
      RedrawCurrentFrame(preview);
    }
    const FrameSettings& frame = preview.frames->Head();
    const int inset = std::clamp(c.frameInsetPercent, 0, kLargestFrameInsetPercent);
    ShortRect a = MapScanRectToPreview(CurrentPreviewSpace(preview), AreaOf(frame), false);
    InsetShortRect(&a, (a.right - a.left) * inset / kInsetDivisor, (a.bottom - a.top) * inset / kInsetDivisor);
    const Polygon polygon = FramePolygon(preview, frame, inset);
    const RowSpans spans = PolygonRowSpans(polygon);
    const DibRect searched{a.left, a.top, a.right, a.bottom};
    std::optional<DibPoint> point;
    {
      const DibLock lock(*preview.displayImage);
      if (lock) {
        if (const auto sum = FindExtremePixelSum(lock.View(), searched, &spans, brightest)) {
          point = MarkPixelsWithSum(lock.View(), searched, &spans, *sum);
        }
      }
    }
    if (point) {
      // Show the painted pixels, then the marker over the point as the preview shows it.
      ShortRect d = MapScanRectToPreview(CurrentPreviewSpace(preview), AreaOf(frame), false);
      InsetShortRect(&d, 1, 1);
      DibRectDrawing drawing;
      drawing.dib = preview.displayImage;
      drawing.window = preview.previewItem;
      drawing.rect = {d.left, d.top, d.right, d.bottom};
      DrawDibRectClipped(drawing);
      BITMAP info{};
      GetObject(bitmap.Get(), sizeof info, &info);
      const PixelRect around{point->x - info.bmWidth / 2, point->y - info.bmHeight / 2,
                             point->x - info.bmWidth / 2 + info.bmWidth, point->y - info.bmHeight / 2 + info.bmHeight};
      const PixelRect shown = OrientRect(around, UnorientedClientRect(preview), preview.orientation);
      const RECT target{shown.left, shown.top, shown.right, shown.bottom};
      if (BlitMaskedBitmap(preview.previewItem, bitmap.Get(), 0, &target, IDB_EXTREME_MARKER_MASK, {}, nullptr)) {
        marker_ = target;
      }
      POINT cursor{};
      GetCursorPos(&cursor);
      RECT item{};
      GetWindowRect(preview.previewItem, &item);
      if (!PtInRect(&item, cursor) && c.measureAt) {
        const PixelPoint fixed = OrientPoint({point->x, point->y}, UnorientedClientRect(preview), preview.orientation);
        c.measureAt(cursor, POINT{fixed.x, fixed.y});
      }
    }
  }
  if (c.showResolution && preview.frames && !preview.frames->Empty()) {
    c.showResolution(HeldKeyResolution(preview.frames->Head(), brightest, c.unitFactor, c.frameResolutionStep));
  }
}

void ExtremePointMarker::Hide(ExtremePointContext& c) {
  RemoveMarker(c);
  if (c.restoreResolutionFields) c.restoreResolutionFields();
  if (c.preview->frames && !c.preview->frames->Empty()) RedrawCurrentFrame(*c.preview);
}

}  // namespace vq
