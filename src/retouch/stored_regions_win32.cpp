/*
 * Shows stored regions on dialog items by loading the record, turning it to the preview's
 * orientation and scaling it onto a rectangle of the item. PlacedRegion does this for drawing,
 * invalidating and measuring alike, so the three agree on where the region lies. DrawMarchingFrame
 * works on regions already in item pixels, while InvertStoredRegion stays in the stored
 * orientation and writes the record back.
 */
#include "retouch/stored_regions.h"

#include <cstring>
#include <optional>
#include <vector>

#include "retouch/region_tool_host.h"
#include "tone/pattern_brushes.h"

namespace vq {
namespace {

HWND ItemOf(HWND window, int item) { return GetDlgItem(window, item != 0 ? item : kPreviewItemId); }

// The stored region turned to the preview's orientation and mapped onto the item's
// reference rectangle; none when it is not stored.
std::optional<Region> PlacedRegion(HWND item, std::string_view name, FourCC type,
                                   const RECT* reference) {
  if (name.empty() || item == nullptr) return std::nullopt;
  std::optional<StoredRegion> stored = LoadRegionRecord(0, name, type);
  if (!stored) return std::nullopt;
  IntRect drawnIn = stored->reference;
  // OrientRegion takes drawnIn by address, and the mapping below starts from the value it leaves
  // there, so the two calls cannot be swapped.
  Region region = OrientRegion(stored->region, &drawnIn, false);
  MapRegionBetweenRects(&region, drawnIn, ItemReferenceRect(item, reference));
  return region;
}

// The item's context clipped to its client rectangle for one drawing; the caller's context
// gets its state back.
class ClippedItemDc {
 public:
  ClippedItemDc(HWND item, HDC given) : given_(given) {
    if (given_ == nullptr) owned_ = TakeWindowDc(item);
    if (Get() == nullptr) return;
    // The state is saved before the clip is narrowed, so RestoreDC also takes the clip off the
    // caller's context. A zero saved_ means there is nothing to restore.
    saved_ = SaveDC(Get());
    RECT client{};
    GetClientRect(item, &client);
    IntersectClipRect(Get(), client.left, client.top, client.right, client.bottom);
  }
  // This body runs before the members are destroyed, so an owned context is restored while it is
  // still held.
  ~ClippedItemDc() {
    if (saved_ != 0) RestoreDC(Get(), saved_);
  }
  ClippedItemDc(const ClippedItemDc&) = delete;
  ClippedItemDc& operator=(const ClippedItemDc&) = delete;
  [[nodiscard]] HDC Get() const { return given_ != nullptr ? given_ : owned_.Get().dc; }

 private:
  HDC given_;
  UniqueWindowDc owned_;
  int saved_ = 0;
};

}  // namespace

GdiObject<HRGN> MakePlatformRegion(const Region& region) {
  const std::vector<IntRect> rects = region.Rects();
  // An empty region becomes a valid empty HRGN, which leaves null to mean failure.
  if (rects.empty()) return GdiObject<HRGN>(CreateRectRgn(0, 0, 0, 0));
  // ExtCreateRegion expects the header followed directly by the rectangles in one block: three
  // rectangles take 32 + 3 * 16 = 80 bytes. nRgnSize below counts the rectangles alone.
  std::vector<std::uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER header{};
  header.dwSize = sizeof header;
  header.iType = RDH_RECTANGLES;
  header.nCount = static_cast<DWORD>(rects.size());
  header.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
  const IntRect box = region.Bounds();
  header.rcBound = {box.left, box.top, box.right, box.bottom};
  std::memcpy(data.data(), &header, sizeof header);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECT r{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom};
    std::memcpy(data.data() + sizeof header + i * sizeof r, &r, sizeof r);
  }
  return GdiObject<HRGN>(ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                                         reinterpret_cast<const RGNDATA*>(data.data())));
}

