// The print layout's session: its life from the light table's command to the close, the
// two windows' procedures and the message loop with its hook.
#include "print/print_layout_dialog.h"

#include <commctrl.h>

#include <utility>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "lighttable/resource_ids.h"
#include "print/layout_drop.h"
#include "print/panels/settings_panel.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "print/window/page_strip_pane.h"
#include "print/window/page_view.h"
#include "print/window/tool_column.h"
#include "print/window/text_editor.h"
#include "ui/alerts.h"
#include "ui/progress_window.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {

namespace {

// InitControlPanel reads the panel's place from this slot and OnPanelMessage writes it there, so
// both must use the same number.
constexpr int kPanelPositionSlot = 42;
constexpr int kPagePositionSlot = 47;

// The one open layout: the hook and the light table's queries reach it here.
PrintLayoutDialog*& OpenLayout() {
  static PrintLayoutDialog* open = nullptr;
  return open;
}

// The layout's pointer arrives as the creation parameter in WM_INITDIALOG and is kept in
// DWLP_USER. Messages sent before that, such as WM_SETFONT, find no layout and get FALSE, which
// leaves them to the default handling.
INT_PTR PageDialogBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
  PrintLayoutDialog* layout = PrintLayoutDialog::FromWindow(window);
  return layout != nullptr ? layout->OnPageMessage(window, message, wParam, lParam) : FALSE;
}

INT_PTR PanelDialogBody(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(window, DWLP_USER, lParam);
  PrintLayoutDialog* layout = PrintLayoutDialog::FromWindow(window);
  return layout != nullptr ? layout->OnPanelMessage(window, message, wParam, lParam) : FALSE;
}

// IsDialogMessageA calls this hook before it handles a message, so the layout sees keys and clicks
// ahead of the dialog's own keyboard handling. Returning 1 marks the message as used up; all
// others go on to the next hook.
LRESULT FilterHookBody(int code, WPARAM wParam, LPARAM lParam) {
  PrintLayoutDialog* layout = OpenLayout();
  if (code == MSGF_DIALOGBOX && layout != nullptr && lParam != 0 &&
      layout->FilterMessage(*reinterpret_cast<MSG*>(lParam))) {
    return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The page area, strip and rulers: painted and clicked through their owners.
LRESULT SharedControlBody(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  LightTablePane* pane = PaneOfControl(control);
  PrintLayoutDialog* layout = PrintLayoutDialog::FromWindow(GetParent(control));
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The BeginPaint and EndPaint pair runs for panes too, although a pane draws only
      // afterwards: it validates the update region, without which Windows would go on sending
      // WM_PAINT.
      const HDC dc = BeginPaint(control, &ps);
      if (pane == nullptr && layout != nullptr && layout->View() != nullptr) {
        layout->View()->PaintRuler(control, dc);
      }
      EndPaint(control, &ps);
      if (pane != nullptr) pane->Paint();
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (layout != nullptr) {
        // A click that reaches the control directly is packed into a message and given to
        // FilterMessage, so it takes the same path as one from the hook. The point is in screen
        // coordinates, as in a real message.
        MSG click{control, message, wParam, lParam, 0, {}};
        GetCursorPos(&click.pt);
        layout->FilterMessage(click);
      }
      return 0;
    default:
      break;
  }
  // A control with a pane goes on to the window procedure the pane replaced; a ruler has none and
  // gets the default.
  const WNDPROC previous = pane != nullptr ? pane->GetPreviousWindowProc() : nullptr;
  return previous != nullptr ? CallWindowProcA(previous, control, message, wParam, lParam)
                             : DefWindowProcA(control, message, wParam, lParam);
}

}  // namespace

WNDPROC LayoutControlProc() { return &WindowProc<"PrintLayoutControlProc", SharedControlBody>; }

