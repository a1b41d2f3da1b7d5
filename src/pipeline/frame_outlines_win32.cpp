/*
 * Draws the overlays over the preview image. ToggleFrameOutline runs the full sequence for the
 * frame list, whose head is the current frame, and StepAntsPhase repeats the head frame's outline
 * and mask to move the ants. An operation first builds a PreviewItemDc and then an OutlinePen, so
 * that pen and raster mode are put back before the context state is restored. DrawFrameOutlines
 * chooses its look from the shared preview.outlineStyle, which OutlinePen loads from
 * marchingPhase; another style therefore has to be set after the pen is built. Markers go through
 * MarkerOverlay, with FrameMarkerPreview adapting the preview for it.
 */
#include "pipeline/frame_outlines.h"

#include <array>
#include <cmath>

#include "core/geometry_gdi.h"
#include "core/module_instance.h"
#include "pipeline/resource_ids.h"
#include "pipeline/rotated_frame_geometry.h"
#include "pipeline/oriented_drawing.h"
#include "ui/drawing_helpers.h"
#include "retouch/region_record.h"
#include "retouch/stored_regions.h"
#include "tone/marker_overlay.h"
#include "tone/pattern_brushes.h"

namespace vq {
namespace {

constexpr COLORREF kOtherFrameGrey = RGB(0x80, 0x80, 0x80);
constexpr int kCurrentOutlineWidth = 2;
constexpr int kHandleRadius = 7;                // the handle's box is 15 pixels wide
constexpr float kHandleArcTrim = 0.087266463f;  // 5 degrees: the arc spans 170 degrees

struct TurnedCorners {
  std::array<POINT, 4> corners;  // top-left, top-right, bottom-right, bottom-left
};

// The corners of U turned by theta about U's centre, truncated toward zero; each corner
// offset by the inset (x, y) either before or after the turn.
TurnedCorners TurnCorners(const IntRect& u, double theta, int inset, bool insetBeforeTurn) {
  const double cx = (u.left + u.right) / 2.0;
  const double cy = (u.top + u.bottom) / 2.0;
  const std::array<POINT, 4> raw{
      {{u.left, u.top}, {u.right, u.top}, {u.right, u.bottom}, {u.left, u.bottom}}};
  // The steps point inward from each corner. Unturned, a rectangle 10,10,20,20 with inset 1 gives
  // (11,11), (19,11), (19,19), (11,19). Applied before the turn, the inset turns with the
  // rectangle; applied afterwards, it stays along the screen axes.
  const std::array<POINT, 4> step{
      {{inset, inset}, {-inset, inset}, {-inset, -inset}, {inset, -inset}}};
  TurnedCorners out{};
  const double c = std::cos(theta), s = std::sin(theta);
  for (std::size_t i = 0; i < 4; ++i) {
    double px = raw[i].x, py = raw[i].y;
    if (insetBeforeTurn) px += step[i].x, py += step[i].y;
    // With y growing downward, a positive theta turns clockwise on the screen.
    LONG x = static_cast<LONG>(cx + c * (px - cx) - s * (py - cy));
    LONG y = static_cast<LONG>(cy + s * (px - cx) + c * (py - cy));
    if (!insetBeforeTurn) x += step[i].x, y += step[i].y;
    out.corners[i] = {x, y};
  }
  return out;
}

// Polyline does not close a figure by itself, so the first corner is repeated as the fifth point.
void DrawClosed(HDC dc, const std::array<POINT, 4>& corners) {
  const std::array<POINT, 5> line{corners[0], corners[1], corners[2], corners[3], corners[0]};
  Polyline(dc, line.data(), static_cast<int>(line.size()));
}

// The result is truncated to whole pixels, which is fine enough for DrawRotationHandles, as Arc
// takes only a direction from these points.
POINT TurnAbout(POINT p, POINT m, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float dx = static_cast<float>(p.x - m.x), dy = static_cast<float>(p.y - m.y);
  return {static_cast<LONG>(m.x + c * dx - s * dy), static_cast<LONG>(m.y + s * dx + c * dy)};
}

RectD FocusAreaOf(const FrameSettings& frame) {
  return {frame.focusPoint[0], frame.focusPoint[1], frame.focusPoint[2], frame.focusPoint[3]};
}

POINT CentreOf(const IntRect& r) {
  return {r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

IntRect Displayed(const FramePreview& preview, const RectD& scan) {
  const ShortRect r = MapScanRectToPreview(CurrentPreviewSpace(preview), scan, true);
  return {r.left, r.top, r.right, r.bottom};
}

// The caller owns the bitmap and has to test it, as loading can fail.
GdiObject<HBITMAP> LoadFocusMarker() {
  return GdiObject<HBITMAP>(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_FOCUS_MARKER)));
}

// Only the half before the centre is rounded, so the full bitmap size is kept: 15 pixels wide
// around x = 100 gives 93 to 108, the right edge being exclusive.
RECT MarkerRectAround(POINT centre, HBITMAP bitmap) {
  BITMAP info{};
  GetObject(bitmap, sizeof info, &info);
  const LONG left = centre.x - info.bmWidth / 2, top = centre.y - info.bmHeight / 2;
  return {left, top, left + info.bmWidth, top + info.bmHeight};
}

// The preview item as the marker overlay sees it.
class FrameMarkerPreview final : public MarkerPreview {
 public:
  explicit FrameMarkerPreview(const FramePreview& preview) : preview_(preview) {}
  HWND Control() const override { return preview_.previewItem; }
  SIZE UnorientedSize() const override {
    const IntRect r = UnorientedClientRect(preview_);
    return {r.right - r.left, r.bottom - r.top};
  }
  RECT OrientToDisplay(const RECT& r) const override {
    const IntRect o = OrientRect({r.left, r.top, r.right, r.bottom}, UnorientedClientRect(preview_),
                                 preview_.orientation);
    return {o.left, o.top, o.right, o.bottom};
  }
  // Fills the section with the image part under r, turned as displayed. Returns false when there
  // is no image to draw from.
  bool RenderArea(const RECT& r, HBITMAP section) const override {
    if (!preview_.displayImage || !*preview_.displayImage) return false;
    // The drawing takes its source with the extents it is shown with.
    RECT source = r;
    // When the orientation exchanges the axes, width and height swap while the top-left corner
    // stays. An r from (10,20) to (40,30), 30 by 10, gives a source from (10,20) to (20,50), and w
    // and h become 10 and 30 to match.
    if (preview_.orientation.exchange) {
      source.right = r.left + (r.bottom - r.top);
      source.bottom = r.top + (r.right - r.left);
    }
    const LONG w = preview_.orientation.exchange ? r.bottom - r.top : r.right - r.left;
    const LONG h = preview_.orientation.exchange ? r.right - r.left : r.bottom - r.top;
    return DrawDibOriented(*preview_.displayImage, source, section, {0, 0, w, h},
                           preview_.orientation);
  }

