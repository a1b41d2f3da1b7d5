#include "ui/item_parking.h"

#include <algorithm>

#include "ui/window_rects.h"

namespace vq {

namespace {

HWND ParentOf(HWND item, HWND parent) { return parent != nullptr ? parent : GetParent(item); }

// The item's window rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND item, HWND parent) {
  RECT r{};
  GetWindowRect(item, &r);
  MapRect(nullptr, ParentOf(item, parent), &r);
  return r;
}

void MoveTo(HWND item, const RECT& r, bool repaint) {
  MoveWindow(item, r.left, r.top, r.right - r.left, r.bottom - r.top, repaint ? TRUE : FALSE);
}

// Calls `f` for each direct child of the dialog that is not parked, with its place.
template <typename F>
void ForEachUnparkedChild(HWND dialog, F&& f) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = PlaceInParent(child, dialog);
    if (r.left < kParkingOffset) f(child, r);
  }
}

}  // namespace

bool IsItemParked(HWND item, HWND parent) {
  return item != nullptr && PlaceInParent(item, parent).left >= kParkingOffset;
}

bool ParkItem(HWND item, HWND parent, bool repaint) {
  if (item == nullptr) return false;
  RECT r = PlaceInParent(item, parent);
  const bool wasParked = r.left >= kParkingOffset;
  if (!wasParked) {
    OffsetRect(&r, kParkingOffset, 0);
    MoveTo(item, r, repaint);
  }
  ShowWindow(item, SW_HIDE);
  return wasParked;
}

bool UnparkItem(HWND item, HWND parent, bool repaint) {
  if (item == nullptr) return false;
  RECT r = PlaceInParent(item, parent);
  const bool wasParked = r.left >= kParkingOffset;
  if (wasParked) {
    OffsetRect(&r, -kParkingOffset, 0);
    MoveTo(item, r, repaint);
  }
  ShowWindow(item, SW_SHOW);
  return !wasParked;
}

void ShowItemIfPlaced(HWND dialog, int itemId, bool show) {
  HWND item = GetDlgItem(dialog, itemId);
  if (item == nullptr || PlaceInParent(item, dialog).left > kLayoutHiddenOffset - 1) return;
  ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void CollapseBelowItem(HWND dialog, int itemId) {
  HWND anchor = GetDlgItem(dialog, itemId);
  if (anchor == nullptr) return;
  const LONG top = PlaceInParent(anchor, dialog).top;
  LONG gap = -1;
  ForEachUnparkedChild(dialog, [&](HWND, const RECT& r) {
    if (r.top > top && (gap < 0 || r.top - top < gap)) gap = r.top - top;
  });
  if (gap > 0) ShiftItemsBelow(dialog, itemId, gap);
}

void ShiftItemsBelow(HWND dialog, int itemId, int distance) {
  HWND anchor = GetDlgItem(dialog, itemId);
  if (anchor == nullptr || distance == 0) return;
  const LONG top = PlaceInParent(anchor, dialog).top;
  ForEachUnparkedChild(dialog, [&](HWND child, RECT r) {
    if (r.top > top) {
      OffsetRect(&r, 0, -distance);
      MoveTo(child, r, false);
    }
  });
}

void FitWindowToItems(HWND window, bool repaint, bool keepWidth, int margin, HWND relativeTo) {
  RECT u{kParkingOffset, kParkingOffset, 0, 0};
  ForEachUnparkedChild(window, [&](HWND, const RECT& r) {
    u.left = std::min(u.left, r.left);
    u.top = std::min(u.top, r.top);
    u.right = std::max(u.right, r.right);
    u.bottom = std::max(u.bottom, r.bottom);
  });
  if (u.top >= u.bottom || u.left >= u.right) return;
  RECT w{};
  RECT c{};
  GetWindowRect(window, &w);
  GetClientRect(window, &c);
  if (relativeTo != nullptr) MapRect(nullptr, relativeTo, &w);
  const LONG height = (w.bottom - w.top) + margin + u.bottom - (c.bottom - c.top);
  const LONG width =
      keepWidth ? w.right - w.left : (w.right - w.left) + margin + u.right - (c.right - c.left);
  MoveWindow(window, w.left, w.top, width, height, repaint ? TRUE : FALSE);
}

std::int16_t CountUnparkedItems(HWND dialog) { return ListUnparkedItems(dialog, {}); }

std::int16_t ListUnparkedItems(HWND dialog, std::span<std::int32_t> ids) {
  std::int16_t count = 0;
  ForEachUnparkedChild(dialog, [&](HWND child, const RECT&) {
    if (static_cast<size_t>(count) < ids.size()) ids[count] = GetDlgCtrlID(child);
    ++count;
  });
  return count;
}

void CaptureItemLayout(HWND dialog, LayoutTable table, LayoutRect* bounds) {
  LayoutRect u{9999, 9999, 0, 0};
  for (LayoutEntry& entry : table) {
    if (!IsLayoutEntryUsed(entry)) continue;
    HWND item = GetDlgItem(dialog, entry.itemId);
    if (item == nullptr) continue;
    const RECT r = PlaceInParent(item, dialog);
    entry.original = {r.left, r.top, r.right, r.bottom};
    u.left = std::min<std::int32_t>(u.left, r.left);
    u.top = std::min<std::int32_t>(u.top, r.top);
    u.right = std::max<std::int32_t>(u.right, r.right);
    u.bottom = std::max<std::int32_t>(u.bottom, r.bottom);
  }
  if (bounds != nullptr) *bounds = u;
  ResetItemLayout(table);
}

void ApplyItemLayout(HWND dialog, std::span<const LayoutEntry> table) {
  for (const LayoutEntry& entry : table) {
    if (!IsLayoutEntryUsed(entry)) continue;
    HWND item = GetDlgItem(dialog, entry.itemId);
    if (item == nullptr) continue;
    if (IsLayoutEntryHidden(entry)) {
      if (!IsItemParked(item, dialog)) ParkItem(item, dialog, true);
      continue;
    }
    // A parked item goes straight to its new place: one move per changed item.
    const RECT now = PlaceInParent(item, dialog);
    const bool parked = now.left >= kParkingOffset;
    const LayoutRect& want = entry.current;
    if (now.left != want.left || now.top != want.top || now.right != want.right ||
        now.bottom != want.bottom)
      MoveWindow(item, want.left, want.top, want.right - want.left, want.bottom - want.top, TRUE);
    if (parked) ShowWindow(item, SW_SHOW);
  }
}

}  // namespace vq
