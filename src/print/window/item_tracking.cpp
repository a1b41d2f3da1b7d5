// Resizing, turning and moving items on the page view with the left button held.
#include "print/window/item_tracking.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/module_instance.h"
#include "print/items/placed_image_measures.h"
#include "print/page/grid_guides.h"
#include "print/page/item_moves.h"
#include "print/resource_ids.h"
#include "ui/drawing_helpers.h"

namespace vq {

namespace {

// How long the loops wait for input between two looks at the pointer.
constexpr DWORD kTrackingWaitMs = 10;
// How near, in pixels, a press must come to a guide to take it.
constexpr double kGuideReachPixels = 4;

bool LeftButtonDown() {
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}

bool KeyHeld(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

RectD ContentRect(const PageTransform& t, const RectD& mm) {
  return RectD{t.originX + mm.x * t.pixelsPerMm, t.originY + mm.y * t.pixelsPerMm,
               mm.width * t.pixelsPerMm, mm.height * t.pixelsPerMm};
}

RectD MmRect(const PageTransform& t, const RectD& px) {
  return RectD{(px.x - t.originX) / t.pixelsPerMm, (px.y - t.originY) / t.pixelsPerMm,
               px.width / t.pixelsPerMm, px.height / t.pixelsPerMm};
}

PointD CentreOf(const RectD& r) { return PointD{r.x + r.width / 2, r.y + r.height / 2}; }

IntRect ToPixelRect(const RectD& r) {
  const auto at = [](double v) { return static_cast<std::int32_t>(std::lround(v)); };
  return IntRect{at(r.x), at(r.y), at(r.x + r.width), at(r.y + r.height)};
}

// The picture's place stored against its frame, both in the view's pixels now.
void StorePictureRect(PlacedPicture& base, const RectD& frame, const RectD& picture) {
  base.itemRect = ToPixelRect(frame);
  base.pictureRect = ToPixelRect(picture);
}

// `picture` moved so that it still covers `frame` on every side, along each axis on which it
// is large enough to.
RectD KeepCovering(RectD picture, const RectD& frame) {
  const auto cover = [](double& start, double length, double frameStart, double frameLength) {
    if (length < frameLength) return;
    start = std::clamp(start, frameStart + frameLength - length, frameStart);
  };
  cover(picture.x, picture.width, frame.x, frame.width);
  cover(picture.y, picture.height, frame.y, frame.height);
  return picture;
}

// Shift and Alt change what a drag does: a press or release of either counts as a move.
int HeldModifiers() { return (KeyHeld(VK_SHIFT) ? 1 : 0) | (KeyHeld(VK_MENU) ? 2 : 0); }

// While the button is held: the step is offered the pointer (client point of `control`)
// whenever it moved or Shift or Alt changed; only WM_PAINT is dispatched meanwhile, other
// input is dropped.
template <class Step>
void WhileButtonHeld(HWND control, Step&& step) {
  POINT last{INT_MIN, INT_MIN};
  int lastModifiers = HeldModifiers();
  while (LeftButtonDown()) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        return;
      }
      if (message.message == WM_PAINT) DispatchMessageA(&message);
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(control, &cursor);
    const int modifiers = HeldModifiers();
    if (cursor.x != last.x || cursor.y != last.y || modifiers != lastModifiers) {
      last = cursor;
      lastModifiers = modifiers;
      step(PointD{static_cast<double>(cursor.x), static_cast<double>(cursor.y)});
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kTrackingWaitMs, QS_ALLINPUT);
  }
}

// The aspect lock a resize starts with: pictures keep their proportion unless cropped,
// text boxes and free slots do not; a slot filled by a picture always does.
bool AspectLock(const PlacedImageState& item, bool hasPartner) {
  if (item.IsTemplateSlot() && hasPartner) return true;
  bool lock = item.cropMode == 0 && item.freeText == 0 && !item.IsTemplateSlot();
  if (KeyHeld(VK_MENU)) lock = !lock;
  return lock;
}

// The opposite corner of a resize, which stays where it was on the screen.
PointD AnchorOf(const RectD& r, HandleCode code) {
  const int c = static_cast<int>(code);
  const bool right = c == 1 || c == 7 || c == 8;
  const bool bottom = c == 1 || c == 2 || c == 3;
  return PointD{right ? r.x + r.width : r.x, bottom ? r.y + r.height : r.y};
}

double AngleTowards(PointD centre, PointD cursor) {
  double degrees = std::atan2(cursor.y - centre.y, cursor.x - centre.x) * 180 / std::numbers::pi;
  if (degrees < 0) degrees += 360;
  return degrees >= 360 ? degrees - 360 : degrees;
}

// Where a moved rectangle snaps: to the guides when they are shown, else to the grid;
// nowhere while snapping is off.
SnapShift SnapOf(const LayoutPages& pages, const PaperGeometry& paper, const RectD& rect,
                 double pixelsPerMm) {
  if (!pages.snapOn) return {};
  if (pages.grid.guidesActive != 0) {
    const SnapShift guides = SnapToGuides(pages.guides, pages.currentPage, rect, pixelsPerMm);
    if (guides.Snapped()) return guides;
  }
  if (pages.grid.active == 0) return {};
  const PrintableArea& area = paper.area;
  const RectD printable = PrintableRectMm(area);
  return SnapToGrid(pages.grid, printable, rect, pixelsPerMm);
}

}  // namespace