// Runs one layout from start to end; a call while one is open returns at once. The pointer must be
// set before RunModal, because FromWindow accepts no other layout and the windows would not even
// answer WM_INITDIALOG.
void RunPrintLayout(HWND parent, const PrintSourceCallbacks& sources) {
  if (OpenLayout() != nullptr) return;
  auto layout = std::make_unique<PrintLayoutDialog>(sources);
  OpenLayout() = layout.get();
  layout->RunModal(parent);
  layout.reset();
  OpenLayout() = nullptr;
}

bool IsPrintLayoutOpen() { return OpenLayout() != nullptr; }

// The page window's drop target asks the open layout.
int LayoutControlAt(int x, int y) {
  return OpenLayout() != nullptr ? OpenLayout()->DropControlAt(POINT{x, y}) : 0;
}

bool LayoutDropEffect(IDataObject* data, POINTL point, DWORD keyState, DWORD* effect) {
  // Set first, so that the caller reads a refusal when no layout is open.
  if (effect != nullptr) *effect = DROPEFFECT_NONE;
  return OpenLayout() != nullptr &&
         OpenLayout()->DropEffectAt(data, POINT{point.x, point.y}, keyState, effect);
}

bool LayoutDrop(IDataObject* data, POINTL point, DWORD keyState) {
  return OpenLayout() != nullptr && OpenLayout()->DropAt(data, POINT{point.x, point.y}, keyState);
}

HWND GetPrintLayoutPanel() {
  return OpenLayout() != nullptr ? OpenLayout()->PanelWindow() : nullptr;
}

PrintLayoutDialog::PrintLayoutDialog(PrintSourceCallbacks sources)
    : sources_(std::move(sources)), paper_(FallbackPaper()) {}

PrintLayoutDialog::~PrintLayoutDialog() = default;

// The stored value is only compared with the open layout and never followed before that, so a
// window that keeps something else there, or nothing, gives null.
PrintLayoutDialog* PrintLayoutDialog::FromWindow(HWND window) {
  if (window == nullptr) return nullptr;
  auto* layout = reinterpret_cast<PrintLayoutDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  if (layout == nullptr || layout != OpenLayout()) return nullptr;
  return layout;
}

// Without a host callback this is an empty store, on which saving and restoring snapshots do
// nothing.
ResourceFile PrintLayoutDialog::Store() const {
  const PrintLayoutHost& host = PrintLayoutHostOf();
  return host.preferencesStore ? host.preferencesStore() : ResourceFile{};
}

std::string PrintLayoutDialog::VersionText() const {
  const PrintLayoutHost& host = PrintLayoutHostOf();
  return host.versionText ? host.versionText() : std::string{};
}

