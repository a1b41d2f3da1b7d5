#include "lighttable/zoom_grid_pane.h"

#include <algorithm>
#include <memory>

#include "core/platform_rect.h"
#include "lighttable/item_geometry.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/thumbnail_render.h"
#include "ui/gdi_bitmaps.h"

namespace vq {

namespace {

constexpr int kZoomSizeClass = 6;  // the thumbnail is made at up to 512 by 512
constexpr int kMargin = 4;         // between the image and the pane's inner edge

}  // namespace

ZoomGridPane::ZoomGridPane(HWND dialog, int controlId, WNDPROC windowProc)
    : ThumbnailGridPane(dialog, controlId, windowProc) {
  SetPaneKind(PaneKind::kZoomGrid);
  SetMovable(false);
  SetSizeClass(kZoomSizeClass);
}

void ZoomGridPane::RecomputeMetrics() {}

void ZoomGridPane::UpdateScrollRanges(bool reset) { LightTablePane::UpdateScrollRanges(reset); }

void ZoomGridPane::MovePane(const RECT& rect, bool repaint) {
  ThumbnailGridPane::MovePane(rect, false);
  CentreItem();
  if (repaint) Paint();
}

bool ZoomGridPane::OnMouseDown(int /*x*/, int /*y*/, bool* /*openImage*/, bool /*doubleClick*/) {
  return false;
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
  if (source->Path() == shownPath_ && source->Thumbnail() == sourceThumbnail_ &&
      GetFirstItem() != nullptr) {
    SyncOrientation(*source, true);
    return;
  }
  RemoveAllItems();
  const LightTableCallbacks* callbacks = Host() != nullptr ? Host()->Callbacks() : nullptr;
  ItemThumbnail made = MakeItemThumbnail(callbacks, source->Path(), GetSizeClass(),
                                         static_cast<int>(ThumbnailMode::Display));
  bitmapSize_ = made.bitmap ? BitmapSize(made.bitmap.Get()) : SIZE{0, 0};
  auto item = std::make_unique<ThumbnailItem>(GetDialogWindow(), GetControlId(), this);
  const RECT own{0, 0, bitmapSize_.cx, bitmapSize_.cy};
  item->SetFileInfo(std::move(made.bitmap), own, own, made.hasImage, source->Path());
  item->SetScale(1.0F);
  item->SetSelectable(false);
  item->SetPending(false);
  AppendItem(item.release());
  shownPath_ = source->Path();
  sourceThumbnail_ = source->Thumbnail();
  SyncOrientation(*source, false);
  if (Control() != nullptr) Paint();
}

void ZoomGridPane::CentreItem() {
  ThumbnailItem* item = GetFirstItem();
  if (item == nullptr || bitmapSize_.cx <= 0 || bitmapSize_.cy <= 0) return;
  bool turned = false;
  bool flipH = false;
  bool flipV = false;
  item->GetPendingOrientation(&turned, &flipH, &flipV);
  const double width = turned ? bitmapSize_.cy : bitmapSize_.cx;
  const double height = turned ? bitmapSize_.cx : bitmapSize_.cy;
  RECT inner{};
  GetInnerClientRect(&inner);
  const int roomX = std::max<int>(1, RectWidth(inner) - 2 * kMargin);
  const int roomY = std::max<int>(1, RectHeight(inner) - 2 * kMargin);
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
  const bool changed = turned != shownTurned || flipH != shownH || flipV != shownV;
  item->SetOrientation(turned, flipH, flipV);
  CentreItem();
  if (repaint && changed) Paint();
}

}  // namespace vq
