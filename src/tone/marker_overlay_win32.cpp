/*
 * Places numbered marker bitmaps on a preview and draws them by shifting the colours of the image
 * beneath. Positions are kept as fractions in the image's own orientation, so they survive a
 * change of preview size, and become pixels only when a rectangle is asked for. Drawing computes
 * that rectangle twice, unoriented to render the image below and oriented to put the result on
 * screen. Hidden markers are erased by invalidating their area in the parent window. Bitmaps are
 * loaded for each use and released afterwards.
 */
#include "tone/marker_overlay.h"

#include <cmath>
#include <cstring>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "ui/dib_section.h"
#include "ui/drawing_helpers.h"
#include "ui/gdi_bitmaps.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr std::uint8_t kMarkerInk = 0;       // the marker's own pixels are black
constexpr std::uint8_t kVisibleShift = 128;  // moves a colour byte half the range away

GdiObject<HBITMAP> LoadMarker(std::uint16_t id) {
  return GdiObject<HBITMAP>(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(id)));
}

// Gives a width of 0 for a null handle or a failed query, which the callers take as "no bitmap".
SIZE SizeOf(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

// Shifts every rendered pixel under a black marker pixel by half the range.
void ShiftUnderMarker(HBITMAP marker, HBITMAP rendered) {
  const auto target = ViewDibSection(rendered);
  // The marker is read as 32-bit whatever its own depth, so each pixel is four bytes in both
  // images.
  auto ink = ReadBitmapBits(TakeWindowDc(nullptr).Get(), marker, 32);
  if (!target || !ink) return;
  const DibView inkView = ink->View();
  // GDI may still hold queued drawing for the section; it must be finished before the bytes are
  // touched directly.
  GdiFlush();
  // The section has the displayed size, which can have width and height exchanged against the
  // marker, so the loops stop at the smaller of the two.
  for (std::int32_t y = 0; y < std::min(target->height, inkView.height); ++y) {
    const std::uint8_t* from = inkView.Row(y);
    std::uint8_t* to = target->Row(y);
    for (std::int32_t x = 0; x < std::min(target->width, inkView.width); ++x) {
      if (from[x * 4] != kMarkerInk) continue;
      // The byte sum wraps: 0 becomes 128 and 200 becomes 72. Each colour moves by exactly 128, so
      // the marker shows on mid-grey too, where inverting would change little. The fourth byte is
      // left alone.
      for (int c = 0; c < 3; ++c)
        to[x * 4 + c] = static_cast<std::uint8_t>(to[x * 4 + c] + kVisibleShift);
    }
  }
}

}  // namespace

// One position for each bitmap, all invisible at first. The two lists keep equal length, so one
// index check covers both.
MarkerOverlay::MarkerOverlay(std::span<const std::uint16_t> bitmapIds)
    : bitmapIds_(bitmapIds.begin(), bitmapIds.end()), markers_(bitmapIds.size()) {}

// An index out of range throws here, while the rectangle and drawing methods just return.
void MarkerOverlay::ClearMarker(int index) { markers_.at(static_cast<std::size_t>(index)) = {}; }

bool MarkerOverlay::MarkerRect(const MarkerPreview& preview, int index, bool oriented,
                               HBITMAP bitmap, RECT* out) const {
  if (index < 0 || index >= Count()) return false;
  GdiObject<HBITMAP> loaded;
  // A caller that already holds the bitmap passes it to save a second load; one loaded here is
  // released on return.
  if (!bitmap) {
    loaded = LoadMarker(bitmapIds_[static_cast<std::size_t>(index)]);
    bitmap = loaded.Get();
  }
  const SIZE size = SizeOf(bitmap);
  if (size.cx == 0) return false;
  const SIZE extent = preview.UnorientedSize();
  const MarkerPosition& m = markers_[static_cast<std::size_t>(index)];
  // Centres the marker on its point: in an extent of 200 with x = 0.5, a marker 15 wide starts at
  // 100 - 7 = 93. Near an edge the rectangle may reach outside the preview.
  const LONG left = static_cast<LONG>(std::trunc(extent.cx * m.x - size.cx / 2));
  const LONG top = static_cast<LONG>(std::trunc(extent.cy * m.y - size.cy / 2));
  *out = {left, top, left + size.cx, top + size.cy};
  if (oriented) *out = preview.OrientToDisplay(*out);
  return true;
}