namespace {

// Drags `guide` with the pointer, drawn over the page; its position when released over the
// page area, nothing elsewhere.
std::optional<double> DragGuideLine(PageView& view, LayoutGuide guide) {
  const PageTransform t = view.Transform();
  if (t.pixelsPerMm <= 0) return std::nullopt;
  const HWND canvas = view.Control();
  bool inside = false;
  WhileButtonHeld(canvas, [&](PointD cursor) {
    guide.positionMm = guide.horizontal != 0 ? (cursor.y - t.originY) / t.pixelsPerMm
                                             : (cursor.x - t.originX) / t.pixelsPerMm;
    RECT client{};
    GetClientRect(canvas, &client);
    inside = PtInRect(&client, POINT{static_cast<LONG>(cursor.x), static_cast<LONG>(cursor.y)});
    view.ShowDraggedGuide(guide);
  });
  view.ShowDraggedGuide(std::nullopt);
  if (!inside) return std::nullopt;
  return guide.positionMm;
}

}  // namespace

bool TrackNewGuide(PageView& view, LayoutServices& layout, bool horizontal) {
  LayoutGuide guide;
  guide.used = 1;
  guide.horizontal = horizontal ? 1 : 0;
  guide.page = static_cast<std::uint16_t>(layout.Pages().currentPage);
  const auto position = DragGuideLine(view, guide);
  if (!position) return false;
  layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
  LayoutPages& pages = layout.Pages();
  AddGuide(pages.guides, horizontal, pages.currentPage, *position);
  view.Redraw();
  return true;
}

std::optional<std::size_t> GuideAtPoint(const PageView& view, const LayoutPages& pages,
                                        POINT client) {
  if (pages.grid.guidesActive == 0) return std::nullopt;
  const PageTransform t = view.Transform();
  for (std::size_t i = 0; i < pages.guides.size(); ++i) {
    const LayoutGuide& guide = pages.guides[i];
    if (guide.used == 0 || guide.page != static_cast<std::uint16_t>(pages.currentPage)) continue;
    const double line = guide.horizontal != 0 ? t.originY + guide.positionMm * t.pixelsPerMm
                                              : t.originX + guide.positionMm * t.pixelsPerMm;
    const double at = guide.horizontal != 0 ? client.y : client.x;
    if (std::abs(at - std::round(line)) <= kGuideReachPixels) return i;
  }
  return std::nullopt;
}

bool TrackGuideMove(PageView& view, LayoutServices& layout, std::size_t index) {
  if (index >= layout.Pages().guides.size()) return false;
  LayoutGuide guide = layout.Pages().guides[index];
  // The guide leaves its place while it is dragged.
  layout.Pages().guides[index].used = 0;
  const auto position = DragGuideLine(view, guide);
  layout.Pages().guides[index] = guide;
  if (position && *position == guide.positionMm) return false;
  layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
  LayoutGuide& stored = layout.Pages().guides[index];
  if (position) {
    stored.positionMm = *position;
  } else {
    stored = LayoutGuide{};  // dropped off the page: removed
  }
  view.Redraw();
  return true;
}