// Shows two modeless dialogs and behaves as a modal one: the parent is disabled and a message loop
// of its own runs until ended_ is set. When either window could not be made, the loop is skipped
// and only the clean-up runs.
void PrintLayoutDialog::RunModal(HWND parent) {
  hook_ = UniqueHook(SetWindowsHookExA(WH_MSGFILTER, &HookProc<"PrintLayoutHook", FilterHookBody>,
                                       nullptr, GetCurrentThreadId()));
  OpenWaitWindow(IDS_PRINT_SWITCHING, parent);
  // Unregistered when the layout ends, after both windows are gone.
  const ResolutionSliderClass sliderClass;
  const HINSTANCE module = ModuleInstance();
  CreateDialogParamA(module, MAKEINTRESOURCEA(IDD_PRINT_PAGE), nullptr,
                     &DialogProc<"PrintPageDialogProc", PageDialogBody>,
                     reinterpret_cast<LPARAM>(this));
  // The results of the creation calls are not used; the handles are set while each dialog handles
  // its own messages, for the panel in InitControlPanel. The page window must exist first because
  // it becomes the panel's owner, which keeps the panel above it.
  if (page_ != nullptr) {
    CreateDialogParamA(module, MAKEINTRESOURCEA(IDD_PRINT_PANEL), page_,
                       &DialogProc<"PrintPanelDialogProc", PanelDialogBody>,
                       reinterpret_cast<LPARAM>(this));
  }
  CloseWaitWindow();
  if (page_ != nullptr && panel_ != nullptr) {
    const auto stored =
        panelContents_ != nullptr ? panelContents_->StoredPageWindowRect() : std::nullopt;
    // Zero edges mean that no size is stored, which is also what ChangePaper writes. A stored
    // rectangle from 100 to 900 across and 50 to 650 down gives a window of 800 by 600.
    if (stored && stored->left != 0 && stored->right != 0) {
      // The stored size at the window's saved place.
      SetWindowPos(page_, nullptr, 0, 0, stored->right - stored->left, stored->bottom - stored->top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      SizePageWindowToWorkArea(page_, panel_);
    }
    ShowWindow(page_, SW_SHOW);
    ShowWindow(panel_, SW_SHOW);
    if (parent != nullptr) EnableWindow(parent, FALSE);
    SetActiveWindow(page_);
    MSG message;
    while (!ended_) {
      const BOOL got = GetMessageA(&message, nullptr, 0, 0);
      if (got == 0) {
        // WM_QUIT has been taken from the queue by this loop, so it is posted again for the loop
        // outside, which would otherwise never end.
        PostQuitMessage(static_cast<int>(message.wParam));
        break;
      }
      if (got < 0) continue;
      // A message that one of the dialogs has handled must not be dispatched a second time.
      if (IsDialogMessageA(panel_, &message) || IsDialogMessageA(page_, &message)) continue;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (parent != nullptr) {
      // The parent is enabled before the two windows are destroyed; while it is disabled, Windows
      // would pass the activation to some other window.
      EnableWindow(parent, TRUE);
      SetActiveWindow(parent);
    }
  }
  // The panel goes first: destroying its owner would destroy it as well and leave panel_ with a
  // dead handle.
  if (panel_ != nullptr) DestroyWindow(panel_);
  if (page_ != nullptr) DestroyWindow(page_);
  panel_ = nullptr;
  page_ = nullptr;
  hook_ = {};
}

// Fills the panel and brings back the last layout. panel_ is set first because the steps below,
// refreshes included, may already need the window.
bool PrintLayoutDialog::InitControlPanel(HWND window) {
  panel_ = window;
  MoveToSavedPosition(window, kPanelPositionSlot);
  const HWND tabs = GetDlgItem(window, IDC_PRINT_PANEL_TABS);
  const int tabTitles[] = {IDS_PRINT_TAB_GENERAL, IDS_PRINT_TAB_TEMPLATES, IDS_PRINT_TAB_OPTIONS};
  for (int i = 0; i < 3; ++i) {
    char title[64] = {};
    LoadStringA(ModuleInstance(), tabTitles[i], title, sizeof title);
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = title;
    SendMessageA(tabs, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  char title[64] = {};
  LoadStringA(ModuleInstance(), IDS_PRINT_LAYOUT_TITLE, title, sizeof title);
  SetWindowTextA(window, title);
  panelContents_ = CreateLayoutPanel(*this);
  // "PDF" needs the companion library's page saver; without it the button stays off.
  const PrintLayoutHost& host = PrintLayoutHostOf();
  const bool pdf = panelContents_ != nullptr && host.pageSaverBound && host.pageSaverBound();
  EnableWindow(GetDlgItem(window, IDC_PRINT_PANEL_PDF), pdf ? TRUE : FALSE);
  EnableWindow(GetDlgItem(window, IDC_PRINT_PANEL_PRINT), panelContents_ != nullptr ? TRUE : FALSE);
  const bool built = panelContents_ == nullptr || panelContents_->Init(window);
  // The layout that was open when the print layout was last closed.
  RestoreSnapshot(false);
  RefreshPageControls();
  AddDialogTooltips(IDD_PRINT_PANEL, window);
  return built;
}

INT_PTR PrintLayoutDialog::OnPanelMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = FALSE;
  // The contents see each message first, and what they handle never reaches the switch below.
  // WM_INITDIALOG is left out because it is the message that creates them.
  if (message != WM_INITDIALOG && panelContents_ != nullptr &&
      panelContents_->OnMessage(message, wParam, lParam, &result)) {
    return result;
  }
  switch (message) {
    case WM_INITDIALOG:
      InitControlPanel(window);
      return TRUE;
    case WM_COMMAND:
      return OnPanelCommand(LOWORD(wParam), HIWORD(wParam), lParam) ? TRUE : FALSE;
    case WM_CLOSE:
      // The title bar's close button takes the cancel path, so the layout is stored for the next
      // opening here too.
      OnPanelCommand(IDCANCEL, 0, 0);
      return TRUE;
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Moves are recorded only while the window is visible, so placing it during creation does
      // not write to the slot. Changes of size or stacking alone carry SWP_NOMOVE and are passed
      // over.
      if ((pos->flags & SWP_NOMOVE) == 0 && IsWindowVisible(window)) {
        SetSavedPosition(kPanelPositionSlot, pos->x, pos->y);
      }
      return FALSE;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code == TTN_NEEDTEXTA) SupplyTooltipText(IDD_PRINT_PANEL, window, header);
      return FALSE;
    }
    case WM_DESTROY:
      RemoveDialogTooltips(IDD_PRINT_PANEL, window);
      if (panelContents_ != nullptr) panelContents_->Close();
      printer_.reset();
      return FALSE;
    default:
      return FALSE;
  }
}

// Takes over the new paper and brings items that now lie outside its area back in. The items are
// changed in place, so the list of indexes stays valid through the loop.
void PrintLayoutDialog::ChangePaper(const PaperGeometry& paper) {
  paper_ = paper;
  for (const std::size_t index : ItemsOutsideArea(pages_.items, paper_.area)) {
    PlacedImageState& item = pages_.items[index];
    item.positionMm = MoveRectInside(item.positionMm, paper_.area);
  }
  if (view_ != nullptr) {
    view_->ShowFullPage();
    // The page window takes its default size for the new paper, which is kept no more.
    if (panelContents_ != nullptr) panelContents_->StorePageWindowRect(RECT{});
    // The window takes its size before its controls are laid out, since the layout depends on the
    // space there is.
    SizePageWindowToWorkArea(page_, panel_);
    view_->LayoutPageDialog();
  }
  RefreshPageView();
}

// Gives the item only when exactly one is selected on the current page. The pointer leads into
// pages_.items, so it must not be kept across a change of that list, such as a restore.
PlacedImageState* PrintLayoutDialog::CurrentItem() {
  if (CountSelectedOnPage(pages_.items, pages_.currentPage, true) != 1) return nullptr;
  for (PlacedImageState& item : pages_.items) {
    if (item.page == pages_.currentPage && item.base.selected != 0) return &item;
  }
  return nullptr;
}

// Must be called before pages_ is changed, because it stores the layout as it stands. Without a
// store it does nothing.
void PrintLayoutDialog::SaveUndoSnapshot(SnapshotKind kind) {
  const ResourceFile store = Store();
  if (store.IsNull()) return;
  // A layout the undo record cannot hold is not stored; undo then returns to the last one.
  (void)SaveLayoutSnapshot(store, ToLayoutState(pages_, VersionText(), kind), true);
}

void PrintLayoutDialog::RestoreSnapshot(bool swap) {
  const ResourceFile store = Store();
  if (store.IsNull()) return;
  // Taken before pages_ is replaced; with `swap` it is handed over so that the present layout can
  // take the place of the restored one.
  const LayoutState onScreen = ToLayoutState(pages_, VersionText(), SnapshotKind::kUndoable);
  const auto restored = RestoreLayoutSnapshot(store, VersionText(), swap ? &onScreen : nullptr);
  if (!restored) return;
  // The present pages_ go in as well and are still whole at this point, since the assignment
  // happens only after the call. When nothing could be restored, the lines above have already
  // returned and the screen stays as it was.
  pages_ = FromRestoredLayout(*restored, pages_);
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
}

void PrintLayoutDialog::RefreshPageView() {
  if (view_ != nullptr) view_->Redraw();
}

}  // namespace vq
