/*
 * Runs the frame format menu and carries out the chosen entry, which either copies the current
 * frame's settings to the others or searches the preview for frames. A search yields
 * quadrilaterals in pixels of the render image; each is converted to scan coordinates, inset,
 * checked for size and made into a frame at the head of the list. The session's frame list is
 * changed in place, so the current-frame pointer and the views are brought up to date afterwards.
 */
#include "host/frame_format_menu.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "core/win32_handles.h"
#include "host/display_frame_detection.h"
#include "host/extreme_point_search.h"
#include "host/frame_formats.h"
#include "host/main_window_frames.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "host/tool_palette.h"
#include "pipeline/frame_mouse.h"
#include "pipeline/frame_polygon.h"
#include "pipeline/frame_settings_transfer.h"
#include "retouch/polygon_frame_finder.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

constexpr UINT kFirstFormatId = 10651;
constexpr double kCmPerInch = 2.54;
constexpr std::int32_t kSmallestFoundFrame = 11;  // pixels a side
constexpr int kInsetDivisor = 200;                // p percent of a side, half at each edge

// The chosen entry; nothing when the menu was dismissed.
std::optional<std::size_t> ChooseEntry(HWND window, const std::vector<FrameFormatEntry>& entries,
                                       bool notice, int x, int y) {
  // With a notice pending no menu appears and the second entry is taken; a shorter list gives no
  // choice.
  if (notice) return entries.size() > 1 ? std::optional<std::size_t>(1) : std::nullopt;
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return std::nullopt;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FrameFormatEntry& e = entries[i];
    if (e.label.empty()) {
      AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
    } else {
      // The id carries the entry's position in the whole list, separators included, so it converts
      // back by subtraction.
      AppendMenuA(menu.Get(), MF_STRING, kFirstFormatId + i, e.label.c_str());
    }
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu.Get(), TPM_NONOTIFY | TPM_RETURNCMD, x, y, 0, window, nullptr));
  // A dismissed menu returns 0, which lies below the first id. A choice of 10653 gives entry 2.
  if (chosen < kFirstFormatId || chosen - kFirstFormatId >= entries.size()) return std::nullopt;
  return chosen - kFirstFormatId;
}

// Every frame after the current one takes its settings, keeping its place and angle.
void CopyFrameSettingToAll(HWND window, MainWindowSession& g) {
  // Frames are numbered from 1 and the current one is the first, so the copying starts at 2.
  for (int i = 2; i <= g.frames.CountFrames(); ++i) {
    TransferSettingsToFrame(g.frames, i, PluginState().deviceStore);
  }
  InvalidateRect(GetDlgItem(window, IDC_MAIN_PREVIEW), nullptr, TRUE);  // repaints the outlines
  RefreshScanWindow();
}

// Every frame goes, with what belongs to it outside the frame; the new ones are made from the
// scan settings.
void DeleteOldFrames(FramePreview& preview) {
  FrameList& frames = *preview.frames;
  while (frames.CountFrames() > 0) {
    // The records are looked up through the current frame, so they have to go before the frame
    // itself does.
    DeleteRecordsOfCurrentFrame(preview);
    frames.DeleteCurrentFrame();
  }
}

// The render image as 32-bit pixels, the form the finder reads.
std::vector<std::uint8_t> PixelsOf(const DibView& view, DibView* out) {
  // Widening before the multiplication keeps the byte count of a large image from overflowing 32
  // bits.
  std::vector<std::uint8_t> bytes(std::size_t(view.width) * view.height * 4);
  const int from = view.PixelBytes();
  for (std::int32_t y = 0; y < view.height; ++y) {
    const std::uint8_t* s = view.Row(y);
    std::uint8_t* d = bytes.data() + std::size_t(y) * view.width * 4;
    // Copies three bytes whatever the source's pixel size, so the image must have at least three
    // bytes a pixel. The fourth byte stays 0 from the vector's initialisation.
    for (std::int32_t x = 0; x < view.width; ++x, s += from, d += 4) std::memcpy(d, s, 3);
  }
  *out = {bytes.data(), view.width, view.height, std::uint32_t(view.width * 4), 32};
  // `out` points into this vector's storage. Returning the vector keeps that storage, so the view
  // holds for as long as the caller keeps the result.
  return bytes;
}

