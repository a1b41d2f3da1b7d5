// The light table's input: the message-filter hook that routes accelerators and keys while
// the window is shown, the cursor and clicks handed to the pane under the pointer, and the
// arrow keys' move of the selection from thumbnail to thumbnail.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/win32_callbacks.h"
#include "lighttable/light_table_notices.h"
#include "lighttable/light_table_session.h"
#include "lighttable/list_panes.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/overview_pane.h"
#include "lighttable/resource_ids.h"
#include "lighttable/splitter_pane.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "lighttable/thumbnail_navigation.h"
#include "lighttable/zoom_grid_pane.h"
#include "ui/tooltips.h"

namespace vq {

namespace {

constexpr int kScrollMargin = 10;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Only the messages of the window's own loop: a popup menu's loop keeps its keys.
LRESULT LightTableFilter(int code, WPARAM wParam, LPARAM lParam) {
  LightTableSession* const s = code == MSGF_DIALOGBOX ? RunningLightTable() : nullptr;
  if (s != nullptr && s->FilterMessage(reinterpret_cast<MSG*>(lParam))) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::optional<ArrowKey> ArrowOf(UINT key) {
  switch (key) {
    case VK_LEFT:
      return ArrowKey::Left;
    case VK_UP:
      return ArrowKey::Up;
    case VK_RIGHT:
      return ArrowKey::Right;
    case VK_DOWN:
      return ArrowKey::Down;
    default:
      return std::nullopt;
  }
}

IntRect IntRectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Scrolls the grid so that the item's thumbnail shows with a margin; true when it moved.
bool ScrollItemIntoView(ThumbnailGridPane& grid, const ThumbnailItem& item) {
  RECT inner{};
  grid.GetInnerClientRect(&inner);
  const int visible = inner.bottom - inner.top;
  const int position = grid.GetScrollPosition(true);
  const RECT& thumb = item.ThumbRect();
  int target = position;
  if (thumb.top - kScrollMargin < position) {
    target = thumb.top - kScrollMargin;
  } else if (thumb.bottom + kScrollMargin > position + visible) {
    target = thumb.bottom + kScrollMargin - visible;
  }
  target = std::max(0, target);
  if (target == position) return false;
  grid.SetScrollPosition(true, target);
  grid.UpdateScrollRanges(false);
  grid.Paint();
  return true;
}

}  // namespace

void LightTableSession::InstallHook() {
  if (hook) return;
  hook.Reset(SetWindowsHookExA(WH_MSGFILTER, HookProc<"LightTableMessageFilter", LightTableFilter>,
                               nullptr, GetCurrentThreadId()));
}

void LightTableSession::RemoveHook() { hook.Reset(); }

bool LightTableSession::FilterMessage(MSG* message) {
  if (message == nullptr || !IsWindowVisible(window)) return false;
  const LightTableShell& shell = LightTableShellOf();
  const HACCEL keys = shell.accelerators ? shell.accelerators() : nullptr;
  if (keys != nullptr && (message->hwnd == window || IsChild(window, message->hwnd)) &&
      TranslateAcceleratorA(window, keys, message) != 0) {
    return true;
  }
  if (message->message == WM_LBUTTONDOWN || message->message == WM_LBUTTONDBLCLK) {
    const HWND tip = TooltipWindow(window);
    if (message->hwnd == window || (tip != nullptr && message->hwnd == tip)) {
      if (tip != nullptr) SendMessageA(tip, TTM_POP, 0, 0);
      for (ListPane* pane : {folderList.get(), static_cast<ListPane*>(albumList.get())}) {
        if (pane != nullptr && pane->Tree() != nullptr)
          pane->Tree()->ShowNameTooltip(false, {}, {});
      }
      POINT point{};
      GetCursorPos(&point);
      ScreenToClient(window, &point);
      return DispatchClick(point, message->message == WM_LBUTTONDBLCLK);
    }
    return false;
  }
  if (GetForegroundWindow() != window) return false;
  if (message->message != WM_KEYDOWN) return false;
  if (message->hwnd != window && !IsChild(window, message->hwnd)) return false;
  const auto key = static_cast<UINT>(message->wParam);
  // Esc stops the preview builder and the current album's copying (its files not yet copied
  // leave it); it never reaches the dialog as Cancel, which would end the whole run.
  if (key == VK_ESCAPE) {
    StopZoomPreviewThread();
    StopCopyThread(currentAlbum, true);
    SetDlgItemTextA(window, IDC_LIGHT_TABLE_STATUS, "");
    SendDlgItemMessageA(window, IDC_LIGHT_TABLE_PROGRESS, PBM_SETPOS, 0, 0);
    return true;
  }
  if (ArrowOf(key) && !KeyDown(VK_CONTROL)) {
    const HWND focus = GetFocus();
    char className[32] = {};
    if (focus != nullptr) GetClassNameA(focus, className, sizeof className);
    // The lists and the combo box of the left column keep their own arrow keys.
    if (lstrcmpiA(className, "ListBox") == 0 || lstrcmpiA(className, "ComboBox") == 0) {
      return false;
    }
    SelectNeighbourItem(key);
    return true;
  }
  if (key == 'F' && KeyDown(VK_CONTROL) && KeyDown(VK_SHIFT)) {
    PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(LightTableNotice::FullScreen), 0);
    return true;
  }
  if (key == 'I' && KeyDown(VK_CONTROL) && toolbar.information) {
    PostMessageA(window, WM_COMMAND, IDC_LIGHT_TABLE_EXIF, 0);
    return true;
  }
  return false;
}

bool LightTableSession::UpdateCursor(POINT point) {
  if (!PanesMade()) return false;
  // The lists show the tips of cut-off names; they leave the cursor to the others.
  for (LightTablePane* pane : {static_cast<LightTablePane*>(folderList.get()),
                               static_cast<LightTablePane*>(albumList.get())}) {
    if (pane != nullptr) (void)pane->UpdateCursor(point.x, point.y);
  }
  if (splitter->UpdateCursor(point.x, point.y)) return true;
  // A grid under the pointer gives its hover feedback, which feeds the info pane, and its
  // cursor.
  for (ThumbnailGridPane* grid : {OverviewGrid(), AlbumGrid()}) {
    if (grid == nullptr || !grid->IsVisible() || !grid->HitTest(point)) continue;
    bool overImage = false;
    (void)grid->OnMouseMove(point.x, point.y, &overImage);
    if (!grid->UpdateCursor(point.x, point.y)) {
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    }
    return true;
  }
  // The preview pane magnifies its image into the info pane.
  if (preview && previewMode != PreviewMode::Off && preview->IsVisible() &&
      preview->HitTest(point)) {
    if (info) info->SetDisplaySize(infoKind);
    bool overImage = false;
    (void)preview->OnMouseMove(point.x, point.y, &overImage);
    return true;
  }
  ShowInfoAtPoint(info.get(), nullptr, {});
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return true;
}

void LightTableSession::ShowInfoAtPoint(LightTablePane* pane, ThumbnailItem* item, POINT point) {
  if (pane != info.get() || !info) return;
  info->SetDisplaySize(infoKind);
  info->ShowItem(item, point, false);
}

bool LightTableSession::DispatchClick(POINT point, bool doubleClick) {
  if (!PanesMade()) return false;
  bool open = false;
  bool handled = false;
  for (LightTablePane* pane :
       {static_cast<LightTablePane*>(splitter.get()), static_cast<LightTablePane*>(OverviewGrid()),
        static_cast<LightTablePane*>(AlbumGrid()), static_cast<LightTablePane*>(folderList.get()),
        static_cast<LightTablePane*>(albumList.get())}) {
    if (pane != nullptr && pane->OnMouseDown(point.x, point.y, &open, doubleClick)) {
      handled = true;
      break;
    }
  }
  if (!handled) return false;
  UpdateToolbarStates();
  if (open && !fileToOpen.empty()) SendMessageA(window, WM_COMMAND, IDC_LIGHT_TABLE_OPEN_FILE, 0);
  return true;
}

bool LightTableSession::DispatchContextClick(POINT point) {
  if (!PanesMade()) return false;
  if (previewMode != PreviewMode::InOverview && overview->IsVisible()) {
    RECT r{};
    overview->GetPaneRect(&r);
    if (PtInRect(&r, point)) return overview->OnRightClick(point.x, point.y);
  }
  if (previewMode != PreviewMode::InAlbum && album->IsVisible()) {
    RECT r{};
    album->GetPaneRect(&r);
    if (PtInRect(&r, point)) return album->OnRightClick(point.x, point.y);
  }
  return false;
}

void LightTableSession::SelectItemByPath(ThumbnailGridPane* grid, const std::string& path) {
  ThumbnailItem* item = grid != nullptr ? grid->FindItemByPath(path) : nullptr;
  if (item == nullptr) return;
  grid->DeselectAll();
  item->SetSelected(true);
  if (!ScrollItemIntoView(*grid, *item)) grid->Paint();
  UpdateToolbarStates();
}

void LightTableSession::SelectNeighbourItem(UINT key) {
  const std::optional<ArrowKey> arrow = ArrowOf(key);
  if (!arrow || !PanesMade()) return;
  ThumbnailGridPane* grid = nullptr;
  if (OverviewGrid() != nullptr && overview->IsVisible() && overview->CountSelected() > 0) {
    grid = OverviewGrid();
  } else if (AlbumGrid() != nullptr && album->IsVisible() && album->CountSelected() > 0) {
    grid = AlbumGrid();
  }
  if (grid == nullptr) {
    // Without a selection in the grids, the keys go to the shown list's tree.
    for (ListPane* pane : {folderList.get(), static_cast<ListPane*>(albumList.get())}) {
      if (pane != nullptr && pane->IsVisible() && pane->Tree() != nullptr) {
        (void)pane->Tree()->OnTreeKey(key, false, false, true);
        return;
      }
    }
    return;
  }
  std::vector<ThumbnailItem*> list;
  std::vector<NavigationItem> items;
  for (ThumbnailItem* item = grid->GetFirstItem(); item != nullptr; item = item->GetNextItem()) {
    list.push_back(item);
    items.push_back({IntRectOf(item->ThumbRect()), !item->IsHidden(), item->IsSelected()});
  }
  std::optional<std::size_t> next = NeighbourOfSelection(items, *arrow);
  // In the overview the row's ends lead on to the next and the previous file.
  if (!next && grid == OverviewGrid() && (*arrow == ArrowKey::Left || *arrow == ArrowKey::Right)) {
    if (const std::optional<std::size_t> from = ExtremeItem(items, true, *arrow)) {
      if (*arrow == ArrowKey::Right && *from + 1 < list.size()) next = *from + 1;
      if (*arrow == ArrowKey::Left && *from > 0) next = *from - 1;
    }
  }
  if (!next) return;
  grid->DeselectAll();
  list[*next]->SetSelected(true);
  if (!ScrollItemIntoView(*grid, *list[*next])) grid->Paint();
  UpdateToolbarStates();
}

}  // namespace vq