std::optional<ItemHit> HitTestItem(const PageView& view, const LayoutPages& pages, POINT client) {
  const PageTransform t = view.Transform();
  const PointD point{static_cast<double>(client.x), static_cast<double>(client.y)};
  const auto codeOf = [&](const PlacedImageState& item) {
    return HitTestHandle(ContentRect(t, item.positionMm), point, item.base.angle, false);
  };
  for (std::size_t i = pages.items.size(); i-- > 0;) {
    const PlacedImageState& item = pages.items[i];
    if (item.page == pages.currentPage && item.base.selected != 0 &&
        codeOf(item) == HandleCode::kRotate) {
      return ItemHit{i, HandleCode::kRotate};
    }
  }
  for (std::size_t i = pages.items.size(); i-- > 0;) {
    const PlacedImageState& item = pages.items[i];
    if (item.page != pages.currentPage) continue;
    const HandleCode code = codeOf(item);
    // Only a selected item offers its knob.
    if (code == HandleCode::kRotate && item.base.selected == 0) continue;
    if (code != HandleCode::kNone) return ItemHit{i, code};
  }
  return std::nullopt;
}

int CursorIdForHandle(HandleCode code) {
  switch (code) {
    case HandleCode::kTopLeft:
    case HandleCode::kTopRight:
    case HandleCode::kBottomRight:
    case HandleCode::kBottomLeft:
      return IDCUR_PRINT_CORNER;
    case HandleCode::kTop:
    case HandleCode::kBottom:
      return IDCUR_PRINT_TOP_BOTTOM;
    case HandleCode::kLeft:
    case HandleCode::kRight:
      return IDCUR_PRINT_LEFT_RIGHT;
    case HandleCode::kInside:
    case HandleCode::kRotate:
      return IDCUR_PRINT_MOVE;
    case HandleCode::kCaption:
    case HandleCode::kNone:
      break;
  }
  return 0;
}

HCURSOR LayoutCursor(int id) {
  return id != 0 ? LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(id)) : nullptr;
}

bool TrackHandleDrag(PageView& view, LayoutServices& layout, std::size_t index, HandleCode code) {
  LayoutPages& pages = layout.Pages();
  if (index >= pages.items.size()) return false;
  if (!IsResizeHandle(code) && code != HandleCode::kRotate) return false;
  const PageTransform t = view.Transform();
  const PlacedImageState& startItem = pages.items[index];
  const RectD start = ContentRect(t, startItem.positionMm);
  const double startAngle = startItem.base.angle;
  const PointD startCentre = CentreOf(start);
  const bool hasPartner = PartnerOf(pages.items, index).has_value();
  const bool lock = AspectLock(startItem, hasPartner);
  // Text boxes and slots without a picture are free: the paper does not hold them.
  const bool free = startItem.freeText != 0 || (startItem.IsTemplateSlot() && !hasPartner);
  const PaperGeometry& paper = layout.Paper();
  const RectD bounds{t.originX, t.originY, paper.widthMm * t.pixelsPerMm,
                     paper.heightMm * t.pixelsPerMm};
  const RectD startMm = startItem.positionMm;
  const RectD startPicture = PictureRectInFrame(startItem.base, start);
  const PointD anchor = AnchorOf(start, code);
  const PointD anchorOnScreen = TurnPoint(anchor, startCentre, startAngle);
  bool changed = false;
  WhileButtonHeld(view.Control(), [&](PointD cursor) {
    // The dragged handle snaps as a point to the guides, else to the grid.
    const RectD at = MmRect(t, RectD{cursor.x, cursor.y, 0, 0});
    const SnapShift snap = SnapOf(layout.Pages(), layout.Paper(), at, t.pixelsPerMm);
    cursor.x += snap.dx.value_or(0) * t.pixelsPerMm;
    cursor.y += snap.dy.value_or(0) * t.pixelsPerMm;
    RectD rect = start;
    double angle = startAngle;
    if (code == HandleCode::kRotate) {
      angle = AngleTowards(startCentre, cursor);
      if (KeyHeld(VK_SHIFT)) angle = std::fmod(std::trunc((angle + 22.5) / 45) * 45, 360.0);
    } else {
      rect = ResizeDragRect(start, code, TurnPoint(cursor, startCentre, -startAngle), lock);
      if (KeyHeld(VK_SHIFT)) {
        // About the centre: nothing to keep in place but the centre itself.
        rect = SymmetricResizeRect(start, rect, code, lock, bounds);
      } else {
        // A turned item keeps its anchor where it is seen.
        const PointD moved = TurnPoint(anchor, CentreOf(rect), startAngle);
        rect.x += anchorOnScreen.x - moved.x;
        rect.y += anchorOnScreen.y - moved.y;
      }
      if (!free && !lock) rect = ClampRectInside(rect, bounds);
    }
    PlacedImageState& item = layout.Pages().items[index];
    const RectD mm = MmRect(t, rect);
    if (mm.x == item.positionMm.x && mm.y == item.positionMm.y &&
        mm.width == item.positionMm.width && mm.height == item.positionMm.height &&
        angle == item.base.angle) {
      return;
    }
    if (!changed) layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
    changed = true;
    PlacedImageState& current = layout.Pages().items[index];
    current.positionMm = mm;
    current.base.angle = angle;
    view.Redraw();
  });
  if (changed) {
    // The slot and its picture keep together: the partner follows the last step.
    PageItems& items = layout.Pages().items;
    PlacedImageState& item = items[index];
    const RectD frame = ContentRect(t, item.positionMm);
    if (code != HandleCode::kRotate && !free) {
      // An unlocked frame in crop mode (or already cutting its picture) cuts the picture
      // where it lies; a locked frame carries its cut picture along about its centre.
      if (!lock && (item.cropMode != 0 || PictureCropped(item.base))) {
        StorePictureRect(item.base, frame, startPicture);
      } else if (lock && PictureCropped(item.base)) {
        item.base.itemRect = ToPixelRect(frame);
        item.base.pictureRect = MapRectBetweenFrames(true, ToPixelRect(start),
                                                     ToPixelRect(startPicture), item.base.itemRect);
      }
    }
    CarryPartner(items, index, startMm, items[index].base.angle - startAngle);
    view.Redraw();
  }
  return changed;
}