// The found quadrilateral as a frame: its upright rectangle less the inset, turned by its
// angle. False when it is too small to keep.
bool AddFoundFrame(FramePreview& preview, const Polygon& quad, const PreviewSpace& imageSpace,
                   int insetPercent, bool refresh) {
  FrameSettings geometry{};
  StoreFramePolygon(&geometry, quad, imageSpace, {0, 0, 0, 0}, false);
  RectD u{geometry.unrotatedRect[0], geometry.unrotatedRect[1], geometry.unrotatedRect[2],
          geometry.unrotatedRect[3]};
  const int inset = EffectiveFrameInset(insetPercent);
  // The percentage is shared by the two edges: 2 percent of a width of 1000 takes 10 off each side
  // and leaves 980.
  const double dx = u.width * inset / kInsetDivisor, dy = u.height * inset / kInsetDivisor;
  u = {u.x + dx, u.y + dy, u.width - 2 * dx, u.height - 2 * dy};
  // Two rectangles go to the preview: the bounds of the turned frame as its target area, and the
  // upright one, which also serves the size test.
  const FrameArea area = RotatedRectBounds({u.x, u.y, u.width, u.height}, geometry.rotationAngle);
  const ShortRect shown = MapScanRectToPreview(CurrentPreviewSpace(preview),
                                               {area.x, area.y, area.width, area.height}, true);
  const ShortRect upright = MapScanRectToPreview(CurrentPreviewSpace(preview), u, true);
  // The upright sides are measured because turning inflates the bounds: a sliver of 100 by 5
  // pixels at 45 degrees has bounds of about 74 by 74 and would pass.
  if (upright.right - upright.left < kSmallestFoundFrame ||
      upright.bottom - upright.top < kSmallestFoundFrame) {
    return false;
  }
  const RECT target{shown.left, shown.top, shown.right, shown.bottom};
  // After success the new frame is expected at the head of the list, where its exact geometry is
  // written next.
  if (!CreateFrameWithMouse(preview, &target, &upright, geometry.rotationAngle, &u, refresh)) {
    return false;
  }
  // The area is the turned rectangle's exact bounds, not their pixels on the preview.
  StoreTurnedFrameGeometry(&preview.frames->Head(), {u.x, u.y, u.width, u.height},
                           geometry.rotationAngle);
  return true;
}

// The polygon finder on the preview's pixels, for the flatbed formats.
std::vector<Polygon> FindWithPolygonFinder(const DibView& image, const RectD& area) {
  const std::int32_t type = PluginState().transparencyMode != 0
                                ? static_cast<std::int32_t>(OriginalKind::DarkSurround)
                                : static_cast<std::int32_t>(OriginalKind::Reflective);
  DibView pixels{};
  // `pixels` refers to this copy, so it has to stay alive until the finder has returned.
  const std::vector<std::uint8_t> copy = PixelsOf(image, &pixels);
  std::vector<Polygon> found;
  (void)DetectFrames(pixels, static_cast<float>(area.width * kCmPerInch),
                     static_cast<float>(area.height * kCmPerInch), type, &found);
  return found;
}

// The frame detector over the whole preview, for the formats of a known frame size.
std::vector<Polygon> FindWithFrameDetector(const PackedDib& image, const RectD& area,
                                           const FrameFormatEntry& entry) {
  FrameSearchOptions options;
  // The entry's sizes are handed over as the only ones to look for.
  for (const auto& size : RequestedFrameSizes(entry)) options.sizes.push_back({size[0], size[1]});
  options.checkBorders = entry.slide;
  options.filmStrips35 = entry.strip;
  return DetectFramesOnDisplay(image, area.width, options, {}, {});
}