// A reference given by the caller is taken as item pixels already; only the client rectangle goes
// through the zoom mapping.
IntRect ItemReferenceRect(HWND item, const RECT* reference) {
  if (reference != nullptr) {
    return {reference->left, reference->top, reference->right, reference->bottom};
  }
  RECT client{};
  GetClientRect(item, &client);
  const IntRect r{client.left, client.top, client.right, client.bottom};
  const RegionToolHost& host = RegionToolHostOf();
  return host.mapItemRectToZoom ? host.mapItemRectToZoom(r) : r;
}

void DrawMarchingFrame(HDC dc, const Region& region, bool xorMode) {
  if (dc == nullptr || region.IsEmpty()) return;
  const GdiObject<HRGN> platform = MakePlatformRegion(region);
  if (!platform) return;
  CreatePatternBrushes();
  const RegionToolHost& host = RegionToolHostOf();
  // The mask keeps the phase in 0..7, so a counter that keeps rising wraps: 9 gives 1.
  HBRUSH brush = AntsBrush(host.marchingPhase ? host.marchingPhase() & 7 : 0);
  if (brush == nullptr) brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  UnrealizeObject(brush);
  const int savedRop = SetROP2(dc, xorMode ? R2_XORPEN : R2_COPYPEN);
  POINT origin{};
  // The pattern is anchored at the origin, whatever the caller had set, so that separate drawings
  // line up. The old origin and raster operation are put back because the context may be the
  // caller's.
  SetBrushOrgEx(dc, 0, 0, &origin);
  FrameRgn(dc, platform.Get(), brush, 1, 1);
  SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  SetROP2(dc, savedRop);
}

bool DrawStoredRegion(HWND window, std::string_view name, HDC dc, FourCC type,
                      const RegionPlace& place) {
  const HWND item = ItemOf(window, place.item);
  const std::optional<Region> region = PlacedRegion(item, name, type, place.reference);
  if (!region || region->IsEmpty()) return false;
  // The context is taken only after the region is known to have something to draw.
  const ClippedItemDc itemDc(item, dc);
  if (itemDc.Get() == nullptr) return false;
  DrawMarchingFrame(itemDc.Get(), *region, false);
  return true;
}

bool InvalidateStoredRegion(HWND window, std::string_view name, FourCC type, const RECT* fallback,
                            const RegionPlace& place) {
  const HWND item = ItemOf(window, place.item);
  // InvalidateRect with a null window would repaint every window on the screen, so a missing item
  // has to end here.
  if (item == nullptr) return false;
  const std::optional<Region> region = PlacedRegion(item, name, type, place.reference);
  if (region && !region->IsEmpty()) {
    // The whole bounding box is invalidated, so the notch of an L-shaped region is repainted too.
    // An empty region falls through to the fallback, which is used as item pixels without mapping.
    const IntRect box = region->Bounds();
    const RECT r{box.left, box.top, box.right, box.bottom};
    return InvalidateRect(item, &r, TRUE) != FALSE;
  }
  return fallback != nullptr && InvalidateRect(item, fallback, TRUE) != FALSE;
}

RECT GetStoredRegionBounds(HWND window, std::string_view name, FourCC type) {
  const std::optional<Region> region = PlacedRegion(ItemOf(window, 0), name, type, nullptr);
  if (!region) return {};
  const IntRect box = region->Bounds();
  return {box.left, box.top, box.right, box.bottom};
}

// The complement is taken against the stored reference rectangle, with no preview mapping, so the
// result does not depend on zoom or rotation. Keeping the id, name, reference and type makes it
// replace the same record.
void InvertStoredRegion(std::string_view name, FourCC type) {
  if (name.empty()) return;
  const std::optional<StoredRegion> stored = LoadRegionRecord(0, name, type);
  if (!stored) return;
  (void)StoreRegionRecord(ComplementInRect(stored->region, stored->reference), stored->id, name,
                          stored->reference, type);
}

}  // namespace vq