bool TrackCropPan(PageView& view, LayoutServices& layout, std::size_t index) {
  if (index >= layout.Pages().items.size()) return false;
  const PageTransform t = view.Transform();
  const PlacedImageState& startItem = layout.Pages().items[index];
  const RectD frame = ContentRect(t, startItem.positionMm);
  const RectD startPicture = PictureRectInFrame(startItem.base, frame);
  const double angle = startItem.base.angle;
  const PointD centre = CentreOf(frame);
  // The pointer is followed in the frame's own unturned axes.
  POINT pressed{};
  GetCursorPos(&pressed);
  ScreenToClient(view.Control(), &pressed);
  const PointD from = TurnPoint(
      PointD{static_cast<double>(pressed.x), static_cast<double>(pressed.y)}, centre, -angle);
  bool changed = false;
  IntRect shown = ToPixelRect(startPicture);
  WhileButtonHeld(view.Control(), [&](PointD cursor) {
    const PointD to = TurnPoint(cursor, centre, -angle);
    RectD picture = startPicture;
    picture.x += to.x - from.x;
    picture.y += to.y - from.y;
    picture = KeepCovering(picture, frame);
    if (ToPixelRect(picture) == shown) return;
    shown = ToPixelRect(picture);
    if (!changed) layout.SaveUndoSnapshot(SnapshotKind::kUndoable);
    changed = true;
    StorePictureRect(layout.Pages().items[index].base, frame, picture);
    view.Redraw();
  });
  return changed;
}

std::optional<RECT> TrackRubberBand(PageView& view, POINT start) {
  constexpr int kSmallestBand = 5;
  const HWND canvas = view.Control();
  const HWND parent = GetParent(canvas);
  const int id = GetDlgCtrlID(canvas);
  std::optional<RECT> drawn;
  const auto invert = [&](const RECT& r) {
    DrawInvertedRect(parent, id, r.left, r.top, r.right, r.bottom, nullptr);
  };
  WhileButtonHeld(canvas, [&](PointD cursor) {
    const auto x = static_cast<LONG>(cursor.x), y = static_cast<LONG>(cursor.y);
    const RECT band{std::min(start.x, x), std::min(start.y, y), std::max(start.x, x),
                    std::max(start.y, y)};
    if (drawn && EqualRect(&*drawn, &band)) return;
    if (drawn) invert(*drawn);
    invert(band);
    drawn = band;
  });
  if (!drawn) return std::nullopt;
  invert(*drawn);
  if (drawn->right - drawn->left <= kSmallestBand || drawn->bottom - drawn->top <= kSmallestBand)
    return std::nullopt;
  return drawn;
}

}  // namespace vq
