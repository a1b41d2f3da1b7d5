/*
 * Handles one press of the fixed measuring points: it adds a point, drags one or removes one, then
 * brings the markers and the palette into line. The place comes from the cursor or from a search
 * for the frame's brightest or darkest pixel. A cursor press that hits an existing point stays in
 * a polling loop until the button is released; otherwise a new point is added. Points live in the
 * preview's shared markers, whose preview pixels must be mapped to scan positions again after each
 * change.
 */
#include "host/fixed_pipette_placement.h"

#include <windows.h>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "host/densitometer_panel.h"
#include "host/extreme_point_search.h"
#include "host/fixed_pipette_palette.h"
#include "host/main_window_frames.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/resource_ids.h"

namespace vq {
namespace {

constexpr DWORD kPollMilliseconds = 5;

// Goes from screen to client coordinates, then undoes the preview's orientation, so the result can
// be compared with stored marker pixels.
PixelPoint CursorOnPreview(const FramePreview& preview) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(preview.previewItem, &p);
  return UnorientPoint({p.x, p.y}, UnorientedClientRect(preview), preview.orientation);
}

SIZE ExtentOf(const FramePreview& preview) {
  const IntRect r = UnorientedClientRect(preview);
  return {r.right - r.left, r.bottom - r.top};
}

// Half the marker's size each way: how near a press must be to take a point.
SIZE MarkerHalfSize() {
  const GdiObject<HBITMAP> marker(
      LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(IDB_MEASURING_POINT_1)));
  BITMAP info{};
  // Without the bitmap a one-pixel reach remains. Otherwise the division drops the remainder: a
  // 15-pixel width gives 7.
  if (!marker || !GetObject(marker.Get(), sizeof info, &info)) return {1, 1};
  return {info.bmWidth / 2, info.bmHeight / 2};
}

// The current frame's brightest or darkest pixel on the displayed preview.
std::optional<PixelPoint> ExtremePointOfFrame(FramePreview& preview, bool brightest) {
  if (!preview.frames || preview.frames->Empty() || preview.displayImage == nullptr) return {};
  const FrameSettings& frame = preview.frames->Head();
  const PreviewSpace space = CurrentPreviewSpace(preview);
  const ExtremePointArea where{MapScanRectToPreview(space, AreaOf(frame), false),
                               MapScanRectToPreview(space, UnrotatedOf(frame), false),
                               static_cast<double>(frame.rotationAngle),
                               PluginState().settings.options.Auto_AutoFrame_Inset};
  const DibLock lock(*preview.displayImage);
  if (!lock) return {};
  const std::optional<ExtremePoint> found = FindExtremePoint(lock.View(), where, brightest);
  if (!found) return {};
  return PixelPoint{found->point.x, found->point.y};
}

void MovePoint(FramePreview& preview, PreviewMarkers& markers, int index, PixelPoint to) {
  const auto i = static_cast<std::size_t>(index);
  // The marker must be erased while its old pixel is still stored, so the flag is cleared and
  // drawn before the new position is written.
  markers.set[i] = 0;
  DrawPreviewMarkers(preview, static_cast<std::int16_t>(index));  // erases it
  UpdateWindow(PluginState().mainWindow);
  markers.set[i] = 1;
  markers.pixel[i] = to;
  MapMarkersToScan(CurrentPreviewSpace(preview), &markers, static_cast<std::int16_t>(index));
  DrawPreviewMarkers(preview, static_cast<std::int16_t>(index));
  (void)RefreshFixedPipettePalette();
}

// Follows the press on a point: it moves once the cursor has left the press zone; released
// without moving, the point goes and the later ones move down.
void DragOrRemove(FramePreview& preview, PreviewMarkers& markers, int index, PixelPoint press) {
  const SIZE extent = ExtentOf(preview);
  bool moved = false;
  PixelPoint last = press;
  while (IsKeyDown(kPrimaryButtonKey)) {
    const PixelPoint now = CursorOnPreview(preview);
    // The press zone only delays the first move; after that every changed position counts, even
    // back inside the zone.
    if (!(now == last) && (moved || LeftPressZone(press, now))) {
      moved = true;
      MovePoint(preview, markers, index, ClampToExtent(now, extent.cx, extent.cy));
      // Keeps the unclamped position, so a cursor resting outside the image does not cause a move
      // on each pass.
      last = now;
    }
    Sleep(kPollMilliseconds);
  }
  if (moved) return;
  MainWindowSession* const g = RunningMainWindow();
  // Keeps the selection on the same point when a lower one goes: with 2 selected and 0 removed, it
  // becomes 1.
  if (g != nullptr && g->fixedPipettes.selected > index) SelectPreviousFixedPoint();
  // Removal shifts the later points, so all markers are erased at their old places first. Each
  // flag is then restored, as the removal still needs to see which points are in use.
  for (int i = 0; i < kFixedMarkerCount; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (markers.set[slot] == 0) continue;
    markers.set[slot] = 0;
    DrawPreviewMarkers(preview, static_cast<std::int16_t>(i));  // erased where it stood
    markers.set[slot] = 1;
  }
  RemoveFixedPoint(&markers, PluginState().settings.options.Internal_fixPipColMod, index);
}

}  // namespace

void PlaceFixedPipette(bool brightest, bool darkest) {
  FramePreview* const preview = CurrentFramePreview();
  if (preview == nullptr || preview->view == nullptr || preview->displayImage == nullptr ||
      !*preview->displayImage || preview->renderImage == nullptr || !*preview->renderImage) {
    MessageBeep(0);
    return;
  }
  PreviewMarkers& markers = preview->view->markers;
  const SIZE extent = ExtentOf(*preview);
  std::optional<PixelPoint> at;
  // If both flags are set, the brightest pixel is sought.
  if (brightest || darkest) {
    at = ExtremePointOfFrame(*preview, brightest);
    if (!at) {
      MessageBeep(0);
      return;
    }
  } else {
    at = CursorOnPreview(*preview);
  }
  // The failure exits come before this toggle, so it is always matched by the one below.
  ToggleFrameOutline(*preview);
  const SIZE half = MarkerHalfSize();
  // A searched pixel skips the hit test, so it never drags or removes a point already there.
  const std::optional<int> hit =
      brightest || darkest ? std::nullopt : FixedPointAt(markers, *at, half.cx, half.cy);
  if (hit) {
    DragOrRemove(*preview, markers, *hit, *at);
  } else if (const std::optional<int> added =
                 AddFixedPoint(&markers, ClampToExtent(*at, extent.cx, extent.cy))) {
    MapMarkersToScan(CurrentPreviewSpace(*preview), &markers, static_cast<std::int16_t>(*added));
  } else {
    MessageBeep(0);
  }
  // Counted afresh because a removal may have taken the last point, in which case the palette call
  // below closes the window.
  markers.active = AnyFixedPointInUse(markers);
  UpdateWindow(PluginState().mainWindow);
  ToggleFrameOutline(*preview);
  ShowFixedPipettePalette();
  (void)RefreshFixedPipettePalette();
}

}  // namespace vq
