/*
 * Keeps at most one item, a larger thumbnail of the source item's file, scaled down and centred in
 * the pane. ShowInPreview replaces the item or, for an unchanged file, passes on to
 * SyncOrientation, which copies the turn and mirroring and has CentreItem fit the frame again.
 * Pointer moves arrive in pane coordinates, are tested against that frame and go to the linked
 * info pane as points of the thumbnail. The magnified pixels come from a zoom preview held by the
 * host, which is asked for as soon as the image or its orientation changes.
 */
#include "lighttable/zoom_grid_pane.h"

#include <algorithm>
#include <memory>

#include "core/platform_rect.h"
#include "lighttable/info_pane.h"
#include "lighttable/info_view.h"
#include "lighttable/item_geometry.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/thumbnail_render.h"
#include "lighttable/zoom_preview.h"
#include "ui/gdi_bitmaps.h"

namespace vq {

namespace {

constexpr int kZoomSizeClass = 6;  // the thumbnail is made at up to 512 by 512
constexpr int kMargin = 4;         // between the image and the pane's inner edge

// The path and the pending orientation together name a zoom preview, so the one asked for in
// advance and the one magnified later agree.
ZoomImage ImageOf(const ThumbnailItem& item) {
  ZoomImage image{item.Path(), {}};
  item.GetPendingOrientation(&image.orientation.turn, &image.orientation.mirrorHorizontal,
                             &image.orientation.mirrorVertical);
  return image;
}

}  // namespace

ZoomGridPane::ZoomGridPane(HWND dialog, int controlId, WNDPROC windowProc)
    : ThumbnailGridPane(dialog, controlId, windowProc) {
  SetPaneKind(PaneKind::kZoomGrid);
  SetMovable(false);
  SetSizeClass(kZoomSizeClass);
}

void ZoomGridPane::RecomputeMetrics() {}

// Goes past ThumbnailGridPane's place in the hierarchy and calls LightTablePane directly.
void ZoomGridPane::UpdateScrollRanges(bool reset) { LightTablePane::UpdateScrollRanges(reset); }

void ZoomGridPane::MovePane(const RECT& rect, bool repaint) {
  // The base moves without painting, since the item still has its old frame; one paint follows
  // once it is centred.
  ThumbnailGridPane::MovePane(rect, false);
  CentreItem();
  if (repaint) Paint();
}

bool ZoomGridPane::OnMouseDown(int /*x*/, int /*y*/, bool* /*openImage*/, bool /*doubleClick*/) {
  return false;
}

bool ZoomGridPane::OnMouseMove(int x, int y, bool* overImage) {
  if (overImage) *overImage = false;
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  RECT pane{};
  GetPaneRect(&pane);
  if (!PtInRect(&pane, {x, y})) {
    // Forgetting the point lets the pointer come back to the very same pixel and magnify again.
    magnifiedAt_ = {-1, -1};
    return false;
  }
  const ThumbnailItem* item = GetFirstItem();
  const POINT p = ContentPoint(x, y);
  if (item == nullptr || !PtInRect(&item->ThumbRect(), p)) {
    // Off the image the magnified part goes.
    if (magnifiedAt_.x != -1) {
      // The type is written vq::InfoPane because inside the class the bare name finds the member
      // function InfoPane(). The cast gives null when another kind of pane, or none, is linked.
      if (auto* const linked = dynamic_cast<vq::InfoPane*>(InfoPane()))
        linked->ShowMagnified({}, {});
    }
    magnifiedAt_ = {-1, -1};
    return true;
  }
  SetModuleCursor(IDC_LT_CURSOR_ITEM, IDC_HAND);
  // A repeated message for the same point does no work.
  if (p.x != magnifiedAt_.x || p.y != magnifiedAt_.y) {
    ShowMagnifiedAt(p.x - item->ThumbRect().left, p.y - item->ThumbRect().top);
    magnifiedAt_ = p;
  }
  if (overImage) *overImage = true;
  return true;
}

void ZoomGridPane::ShowMagnifiedAt(int x, int y) {
  auto* const linked = dynamic_cast<vq::InfoPane*>(InfoPane());
  ThumbnailItem* const item = GetFirstItem();
  if (linked == nullptr || item == nullptr || Host() == nullptr) return;
  // The EXIF text needs no pixels, so this branch returns before a zoom preview is asked for.
  if (linked->GetDisplaySize() == kInfoExifText) {
    Host()->ShowInfoAtPoint(linked, item, {x, y});
    return;
  }
  const std::shared_ptr<const ZoomPreview> preview = Host()->ZoomPreviewFor(ImageOf(*item));
  if (!preview) return;  // still being built: the next move shows it
  RECT inner{};
  linked->GetInnerClientRect(&inner);
  const RECT& thumb = item->ThumbRect();
  const InfoViewPlan plan =
      PlanMagnifiedView(ShownZoomSize(*preview), {RectWidth(thumb), RectHeight(thumb)}, {x, y},
                        {RectWidth(inner), RectHeight(inner)});
  linked->ShowMagnified(ReadZoomRect(*preview, plan.source), plan.target);
}

void ZoomGridPane::ShowInPreview(const ThumbnailItem* source) {
  if (source == nullptr) {
    if (shownPath_.empty()) return;
    RemoveAllItems();
    shownPath_.clear();
    sourceThumbnail_ = nullptr;
    Paint();
    return;
  }
  // The thumbnail handle is compared too, so a file whose thumbnail was made anew under the same
  // path is loaded again.
  if (source->Path() == shownPath_ && source->Thumbnail() == sourceThumbnail_ &&
      GetFirstItem() != nullptr) {
    SyncOrientation(*source, true);
    return;
  }
  RemoveAllItems();
  const LightTableCallbacks* callbacks = Host() != nullptr ? Host()->Callbacks() : nullptr;
  ItemThumbnail made = MakeItemThumbnail(callbacks, source->Path(), GetSizeClass(),
                                         static_cast<int>(ThumbnailMode::Display));
  // The size is read before the bitmap is moved into the item below; CentreItem depends on it
  // later.
  bitmapSize_ = made.bitmap ? BitmapSize(made.bitmap.Get()) : SIZE{0, 0};
  auto item = std::make_unique<ThumbnailItem>(GetDialogWindow(), GetControlId(), this);
  const RECT own{0, 0, bitmapSize_.cx, bitmapSize_.cy};
  item->SetFileInfo(std::move(made.bitmap), own, own, made.hasImage, source->Path());
  item->SetScale(1.0F);
  item->SetSelectable(false);
  item->SetPending(false);
  // The item must be in the pane before SyncOrientation and the preview request below, as both
  // reach it through GetFirstItem.
  AppendItem(item.release());
  shownPath_ = source->Path();
  sourceThumbnail_ = source->Thumbnail();
  magnifiedAt_ = {-1, -1};
  SyncOrientation(*source, false);
  // The magnifier's preview is under way before the pointer comes.
  if (Host() != nullptr) (void)Host()->ZoomPreviewFor(ImageOf(*GetFirstItem()));
  if (Control() != nullptr) Paint();
}

void ZoomGridPane::CentreItem() {
  ThumbnailItem* item = GetFirstItem();
  if (item == nullptr || bitmapSize_.cx <= 0 || bitmapSize_.cy <= 0) return;
  bool turned = false;
  bool flipH = false;
  bool flipV = false;
  item->GetPendingOrientation(&turned, &flipH, &flipV);
  // The bitmap itself is stored unturned, so a quarter turn swaps the sides to be fitted.
  const double width = turned ? bitmapSize_.cy : bitmapSize_.cx;
  const double height = turned ? bitmapSize_.cx : bitmapSize_.cy;
  RECT inner{};
  GetInnerClientRect(&inner);
  const int roomX = std::max<int>(1, RectWidth(inner) - 2 * kMargin);
  const int roomY = std::max<int>(1, RectHeight(inner) - 2 * kMargin);
  // The cap of 1.0 prevents enlarging. A 512 by 384 bitmap in an inner area of 264 by 300 has room
  // for 256 by 292, so the scale is 0.5 and it shows at 256 by 192, offset by 4 and 54.
  const double scale = std::min({1.0, roomX / width, roomY / height});
  const int w = std::max(1, static_cast<int>(width * scale));
  const int h = std::max(1, static_cast<int>(height * scale));
  const int left = static_cast<int>(inner.left + (RectWidth(inner) - w) / 2);
  const int top = static_cast<int>(inner.top + (RectHeight(inner) - h) / 2);
  const RECT at{left, top, left + w, top + h};
  item->Reframe(at, at);
}

void ZoomGridPane::SyncOrientation(const ThumbnailItem& source, bool repaint) {
  ThumbnailItem* item = GetFirstItem();
  if (item == nullptr) return;
  bool turned = false;
  bool flipH = false;
  bool flipV = false;
  source.GetPendingOrientation(&turned, &flipH, &flipV);
  bool shownTurned = false;
  bool shownH = false;
  bool shownV = false;
  item->GetPendingOrientation(&shownTurned, &shownH, &shownV);
  // Compared before SetOrientation overwrites the shown state. The centring runs even without a
  // change, because a newly added item has no fitted frame yet.
  const bool changed = turned != shownTurned || flipH != shownH || flipV != shownV;
  item->SetOrientation(turned, flipH, flipV);
  CentreItem();
  if (changed && Host() != nullptr) (void)Host()->ZoomPreviewFor(ImageOf(*item));
  if (repaint && changed) Paint();
}

}  // namespace vq