void MarkerOverlay::DrawMarker(const MarkerPreview& preview, int index) const {
  if (index < 0 || index >= Count()) return;
  GdiObject<HBITMAP> marker = LoadMarker(bitmapIds_[static_cast<std::size_t>(index)]);
  RECT beneath{}, shown{};
  if (!marker || !MarkerRect(preview, index, false, marker.Get(), &beneath) ||
      !MarkerRect(preview, index, true, marker.Get(), &shown)) {
    return;
  }
  HBITMAP raw = nullptr;
  void* bits = nullptr;
  const RECT sectionRect{0, 0, shown.right - shown.left, shown.bottom - shown.top};
  if (!CreateRectDib(nullptr, sectionRect, &raw, &bits, 32)) return;
  // Takes ownership at once, so the returns below free the section.
  const GdiObject<HBITMAP> rendered(raw);
  if (!preview.RenderArea(beneath, rendered.Get())) return;
  ShiftUnderMarker(marker.Get(), rendered.Get());
  // The marker is given up here, so this must stay its last use, after the shift that reads it.
  BlitMaskedBitmap(preview.Control(), rendered.Get(), 0, &shown, 0, std::move(marker), nullptr);
}

int MarkerOverlay::MarkerHalfWidth() const {
  if (bitmapIds_.empty()) return 1;
  const GdiObject<HBITMAP> marker = LoadMarker(bitmapIds_.front());
  const SIZE size = SizeOf(marker.Get());
  return size.cx > 0 ? size.cx / 2 : 1;
}

bool MarkerOverlay::LoadMarkersFromPoints(std::span<const MarkerPosition> points) {
  if (markers_.empty()) return false;
  for (std::size_t i = 0; i < markers_.size(); ++i)
    markers_[i] = i < points.size() ? points[i] : MarkerPosition{};
  return true;
}

bool MarkerOverlay::SetMarkersFromPixels(const MarkerPreview& preview,
                                         std::span<const std::uint8_t> flags,
                                         std::span<const POINT> positions, int n) {
  if (markers_.empty() || n < 0 || n > Count() || static_cast<std::size_t>(n) > flags.size() ||
      static_cast<std::size_t>(n) > positions.size()) {
    return false;
  }
  const SIZE extent = preview.UnorientedSize();
  // Guards the divisions below.
  if (extent.cx <= 0 || extent.cy <= 0) return false;
  for (int i = 0; i < n; ++i) {
    const POINT p = positions[static_cast<std::size_t>(i)];
    // Pixel 50 of an extent of 200 is stored as 0.25. Markers from n onwards keep their state,
    // unlike in LoadMarkersFromPoints.
    markers_[static_cast<std::size_t>(i)] = {flags[static_cast<std::size_t>(i)] != 0,
                                             static_cast<double>(p.x) / extent.cx,
                                             static_cast<double>(p.y) / extent.cy};
  }
  return true;
}

void MarkerOverlay::DrawMarkers(const MarkerPreview& preview, int index) const {
  for (int i = 0; i < Count(); ++i) {
    const bool selected =
        index == i || (index == -1 && markers_[static_cast<std::size_t>(i)].visible);
    if (!selected) continue;
    if (markers_[static_cast<std::size_t>(i)].visible) {
      DrawMarker(preview, i);
      continue;
    }
    RECT shown{};
    if (!MarkerRect(preview, i, true, nullptr, &shown)) continue;
    const HWND control = preview.Control();
    RECT client{};
    GetClientRect(control, &client);
    // Must be tested before the mapping below, while the rectangle is still in the control's
    // coordinates. If the marker reaches past the preview, the parent's background there has to be
    // erased as well.
    const bool erase = !RectInsideRect(shown, client);
    const HWND parent = GetParent(control);
    // The rectangle is passed as two points, its corners, and is changed in place to the parent's
    // coordinates.
    MapWindowPoints(control, parent, reinterpret_cast<POINT*>(&shown), 2);
    InvalidateRect(parent, &shown, erase ? TRUE : FALSE);
  }
}

}  // namespace vq
