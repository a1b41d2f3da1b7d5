/*
 * Runs the mouse gestures that draw or move a region over a dialog item. TrackMaskSelection finds
 * the item and RunGesture starts the loop of the chosen tool, which returns a region in item
 * pixels or nothing. That region is moved to a zero origin, merged with the stored one by Combine,
 * turned to the stored orientation and written as a record. DragStoredRegion loads a record, takes
 * it through these steps in reverse, and stores it again after the move. Where a loop inverts the
 * screen, a shape must be drawn again at the same place before its coordinates change.
 */
#include "retouch/region_tracking.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "core/win32_handles.h"
#include "retouch/brush_region.h"
#include "retouch/region_tool_host.h"
#include "retouch/resource_ids.h"
#include "retouch/stored_regions.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr int kClickSlop = 5;  // a rectangle this small is a click
constexpr int kLassoStep = 5;  // pixels the cursor moves before the lasso takes a point
constexpr int kCloseSlop = 2;  // a polygon vertex this near the first one closes it
constexpr DWORD kPollMilliseconds = 10;

// TrackingScope writes this flag and IsMaskTrackingActive reads it. It is a plain bool without
// locking, for use on the user-interface thread alone. DragStoredRegion does not raise it.
bool& TrackingFlag() {
  static bool tracking = false;
  return tracking;
}

// Raises the tracking flag for one gesture.
class TrackingScope {
 public:
  // The destructor lowers the flag on each way out of a gesture, early returns included. Scopes
  // must not nest, because the inner one would lower the flag while the outer gesture still runs.
  TrackingScope() { TrackingFlag() = true; }
  ~TrackingScope() { TrackingFlag() = false; }
  TrackingScope(const TrackingScope&) = delete;
  TrackingScope& operator=(const TrackingScope&) = delete;
};

bool AltDown() { return IsKeyDown(VK_MENU); }
bool ShiftDown() { return IsKeyDown(VK_SHIFT); }
bool CtrlDown() { return IsKeyDown(VK_CONTROL); }
bool ButtonDown() { return IsKeyDown(kPrimaryButtonKey); }

void SetCursorId(int id) { SetCursor(LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(id))); }

// Removes what the owner's queue holds and dispatches only its paint messages, then waits a
// little before the next poll.
void DrainToPaint(HWND owner) {
  MSG msg;
  while (PeekMessageA(&msg, owner, 0, 0, PM_REMOVE)) {
    // A paint message stays pending until its window is validated, so PeekMessageA would return it
    // without end if it were not dispatched. Mouse and key messages taken here are dropped, so the
    // gesture's own clicks do not act on the owner afterwards.
    if (msg.message == WM_PAINT) DispatchMessageA(&msg);
  }
  Sleep(kPollMilliseconds);
}