void FindFrames(HWND window, MainWindowSession& g, const FrameFormatEntry& entry) {
  FramePreview& preview = g.framePreview;
  // The lock is held to the end of the function because `pixels` below is a view into the locked
  // bitmap.
  const DibLock image(*preview.renderImage);
  if (!image || !preview.frames || !preview.scanSettings) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  const RectD area = ShownSourceArea();
  // A zoomed preview shows just part of the source, so the existing frames are kept and at most
  // one is added. Otherwise the whole list is replaced.
  const bool zoomed = PreviewZoomed();
  // Keeps the outlines hidden while the list is emptied and refilled; it is cleared again before
  // the final repaint.
  preview.outlineHidden = true;
  if (!zoomed) DeleteOldFrames(preview);
  OpenWaitWindow(IDS_FINDING_FRAMES, window);
  const DibView& pixels = image.View();
  std::vector<Polygon> found = DetectorForEntry(entry) == FrameFinderKind::Simple
                                   ? FindWithPolygonFinder(pixels, area)
                                   : FindWithFrameDetector(*preview.renderImage, area, entry);
  // With nothing found and no frames left, the whole image stands in as one quadrilateral. In a
  // zoomed search that finds nothing, existing frames are left as they are.
  if (found.empty() && preview.frames->Empty()) {
    found.push_back(PolygonFromRect({0, 0, pixels.width - 1, pixels.height - 1}));
  }
  // The quadrilaterals are in render image pixels, so this space takes the bitmap's size, not that
  // of the preview control.
  PreviewSpace imageSpace{&g.frameView, pixels.width, pixels.height, {}};
  const int inset = PluginState().settings.options.Auto_AutoFrame_Inset;
  if (zoomed && found.size() > 1) found.resize(1);
  // Only the last quadrilateral asks for a refresh: of three, the third. Should that one be
  // rejected as too small, the repaint below still shows the others.
  for (std::size_t i = 0; i < found.size(); ++i) {
    (void)AddFoundFrame(preview, found[i], imageSpace, inset, i + 1 == found.size());
  }
  CloseWaitWindow();
  preview.outlineHidden = false;
  // Every quadrilateral may have been rejected, so a frame with the scan settings over the whole
  // area fills the gap. The list is therefore not empty when its head is taken below.
  if (preview.frames->Empty()) {
    preview.frames->PrependFrameCopy(*preview.scanSettings);
    preview.frames->ResetCurrentFrameArea(area.width, area.height);
  }
  // Deleting and adding frames changes the head of the list, so the pointer kept from before the
  // search must be replaced before anything is drawn from it.
  g.preview.env.currentFrame = &preview.frames->Head();
  InvalidateRect(GetDlgItem(window, IDC_MAIN_PREVIEW), nullptr, TRUE);
  RefreshScanWindow();
  LayoutToolPalette(window);
}

}  // namespace

void RunFrameFormatMenu(HWND window, bool targetMode, int x, int y) {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr || targetMode) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  const RectD area = ShownSourceArea();
  const std::vector<FrameFormatEntry> entries = BuildFrameFormatEntries(area.width, area.height);
  // Reading the notice also clears it, so it replaces the menu once, even when the choice comes to
  // nothing.
  const bool notice = std::exchange(g->findFramesNotice, false);
  const std::optional<std::size_t> chosen = ChooseEntry(window, entries, notice, x, y);
  if (!chosen) return;
  // Refers into `entries`, which lives until the command has finished.
  const FrameFormatEntry& entry = entries[*chosen];
  if (entry.CopiesSettings()) {
    CopyFrameSettingToAll(window, *g);
    return;
  }
  FindFrames(window, *g, entry);
}

}  // namespace vq
