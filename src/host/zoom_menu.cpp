/*
 * Keeps the zoom button's label and popup menu in step with the preview scale of the running main
 * window session. RebuildZoomMenu compares the current percents with those cached in the session,
 * and on a change fills the menu from BuildZoomMenuModel. ResetZoomMenuCache marks the smallest
 * percent unknown, so the next rebuild takes the percent then current as the smallest; that
 * rebuild therefore belongs to the unzoomed view. ZoomButtonMessage opens the menu and reports a
 * choice to the parent window as a command.
 */
#include "host/zoom_menu.h"

#include <cstdio>
#include <string>

#include "host/main_window_state.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/tool_palette.h"
#include "ui/menu_button.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

std::string PercentText(std::int32_t percent) {
  // Large enough for any 32-bit value: the longest text, a minus sign, ten digits and the percent
  // sign, needs 13 bytes with its terminator.
  char text[24];
  std::snprintf(text, sizeof text, "%d%%", static_cast<int>(percent));
  return text;
}

std::string FullText() {
  char text[64] = {};
  LoadStringA(PluginState().moduleInstance, IDS_ZOOM_FULL, text, sizeof text);
  return text;
}

}  // namespace

void ResetZoomMenuCache() {
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  g->smallestZoomPercent = kZoomPercentUnknown;
  g->cachedZoomPercent = 0;
  g->cachedSmallestPercent = 0;
}

void RebuildZoomMenu() {
  const HWND window = PluginState().mainWindow;
  if (window == nullptr) {
    return;
  }
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return;
  const std::int32_t c = ZoomPercentOfScale(g->previewScale);
  // All three tests must hold to skip the work; the unknown marker alone forces a rebuild even at
  // an unchanged zoom.
  if (g->smallestZoomPercent != kZoomPercentUnknown && c == g->cachedZoomPercent &&
      g->smallestZoomPercent == g->cachedSmallestPercent) {
    return;
  }
  HMENU menu = GetButtonMenu(window, IDC_MAIN_ZOOM);
  if (menu == nullptr) {
    return;
  }
  // The handle belongs to the button, so the menu is emptied and refilled in place. Deleting
  // position 0 each time works because the remaining items move up.
  while (GetMenuItemCount(menu) > 0) {
    DeleteMenu(menu, 0, MF_BYPOSITION);
  }
  const ZoomMenuModel model = BuildZoomMenuModel(c, g->smallestZoomPercent, g->largestZoomPercent);
  // The model has replaced an unknown smallest percent by the current one. Storing it in both
  // fields lets the next call with the same zoom return early.
  g->smallestZoomPercent = model.smallestPercent;
  g->cachedZoomPercent = c;
  g->cachedSmallestPercent = model.smallestPercent;
  int chosenPosition = 0;
  for (std::size_t i = 0; i < model.entries.size(); ++i) {
    const ZoomMenuEntry& e = model.entries[i];
    const std::string text = e.percent == 0 ? FullText() : PercentText(e.percent);
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(e.id), text.c_str());
    if (e.id == model.chosenId) {
      chosenPosition = static_cast<int>(i);
    }
  }
  // The label shows the actual percent even when the chosen entry is "Full".
  const std::string label = PercentText(c);
  SetMenuButtonText(window, IDC_MAIN_ZOOM, label.c_str());
  SetDlgItemTextA(window, IDC_MAIN_ZOOM, label.c_str());
  SetMenuButtonChoice(window, IDC_MAIN_ZOOM, model.chosenId);
  MENUITEMINFOA item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STATE;
  item.fState = MFS_CHECKED;
  // TRUE makes the item number a position, matching the loop index kept above, rather than a
  // command id.
  SetMenuItemInfoA(menu, static_cast<UINT>(chosenPosition), TRUE, &item);
  RedrawZoomButton();
}

void RedrawZoomButton() {
  const HWND window = PluginState().mainWindow;
  if (HWND button = window != nullptr ? GetDlgItem(window, IDC_MAIN_ZOOM) : nullptr) {
    InvalidateRect(button, nullptr, TRUE);
    UpdateWindow(button);
  }
}

LRESULT ZoomButtonMessage(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  const MainWindowSession* const g = RunningMainWindow();
  const WNDPROC previous = g != nullptr ? g->zoomButtonProc : nullptr;
  // The press is handled here completely and not passed to the previous procedure, so the pressed
  // look has to be set and cleared by hand with BM_SETSTATE.
  if (message == WM_LBUTTONDOWN) {
    const HWND window = GetParent(button);
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    // Paints the pressed state at once, before the menu opens and holds up this procedure.
    UpdateWindow(button);
    // The button's tooltip would cover the menu's entries; while the menu is open the
    // window gives tips no text (also one whose delay runs out meanwhile).
    HideTooltip(button);
    SetPopupMenuActive(true);
    const bool chosen = TrackMenuButton(window, IDC_MAIN_ZOOM);
    SetPopupMenuActive(false);
    if (chosen) {
      // Posted rather than sent, so the parent acts on the choice only after the menu flag is
      // cleared and the button released.
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_MAIN_ZOOM, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    }
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    return 0;
  }
  return previous != nullptr ? CallWindowProcA(previous, button, message, wParam, lParam)
                             : DefWindowProcA(button, message, wParam, lParam);
}

}  // namespace vq
