/*
 * Runs each mouse gesture as a loop inside the button press: a step erases the old outline by
 * inverting it again, updates a frame record and draws the new outline. The hit test tells which
 * gesture a press means, and the gestures work on the head of the frame list. A frame's area, area
 * copy, unturned rectangle and angle describe one shape, so a gesture that changes one brings the
 * others into line. Pixels are converted to scan units on the way in and back for drawing. After
 * the release, with live preview on, the place the frame left is restored before all frames are
 * recomputed, and then the outlines are repainted.
 */
#include "pipeline/frame_mouse.h"

#include <ole2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>

#include "core/four_cc.h"
#include "core/key_state.h"
#include "core/plain_text.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_recompute.h"
#include "pipeline/oriented_short_rects.h"
#include "pipeline/rotated_frame_geometry.h"
#include "retouch/clone_strokes.h"
#include "retouch/region_tool_host.h"
#include "retouch/stored_regions.h"
#include "ui/drag_rect.h"
#include "ui/info_popup.h"

namespace vq {
namespace {

constexpr DWORD kPollMilliseconds = 5;         // the tracking loops give the processor back
constexpr std::int32_t kSmallestNewFrame = 6;  // pixels; a smaller drag is a click
// Smallest side in pixels, measured along the frame's own unturned axes; it also keeps a dragged
// edge from crossing the opposite one.
constexpr std::int32_t kSmallestResize = 10;
// Pixels added around the frame for the hit test, so a press just outside an edge still reaches
// its handle.
constexpr std::int32_t kHandleInflate = 4;
constexpr std::int32_t kFirstStoredRecordId = 128;  // lower ids are never stored per frame
constexpr FourCC kIptcRecordType = MakeFourCC("IPTF");
constexpr double kSnapSteps = 1.2732395447715545;  // 4 / pi: eighths of a turn
// One eighth of a turn in radians. An angle of 1.0 times kSnapSteps is 1.27, rounds to 1 step and
// comes back as 0.785.
constexpr double kSnapAngle = 0.785398163375;

POINT CursorInItem(HWND item) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(item, &p);
  return p;
}

// Calls step(cursor) for every cursor move while the left button is held.
template <class Step>
void TrackWhileButtonDown(HWND item, Step step) {
  // An impossible position, so the first pass calls `step` even if the cursor has not moved. If
  // the button is already up, `step` is never called, and callers must cope with that.
  POINT last{INT_MIN, INT_MIN};
  while (IsKeyDown(kPrimaryButtonKey)) {
    const POINT p = CursorInItem(item);
    if (p.x != last.x || p.y != last.y) {
      step(p);
      last = p;
    }
    Sleep(kPollMilliseconds);
  }
}

// Orders the corners whichever way the drag went: from (50, 40) to (10, 80) gives left 10, top 40,
// right 50, bottom 80.
IntRect Normalised(POINT a, POINT b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

IntRect Inflated(const IntRect& r, std::int32_t by) {
  return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool Inside(const IntRect& inner, const IntRect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Draws (or, a second time, removes) an inverted outline.
void InvertOutline(FramePreview& preview, HDC dc, const IntRect& r, const FrameSettings* frame) {
  // The flag stays set after the call; a gesture clears it once its last outline has been removed.
  preview.rubberBandDrawing = true;
  DrawFrameOutlines(preview, dc, r, frame);
}

RectD ScanAreaOf(const FramePreview& preview) {
  return {0.0, 0.0, preview.view->scanExtent.x, preview.view->scanExtent.y};
}

// The part of the scan area the preview shows.
RectD VisibleArea(const FramePreview& preview) {
  return preview.view->previewZoomed ? preview.view->zoomBox : ScanAreaOf(preview);
}

RectD ToScan(const FramePreview& preview, const IntRect& displayed) {
  return MapPreviewRectToScan(CurrentPreviewSpace(preview), ToShortRect(displayed), true);
}

// The whole display image drawn again with every outline on it; an opaque outline of a
// frame that stopped being current goes with it.
void RepaintPreview(FramePreview& preview) {
  if (preview.calls.paintPreviewBackground) {
    preview.calls.paintPreviewBackground();
  } else if (preview.displayImage && *preview.displayImage) {
    DrawDibToItem(*preview.displayImage, preview.previewItem, 0, nullptr, 0, 0);
  }
  // Must follow the painting of the image, which covers whatever outlines were on the item.
  ToggleFrameOutline(preview);
}

// The recompute comes before the repaint, because the repaint shows the image as it stands. The
// windows that depend on the frame are told last.
void RefreshAfterChange(FramePreview& preview) {
  if (preview.livePreview && preview.frames && !preview.frames->Empty()) {
    RecomputeFlags flags;
    flags.neighbours = NeighbourFrames::All;
    RecomputePreview(preview, preview.frames->Head(), flags);
  }
  RepaintPreview(preview);
  if (preview.calls.pictureSettingsRefresh && preview.renderImage && *preview.renderImage) {
    preview.calls.pictureSettingsRefresh();
  }
  if (preview.calls.refreshScanFields) preview.calls.refreshScanFields();
}

// The area a frame leaves goes back to the shaded rendered image before the frame is drawn
// at its new place.
void RefreshAfterMove(FramePreview& preview, const FrameSettings& before) {
  if (preview.livePreview) {
    RecomputeFlags restore;
    restore.restore = true;
    // The old area minus the new one, so only pixels the frame no longer covers are restored.
    // `left` owns the region and must live until the recompute returns, since the flags hold just
    // its handle.
    GdiObject<HRGN> left =
        AreaChangeRegion(preview, AreaOf(before), AreaOf(preview.frames->Head()), RGN_DIFF);
    restore.clip = left.Get();
    RecomputePreview(preview, before, restore);
  }
  RefreshAfterChange(preview);
}

void MeasureAt(const FramePreview& preview, POINT p) {
  if (!preview.calls.measureDensitometerAt) return;
  // The callback takes the point in the parent window's coordinates, not the item's.
  MapWindowPoints(preview.previewItem, GetParent(preview.previewItem), &p, 1);
  preview.calls.measureDensitometerAt(p);
}

// A turned rectangle and its bounding area share a centre, so after a move the unturned one keeps
// its size and is only re-centred. With the area at 4, width 6, and an unturned width of 4, its x
// becomes 4 + 3 - 2 = 5.
void CentreUnrotatedOnArea(FrameSettings* frame) {
  RectD u = UnrotatedOf(*frame);
  u.x = frame->areaLeft + frame->areaWidth / 2 - u.width / 2;
  u.y = frame->areaTop + frame->areaHeight / 2 - u.height / 2;
  SetUnrotated(frame, u);
}

// Moves the area inside the scan area without changing its size.
RectD KeptInsideScan(const FramePreview& preview, RectD area) {
  const RectD scan = ScanAreaOf(preview);
  // In a scan area 8 wide, a frame 3 wide asked to start at 7 starts at 5. The inner maximum keeps
  // the clamp's limits in order when the frame is larger than the scan area; the frame then starts
  // at 0.
  area.x = std::clamp(area.x, 0.0, std::max(0.0, scan.width - area.width));
  area.y = std::clamp(area.y, 0.0, std::max(0.0, scan.height - area.height));
  return area;
}

bool IdInUseElsewhere(const FrameList& frames, std::int32_t FrameSettings::*field,
                      std::int32_t id) {
  int position = 0;
  for (const FrameSettings& frame : frames) {
    // Position 1 is the frame about to go, so only a match from the second on counts as another
    // user.
    if (++position > 1 && frame.*field == id) return true;
  }
  return false;
}

bool RegionInUseElsewhere(const FrameList& frames, const char* name) {
  int position = 0;
  for (const FrameSettings& frame : frames) {
    if (++position > 1 && std::strncmp(frame.regionName, name, sizeof frame.regionName) == 0)
      return true;
  }
  return false;
}

// The current frame's stored records go with it, unless a copy of the frame still uses them.
std::int16_t CursorForHandle(FrameHandle handle) {
  switch (handle) {
    case FrameHandle::Top:
    case FrameHandle::Bottom:
      return kCursorResizeVertical;
    case FrameHandle::Left:
    case FrameHandle::Right:
      return kCursorResizeHorizontal;
    default:
      return kCursorResizeCorner;
  }
}

IntRect UnrotatedDisplayed(const FramePreview& preview, const FrameSettings& frame) {
  return ToIntRect(MapScanRectToPreview(CurrentPreviewSpace(preview), UnrotatedOf(frame), true));
}

// What a new frame takes from the device when no default settings set is named.
void ApplyDeviceDefaults(const FramePreview& preview, FrameSettings* frame) {
  const IntRect client = ClientRectOf(preview);
  const LONG cx = (client.left + client.right) / 2, cy = (client.top + client.bottom) / 2;
  // The focus point starts as the one pixel in the middle of the item, converted to scan units, so
  // its size is that of one preview pixel.
  const RectD focus = ToScan(preview, {cx, cy, cx + 1, cy + 1});
  frame->focusPoint[0] = focus.x;
  frame->focusPoint[1] = focus.y;
  frame->focusPoint[2] = focus.width;
  frame->focusPoint[3] = focus.height;
  frame->filterType = preview.deviceAutoFilter ? FilterType::AutoSharpen : FilterType::UnsharpMask;
  frame->moirePreviewOff = 1;
  frame->focusMode = preview.device.offersFocus ? FocusMode::AutoCentre : FocusMode::Off;
  if (preview.device.offersFocus) frame->focusValue = 0;
  frame->deviceToolSwitch =
      preview.device.offersInputCalibration ? preview.device.calibrationToolDefault : 0;
  frame->lockPixelDimension = 1;
}

// With the output size locked, resizing changes the scale instead: the scale percents follow
// the frame's size in scan units, and when the device's range limits a scale, the side is
// taken back to what the limited scale allows, the anchored edge staying in place.
void FollowLockedOutputSize(const FramePreview& preview, const FrameSettings& before,
                            FrameSettings* frame, bool widthChanged, bool heightChanged,
                            bool leftMoved, bool topMoved) {
  const HandleLocks& locks = preview.locks;
  // With neither output side locked, the new size stands and the scales stay as they were.
  if (!locks.outputWidthLocked && !locks.outputHeightLocked) return;
  const bool corner = widthChanged && heightChanged;
  const double oldW = before.areaWidth, oldH = before.areaHeight;
  if (widthChanged && frame->areaWidth > 0) {
    // Size times scale is held constant: a width cut from 4 to 2 at scale 200 gives ratio 2 and
    // scale 400, so the output width does not change.
    const auto ratio = static_cast<float>(oldW / frame->areaWidth);
    if (locks.outputWidthLocked || (corner && locks.scalesLinked))
      frame->scaleX = before.scaleX * ratio;
    // A side handle changes one dimension only. Linked scales make the other scale follow by the
    // same ratio, unless that other output side is locked itself.
    if (!corner && locks.scalesLinked && !locks.outputHeightLocked)
      frame->scaleY = before.scaleY * ratio;
  }
  if (heightChanged && frame->areaHeight > 0) {
    const auto ratio = static_cast<float>(oldH / frame->areaHeight);
    if (locks.outputHeightLocked || (corner && locks.scalesLinked))
      frame->scaleY = before.scaleY * ratio;
    if (!corner && locks.scalesLinked && !locks.outputWidthLocked)
      frame->scaleX = before.scaleX * ratio;
  }
  if (!preview.calls.clampScaleToDevice) return;
  const float limitedX = preview.calls.clampScaleToDevice(*frame, frame->scaleX);
  const float limitedY = preview.calls.clampScaleToDevice(*frame, frame->scaleY);
  RectD area = AreaOf(*frame);
  // Taken before the sides are changed: they are the edges that must stay put when the left or top
  // edge was dragged.
  const double right = area.x + area.width, bottom = area.y + area.height;
  if (limitedX != frame->scaleX && widthChanged && limitedX > 0) {
    // The side that gives the same output at the limited scale: if 400 is limited to 300, a frame
    // once 4 wide at 200 becomes 200 * 4 / 300, about 2.67.
    area.width = before.scaleX * oldW / limitedX;
    if (leftMoved) area.x = right - area.width;
  }
  if (limitedY != frame->scaleY && heightChanged && limitedY > 0) {
    area.height = before.scaleY * oldH / limitedY;
    if (topMoved) area.y = bottom - area.height;
  }
  frame->scaleX = limitedX;
  frame->scaleY = limitedY;
  // The corrected side may be longer than the dragged one and reach past the source, so the area
  // is clamped once more before it is stored.
  FrameArea kept{area.x, area.y, area.width, area.height};
  ClampAreaToSource(&kept, preview.view->scanExtent.x, preview.view->scanExtent.y);
  SetArea(frame, {kept.x, kept.y, kept.width, kept.height});
  SetAreaCopy(frame, AreaOf(*frame));
  if (frame->rotationAngle == 0.0f) SetUnrotated(frame, AreaOf(*frame));
}

// Two frames' film makers are the same when neither names one, or when the names (their
// codes) agree without regard to case.
bool SameFilmMaker(const FrameSettings& a, const FrameSettings& b) {
  for (std::size_t i = 0; i < sizeof a.filmMakerCode; ++i) {
    if (LowerAscii(a.filmMakerCode[i]) != LowerAscii(b.filmMakerCode[i])) return false;
  }
  return true;
}

}  // namespace

// Must run while the frame is still the head, because the tests for other users skip the first
// position. Records that a duplicate still refers to stay in the store.
void DeleteRecordsOfCurrentFrame(FramePreview& preview) {
  FrameList& frames = *preview.frames;
  FrameSettings& current = frames.Head();
  InvalidateStoredRegion(GetParent(preview.previewItem), RegionNameOf(current.maskName),
                         kMaskRecordType);
  if (current.regionName[0] != '\0' && !RegionInUseElsewhere(frames, current.regionName)) {
    DeleteRegionRecord(RegionNameOf(current.regionName), kRedEyeRecordType);
  }
  // Pairs each id field with its record type, so both kinds of record go through the same test and
  // deletion.
  const struct {
    std::int32_t FrameSettings::*field;
    FourCC type;
  } records[] = {{&FrameSettings::iptcRecordId, kIptcRecordType},
                 {&FrameSettings::pixelCloningRecordId, kCloneRecordType}};
  for (const auto& record : records) {
    const std::int32_t id = current.*record.field;
    if (id < kFirstStoredRecordId) continue;
    if (!IdInUseElsewhere(frames, record.field, id) && !preview.deviceStore.IsNull()) {
      (void)DeleteRecord(preview.deviceStore, record.type, id);
    }
    // Cleared even when the record itself was kept for another frame: only this frame's reference
    // goes.
    current.*record.field = 0;
  }
}

// The order of the tests decides where zones overlap: the rotation handle comes first, then the
// current frame's resize handles, the edges of other frames lying in it, its own body, and last
// the bodies of the other frames.
PreviewHit HitTestPreview(const FramePreview& preview, POINT point) {
  PreviewHit hit;
  if (!preview.frames || preview.frames->Empty() || preview.frameDragActive) return hit;
  const FrameList& frames = *preview.frames;
  const FrameSettings& current = frames.Head();
  const PixelPoint p{point.x, point.y};
  const IntRect u = UnrotatedDisplayed(preview, current);
  const IntRect inflated = Inflated(u, kHandleInflate);
  const float angle =
      static_cast<float>(FrameDisplayAngle(current.rotationAngle, preview.orientation));
  if (HitRotationHandle(inflated, angle, p, FrameTurnable(current)) != 0) {
    return {PreviewHitMode::RotationHandle, 0, kRotateFrameCursorId};
  }
  const auto otherFrameAt = [&](bool handleZonesOnly) {
    // Starts behind the current frame and stops at the first hit, so where other frames overlap,
    // the one nearer the head is chosen.
    for (int e = 2; e <= frames.CountFrames(); ++e) {
      const IntRect r = DisplayedArea(preview, frames.At(e));
      const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
      if (handleZonesOnly ? HitTestFrameHandle(r, p) != FrameHandle::None : inside) return e;
    }
    return 0;
  };
  if (PointInRotatedRect(inflated, angle, p)) {
    const FrameHandle handle = HitResizeHandle(u, angle, p, preview.locks);
    if (handle != FrameHandle::None)
      return {PreviewHitMode::ResizeHandle, 0, CursorForHandle(handle)};
    // Inside the current frame another frame reacts only at its handle zones. A small frame lying
    // within a large one can thus be picked by its edge, while a press in its middle moves the
    // large one.
    if (const int other = otherFrameAt(true))
      return {PreviewHitMode::OtherFrame, other, kCursorSelectFrame};
    const IntRect area = DisplayedArea(preview, current);
    // When zoomed in so far that the frame extends at least one pixel beyond the item on each
    // side, there is nothing visible to move, and the press means nothing.
    if (preview.view->previewZoomed && Inside(Inflated(ClientRectOf(preview), 1), area)) return hit;
    return {PreviewHitMode::CurrentFrame, 0, kCursorMoveFrame};
  }
  if (const int other = otherFrameAt(false))
    return {PreviewHitMode::OtherFrame, other, kCursorSelectFrame};
  return {PreviewHitMode::Outside, 0, 0};
}

// With a target, one step places the frame without the mouse; otherwise the drag supplies the
// corners. `keepList` rewrites the present head instead of adding a frame, so the list must then
// hold at least one.
bool CreateFrameWithMouse(FramePreview& preview, const RECT* target, const ShortRect* start,
                          float angle, const RectD* unrotated, bool refresh, bool keepList) {
  PreviewItemDc dc(preview, nullptr);
  if (!dc || !preview.frames || (!keepList && !preview.scanSettings)) return false;
  FrameList& frames = *preview.frames;
  const bool added = !keepList;
  // Added before the drag, so that whatever reads the current frame while tracking sees the new
  // one. Every failure below has to take it out again.
  if (added) frames.PrependFrameCopy(*preview.scanSettings);
  FrameSettings& frame = frames.Head();
  frame.flipHorizontal = preview.previewOrientation.flipHorizontal;
  frame.flipVertical = preview.previewOrientation.flipVertical;
  frame.quarterTurns =
      static_cast<decltype(frame.quarterTurns)>(preview.previewOrientation.quarterTurns);
  frame.rotationAngle = start ? angle : 0.0f;
  if (start) SetUnrotated(&frame, unrotated ? *unrotated : ToScan(preview, ToIntRect(*start)));
  // Stored records belong to the frame they were made for; ids copied from the scan settings would
  // tie the new frame to them.
  frame.iptcRecordId = 0;
  frame.pixelCloningRecordId = 0;
  if (frames.CountFrames() > 1) {
    // After the prepend, position 2 is the frame that was current until now, and the new one
    // continues with its film settings.
    const FrameSettings& next = frames.At(2);
    frame.filmProfile = next.filmProfile;
    frame.filmProfileParameter = next.filmProfileParameter;
    std::memcpy(frame.filmMakerCode, next.filmMakerCode, sizeof frame.filmMakerCode);
  }

  if (!preview.defaultSetNamed) ApplyDeviceDefaults(preview, &frame);

  OutlinePen pen(preview, dc.Get());
  const IntRect client = ClientRectOf(preview);
  const POINT anchor =
      target ? POINT{target->left, target->top} : CursorInItem(preview.previewItem);
  IntRect shown{anchor.x, anchor.y, anchor.x, anchor.y};
  bool drawn = false;
  const auto follow = [&](POINT corner) {
    IntRect next = Normalised(anchor, corner);
    ClampDragRect(&next, client.left, client.top, client.right, client.bottom, FrameHandle::None);
    // `drawn` is needed because `shown` starts as an empty rectangle at the anchor: the first step
    // must draw even if the cursor has not left that point.
    if (next == shown && drawn) return;
    if (drawn) InvertOutline(preview, dc.Get(), shown, nullptr);
    InvertOutline(preview, dc.Get(), next, nullptr);
    shown = next;
    drawn = true;
    // An unturned frame with a given rectangle takes it as it is; going through pixels would round
    // it.
    const bool givenArea = unrotated && frame.rotationAngle == 0.0f;
    SetArea(&frame, givenArea ? *unrotated : ToScan(preview, shown));
    SetAreaCopy(&frame, AreaOf(frame));
    if (frame.rotationAngle == 0.0f) SetUnrotated(&frame, AreaOf(frame));
    if (!target && preview.calls.refreshScanFields) preview.calls.refreshScanFields();
    MeasureAt(preview, corner);
  };
  if (target) {
    follow({target->right, target->bottom});
  } else {
    TrackWhileButtonDown(preview.previewItem, follow);
  }
  if (drawn) InvertOutline(preview, dc.Get(), shown, nullptr);
  preview.rubberBandDrawing = false;

  const IntRect scanPixels =
      ToIntRect(MapScanRectToPreview(CurrentPreviewSpace(preview), ScanAreaOf(preview), true));
  const bool tooSmall =
      shown.right - shown.left < kSmallestNewFrame || shown.bottom - shown.top < kSmallestNewFrame;
  // Only a frame dragged by mouse is tested against the scan area. If no step ran, `shown` is
  // still a point and counts as too small.
  const bool leftScan = !target && !Inside(shown, scanPixels);
  if (tooSmall || leftScan) {
    if (added) frames.DeleteCurrentFrame();
    RepaintPreview(preview);
    return false;
  }
  if (preview.calls.currentFrameChanged) preview.calls.currentFrameChanged();
  if (refresh) RefreshAfterChange(preview);
  if (!target && preview.calls.showFrameNumbers) preview.calls.showFrameNumbers();
  return true;
}

namespace {

// Follows the mouse on the preview with the outline; the frame's new area, or nothing when
// it did not move.
std::optional<RectD> TrackFrameMove(FramePreview& preview, HDC dc, const FrameSettings& frame) {
  const IntRect client = ClientRectOf(preview);
  const IntRect startRect = DisplayedArea(preview, frame);
  const POINT grab = CursorInItem(preview.previewItem);
  IntRect shown = startRect;
  bool moved = false;
  OutlinePen pen(preview, dc);
  InvertOutline(preview, dc, shown, &frame);
  TrackWhileButtonDown(preview.previewItem, [&](POINT p) {
    // The frame follows the cursor but stays on the preview.
    const std::int32_t w = startRect.right - startRect.left, h = startRect.bottom - startRect.top;
    // Offsets are measured from the press, not from the previous step, so rounding cannot add up
    // and the frame does not jump to the cursor. In an item 400 wide, a frame 100 wide stops at
    // left 300; one wider than the item stays at the left edge.
    const std::int32_t left = std::clamp<std::int32_t>(startRect.left + p.x - grab.x, client.left,
                                                       std::max(client.left, client.right - w));
    const std::int32_t top = std::clamp<std::int32_t>(startRect.top + p.y - grab.y, client.top,
                                                      std::max(client.top, client.bottom - h));
    const IntRect next{left, top, left + w, top + h};
    if (next == shown) return;
    InvertOutline(preview, dc, shown, &frame);
    shown = next;
    InvertOutline(preview, dc, shown, &frame);
    moved = true;
    MeasureAt(preview, p);
  });
  InvertOutline(preview, dc, shown, &frame);
  if (!moved) return std::nullopt;
  RectD area = ToScan(preview, shown);
  area.width = frame.areaWidth;  // a move never changes the size
  area.height = frame.areaHeight;
  return KeptInsideScan(preview, area);
}

}  // namespace

void DragCurrentFrame(FramePreview& preview, FrameSettings before, bool copyAllowed) {
  PreviewItemDc dc(preview, nullptr);
  if (!dc || !preview.frames || preview.frames->Empty()) return;
  FrameSettings& frame = preview.frames->Head();
  preview.rubberBandDrawing = true;
  preview.frameDragActive = true;
  std::optional<RectD> dropped;
  bool copied = false;
  if (preview.calls.dragFrame) {
    // With a drag and drop, the new place is read from the frame's area copy. An empty result
    // means no drop, and the frame stays where it was.
    const std::optional<DWORD> effect = preview.calls.dragFrame(frame, copyAllowed);
    if (effect)
      dropped = RectD{frame.areaCopy[0], frame.areaCopy[1], frame.areaCopy[2], frame.areaCopy[3]};
    copied = effect && (*effect & DROPEFFECT_COPY) != 0;
  } else {
    dropped = TrackFrameMove(preview, dc.Get(), frame);
  }
  preview.frameDragActive = false;
  preview.rubberBandDrawing = false;
  // A copying drop leaves the current frame in place, so this returns before its area is written.
  if (copied) {
    RefreshAfterChange(preview);
    return;
  }
  if (!dropped) {
    RepaintPreview(preview);
    return;
  }
  SetArea(&frame, *dropped);
  SetAreaCopy(&frame, AreaOf(frame));
  // The drop gives only the bounding area; the unturned rectangle has to follow, or a turned frame
  // would be drawn at its old place.
  CentreUnrotatedOnArea(&frame);
  RefreshAfterMove(preview, before);
  if (before.colorMode != frame.colorMode && preview.calls.currentFrameChanged) {
    preview.calls.currentFrameChanged();
  }
}

void SelectFrameAndDrag(FramePreview& preview, int clickedFrame) {
  // Position 1 is refused as well: that frame is already current.
  if (!preview.frames || clickedFrame < 2 || clickedFrame > preview.frames->CountFrames()) return;
  FrameList& frames = *preview.frames;
  const FrameSettings previous = frames.Head();
  // Compared before the reordering, because `clickedFrame` counts in the old order.
  if (!SameFilmMaker(previous, frames.At(clickedFrame)) && preview.calls.postStartPrescan) {
    preview.calls.postStartPrescan();
  }
  frames.BringFrameToHead(clickedFrame);
  if (preview.calls.currentFrameChanged) preview.calls.currentFrameChanged();
  RepaintPreview(preview);
  // The head is passed by value, so the drag keeps the frame's state from before the move and can
  // restore the place it left.
  DragCurrentFrame(preview, frames.Head(), false);
  if (preview.calls.showFrameNumbers) preview.calls.showFrameNumbers();
}

void DuplicateFrameAtCursor(FramePreview& preview) {
  if (!preview.frames || preview.frames->Empty()) return;
  FrameList& frames = *preview.frames;
  FrameSettings copy = frames.Head();
  // A name belongs to one frame only. The record ids are kept, so copy and original share their
  // stored records until one of them is deleted.
  copy.hasName = 0;
  const double angle = FrameDisplayAngle(copy.rotationAngle, preview.orientation);
  const POINT cursor = CursorInItem(preview.previewItem);
  const IntRect placed = AnchorRectAtPoint(UnrotatedDisplayed(preview, copy), {cursor.x, cursor.y},
                                           FrameHandle::TopLeft, angle);
  RectD u = ToScan(preview, placed);
  const RectD visible = VisibleArea(preview);
  const double right = visible.x + visible.width, bottom = visible.y + visible.height;
  FrameArea bounds = RotatedRectBounds({u.x, u.y, u.width, u.height}, copy.rotationAngle);
  // A copy that would reach out of the visible part keeps its height and angle. Its turned
  // top-left corner is clamped into view and the width recomputed from there, not below zero.
  if (bounds.x < visible.x || bounds.y < visible.y || bounds.x + bounds.width > right ||
      bounds.y + bounds.height > bottom) {
    const PointD c{u.x + u.width / 2, u.y + u.height / 2};
    const PointD corner = TurnPoint(u.x, u.y, c.x, c.y, -static_cast<double>(copy.rotationAngle));
    const double x0 = std::clamp(corner.x, visible.x, right),
                 y0 = std::clamp(corner.y, visible.y, bottom);
    u.width =
        std::max(0.0, MaxRotatedWidth(x0, y0, u.height, -static_cast<double>(copy.rotationAngle),
                                      visible.y, right, bottom));
    bounds = RotatedRectBounds({u.x, u.y, u.width, u.height}, copy.rotationAngle);
  }
  SetUnrotated(&copy, u);
  SetArea(&copy, {bounds.x, bounds.y, bounds.width, bounds.height});
  SetAreaCopy(&copy, AreaOf(copy));
  // With A current before B, the list goes from A B to A' A B and then to A A' B.
  frames.PrependFrameCopy(copy);
  frames.BringFrameToHead(2);  // the copy goes after the current frame, which stays current
  RefreshAfterChange(preview);
}

bool RemoveCurrentFrame(FramePreview& preview) {
  // The last frame is never removed, so the list always has a head after this call.
  if (!preview.frames || preview.frames->CountFrames() < 2) return false;
  // A copy, because the record is gone by the time its area is restored on the preview.
  const FrameSettings removed = preview.frames->Head();
  DeleteRecordsOfCurrentFrame(preview);
  preview.frames->DeleteCurrentFrame();
  if (preview.livePreview) {
    RecomputeFlags restore;
    restore.restore = true;
    RecomputePreview(preview, removed, restore);
  }
  if (preview.calls.currentFrameChanged) preview.calls.currentFrameChanged();
  RefreshAfterChange(preview);
  return true;
}

void ResizeFrameWithMouse(FramePreview& preview) {
  PreviewItemDc dc(preview, nullptr);
  if (!dc || !preview.frames || preview.frames->Empty()) return;
  FrameSettings& frame = preview.frames->Head();
  const FrameSettings before = frame;
  const double theta = FrameDisplayAngle(frame.rotationAngle, preview.orientation);
  const float thetaF = static_cast<float>(theta);
  const POINT press = CursorInItem(preview.previewItem);
  IntRect rect = UnrotatedDisplayed(preview, frame);
  // The handle is looked up again from the cursor; if it has left the handle since the press,
  // nothing happens.
  const FrameHandle handle = HitResizeHandle(rect, thetaF, {press.x, press.y}, preview.locks);
  if (handle == FrameHandle::None) return;
  const IntRect client = ClientRectOf(preview);
  const IntRect scanPixels =
      ToIntRect(MapScanRectToPreview(CurrentPreviewSpace(preview), ScanAreaOf(preview), true));
  const bool movesLeft = handle == FrameHandle::TopLeft || handle == FrameHandle::Left ||
                         handle == FrameHandle::BottomLeft;
  const bool movesRight = handle == FrameHandle::TopRight || handle == FrameHandle::Right ||
                          handle == FrameHandle::BottomRight;
  const bool movesTop = handle == FrameHandle::TopLeft || handle == FrameHandle::Top ||
                        handle == FrameHandle::TopRight;
  const bool movesBottom = handle == FrameHandle::BottomLeft || handle == FrameHandle::Bottom ||
                           handle == FrameHandle::BottomRight;
  // The corner opposite the dragged handle stays where it is on the screen.
  const FrameHandle anchorCorner =
      movesTop ? (movesLeft || !movesRight ? FrameHandle::BottomRight : FrameHandle::BottomLeft)
               : (movesRight || !movesLeft ? FrameHandle::TopLeft : FrameHandle::TopRight);
  const auto cornerPoint = [](const IntRect& r, FrameHandle c) {
    const bool right = c == FrameHandle::TopRight || c == FrameHandle::BottomRight;
    const bool bottom = c == FrameHandle::BottomLeft || c == FrameHandle::BottomRight;
    return PixelPoint{right ? r.right : r.left, bottom ? r.bottom : r.top};
  };
  const PixelPoint centre = RectCentre(rect);
  const PixelPoint anchorOwn = cornerPoint(rect, anchorCorner);
  // The fixed corner is computed once, from the frame as it was at the press. Recomputing it at
  // each step would let rounding make the frame creep.
  const PointD anchorOnScreen = TurnPoint(anchorOwn.x, anchorOwn.y, centre.x, centre.y, theta);
  const PixelPoint anchorScreen{static_cast<std::int32_t>(std::lround(anchorOnScreen.x)),
                                static_cast<std::int32_t>(std::lround(anchorOnScreen.y))};

  const bool cornerHandle = (movesLeft || movesRight) && (movesTop || movesBottom);
  // Only a corner handle changes both sides, and the height must not be zero because the ratio
  // divides by it. A frame of 300 by 200 has ratio 1.5, so a width of 240 gives a height of 160.
  const bool keepAspect = cornerHandle &&
                          (preview.locks.outputWidthLocked || preview.locks.outputHeightLocked) &&
                          rect.bottom > rect.top;
  const double aspect =
      keepAspect ? double(rect.right - rect.left) / double(rect.bottom - rect.top) : 1.0;

  OutlinePen pen(preview, dc.Get());
  IntRect shownArea = DisplayedArea(preview, frame);
  InvertOutline(preview, dc.Get(), shownArea, &frame);
  TrackWhileButtonDown(preview.previewItem, [&](POINT cursor) {
    // Turning the cursor back by the frame's angle puts it into unturned coordinates, where each
    // edge can be compared along one axis.
    const PixelPoint own = TurnPointBack({cursor.x, cursor.y}, centre, thetaF);
    IntRect next = rect;
    // With the right edge at 100, a cursor at 95 leaves the left edge at 90.
    if (movesLeft) next.left = std::min(own.x, next.right - kSmallestResize);
    if (movesRight) next.right = std::max(own.x, next.left + kSmallestResize);
    if (movesTop) next.top = std::min(own.y, next.bottom - kSmallestResize);
    if (movesBottom) next.bottom = std::max(own.y, next.top + kSmallestResize);
    if (keepAspect) {
      // A locked output size keeps the frame's shape: the height follows the width.
      const auto height = static_cast<std::int32_t>((next.right - next.left) / aspect);
      if (movesTop) {
        next.top = next.bottom - height;
      } else {
        next.bottom = next.top + height;
      }
    }
    // Keep the anchor corner where it is on the screen.
    next = AnchorRectAtPoint(next, anchorScreen, anchorCorner, theta);
    const IntRect box = RotatedIntRectBounds(next, theta);
    // A step that would leave the item or the scan area is dropped as a whole, so the last fitting
    // shape stays. An unchanged rectangle is not redrawn.
    if (!Inside(box, client) || !Inside(box, scanPixels) || next == rect) return;
    // The change is built on a copy, since the old outline must be erased with the old record
    // before `frame` is overwritten.
    FrameSettings candidate = frame;
    SetUnrotated(&candidate, ToScan(preview, next));
    const FrameArea bounds =
        RotatedRectBounds({candidate.unrotatedRect[0], candidate.unrotatedRect[1],
                           candidate.unrotatedRect[2], candidate.unrotatedRect[3]},
                          candidate.rotationAngle);
    SetArea(&candidate, {bounds.x, bounds.y, bounds.width, bounds.height});
    SetAreaCopy(&candidate, AreaOf(candidate));
    InvertOutline(preview, dc.Get(), shownArea, &frame);
    frame = candidate;
    rect = next;
    shownArea = DisplayedArea(preview, frame);
    InvertOutline(preview, dc.Get(), shownArea, &frame);
    if (preview.calls.refreshScanFields) preview.calls.refreshScanFields();
    MeasureAt(preview, cursor);
  });
  InvertOutline(preview, dc.Get(), shownArea, &frame);
  preview.rubberBandDrawing = false;
  // When the display exchanges the axes, a top or bottom handle changes the width in scan units,
  // and a left or right one the height.
  const bool exchange = preview.orientation.exchange;
  FollowLockedOutputSize(
      preview, before, &frame, exchange ? (movesTop || movesBottom) : (movesLeft || movesRight),
      exchange ? (movesLeft || movesRight) : (movesTop || movesBottom), movesLeft, movesTop);
  RefreshAfterMove(preview, before);
}

void RotateFrameWithMouse(FramePreview& preview) {
  PreviewItemDc dc(preview, nullptr);
  if (!dc || !preview.frames || preview.frames->Empty()) return;
  // Tracking changes a copy only. The list receives it after the release, and only with live
  // preview on.
  FrameSettings work = preview.frames->Head();
  const FrameSettings before = work;
  const IntRect r = DisplayedArea(preview, work);
  const auto cursorAngle = [&](POINT p) {
    return DisplayAngle(AngleOfPointAboutCentre(p.x, p.y, r), preview.orientation);
  };
  const double a0 = cursorAngle(CursorInItem(preview.previewItem));
  const double startAngle = work.rotationAngle;
  const RectD scan = ScanAreaOf(preview);
  OutlinePen pen(preview, dc.Get());
  InvertOutline(preview, dc.Get(), DisplayedArea(preview, work), &work);
  TrackWhileButtonDown(preview.previewItem, [&](POINT p) {
    // Turned by the difference from the press, so the frame does not jump: starting at 0.2,
    // pressed at 1.0 and now at 1.3, the angle is 0.5.
    double theta = cursorAngle(p) + startAngle - a0;
    // Shift snaps the resulting angle, not the amount turned, so a slanted frame lands on a
    // multiple of 45 degrees.
    if (IsKeyDown(VK_SHIFT)) theta = std::round(theta * kSnapSteps) * kSnapAngle;
    const RectD u = UnrotatedOf(work);
    const FrameArea b = RotatedRectBounds({u.x, u.y, u.width, u.height}, theta);
    // Only the bounding box grows and shrinks while turning. An angle at which it would leave the
    // scan area is skipped, and so is a NaN, which fails each comparison.
    if (!(b.x >= 0 && b.y >= 0 && b.x + b.width < scan.width && b.y + b.height < scan.height))
      return;
    InvertOutline(preview, dc.Get(), DisplayedArea(preview, work), &work);
    work.rotationAngle = static_cast<float>(theta);
    SetArea(&work, {b.x, b.y, b.width, b.height});
    SetAreaCopy(&work, AreaOf(work));
    InvertOutline(preview, dc.Get(), DisplayedArea(preview, work), &work);
    MeasureAt(preview, p);
  });
  InvertOutline(preview, dc.Get(), DisplayedArea(preview, work), &work);
  preview.rubberBandDrawing = false;
  RectD u = UnrotatedOf(work);
  // May change the rectangle as well as the angle, so both are written back and the area is
  // derived from them again.
  NormaliseFrameAngle(&u, &work.rotationAngle);
  SetUnrotated(&work, u);
  const FrameArea b = RotatedRectBounds({u.x, u.y, u.width, u.height}, work.rotationAngle);
  SetArea(&work, {b.x, b.y, b.width, b.height});
  SetAreaCopy(&work, AreaOf(work));
  if (!preview.livePreview) {
    RepaintPreview(preview);  // shown while the button was held, not kept
    return;
  }
  preview.frames->Head() = work;
  FrameSettings whole = before;
  // A turned frame does not fill its bounding area, so the whole visible part is restored here,
  // not just the place left behind.
  SetArea(&whole, VisibleArea(preview));
  RecomputeFlags restore;
  restore.restore = true;
  RecomputePreview(preview, whole, restore);
  RefreshAfterChange(preview);
}

// Follows the cursor along the permitted axes and returns the rectangle the line spans. With both
// axes the line is free; with neither, a single point is moved.
void TrackConstrainedLine(FramePreview& preview, RECT* out, const RECT& bounds, bool horizontal,
                          bool vertical) {
  SetCursorResource(kCursorResizeCorner);
  if (horizontal != vertical)
    SetCursorResource(horizontal ? kCursorResizeHorizontal : kCursorResizeVertical);
  PreviewItemDc dc(preview, nullptr);
  const auto clampToBounds = [&](POINT p) {
    // The right and bottom bounds are exclusive, so the last allowed pixel is one less. The bounds
    // must not be empty, or the clamp's limits would be reversed.
    p.x = std::clamp<LONG>(p.x, bounds.left, bounds.right - 1);
    p.y = std::clamp<LONG>(p.y, bounds.top, bounds.bottom - 1);
    return p;
  };
  POINT start = clampToBounds(CursorInItem(preview.previewItem));
  POINT end = start;
  const bool line = horizontal || vertical;
  // Without a device context there is no tracking, and the result is the single pixel under the
  // cursor.
  if (dc) {
    OutlinePen pen(preview, dc.Get());
    const auto drawLine = [&] {
      if (!line) return;
      MoveToEx(dc.Get(), start.x, start.y, nullptr);
      LineTo(dc.Get(), end.x, end.y);
    };
    TrackWhileButtonDown(preview.previewItem, [&](POINT p) {
      p = clampToBounds(p);
      POINT next = start;
      if (horizontal) next.x = p.x;
      if (vertical) next.y = p.y;
      if (!line) {
        start = p;  // neither axis: the point itself follows the cursor
        next = p;
      }
      if (next.x == end.x && next.y == end.y) return;
      // Drawn once with the old end to remove the line and once with the new end to show it, so
      // `end` may change only between these two calls.
      drawLine();
      end = next;
      drawLine();
    });
    drawLine();
  }
  out->left = std::min(start.x, end.x);
  out->top = std::min(start.y, end.y);
  // At least one pixel each way, so a straight line is no empty rectangle: from (10, 20) to (50,
  // 20) gives left 10, top 20, right 50, bottom 21.
  out->right = std::max(std::max(start.x, end.x), out->left + 1);
  out->bottom = std::max(std::max(start.y, end.y), out->top + 1);
}

void TrackFocusLine(FramePreview& preview, RECT* out, const RECT& bounds) {
  TrackConstrainedLine(preview, out, bounds, preview.focusLineHorizontal,
                       preview.focusLineVertical);
}

}  // namespace vq