 private:
  // A reference, not a copy: the preview has to outlive this object, which the drawing functions
  // here create for a single call.
  const FramePreview& preview_;
};

constexpr std::uint16_t kMeasuringPointBitmaps[kFixedMarkerCount] = {
    IDB_MEASURING_POINT_1, IDB_MEASURING_POINT_2, IDB_MEASURING_POINT_3, IDB_MEASURING_POINT_4};
constexpr std::uint16_t kGreyPointBitmaps[kGreyPoints] = {IDB_GREY_POINT_1, IDB_GREY_POINT_2,
                                                          IDB_GREY_POINT_3, IDB_GREY_POINT_4};

// Puts a half-round handle on the middle of each side. The corners run clockwise and Arc draws
// counter-clockwise by default, so each arc bulges into the frame.
void DrawRotationHandles(HDC dc, const TurnedCorners& turned, COLORREF colour) {
  GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
  // Declared after the pen, so the selection ends first; GDI does not delete a pen that is still
  // selected.
  const UniqueSelection selected = SelectInto(dc, pen.Get());
  // The caller's context may be in R2_NOT from OutlinePen, which would invert the screen instead
  // of showing the colour.
  const int rop = SetROP2(dc, R2_COPYPEN);
  for (std::size_t i = 0; i < 4; ++i) {
    const POINT p1 = turned.corners[i];
    const POINT p2 = turned.corners[(i + 1) % 4];
    const POINT m{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    // Both ends are pulled 5 degrees inward from the side. For a top side from (0,0) to (100,0), m
    // is (50,0), the start becomes (0,4) and the end (99,4).
    const POINT from = TurnAbout(p1, m, -kHandleArcTrim);
    const POINT to = TurnAbout(p2, m, kHandleArcTrim);
    // Arc leaves out the right and bottom edges of its box, hence the added 1: from m - 7 to m + 7
    // inclusive makes 15 pixels.
    Arc(dc, m.x - kHandleRadius, m.y - kHandleRadius, m.x + kHandleRadius + 1,
        m.y + kHandleRadius + 1, from.x, from.y, to.x, to.y);
  }
  SetROP2(dc, rop);
}

}  // namespace

OutlinePen::OutlinePen(FramePreview& preview, HDC dc)
    : dc_(dc), pen_(CreatePen(PS_SOLID, 1, RGB(0, 0, 0))) {
  CreatePatternBrushes();
  // Overwrites any style set earlier, so a caller wanting another one, such as
  // DrawCurrentFrameMask, sets it after construction.
  preview.outlineStyle = preview.marchingPhase;
  if (dc_ && pen_) previousPen_ = SelectObject(dc_, pen_.Get());
  if (dc_) previousRop_ = SetROP2(dc_, R2_NOT);
}

// Runs before pen_ is destroyed, so the pen is out of the context when it is deleted. Null or zero
// means that nothing was changed and nothing needs putting back.
OutlinePen::~OutlinePen() {
  if (previousPen_) SelectObject(dc_, previousPen_);
  if (previousRop_) SetROP2(dc_, previousRop_);
}

PreviewItemDc::PreviewItemDc(const FramePreview& preview, HDC given)
    : dc_(preview.previewItem, given) {
  if (!dc_) return;
  // Saving the state covers the clip set below and also the brush that DrawFrameOutlines leaves
  // selected. This matters most for a context given by the caller, which goes on being used.
  savedState_ = SaveDC(dc_.Get());
  RECT client{};
  GetClientRect(preview.previewItem, &client);
  IntersectClipRect(dc_.Get(), client.left, client.top, client.right, client.bottom);
}

PreviewItemDc::~PreviewItemDc() {
  // The state is restored while dc_ still holds the context, as members are destroyed after this
  // body. Zero means that no state was saved.
  if (savedState_) RestoreDC(dc_.Get(), savedState_);
}

void SetOutlineStyle(FramePreview& preview, std::int16_t style) { preview.outlineStyle = style; }

void DrawFrameOutlines(FramePreview& preview, HDC dc, const IntRect& r,
                       const FrameSettings* frame) {
  // The mask drawn after the outline uses the ants of this style, in phase with the item's
  // origin; the caller's context state is restored by the overlay operation.
  HBRUSH ants = AntsBrush(preview.outlineStyle);
  if (!ants) ants = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  UnrealizeObject(ants);
  // The origin applies to the next brush selected, so it has to be set before SelectObject.
  SetBrushOrgEx(dc, 0, 0, nullptr);
  SelectObject(dc, ants);
  const int savedRop = GetROP2(dc);

  IntRect u = r;
  double theta = 0.0;
  if (frame) {
    const PreviewSpace space = CurrentPreviewSpace(preview);
    const ShortRect mapped = MapScanRectToPreview(space, UnrotatedOf(*frame), true);
    // Moves the unrotated rectangle onto the centre of r by half the difference of the edge sums.
    // With r from 100 to 200 and mapped from 90 to 190, shiftX is (300 - 280) / 2 = 10.
    // TurnCorners then turns it about that shared centre.
    const std::int32_t shiftX = (r.left + r.right - mapped.left - mapped.right) / 2;
    const std::int32_t shiftY = (r.top + r.bottom - mapped.top - mapped.bottom) / 2;
    u = {mapped.left + shiftX, mapped.top + shiftY, mapped.right + shiftX, mapped.bottom + shiftY};
    theta = FrameDisplayAngle(frame->rotationAngle, preview.orientation);
  }

  // Tracking uses the pen already selected by the caller and inverts everything, handles left out,
  // so that an identical second call restores the pixels. Both calls need the same rectangle,
  // angle and mode.
  if (preview.rubberBandDrawing) {
    SetROP2(dc, R2_NOT);
    if (frame && theta != 0.0) {
      DrawClosed(dc, TurnCorners(u, theta, 1, true).corners);
    } else {
      // Right and bottom are exclusive, so the line runs one pixel inside them: 0,0,10,10 is drawn
      // through (9,9).
      DrawClosed(dc, {{{r.left, r.top},
                       {r.right - 1, r.top},
                       {r.right - 1, r.bottom - 1},
                       {r.left, r.bottom - 1}}});
    }
    SetROP2(dc, savedRop);
    return;
  }

  // The style, not the frame argument, decides which look is used. Callers must therefore set
  // outlineStyle before each call.
  const bool otherFrame = preview.outlineStyle == kOutlineStyleOther;
  if (!otherFrame && frame && FrameTurnable(*frame)) {
    // No inset here: the handles are centred on the frame's true edge, while the outline below
    // runs one pixel inside it.
    DrawRotationHandles(dc, TurnCorners(u, theta, 0, false), preview.frameColour);
  }
  GdiObject<HPEN> pen(otherFrame ? CreatePen(PS_SOLID, 1, kOtherFrameGrey)
                                 : CreatePen(PS_SOLID, kCurrentOutlineWidth, preview.frameColour));
  {
    // The block ends the selection before the pen is deleted.
    const UniqueSelection selected = SelectInto(dc, pen.Get());
    // The current frame's line is copied, so drawing it again leaves it in place; another frame's
    // line is inverted, so a second drawing removes it.
    SetROP2(dc, otherFrame ? R2_NOT : R2_COPYPEN);
    DrawClosed(dc, TurnCorners(u, theta, 1, false).corners);
  }
  SetROP2(dc, savedRop);
}

namespace {

constexpr int kSmallTargetRows = 10, kSmallTargetColumns = 14;
constexpr int kTargetRows = 12, kTargetColumns = 22;

// The calibration target's corners and patch grid, drawn with a white pen in XOR.
void DrawCalibrationTarget(FramePreview& preview, HDC dc) {
  // Here the object mainly serves to put pen and raster mode back; the style it sets is replaced
  // on the next line.
  OutlinePen pen(preview, dc);
  preview.outlineStyle = 0;
  // Stays empty when the stock pen is used, since a stock object is not owned and needs no
  // deletion.
  GdiObject<HPEN> created(preview.whiteTargetPen ? nullptr
                                                 : CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  const UniqueSelection white =
      SelectInto(dc, preview.whiteTargetPen ? GetStockObject(WHITE_PEN) : created.Get());
  // XOR with white flips every colour bit, so drawing the target a second time removes it.
  const int rop = SetROP2(dc, R2_XORPEN);
  const FrameSettings& frame = preview.frames->Head();
  CornerQuad quad{};
  for (int i = 0; i < 4; ++i) quad.corners[i] = {frame.it8Outline[i][0], frame.it8Outline[i][1]};
  DrawCorners(dc, quad, FramePreviewMapping(preview));
  // The grid callback is optional; without it only the corners are drawn.
  if (preview.calls.drawTargetPatchGrid) {
    preview.calls.drawTargetPatchGrid(
        dc, quad.corners, preview.smallTarget ? kSmallTargetRows : kTargetRows,
        preview.smallTarget ? kSmallTargetColumns : kTargetColumns, !preview.whiteTargetPen);
  }
  SetROP2(dc, rop);
}

}  // namespace

void ToggleFrameOutline(FramePreview& preview, HDC given) {
  if (!preview.frames || preview.frames->Empty()) return;
  PreviewItemDc dc(preview, given);
  if (!dc) return;
  if (preview.calibrationTargetMode) {
    DrawCalibrationTarget(preview, dc.Get());
    return;
  }
  // Built after dc, so it is destroyed first, while the context is still valid.
  OutlinePen pen(preview, dc.Get());
  const HWND mainWindow = GetParent(preview.previewItem);
  FrameSettings& current = preview.frames->Head();
  if (preview.displayImage && *preview.displayImage && preview.renderImage &&
      *preview.renderImage) {
    DrawGreyPointMarkers(preview, kAllMarkers);
    if (preview.view->markers.active) DrawPreviewMarkers(preview, kAllMarkers);
  }
  // Must not be kOutlineStyleOther at this point, or DrawFrameOutlines would draw the current
  // frame as one of the others, without handles.
  preview.outlineStyle = preview.marchingPhase;
  // Hiding the outline also hides the mask, but not the red-eye region or the focus marker below.
  if (!preview.outlineHidden) {
    DrawFrameOutlines(preview, dc.Get(), DisplayedArea(preview, current), &current);
    DrawStoredRegion(mainWindow, RegionNameOf(current.maskName), dc.Get(), kMaskRecordType);
  }
  // The frame's red-eye region shows where its correction applies.
  if (current.regionName[0] != '\0') {
    DrawStoredRegion(mainWindow, RegionNameOf(current.regionName), dc.Get(), kRedEyeRecordType);
  }
  PaintFrameCentreMarker(preview, dc.Get());
  // This style remains set on return; the next OutlinePen replaces it with the phase.
  preview.outlineStyle = kOutlineStyleOther;
  bool first = true;
  for (FrameSettings& frame : *preview.frames) {
    // The head of the list is the current frame, already drawn above, so it is skipped.
    if (first) {
      first = false;
      continue;
    }
    if (!preview.outlineHidden)
      DrawFrameOutlines(preview, dc.Get(), DisplayedArea(preview, frame), &frame);
  }
}

void StepAntsPhase(FramePreview& preview) {
  // With eight phases, 7 is followed by (8 % 8 + 8) % 8 = 0, and a start of -3 gives (-2 + 8) % 8
  // = 6. Without the added 8, the remainder of a negative number would stay negative.
  const auto advance = [&preview] {
    // Kept in 0..7 also from a negative start.
    preview.marchingPhase = static_cast<std::int16_t>(
        ((preview.marchingPhase + 1) % kAntsPhases + kAntsPhases) % kAntsPhases);
  };
  // While this dialog is open only the phase and style move on; nothing is drawn here, and no
  // frame is needed.
  if (preview.dustDialogOpen) {
    advance();
    preview.outlineStyle = preview.marchingPhase;
    return;
  }
  if (!preview.frames || preview.frames->Empty()) return;
  PreviewItemDc dc(preview, nullptr);
  if (!dc) return;
  FrameSettings& current = preview.frames->Head();
  const HWND mainWindow = GetParent(preview.previewItem);
  const auto drawAnts = [&] {
    OutlinePen pen(preview, dc.Get());
    DrawFrameOutlines(preview, dc.Get(), DisplayedArea(preview, current), &current);
    DrawStoredRegion(mainWindow, RegionNameOf(current.maskName), dc.Get(), kMaskRecordType);
  };
  // One pass in the old phase, one in the new. Each builds its own OutlinePen, which is what
  // carries the advanced phase into outlineStyle. An outline inverted during tracking is drawn
  // twice and so stays as it was.
  drawAnts();
  advance();
  drawAnts();
}

void DrawCurrentFrameMask(FramePreview& preview) {
  if (!preview.frames || preview.frames->Empty()) return;
  PreviewItemDc dc(preview, nullptr);
  if (!dc) return;
  OutlinePen pen(preview, dc.Get());
  preview.outlineStyle = kOutlineStyleOther;
  FrameSettings& current = preview.frames->Head();
  // Without a frame the outline is the upright displayed area, neither turned nor given handles,
  // and the style set above makes it a thin inverted line.
  DrawFrameOutlines(preview, dc.Get(), DisplayedArea(preview, current), nullptr);
  DrawStoredRegion(GetParent(preview.previewItem), RegionNameOf(current.maskName), dc.Get(),
                   kMaskRecordType);
}

void PaintFrameCentreMarker(FramePreview& preview, HDC given) {
  if (!preview.frames || preview.frames->Empty()) return;
  const FrameSettings& frame = preview.frames->Head();
  const FocusMode mode = frame.focusMode;
  if (mode != FocusMode::AutoCentre && mode != FocusMode::AutoManual) return;
  const IntRect around =
      Displayed(preview, mode == FocusMode::AutoCentre ? AreaOf(frame) : FocusAreaOf(frame));
  GdiObject<HBITMAP> marker = LoadFocusMarker();
  if (!marker) return;
  // In this mode either focus line flag also brings a border around the focus area, beneath the
  // marker.
  if (mode == FocusMode::AutoManual && (preview.focusLineHorizontal || preview.focusLineVertical)) {
    FrameItemRect(preview.previewItem, 0,
                  RECT{around.left, around.top, around.right, around.bottom});
  }
  const RECT target = MarkerRectAround(CentreOf(around), marker.Get());
  BlitMaskedBitmap(preview.previewItem, marker.Get(), 0, &target, IDB_FOCUS_MARKER_MASK, {}, given);
}

void InvalidateFrameCentreMarker(const FramePreview& preview) {
  if (!preview.frames || preview.frames->Empty()) return;
  const FrameSettings& frame = preview.frames->Head();
  const FocusMode mode = frame.focusMode;
  // Accepts more modes than PaintFrameCentreMarker, so the place can be repainted in modes that
  // draw no marker there. The test relies on the order of the enumerators.
  if (mode == FocusMode::Off || mode > FocusMode::ManualControl) return;
  GdiObject<HBITMAP> marker = LoadFocusMarker();
  if (!marker) return;
  const IntRect around =
      Displayed(preview, mode == FocusMode::AutoCentre ? AreaOf(frame) : FocusAreaOf(frame));
  RECT r = MarkerRectAround(CentreOf(around), marker.Get());
  RECT client{};
  GetClientRect(preview.previewItem, &client);
  // A marker reaching beyond the item also covers main window surface, whose background then has
  // to be erased. With a client width of 300, a marker from 295 to 310 asks for it; one fully
  // inside does not.
  const bool erase = r.left < client.left || r.top < client.top || r.right > client.right ||
                     r.bottom > client.bottom;
  const HWND mainWindow = GetParent(preview.previewItem);
  // The main window is the one invalidated, so the rectangle is converted to its coordinates, as
  // two points.
  MapWindowPoints(preview.previewItem, mainWindow, reinterpret_cast<POINT*>(&r), 2);
  InvalidateRect(mainWindow, &r, erase ? TRUE : FALSE);
}

void DrawPreviewMarkers(FramePreview& preview, std::int16_t index) {
  const FrameMarkerPreview shown(preview);
  MarkerOverlay overlay(kMeasuringPointBitmaps);
  const PreviewMarkers& m = preview.view->markers;
  std::array<POINT, kFixedMarkerCount> positions{};
  for (std::size_t i = 0; i < positions.size(); ++i) positions[i] = {m.pixel[i].x, m.pixel[i].y};
  if (!overlay.SetMarkersFromPixels(shown, m.set, positions, kFixedMarkerCount)) return;
  overlay.DrawMarkers(shown, index);
}

void DrawGreyPointMarkers(FramePreview& preview, std::int16_t index) {
  if (!preview.frames || preview.frames->Empty()) return;
  const FrameSettings& frame = preview.frames->Head();
  const FrameMarkerPreview shown(preview);
  const SIZE extent = shown.UnorientedSize();
  // The extents are divisors below, so an empty item ends the call here.
  if (extent.cx <= 0 || extent.cy <= 0) return;
  std::array<MarkerPosition, kGreyPoints> points{};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double x = frame.greyPoints[i][0], y = frame.greyPoints[i][1];
    if (x == 0.0 && y == 0.0) continue;  // not set
    // The points are fractions of the whole source; the mapping follows the zoom.
    const PointD source = preview.view->scanExtent;
    // The point is mapped as a rectangle without size, then stored as a fraction of the unoriented
    // item: landing at pixel 150 of 600 gives 0.25.
    const ShortRect at = MapScanRectToPreview(CurrentPreviewSpace(preview),
                                              {x * source.x, y * source.y, 0.0, 0.0}, false);
    points[i] = {true, static_cast<double>(at.left) / extent.cx,
                 static_cast<double>(at.top) / extent.cy};
  }
  MarkerOverlay overlay(kGreyPointBitmaps);
  if (overlay.LoadMarkersFromPoints(points)) overlay.DrawMarkers(shown, index);
}

bool GetMarkerRect(const FramePreview& preview, int index, bool orient, HBITMAP bitmap, RECT* out) {
  // On each false return, out is left unwritten.
  if (index < 0 || index >= kFixedMarkerCount) return false;
  GdiObject<HBITMAP> loaded;
  if (!bitmap) {
    // The default bitmap is needed only for its size and is freed on return; a bitmap passed in
    // remains the caller's.
    loaded.Reset(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_MARKER_DEFAULT)));
    bitmap = loaded.Get();
  }
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return false;
  const PixelPoint p = preview.view->markers.pixel[static_cast<std::size_t>(index)];
  IntRect r{p.x - info.bmWidth / 2, p.y - info.bmHeight / 2, p.x + info.bmWidth / 2,
            p.y + info.bmHeight / 2};
  // The stored pixel lies in the unoriented item, so the rectangle is built there first and turned
  // as a whole.
  if (orient) r = OrientRect(r, UnorientedClientRect(preview), preview.orientation);
  *out = {r.left, r.top, r.right, r.bottom};
  return true;
}

}  // namespace vq