RECT ToRect(const IntRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The cursor in item pixels, kept inside the reference rectangle.
POINT CursorIn(HWND item, const IntRect& reference) {
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(item, &p);
  // The right and bottom of the reference are exclusive, but the bounds of a point are not: a
  // reference from 0 to 200 lets the cursor reach 199.
  const RECT bounds{reference.left, reference.top, reference.right - 1, reference.bottom - 1};
  ClampPointToRect(&p, bounds);
  return p;
}

// The item's context clipped to the item, with the dotted pen selected.
class GestureDc {
 public:
  explicit GestureDc(HWND item)
      : dc_(TakeWindowDc(item)), pen_(CreatePen(PS_DOT, 1, RGB(0, 0, 0))) {
    if (!dc_) return;
    saved_ = SaveDC(Dc());
    RECT client{};
    GetClientRect(item, &client);
    IntersectClipRect(Dc(), client.left, client.top, client.right, client.bottom);
    if (pen_) SelectObject(Dc(), pen_.Get());
    SelectObject(Dc(), GetStockObject(NULL_BRUSH));
  }
  ~GestureDc() {
    // This runs before the members are destroyed and takes the pen out of the context; GDI does
    // not delete a pen that is still selected.
    if (saved_ != 0) RestoreDC(Dc(), saved_);
  }
  GestureDc(const GestureDc&) = delete;
  GestureDc& operator=(const GestureDc&) = delete;
  [[nodiscard]] HDC Dc() const { return dc_.Get().dc; }
  [[nodiscard]] explicit operator bool() const { return Dc() != nullptr; }

 private:
  UniqueWindowDc dc_;
  GdiObject<HPEN> pen_;
  int saved_ = 0;
};

void DrawPolyline(HDC dc, const std::vector<IntPoint>& points) {
  if (points.size() < 2) return;
  std::vector<POINT> p;
  p.reserve(points.size());
  for (const IntPoint& q : points) p.push_back({q.x, q.y});
  Polyline(dc, p.data(), static_cast<int>(p.size()));
}

// R2_NOT flips the pixels under the outline whatever the pen's colour, so a second call with the
// same corners brings the old pixels back. The corners may come in any order.
void InvertRectOutline(HDC dc, POINT a, POINT b) {
  const int saved = SetROP2(dc, R2_NOT);
  Rectangle(dc, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  SetROP2(dc, saved);
}

std::optional<Region> TrackRectangle(HWND owner, HWND item, const IntRect& reference,
                                     bool replaceAllowed, HDC dc) {
  const POINT start = CursorIn(item, reference);
  POINT last = start;
  InvertRectOutline(dc, start, last);
  while (ButtonDown()) {
    SetCursorId(AltDown()                        ? IDCUR_MASK_RECTANGLE_SUBTRACT
                : ShiftDown() || !replaceAllowed ? IDCUR_MASK_RECTANGLE_ADD
                                                 : IDCUR_MASK_RECTANGLE);
    const POINT p = CursorIn(item, reference);
    if (p.x != last.x || p.y != last.y) {
      InvertRectOutline(dc, start, last);
      last = p;
      InvertRectOutline(dc, start, last);
    }
    DrainToPaint(owner);
  }
  InvertRectOutline(dc, start, last);
  // Both distances must be within the slop for a click: a drag from (100, 100) to (105, 103) gives
  // nothing, one to (106, 103) gives a region.
  if (std::abs(last.x - start.x) <= kClickSlop && std::abs(last.y - start.y) <= kClickSlop) {
    return std::nullopt;
  }
  return Region::FromRect({std::min(start.x, last.x), std::min(start.y, last.y),
                           std::max(start.x, last.x), std::max(start.y, last.y)});
}

std::optional<Region> RegionOfOutline(const std::vector<IntPoint>& points) {
  Region region = Region::FromPolygon(points);
  if (region.IsEmpty()) return std::nullopt;
  return region;
}

// Points are taken sparsely: after one at x 10 the next comes at 16, not at 15, unless y has moved
// by more than 5. The trace is drawn plainly and not erased here, so it stays until the item is
// painted again.
std::optional<Region> TrackLasso(HWND owner, HWND item, const IntRect& reference,
                                 bool replaceAllowed, HDC dc) {
  const POINT start = CursorIn(item, reference);
  std::vector<IntPoint> points{{start.x, start.y}};
  while (ButtonDown()) {
    if (!SetMaskToolCursor(replaceAllowed, MaskTool::Lasso, false)) {
      SetCursorId(IDCUR_MASK_LASSO_ADD);
    }
    const POINT p = CursorIn(item, reference);
    if (std::abs(p.x - points.back().x) > kLassoStep ||
        std::abs(p.y - points.back().y) > kLassoStep) {
      points.push_back({p.x, p.y});
      DrawPolyline(dc, points);
    }
    DrainToPaint(owner);
  }
  points.push_back(points.front());
  DrawPolyline(dc, points);
  return RegionOfOutline(points);
}

bool Near(const IntPoint& a, const POINT& b) {
  return std::abs(a.x - b.x) <= kCloseSlop && std::abs(a.y - b.y) <= kCloseSlop;
}

// With the black pen R2_NOTXORPEN inverts what lies under the line, so the same line drawn again
// removes it. The caller keeps the end point it drew last for that purpose.
void InvertLine(HDC dc, const IntPoint& from, const POINT& to) {
  const int saved = SetROP2(dc, R2_NOTXORPEN);
  MoveToEx(dc, from.x, from.y, nullptr);
  LineTo(dc, to.x, to.y);
  SetROP2(dc, saved);
}

// The press that began the gesture is waited out, and the first vertex is where the cursor stands
// at its release. After that each click adds a vertex. A click near the first vertex or near the
// last one ends the outline, so a double click closes it too; Esc gives it up.
std::optional<Region> TrackPolygon(HWND owner, HWND item, const IntRect& reference,
                                   bool replaceAllowed, HDC dc) {
  while (ButtonDown()) DrainToPaint(owner);
  POINT p = CursorIn(item, reference);
  std::vector<IntPoint> points{{p.x, p.y}};
  POINT rubber = p;
  InvertLine(dc, points.back(), rubber);
  for (;;) {
    if (IsKeyDown(VK_ESCAPE)) {
      InvertLine(dc, points.back(), rubber);
      return std::nullopt;
    }
    p = CursorIn(item, reference);
    SetCursorId(points.size() > 2 && Near(points.front(), p) ? IDCUR_MASK_POLYGON_CLOSE
                : AltDown()                                  ? IDCUR_MASK_POLYGON_SUBTRACT
                : ShiftDown() || !replaceAllowed             ? IDCUR_MASK_POLYGON_ADD
                                                             : IDCUR_MASK_POLYGON);
    if (p.x != rubber.x || p.y != rubber.y) {
      InvertLine(dc, points.back(), rubber);
      rubber = p;
      InvertLine(dc, points.back(), rubber);
    }
    if (ButtonDown()) {
      while (ButtonDown()) DrainToPaint(owner);
      // The rubber line still ends at p, which was read before the wait for the release. The
      // vertex therefore lies where the button went down, not where it was let go.
      InvertLine(dc, points.back(), rubber);
      const bool closes = Near(points.front(), p) || Near(points.back(), p);
      points.push_back({p.x, p.y});
      DrawPolyline(dc, points);
      rubber = p;
      if (closes) break;
      InvertLine(dc, points.back(), rubber);
    }
    DrainToPaint(owner);
  }
  points.push_back(points.front());
  return RegionOfOutline(points);
}

// The item's picture at the gesture's start, on which the brush's region is shown.
class Backdrop {
 public:
  // The bitmaps are made to match the item's context and not memory_, because a new memory context
  // holds a monochrome bitmap and would give monochrome copies. If anything fails, the object
  // tests false and TrackBrush falls back to inverting on the screen.
  Backdrop(HDC itemDc, std::int32_t width, std::int32_t height)
      : width_(width),
        height_(height),
        memory_(CreateCompatibleDC(itemDc)),
        picture_(CreateCompatibleBitmap(itemDc, width, height)),
        shown_(CreateCompatibleBitmap(itemDc, width, height)) {
    if (!*this) return;
    const UniqueSelection into = SelectInto(memory_.Get(), picture_.Get());
    BitBlt(memory_.Get(), 0, 0, width_, height_, itemDc, 0, 0, SRCCOPY);
  }
  [[nodiscard]] explicit operator bool() const { return memory_ && picture_ && shown_; }

  // The picture with the region's frame, onto the item in one copy.
  void Show(HDC itemDc, const Region& region) const {
    // A bitmap can be selected into only one device context at a time, so the untouched picture
    // needs a second one while memory_ holds the bitmap being composed.
    const UniqueCreatedDc source(CreateCompatibleDC(itemDc));
    if (!source) return;
    const UniqueSelection from = SelectInto(source.Get(), picture_.Get());
    const UniqueSelection into = SelectInto(memory_.Get(), shown_.Get());
    BitBlt(memory_.Get(), 0, 0, width_, height_, source.Get(), 0, 0, SRCCOPY);
    DrawMarchingFrame(memory_.Get(), region, false);
    BitBlt(itemDc, 0, 0, width_, height_, memory_.Get(), 0, 0, SRCCOPY);
  }
  void Restore(HDC itemDc) const {
    const UniqueSelection from = SelectInto(memory_.Get(), picture_.Get());
    BitBlt(itemDc, 0, 0, width_, height_, memory_.Get(), 0, 0, SRCCOPY);
  }

 private:
  std::int32_t width_;
  std::int32_t height_;
  UniqueCreatedDc memory_;
  GdiObject<HBITMAP> picture_;
  GdiObject<HBITMAP> shown_;
};

std::optional<Region> TrackBrush(HWND owner, HWND item, const IntRect& reference,
                                 bool replaceAllowed, bool backdrop, HDC dc) {
  RECT client{};
  GetClientRect(item, &client);
  BrushRegion brush(client.right, client.bottom);
  std::unique_ptr<Backdrop> picture;
  if (backdrop) picture = std::make_unique<Backdrop>(dc, client.right, client.bottom);
  if (picture && !*picture) picture.reset();
  // Without a picture the frame is inverted on the screen: drawn again, it goes.
  const auto show = [&](const Region& before, const Region& now) {
    if (picture) {
      picture->Show(dc, now);
      return;
    }
    DrawMarchingFrame(dc, before, true);
    DrawMarchingFrame(dc, now, true);
  };
  POINT last = CursorIn(item, reference);
  brush.Stamp(last.x, last.y);
  Region shown = brush.Painted();
  show(Region(), shown);
  while (ButtonDown()) {
    SetCursorId(AltDown()                        ? IDCUR_MASK_BRUSH_SUBTRACT
                : ShiftDown() || !replaceAllowed ? IDCUR_MASK_BRUSH_ADD
                                                 : IDCUR_MASK_BRUSH);
    const POINT p = CursorIn(item, reference);
    if (p.x != last.x || p.y != last.y) {
      // The cursor is polled, so a quick stroke jumps many pixels between two passes; stamping
      // along the line keeps it from breaking up into dots.
      brush.StampLine({last.x, last.y}, {p.x, p.y});
      last = p;
      Region now = brush.Painted();
      // The former region must live until this call, since the inverting path erases its frame by
      // drawing it again.
      show(shown, now);
      shown = std::move(now);
    }
    DrainToPaint(owner);
  }
  if (picture) {
    picture->Restore(dc);
  } else {
    DrawMarchingFrame(dc, shown, true);
  }
  if (shown.IsEmpty()) return std::nullopt;
  return shown;
}

std::optional<Region> RunGesture(const MaskTracking& t, HWND item, const IntRect& reference,
                                 HDC dc) {
  switch (t.tool) {
    case MaskTool::Lasso:
      return TrackLasso(t.owner, item, reference, t.replaceAllowed, dc);
    case MaskTool::Polygon:
      return TrackPolygon(t.owner, item, reference, t.replaceAllowed, dc);
    case MaskTool::Brush:
      return TrackBrush(t.owner, item, reference, t.replaceAllowed, t.backdrop, dc);
    case MaskTool::Rectangle:
      return TrackRectangle(t.owner, item, reference, t.replaceAllowed, dc);
  }
  return std::nullopt;
}

// The name and id a new record gets; id 0 when the user cancels the name or no id is free.
std::int32_t NewRegionName(FourCC type, HWND parent, std::string* name) {
  const ResourceFile store = RegionStoreFor(type);
  const std::int32_t id = FreeRegionRecordId(store, type);
  if (id == 0) return 0;
  if (type == kRedEyeRecordType) {
    *name = RedEyeRegionName(id);
    return id;
  }
  char text[kItemTextCapacity] = {};
  std::snprintf(text, sizeof text, "%s%d", LoadModuleString(IDS_MASK_NAME_PREFIX).c_str(),
                static_cast<int>(id));
  if (!PromptForName(text, parent, IDS_MASK_NEW_NAME_PROMPT)) return 0;
  std::string chosen = text;
  // A name in use is told apart by a "+"; one that would no longer fit a record is refused.
  while (FindRegionRecordId(store, type, chosen) != 0) {
    // The length is tested before each addition, so the loop makes no name longer than
    // kRecordNameCapacity characters. With "face" and "face+" taken, the result is "face++".
    if (chosen.size() >= static_cast<std::size_t>(kRecordNameCapacity)) return 0;
    chosen += '+';
  }
  *name = chosen;
  return id;
}

IntRect AtOrigin(const IntRect& r) { return {0, 0, r.Width(), r.Height()}; }

// The region drawn on the item, combined with the stored one as the keys ask, in the item's
// shown orientation relative to W.
Region Combine(const MaskTracking& t, Region drawn, const IntRect& w, const std::string& name,
               std::int32_t* id) {
  // The keys are read after the gesture has ended, so those still held then decide. Alt wins over
  // Shift.
  const bool alt = AltDown(), shift = ShiftDown();
  const bool combining = !t.replaceAllowed || alt || shift;
  if (combining) {
    if (std::optional<StoredRegion> stored = LoadRegionRecord(0, name, t.type)) {
      // The record is turned to the shown orientation first, which updates drawnIn as well, and is
      // then scaled to w. Scaling before a quarter turn would mix up width and height.
      IntRect drawnIn = stored->reference;
      Region old = OrientRegion(stored->region, &drawnIn, false);
      MapRegionBetweenRects(&old, drawnIn, w);
      *id = stored->id;
      return alt ? old.Subtracted(drawn) : old.United(drawn);
    }
    // Ctrl counts only where combining was asked for and no record was found. With Alt held as
    // well, the two complements cancel out.
    if (CtrlDown()) drawn = ComplementInRect(drawn, w);
  }
  // Subtracting from nothing selects all but the drawn area.
  if (alt) drawn = ComplementInRect(drawn, w);
  return drawn;
}

}  // namespace

bool SetMaskToolCursor(bool plainAllowed, MaskTool tool, bool add) {
  // Rows follow the values of MaskTool, and the columns are plain, add and subtract: the brush,
  // value 3, takes row 2. A new tool needs its row here and a higher bound below.
  static constexpr int kCursors[][3] = {
      {IDCUR_MASK_LASSO, IDCUR_MASK_LASSO_ADD, IDCUR_MASK_LASSO_SUBTRACT},
      {IDCUR_MASK_POLYGON, IDCUR_MASK_POLYGON_ADD, IDCUR_MASK_POLYGON_SUBTRACT},
      {IDCUR_MASK_BRUSH, IDCUR_MASK_BRUSH_ADD, IDCUR_MASK_BRUSH_SUBTRACT},
      {IDCUR_MASK_RECTANGLE, IDCUR_MASK_RECTANGLE_ADD, IDCUR_MASK_RECTANGLE_SUBTRACT},
  };
  const int index = static_cast<int>(tool) - 1;
  if (index < 0 || index >= 4) return false;
  const int* cursors = kCursors[index];
  if (AltDown()) {
    SetCursorId(cursors[2]);
  } else if (ShiftDown() || (!plainAllowed && add)) {
    SetCursorId(cursors[1]);
  } else if (plainAllowed) {
    SetCursorId(cursors[0]);
  } else {
    return false;
  }
  return true;
}

bool IsMaskTrackingActive() { return TrackingFlag(); }

// The caller's name changes only after a record has been stored, so a cancelled prompt leaves it
// as it was.
void TrackMaskSelection(const MaskTracking& t, std::string* name) {
  const TrackingScope scope;
  const HWND item = GetDlgItem(t.owner, t.item != 0 ? t.item : kPreviewItemId);
  if (item == nullptr || name == nullptr) return;
  const IntRect reference = ItemReferenceRect(item, t.reference);
  std::optional<Region> drawn;
  {
    const GestureDc dc(item);
    if (!dc) return;
    drawn = RunGesture(t, item, reference, dc.Dc());
  }
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  if (drawn) {
    const IntRect w = AtOrigin(reference);
    MapRegionBetweenRects(&*drawn, reference, w);
    std::int32_t id = 0;
    Region region = Combine(t, std::move(*drawn), w, *name, &id);
    std::string stored = *name;
    // An id of 0 means that no record was combined with. A plain gesture ends up here too: it
    // makes a record of its own and leaves the earlier one stored.
    if (id == 0) id = NewRegionName(t.type, t.promptParent, &stored);
    if (id != 0 && !stored.empty()) {
      IntRect unturned = w;
      const Region kept = OrientRegion(region, &unturned, true);
      if (StoreRegionRecord(kept, id, stored, unturned, t.type)) *name = stored;
    }
  } else if (t.type == kRedEyeRecordType) {
    (void)DeleteRegionRecord(*name, kRedEyeRecordType);
    name->clear();
  }
  const RegionToolHost& host = RegionToolHostOf();
  // The control's own id is compared, because t.item leads to the preview both as 0 and as the
  // preview's id.
  if (GetDlgCtrlID(item) == kPreviewItemId && host.repaintPreview) host.repaintPreview();
}

void DragStoredRegion(HWND owner, std::string_view name, int item, const RECT* reference,
                      FourCC type) {
  const HWND control = GetDlgItem(owner, item != 0 ? item : kPreviewItemId);
  if (control == nullptr || name.empty()) return;
  (void)InvalidateStoredRegion(owner, name, type, nullptr, {item, reference});
  // The pending paint has to be done before the first inverted frame is drawn. Coming later it
  // would wipe the frame, and the next inversion, meant to erase, would leave a mark instead.
  UpdateWindow(control);
  std::optional<StoredRegion> stored = LoadRegionRecord(0, name, type);
  if (!stored) return;
  IntRect drawnIn = stored->reference;
  Region region = OrientRegion(stored->region, &drawnIn, false);
  const IntRect bounds = ItemReferenceRect(control, reference);
  MapRegionBetweenRects(&region, drawnIn, bounds);
  const IntRect w = AtOrigin(bounds);
  // Each position is worked out from this first box and the cursor's whole way since the start,
  // not step by step. With the box's left at 10 and the reference's at 0, a move of -30 stops at
  // 0, and coming back to -5 gives 5.
  const IntRect startBox = region.Bounds();
  IntRect box = startBox;
  SetCursorId(IDCUR_MASK_MOVE);
  const POINT start = CursorIn(control, bounds);
  {
    const GestureDc dc(control);
    if (!dc) return;
    DrawMarchingFrame(dc.Dc(), region, true);
    while (ButtonDown()) {
      const POINT p = CursorIn(control, bounds);
      RECT candidate = ToRect(startBox);
      OffsetRect(&candidate, p.x - start.x, p.y - start.y);
      MoveRectInside(&candidate, ToRect(bounds));
      if (candidate.left != box.left || candidate.top != box.top) {
        DrawMarchingFrame(dc.Dc(), region, true);
        region.Offset(candidate.left - box.left, candidate.top - box.top);
        box = {candidate.left, candidate.top, candidate.right, candidate.bottom};
        DrawMarchingFrame(dc.Dc(), region, true);
      }
      DrainToPaint(owner);
    }
    DrawMarchingFrame(dc.Dc(), region, true);
  }
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // The steps from the start run in reverse: from item pixels to the zero-based box, then back to
  // the stored orientation. The record keeps its id and name, so the move overwrites it.
  MapRegionBetweenRects(&region, bounds, w);
  IntRect unturned = w;
  const Region kept = OrientRegion(region, &unturned, true);
  (void)StoreRegionRecord(kept, stored->id, name, unturned, type);
  InvalidateRect(control, nullptr, TRUE);
}

}  // namespace vq
