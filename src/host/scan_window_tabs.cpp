/*
 * Places the pages of the scan-control window over its tab control and moves the command buttons
 * and the window's edge to match. Tab indices and TabPage values are the same numbers, which lets
 * SelectTab cast one to the other. The pages' sizes set the height of the tab area, so they have
 * to exist before FitTabsToPages measures them. ToggleCollapsed keeps the distance it moved in the
 * window's state and reverses it on the next call.
 */
#include "host/scan_window_tabs.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "host/densitometer_panel.h"
#include "host/resource_ids.h"
#include "host/scan_window_state.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr int kPageTopOffset = 30;  // pixels below the tab control's top
constexpr int kCommandButtons[] = {IDC_SCAN_PRESCAN, IDC_SCAN_SCAN, IDC_SCAN_CANCEL,
                                   IDC_SCAN_OPTION};

// Any index but 0 and 2 gives the Frame page, including the -1 that TCM_GETCURSEL returns without
// a selection.
TabPage PageOfTab(int index) {
  return index == 0 ? TabPage::General : index == 2 ? TabPage::Densitometer : TabPage::Frame;
}

}  // namespace

HWND PageAt(const ScanControlWindow& state, TabPage page) {
  switch (page) {
    case TabPage::General:
      return state.generalPage;
    case TabPage::Frame:
      return state.framePage;
    case TabPage::Densitometer:
      return DensitometerDocked() ? DensitometerPage() : nullptr;
  }
  return nullptr;
}

void AddScanWindowTabs(const ScanControlWindow& state) {
  const HWND tabs = GetDlgItem(state.window, IDC_SCAN_TABS);
  int index = 0;
  for (int textId : {IDS_TAB_SCAN_GENERAL, IDS_TAB_SCAN_FRAME}) {
    std::string text = LoadModuleString(textId);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    // The control copies the text during the message, so the local string may go at the end of the
    // turn.
    SendMessageA(tabs, TCM_INSERTITEMA, static_cast<WPARAM>(index++),
                 reinterpret_cast<LPARAM>(&item));
  }
}

void FitTabsToPages(const ScanControlWindow& state) {
  constexpr int kMargin = 6;
  const HWND window = state.window;
  const HWND tabs = GetDlgItem(window, IDC_SCAN_TABS);
  RECT tabRect{};
  GetWindowRect(tabs, &tabRect);
  int needed = 0;
  for (HWND page : {state.generalPage, state.framePage}) {
    RECT pageRect{};
    if (page != nullptr && GetWindowRect(page, &pageRect)) {
      // With a page 400 pixels high, needed is 30 + 400 + 6 = 436; a tab control of 420 then grows
      // by 16.
      needed = std::max<int>(needed, kPageTopOffset + (pageRect.bottom - pageRect.top) + kMargin);
    }
  }
  const int delta = needed - (tabRect.bottom - tabRect.top);
  if (delta <= 0) {
    return;
  }
  (void)ResizeItem(window, IDC_SCAN_TABS, tabRect.right - tabRect.left, needed, true, true);
  for (int id : kCommandButtons) {
    MoveItemBy(window, id, 0, delta);
  }
  GrowWindowBy(window, 0, delta);
}

void ShowTabPage(const ScanControlWindow& state, int index) {
  for (TabPage page : {TabPage::General, TabPage::Frame, TabPage::Densitometer}) {
    if (HWND shown = PageAt(state, page)) ShowWindow(shown, SW_HIDE);
  }
  const HWND page = PageAt(state, PageOfTab(index));
  if (page == nullptr) {
    return;
  }
  const HWND tabs = GetDlgItem(state.window, IDC_SCAN_TABS);
  RECT area{};
  GetWindowRect(tabs, &area);
  // SetWindowPos takes client coordinates for a child, while GetWindowRect gives screen ones.
  MapWindowPoints(nullptr, state.window, reinterpret_cast<POINT*>(&area), 2);
  RECT pageRect{};
  GetWindowRect(page, &pageRect);
  const int width = pageRect.right - pageRect.left;
  const int left = area.left + (area.right - area.left - width) / 2;
  SetWindowPos(page, HWND_TOP, left, area.top + kPageTopOffset, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  InvalidateRect(page, nullptr, TRUE);
}

void SelectTab(const ScanControlWindow& state, TabPage page) {
  SendDlgItemMessageA(state.window, IDC_SCAN_TABS, TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
  ShowTabPage(state, static_cast<int>(page));
}

void ToggleCollapsed(ScanControlWindow& state) {
  const HWND window = state.window;
  const HWND tabs = GetDlgItem(window, IDC_SCAN_TABS);
  RECT tabRect{};
  RECT buttonRect{};
  GetWindowRect(tabs, &tabRect);
  (void)ItemWindowRect(window, IDC_SCAN_PRESCAN, &buttonRect);
  // Tabs at 100 and buttons at 500 give 400: the buttons move up and the window shrinks by 400.
  // The next call takes -400, which undoes both.
  const int distance = state.collapsed ? -state.collapseDistance : buttonRect.top - tabRect.top;
  state.collapsed = !state.collapsed;
  state.collapseDistance = state.collapsed ? distance : 0;
  ShowWindow(tabs, state.collapsed ? SW_HIDE : SW_SHOW);
  // The hidden control keeps its selection, so expanding shows the same tab's page again.
  const int selected = static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
  if (state.collapsed) {
    ShowWindow(state.generalPage, SW_HIDE);
    ShowWindow(state.framePage, SW_HIDE);
  }
  for (int id : kCommandButtons) {
    MoveItemBy(window, id, 0, -distance);
  }
  GrowWindowBy(window, 0, -distance);
  if (!state.collapsed) {
    ShowTabPage(state, selected);
  }
}

}  // namespace vq
