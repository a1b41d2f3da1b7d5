#pragma once
// The page view's pointer gestures on items: which item and handle a point is over, the
// cursor a handle shows, and the loops that run while the left button resizes or turns an
// item or places a guide. Each gesture takes one undo snapshot, before its first change.
#include <windows.h>

#include <cstddef>
#include <optional>

#include "print/layout_services.h"
#include "print/page/item_handles.h"
#include "print/window/page_view.h"

namespace vq {

struct ItemHit {
  std::size_t index = 0;
  HandleCode code = HandleCode::kNone;
};

// The item under a client point of the page area: a selected item's knob first, then any
// shown item's handles or body, topmost first.
[[nodiscard]] std::optional<ItemHit> HitTestItem(const PageView& view, const LayoutPages& pages,
                                                 POINT client);
// The cursor resource shown over a handle: one for the corners, one for the top and bottom
// edges, one for the sides, the move cursor over the body and the knob; 0 elsewhere.
[[nodiscard]] int CursorIdForHandle(HandleCode code);
// The module's cursor of that resource; null for 0.
[[nodiscard]] HCURSOR LayoutCursor(int id);

// Resizes (handles 1 to 8) or turns (the knob) the item while the left button is held;
// returns whether the item changed.
bool TrackHandleDrag(PageView& view, LayoutServices& layout, std::size_t item, HandleCode code);
// Pans a cropped picture inside its frame with the pointer (its frame turned by the item's
// angle), never so far that the frame shows past the picture; returns whether it moved.
bool TrackCropPan(PageView& view, LayoutServices& layout, std::size_t item);
// A guide dragged from a ruler onto the page, horizontal from the top ruler; kept (one undo
// step) when released over the page area. Returns whether it was kept.
bool TrackNewGuide(PageView& view, LayoutServices& layout, bool horizontal);
// The current page's guide within 4 pixels of a client point, while guides are shown.
[[nodiscard]] std::optional<std::size_t> GuideAtPoint(const PageView& view,
                                                      const LayoutPages& pages, POINT client);
// Moves the guide with the pointer; released off the page area it is removed. One undo
// step; returns whether the guides changed.
bool TrackGuideMove(PageView& view, LayoutServices& layout, std::size_t guide);

// The text-box tool's band from `start` (client point of the page area) while the left
// button is held; its rectangle in client pixels when wider and higher than 5 pixels.
[[nodiscard]] std::optional<RECT> TrackRubberBand(PageView& view, POINT start);

}  // namespace vq
