#include "lighttable/splitter_pane.h"

#include <algorithm>

#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "lighttable/item_geometry.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr int kRightMargin = 20;

// Hands on the paint messages that reached the window while the bar is dragged. The rest
// wait in the queue: among them are the workers' notices, whose records must not be lost.
void DispatchOnlyPaint(HWND window) {
  MSG msg{};
  while (PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
}

// The grid pane behind a pane, for its fast drawing while the bar moves.
ThumbnailGridPane* AsGrid(LightTablePane* pane) {
  const PaneKind kind = pane->GetPaneKind();
  return kind == PaneKind::kOverview || kind == PaneKind::kAlbum
             ? static_cast<ThumbnailGridPane*>(pane)
             : nullptr;
}

}  // namespace

SplitterPane::SplitterPane(HWND dialog, int controlId, WNDPROC windowProc)
    : LightTablePane(dialog, controlId, windowProc) {
  SetFrameStyle(PaneFrame::kRaisedEdge);
  SetPaneKind(PaneKind::kSplitter);
}

SplitterPane::~SplitterPane() = default;

void SplitterPane::OnParentResized() {
  if (first_ == nullptr || second_ == nullptr) return;
  RECT top{};
  RECT bottom{};
  RECT bar{};
  first_->GetPaneRect(&top);
  second_->GetPaneRect(&bottom);
  GetPaneRect(&bar);
  RECT client{};
  GetClientRect(GetDialogWindow(), &client);
  const LONG height = RectHeight(bar);
  bar.right = client.right - kRightMargin;
  bar.top = SplitterTop(top.top, bottom.bottom, height, ratio_, first_->GetMinimumSize(),
                        second_->GetMinimumSize());
  bar.bottom = bar.top + height;
  LightTablePane::MovePane(bar, true);
  InvalidateRect(Control(), nullptr, FALSE);
  RefreshBackBuffer();
}

void SplitterPane::DrawFrame(HDC given) {
  const WindowDc dc(Control(), given);
  if (!dc) return;
  RECT client{};
  GetClientRect(Control(), &client);
  DrawEdge(dc.Get(), &client, EDGE_RAISED, BF_LEFT | BF_TOP | BF_BOTTOM | BF_SOFT);
  RECT face{client.left + 2, client.top + 2, client.right, client.bottom - 2};
  FillRect(dc.Get(), &face, GetSysColorBrush(COLOR_BTNFACE));
}

bool SplitterPane::UpdateCursor(int x, int y) {
  if (!HitTest({x, y})) return false;
  const int id = horizontal_ ? IDC_LT_CURSOR_SPLIT_ROWS : IDC_LT_CURSOR_SPLIT_COLUMNS;
  HCURSOR cursor = LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(id));
  SetCursor(cursor ? cursor : LoadCursorA(nullptr, horizontal_ ? IDC_SIZENS : IDC_SIZEWE));
  return true;
}

bool SplitterPane::OnMouseDown(int x, int y, bool* openImage, bool) {
  if (openImage) *openImage = false;
  if (!HitTest({x, y})) return false;
  TrackSplitter();
  return true;
}

void SplitterPane::TrackSplitter() {
  if (first_ == nullptr || second_ == nullptr || !IsVisible() || !first_->IsVisible() ||
      !second_->IsVisible())
    return;
  HWND dialog = GetDialogWindow();
  const WindowDc dc(Control(), nullptr);
  if (!dc) return;
  POINT start{};
  GetCursorPos(&start);
  ScreenToClient(dialog, &start);
  RECT top{};
  RECT bottom{};
  RECT bar{};
  first_->GetPaneRect(&top);
  second_->GetPaneRect(&bottom);
  GetPaneRect(&bar);
  const RECT startBar = bar;
  const LONG height = RectHeight(bar);
  const LONG highest = top.top + first_->GetMinimumSize();
  const LONG lowest = bottom.bottom - second_->GetMinimumSize() - height;

  const SavedClipRegion saved(dc.Get());
  const GdiObject<HRGN> empty(CreateRectRgn(0, 0, 0, 0));
  ThumbnailGridPane* upper = AsGrid(first_);
  ThumbnailGridPane* lower = AsGrid(second_);
  const bool fast = upper != nullptr && lower != nullptr &&
                    first_->GetPaneKind() == PaneKind::kOverview &&
                    second_->GetPaneKind() == PaneKind::kAlbum;
  if (fast) {
    upper->SetScrolling(true);
    lower->SetScrolling(true);
  }
  while ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) {
    POINT now{};
    GetCursorPos(&now);
    ScreenToClient(dialog, &now);
    RECT moved = startBar;
    const LONG wanted =
        std::clamp<LONG>(startBar.top + (now.y - start.y), highest, std::max(highest, lowest));
    OffsetRect(&moved, 0, wanted - startBar.top);
    if (!EqualRect(&moved, &bar)) {
      bar = moved;
      SelectClipRgn(dc.Get(), empty.Get());
      LightTablePane::MovePane(bar, false);
      ArrangeSplitPanes(false);
      saved.Restore();
      first_->Paint();
      Paint();
      second_->Paint();
      first_->RedrawScrollBars();
      second_->RedrawScrollBars();
      DispatchOnlyPaint(dialog);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  if (fast) {
    upper->SetScrolling(false);
    lower->SetScrolling(false);
  }
  first_->DrawContents(nullptr);
  second_->DrawContents(nullptr);
  first_->Paint();
  second_->Paint();
  ratio_ = SplitterRatio(top.top, bottom.bottom, height, bar.top);
}

float SplitterPane::GetSplitRatio() const { return ratio_; }
void SplitterPane::SetSplitRatio(float ratio) { ratio_ = std::clamp(ratio, 0.0f, 1.0f); }

void SplitterPane::SetSplitPanes(LightTablePane* first, LightTablePane* second) {
  first_ = first;
  second_ = second;
}

void SplitterPane::ArrangeSplitPanes(bool repaint) {
  if (first_ == nullptr || second_ == nullptr) return;
  RECT top{};
  RECT bottom{};
  RECT bar{};
  first_->GetPaneRect(&top);
  second_->GetPaneRect(&bottom);
  GetPaneRect(&bar);
  const bool upper = first_->IsVisible();
  const bool lower = second_->IsVisible();
  if (upper && lower) {
    top.bottom = bar.top;
    bottom.top = bar.bottom;
    first_->MovePane(top, repaint);
    second_->MovePane(bottom, repaint);
    (void)Show();
  } else if (upper) {
    top.bottom = bottom.bottom;
    first_->MovePane(top, repaint);
    (void)Hide();
  } else if (lower) {
    bottom.top = top.top;
    second_->MovePane(bottom, repaint);
    (void)Hide();
  } else {
    (void)Hide();
  }
}

}  // namespace vq
