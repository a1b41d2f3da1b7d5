// The page window of the print layout: its creation and destruction, its messages, the
// page list, the tool column's state and the keys and clicks the message filter takes.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "print/items/placed_image_measures.h"
#include "print/print_layout_dialog.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "print/window/grid_dialog.h"
#include "print/window/item_tracking.h"
#include "print/window/text_editor.h"
#include "print/window/page_strip_pane.h"
#include "print/window/page_view.h"
#include "print/window/tool_column.h"
#include "ui/alerts.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {

namespace {

// InitPageWindow restores the window's place from this slot and WM_WINDOWPOSCHANGED writes it
// back, so both must use the same number.
constexpr int kPagePositionSlot = 47;
constexpr int kToolColumnLeft = 4;
constexpr int kSmallIconSize = 16;
// The Shift key's state is looked at this often: the tools whose action it changes follow.
constexpr UINT_PTR kShiftTimer = 5011;
// Four looks a second: a tool that depends on Shift can lag the key by up to a quarter of a
// second.
constexpr UINT kShiftTimerMs = 250;
// The pointer's tip over a picture holds a path: it may be this wide before it breaks.
constexpr int kItemTipWidth = 500;

// GetKeyState's high bit means the key is down. It gives the state as of the last message taken
// from the queue, so it matches the click or key being handled.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// A missing or hidden window contains no point. PtInRect leaves out the right and bottom edges: a
// window from x 100 to 200 holds 199 but not 200.
bool ScreenPointIn(HWND window, POINT screen) {
  RECT r{};
  return window != nullptr && IsWindowVisible(window) && GetWindowRect(window, &r) &&
         PtInRect(&r, screen);
}

}  // namespace

// Runs from WM_INITDIALOG. The order matters: the printer and paper come before the view, whose
// page area takes the paper's proportions, and the view is laid out before the tool column, which
// starts at the view's top.
bool PrintLayoutDialog::InitPageWindow(HWND window) {
  page_ = window;
  MoveToSavedPosition(window, kPagePositionSlot);
  // The large icon too: without it the frame would show the system's default.
  for (const bool small : {true, false}) {
    const int size = GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON);
    UniqueIcon& icon = small ? smallIcon_ : largeIcon_;
    icon.Reset(static_cast<HICON>(LoadImageA(
        ModuleInstance(), MAKEINTRESOURCEA(IDI_PRINT_PAGE_WINDOW), IMAGE_ICON, size, size, 0)));
    // The window borrows the icon handle and does not free it, so the members must keep the icons
    // for as long as the window shows them.
    SendMessageA(window, WM_SETICON, small ? ICON_SMALL : ICON_BIG,
                 reinterpret_cast<LPARAM>(icon.Get()));
  }
  char title[64] = {};
  LoadStringA(ModuleInstance(), IDS_PRINT_PREVIEW_TITLE, title, sizeof title);
  SetWindowTextA(window, title);
  printer_ = CreatePrinterDevice(window);
  // Without a printer device the layout still has a paper to work with, the fallback one.
  paper_ = printer_ != nullptr ? PrinterPaper(*printer_) : FallbackPaper();
  view_ = std::make_unique<PageView>(window, *this, LayoutControlProc());
  view_->SetScrollBarIds(IDC_PRINT_PAGE_VSCROLL, IDC_PRINT_PAGE_HSCROLL);
  // The panel is looked up when the profile is asked for, not now, so the page window can be set
  // up while there is no panel; the name is then empty.
  view_->SetDefaultProfileSource([this] {
    return panelContents_ != nullptr ? panelContents_->DefaultProfileName() : std::string();
  });
  // The strip reads the page count and current page through these calls, so it holds no copy that
  // could fall behind pages_. They capture this object, which must outlive the strip.
  PageStripPane::Owner owner;
  owner.pageCount = [this] { return static_cast<int>(pages_.pageCount); };
  owner.currentPage = [this] { return static_cast<int>(pages_.currentPage); };
  owner.goToPage = [this](int page) { GoToPage(static_cast<std::int16_t>(page)); };
  strip_ = std::make_unique<PageStripPane>(window, IDC_PRINT_PAGE_STRIP, LayoutControlProc(),
                                           std::move(owner));
  for (const int hidden : {IDC_PRINT_PAGE_PAGE_SELECT, IDC_PRINT_PAGE_PAGE_NUMBERS,
                           IDC_PRINT_PAGE_INFO, IDC_PRINT_PAGE_TEXT_NEW}) {
    ShowWindow(GetDlgItem(window, hidden), SW_HIDE);
  }
  // The grip is as wide as a vertical scroll bar and as high as a horizontal one, so it fits the
  // corner where the two meet.
  CreateWindowExA(0, "ScrollBar", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP, 0, 0,
                  GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL), window,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PRINT_PAGE_SIZE_GRIP)),
                  ModuleInstance(), nullptr);
  tools_ = std::make_unique<ToolColumn>(window);
  ShowPageButtonPictures(window);
  // The rulers are drawn by the page view.
  for (const int ruler : {IDC_PRINT_PAGE_HORIZONTAL_RULER, IDC_PRINT_PAGE_VERTICAL_RULER}) {
    // The rulers get the same window procedure that the view and the strip are given, in place of
    // their control class's own; their messages arrive there from now on.
    SetWindowLongPtrA(GetDlgItem(window, ruler), GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(LayoutControlProc()));
  }
  view_->LayoutPageDialog();
  tools_->Layout(kToolColumnLeft, view_->PageAreaTop());
  AddDialogTooltips(IDD_PRINT_PAGE, window);
  SetTimer(window, kShiftTimer, kShiftTimerMs, nullptr);
  // Pictures dragged from the panel, the shell or the page itself are dropped here; the
  // lock keeps the target alive while the window is registered.
  if (const PrintLayoutHost& host = PrintLayoutHostOf(); host.createDropTarget) {
    dropTarget_ = ComPtr<IDropTarget>(host.createDropTarget(window));
    // This lock is paired with the unlock in DestroyPageParts. A host without a target factory, or
    // one that returns nothing, leaves dropTarget_ empty and both steps are skipped.
    if (dropTarget_) CoLockObjectExternal(dropTarget_.Get(), TRUE, FALSE);
  }
  // This makes the shell send WM_DROPFILES, which OnPageMessage hands to DropShellFiles.
  DragAcceptFiles(window, TRUE);
  return true;
}

void PrintLayoutDialog::ShowPageButtonPictures(HWND window) {
  const auto show = [&](int button, int picture, UniqueIcon& kept) {
    kept.Reset(static_cast<HICON>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(picture),
                                             IMAGE_ICON, kSmallIconSize, kSmallIconSize, 0)));
    const HWND control = GetDlgItem(window, button);
    // If the icon or the button is missing, the button keeps the look the dialog gave it.
    if (kept.Get() == nullptr || control == nullptr) return;
    // A button draws an icon set by BM_SETIMAGE in place of its text when it has the BS_ICON
    // style. The other style bits are kept.
    SetWindowLongPtrA(control, GWL_STYLE, GetWindowLongPtrA(control, GWL_STYLE) | BS_ICON);
    SendMessageA(control, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(kept.Get()));
  };
  show(IDC_PRINT_PAGE_PAGE_ADD, IDI_PRINT_PAGE_ADD, pageAddPicture_);
  show(IDC_PRINT_PAGE_PAGE_DELETE, IDI_PRINT_PAGE_DELETE, pageDeletePicture_);
}

// Called on WM_DESTROY, which a window gets before its children are destroyed, so page_ and its
// controls still exist for the revoke and for the editor's last write.
void PrintLayoutDialog::DestroyPageParts() {
  if (dropTarget_) {
    // Registration ends before the lock is released, so no drag can reach a target that is already
    // gone.
    RevokeDragDrop(page_);
    CoLockObjectExternal(dropTarget_.Get(), FALSE, TRUE);
    dropTarget_.Reset();
  }
  // A text being edited goes into its item while the page is still whole.
  if (textEditor_ != nullptr) textEditor_->End();
  // The editor goes before the view, because text editing builds on the view's conversions.
  textEditor_.reset();
  strip_.reset();
  view_.reset();
  tools_.reset();
}

// A dialog procedure: the return value says whether the message was handled, and FALSE lets the
// dialog's default handling run. Messages that need a result of their own, such as WM_SETCURSOR
// and WM_ERASEBKGND, put it in DWLP_MSGRESULT first.
INT_PTR PrintLayoutDialog::OnPageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return InitPageWindow(window) ? TRUE : FALSE;
    case WM_COMMAND:
      return OnPageCommand(LOWORD(wParam), HIWORD(wParam), lParam) ? TRUE : FALSE;
    case WM_CLOSE:
      // The close box takes the same path as the Cancel command, so there is one way of closing to
      // maintain.
      OnPageCommand(IDCANCEL, 0, 0);
      return TRUE;
    case WM_DROPFILES:
      DropShellFiles(reinterpret_cast<HDROP>(wParam));
      return TRUE;
    case WM_SIZE:
      // Sizes can arrive before InitPageWindow has made the view, and a minimized window has no
      // room to lay out.
      if (view_ != nullptr && wParam != SIZE_MINIMIZED) {
        view_->LayoutPageDialog();
        if (tools_ != nullptr) tools_->Layout(kToolColumnLeft, view_->PageAreaTop());
        if (strip_ != nullptr) strip_->Redraw();
        RECT rect{};
        // The rectangle is stored at full page only, where the window's size decides the zoom. At
        // a fixed zoom the size says nothing about it, and a hidden window is still being set up
        // or put away.
        if (panelContents_ != nullptr && !view_->IsZoomed() && IsWindowVisible(window) &&
            GetWindowRect(window, &rect)) {
          panelContents_->StorePageWindowRect(rect);
        }
      }
      return TRUE;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && SetPageCursor(reinterpret_cast<HWND>(wParam))) {
        // TRUE as the message result stops the search for a cursor; otherwise the default handling
        // would replace the one just set.
        SetWindowLongPtrA(window, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      return FALSE;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = MinimumPageWindowSize(window);
      return TRUE;
    }
    case WM_SIZING:
      FitSizingToPage(window, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam),
                      view_.get());
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const int code = LOWORD(wParam);
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, IDC_PRINT_PAGE_PAGE_SELECT)) {
        if (code == SB_THUMBPOSITION) {
          const int position = static_cast<short>(HIWORD(wParam));
          // The position is brought into 1 to the page count: with 3 pages, 0 becomes 1 and 7
          // becomes 3. std::clamp needs a lower bound no greater than the upper, so there must be
          // at least one page.
          GoToPage(static_cast<std::int16_t>(std::clamp(position, 1, int{pages_.pageCount})));
        }
        return TRUE;
      }
      // One scroll gesture makes one undo step. The first code saves a snapshot and sets the flag;
      // a thumb drag that sends thirty more codes saves none, until SB_ENDSCROLL clears the flag
      // for the next gesture.
      if (!scrollGesture_ && code != SB_ENDSCROLL) {
        SaveUndoSnapshot(SnapshotKind::kUndoable);
        scrollGesture_ = true;
      }
      if (code == SB_ENDSCROLL) scrollGesture_ = false;
      if (view_ != nullptr) view_->OnViewScroll(code, message == WM_VSCROLL);
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Moves made while the window is hidden are not remembered, so placing it before it is shown
      // does not overwrite the user's position.
      if ((pos->flags & SWP_NOMOVE) == 0 && IsWindowVisible(window)) {
        SetSavedPosition(kPagePositionSlot, pos->x, pos->y);
      }
      // FALSE passes the message on: the default handling of it is what sends WM_SIZE, on which
      // the layout above depends.
      return FALSE;
    }
    case WM_ERASEBKGND: {
      // The parts that paint themselves whole stay out, so they do not flicker.
      const HDC dc = reinterpret_cast<HDC>(wParam);
      // The excluded rectangles change the clip region of a DC that belongs to the caller, so its
      // state is saved here and restored after the fill.
      const int saved = SaveDC(dc);
      for (const int part :
           {IDC_PRINT_PAGE_CANVAS, IDC_PRINT_PAGE_HORIZONTAL_RULER, IDC_PRINT_PAGE_VERTICAL_RULER,
            IDC_PRINT_PAGE_VSCROLL, IDC_PRINT_PAGE_HSCROLL, IDC_PRINT_PAGE_STRIP}) {
        RECT r{};
        const HWND control = GetDlgItem(window, part);
        if (control == nullptr || !IsWindowVisible(control) || !GetWindowRect(control, &r))
          continue;
        // GetWindowRect gives screen coordinates and clipping needs the window's own; the
        // rectangle is mapped as two points.
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        ExcludeClipRect(dc, r.left, r.top, r.right, r.bottom);
      }
      RECT client{};
      GetClientRect(window, &client);
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
      RestoreDC(dc, saved);
      // A nonzero result says the background is erased, so it is not erased again over the parts
      // left out.
      SetWindowLongPtrA(window, DWLP_MSGRESULT, 1);
      return TRUE;
    }
    case WM_NCACTIVATE:
      return SyncActivation(window, wParam != FALSE, lParam);
    case WM_ENABLE:
      // The two windows are enabled and disabled as one.
      if (panel_ != nullptr) EnableWindow(panel_, wParam != FALSE ? TRUE : FALSE);
      return FALSE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // A picture's tip is tried first; when there is none, the dialog's own tip text for the
      // control is supplied.
      if (header->code == TTN_NEEDTEXTA && !SupplyItemTip(header)) {
        SupplyTooltipText(IDD_PRINT_PAGE, window, header);
      }
      return FALSE;
    }
    case WM_TIMER:
      if (wParam == kShiftTimer) {
        const bool shift = KeyDown(VK_SHIFT);
        // The controls are refreshed when the key changes, not at each tick, which would redraw
        // them four times a second.
        if (shift != shiftHeld_) {
          shiftHeld_ = shift;
          RefreshPageControls();
        }
      }
      return TRUE;
    case WM_DESTROY:
      KillTimer(window, kShiftTimer);
      RemoveDialogTooltips(IDD_PRINT_PAGE, window);
      DestroyPageParts();
      return FALSE;
    default:
      return FALSE;
  }
}

// Returns false, with nothing redrawn, when SetCurrentPage refuses the page. Otherwise the panel,
// the page controls and the page view are all brought up to the new page.
bool PrintLayoutDialog::GoToPage(std::int16_t page) {
  if (!pages_.SetCurrentPage(page)) return false;
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
  return true;
}

void PrintLayoutDialog::InsertPage() {
  // The snapshot must come before the insertion, or undo would bring back the pages with the new
  // one already in.
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  pages_.InsertPageAfter(pages_.currentPage);
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
}

void PrintLayoutDialog::DeleteCurrentPage() {
  SaveUndoSnapshot(SnapshotKind::kUndoable);
  // A page without pictures is deleted without a question. With pictures, any answer but Yes
  // leaves the page in place.
  if (pages_.HasPictures(pages_.currentPage) &&
      ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_PRINT_DELETE_PAGE_WITH_IMAGES, true,
                page_) != IDYES) {
    return;
  }
  pages_.DeletePage(pages_.currentPage);
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
}

void PrintLayoutDialog::RefreshPageControls() {
  if (page_ == nullptr) return;
  if (strip_ != nullptr) strip_->Redraw();
  EnableWindow(GetDlgItem(page_, IDC_PRINT_PAGE_PAGE_ADD), TRUE);
  // Deleting is offered when there is another page or something to clear from the last one: one
  // page with a count of 0 turns the button off, while a count of 1 or a second page turns it on.
  EnableWindow(
      GetDlgItem(page_, IDC_PRINT_PAGE_PAGE_DELETE),
      pages_.pageCount > 1 || CountItemsOnPage(pages_.items, pages_.currentPage, true) > 0);
  if (tools_ != nullptr) {
    // The inputs are gathered afresh at every refresh, so a change of the panel's selection or of
    // the text box tool shows once RefreshPageControls runs.
    ToolColumnInputs in;
    in.selectedFiles = panelContents_ != nullptr ? panelContents_->SelectedSourceCount() : 0;
    in.shift = KeyDown(VK_SHIFT);
    in.textBoxTool = textBoxTool_;
    tools_->Refresh(pages_, in);
  }
}

void PrintLayoutDialog::SelectAll() {
  // Select-all means the page's items when the page was clicked last; OnKey sends the key to the
  // panel in the other cases.
  if (lastClickedArea_ != IDC_PRINT_PAGE_CANVAS) return;
  SelectItemsOnPage(pages_.items, pages_.currentPage);
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageControls();
  RefreshPageView();
}

// Returns true when the click is used up here. The tests on the page run in order of precedence:
// text box tool, panning a cut picture, handles, dragging the selection, guides, then plain
// selection. A double-click is not a press, so on the page it goes straight to the selection.
bool PrintLayoutDialog::OnPageClick(const MSG& message) {
  if (view_ == nullptr || strip_ == nullptr) return false;
  const HWND canvas = GetDlgItem(page_, IDC_PRINT_PAGE_CANVAS);
  if (ScreenPointIn(canvas, message.pt)) {
    POINT client = message.pt;
    ScreenToClient(canvas, &client);
    lastClickedArea_ = IDC_PRINT_PAGE_CANVAS;
    SetFocus(canvas);
    const bool extend = KeyDown(VK_SHIFT) || KeyDown(VK_CONTROL);
    const bool press = message.message == WM_LBUTTONDOWN;
    if (press && textBoxTool_) {
      CreateTextBox(client);
      return true;
    }
    const auto hit = HitTestItem(*view_, pages_, client);
    // Shift inside a cut picture pans it in its frame.
    if (press && hit && hit->code == HandleCode::kInside && KeyDown(VK_SHIFT) &&
        PictureCropped(pages_.items[hit->index].base)) {
      if (TrackCropPan(*view_, *this, hit->index)) AfterPointerGesture();
      return true;
    }
    if (press && hit && (IsResizeHandle(hit->code) || hit->code == HandleCode::kRotate)) {
      // The item whose handle is taken becomes the page's one selected item before the tracking
      // starts.
      SelectOnly(hit->index);
      (void)TrackHandleDrag(*view_, *this, hit->index, hit->code);
      AfterPointerGesture();
      return true;
    }
    // A selected item moves with the selection as a drag (onto the page, into a slot or
    // onto the strip); a click without a move selects.
    const bool onSelected = hit && pages_.items[hit->index].base.selected != 0;
    // DragPageItems returns false when the pointer did not move, and the press then falls through
    // to ClickSelect. Shift and Ctrl skip the drag, because they extend the selection.
    if (press && onSelected && !extend && DragPageItems(hit->index, client)) {
      AfterPointerGesture();
      return true;
    }
    // Guides are tried only where no item lies, so an item over a guide gets the click.
    if (press && !hit) {
      if (const auto guide = GuideAtPoint(*view_, pages_, client)) {
        if (TrackGuideMove(*view_, *this, *guide)) RefreshPageControls();
        return true;
      }
    }
    if (view_->ClickSelect(client, extend)) AfterPointerGesture();
    // Lets one press both select an item and drag it. onSelected still holds the state before
    // ClickSelect, while the selected flag is read again, so this runs just for an item that this
    // press selected; one selected earlier had its drag tried above.
    if (press && hit && !onSelected && !extend && pages_.items[hit->index].base.selected != 0 &&
        DragPageItems(hit->index, client)) {
      AfterPointerGesture();
    }
    return true;
  }
  for (const int ruler : {IDC_PRINT_PAGE_HORIZONTAL_RULER, IDC_PRINT_PAGE_VERTICAL_RULER}) {
    if (!ScreenPointIn(GetDlgItem(page_, ruler), message.pt)) continue;
    // The rulers make guides and open the grid only while guides are shown.
    if (pages_.grid.guidesActive == 0) return true;
    if (message.message == WM_LBUTTONDBLCLK) {
      (void)RunGridDialog(page_, *this);
    } else if (TrackNewGuide(*view_, *this, ruler == IDC_PRINT_PAGE_HORIZONTAL_RULER)) {
      RefreshPageControls();
    }
    return true;
  }
  const HWND strip = GetDlgItem(page_, IDC_PRINT_PAGE_STRIP);
  if (ScreenPointIn(strip, message.pt)) {
    POINT client = message.pt;
    ScreenToClient(strip, &client);
    return strip_->Press(client);
  }
  return false;
}

// Changes the current page's items only; those on other pages keep their selection. With items 0
// and 1 on the current page and 2 on another, index 1 clears 0, sets 1 and leaves 2 alone.
void PrintLayoutDialog::SelectOnly(std::size_t index) {
  for (std::size_t i = 0; i < pages_.items.size(); ++i) {
    if (pages_.items[i].page == pages_.currentPage) pages_.items[i].base.selected = i == index;
  }
  RefreshPageView();
  RefreshPageControls();
}

void PrintLayoutDialog::AfterPointerGesture() {
  if (panelContents_ != nullptr) panelContents_->Refresh();
  RefreshPageView();
  RefreshPageControls();
}

// Gives the cursor's resource number, or 0 where nothing under the point asks for one. tipItem is
// set just for the inside of an item that is not a template slot; the crop-pan and text box
// cursors return before that and so show no tip.
int PrintLayoutDialog::PageCursorAt(POINT client, std::optional<std::size_t>* tipItem) const {
  const auto hit = HitTestItem(*view_, pages_, client);
  if (hit && hit->code == HandleCode::kInside && KeyDown(VK_SHIFT)) {
    // Inside a cropped picture Shift pans it in its frame.
    if (PictureCropped(pages_.items[hit->index].base)) return IDCUR_PRINT_CROP_PAN;
  }
  if (textBoxTool_) return IDCUR_PRINT_NEW_BOX;
  if (hit) {
    if (hit->code == HandleCode::kInside && !pages_.items[hit->index].IsTemplateSlot()) {
      *tipItem = hit->index;
    }
    return CursorIdForHandle(hit->code);
  }
  if (const auto guide = GuideAtPoint(*view_, pages_, client)) {
    // The arrows follow the way a guide moves: a horizontal one goes up and down.
    return pages_.guides[*guide].horizontal != 0 ? IDCUR_PRINT_TOP_BOTTOM : IDCUR_PRINT_LEFT_RIGHT;
  }
  return 0;
}

bool PrintLayoutDialog::SetPageCursor(HWND over) {
  if (view_ == nullptr) return false;
  std::optional<std::size_t> tipItem;
  int cursor = 0;
  if (over == GetDlgItem(page_, IDC_PRINT_PAGE_CANVAS)) {
    POINT client{};
    GetCursorPos(&client);
    ScreenToClient(over, &client);
    cursor = PageCursorAt(client, &tipItem);
  } else if (pages_.grid.guidesActive != 0) {
    // A guide is pulled out of a ruler.
    if (over == GetDlgItem(page_, IDC_PRINT_PAGE_HORIZONTAL_RULER)) cursor = IDCUR_PRINT_TOP_BOTTOM;
    if (over == GetDlgItem(page_, IDC_PRINT_PAGE_VERTICAL_RULER)) cursor = IDCUR_PRINT_LEFT_RIGHT;
  }
  // Called off the page as well, with no item, so that leaving a picture takes its tip away.
  ShowItemTip(tipItem);
  const HCURSOR shape = LayoutCursor(cursor);
  // False leaves the cursor to the dialog's default handling.
  if (shape == nullptr) return false;
  SetCursor(shape);
  return true;
}

void PrintLayoutDialog::ShowItemTip(std::optional<std::size_t> item) {
  // WM_SETCURSOR comes with nearly every pointer move, so the tooltip is disturbed only when the
  // item changes. The new item is stored before the message below, since the tooltip's request for
  // text is answered from tipItem_.
  if (item == tipItem_) return;
  tipItem_ = item;
  const HWND tooltip = TooltipWindow(page_);
  if (tooltip == nullptr) return;
  // The tip asks for its text again, or goes while the pointer is off a picture.
  SendMessageA(tooltip, item ? TTM_UPDATE : TTM_POP, 0, 0);
}

bool PrintLayoutDialog::SupplyItemTip(NMHDR* header) {
  const HWND canvas = GetDlgItem(page_, IDC_PRINT_PAGE_CANVAS);
  // The index was noted at an earlier pointer move and the items may have become fewer since, so
  // it is checked against the list again.
  if (header->idFrom != reinterpret_cast<UINT_PTR>(canvas) || !tipItem_ ||
      *tipItem_ >= pages_.items.size() || panelContents_ == nullptr) {
    return false;
  }
  // The tooltip is given a pointer to this text and not a copy, so it lives in a member; a local
  // string would be gone when the tooltip reads it.
  tipText_ = panelContents_->ItemInfo(pages_.items[*tipItem_]);
  if (tipText_.empty()) return false;
  // Setting a width is also what lets a tooltip break its text into several lines.
  SendMessageA(header->hwndFrom, TTM_SETMAXTIPWIDTH, 0, kItemTipWidth);
  reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = tipText_.data();
  return true;
}

// Returns true for a message taken here. Messages are left alone unless one of the two layout
// windows is in front, so another window, such as an open dialog, keeps its keys and clicks.
bool PrintLayoutDialog::FilterMessage(MSG& message) {
  const HWND front = GetForegroundWindow();
  if (front != page_ && front != panel_) return false;
  switch (message.message) {
    case WM_KEYDOWN:
    // A key pressed with Alt comes as WM_SYSKEYDOWN; Alt with Enter in OnKey depends on it. Bit 30
    // of lParam is set when the key was already down, which marks a repeat of a held key.
    case WM_SYSKEYDOWN:
      return OnKey(static_cast<int>(message.wParam), message.hwnd,
                   (message.lParam & (1 << 30)) != 0);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Whoever takes the click becomes the area clicked last.
      lastClickedArea_ = 0;
      const bool taken = OnPageClick(message);
      RefreshPageControls();
      return taken;
    }
    case WM_RBUTTONDOWN: {
      RefreshPageControls();
      const HWND canvas = page_ != nullptr ? GetDlgItem(page_, IDC_PRINT_PAGE_CANVAS) : nullptr;
      if (view_ == nullptr || !ScreenPointIn(canvas, message.pt)) return false;
      // A right click on the page also puts the text box tool away.
      textBoxTool_ = false;
      ShowContextMenu(message.pt);
      // The source strip marks the page's selected pictures as the menu left them.
      if (panelContents_ != nullptr) panelContents_->Refresh();
      return true;
    }
    case WM_MOUSEMOVE:
      if (view_ != nullptr) {
        const HWND canvas = GetDlgItem(page_, IDC_PRINT_PAGE_CANVAS);
        std::optional<PointD> onPaper;
        if (ScreenPointIn(canvas, message.pt)) {
          POINT client = message.pt;
          ScreenToClient(canvas, &client);
          const PageTransform t = view_->Transform();
          // Client pixels become paper millimetres: with the origin at 40 and 2 pixels to the
          // millimetre, x 140 gives (140 - 40) / 2 = 50 mm. Points beside the paper give values
          // below 0 or past its size.
          onPaper = PointD{(client.x - t.originX) / t.pixelsPerMm,
                           (client.y - t.originY) / t.pixelsPerMm};
        }
        view_->SetRulerMarkers(onPaper);
      }
      if (strip_ != nullptr) {
        const HWND strip = GetDlgItem(page_, IDC_PRINT_PAGE_STRIP);
        POINT client = message.pt;
        ScreenToClient(strip, &client);
        if (ScreenPointIn(strip, message.pt)) {
          strip_->Hover(client);
        } else {
          strip_->ClearHover();
        }
      }
      // Moves are watched, not taken, so the controls still get them.
      return false;
    default:
      return false;
  }
}

// Returns true when the key is used. The order decides who wins: commands of both windows, then
// the source strip if it was clicked last, then the page.
bool PrintLayoutDialog::OnKey(int key, HWND target, bool repeated) {
  const bool ctrl = KeyDown(VK_CONTROL);
  // Alt is ruled out because AltGr reports itself as Ctrl with Alt, and characters typed with it
  // must not set off these commands.
  if (ctrl && !KeyDown(VK_MENU)) {
    // The keys of both windows: undo, close and select all.
    int command = 0;
    switch (key) {
      case 'Z':
        command = IDC_PRINT_UNDO_KEY;
        break;
      case 'W':
        command = IDC_PRINT_CLOSE_KEY;
        break;
      case 'A':
        command = IDC_PRINT_SELECT_ALL_KEY;
        break;
      default:
        break;
    }
    if (command == IDC_PRINT_SELECT_ALL_KEY && lastClickedArea_ != IDC_PRINT_PAGE_CANVAS &&
        panel_ != nullptr) {
      // The source strip's select-all is the panel's.
      SendMessageA(panel_, WM_COMMAND, IDC_PRINT_SELECT_ALL_KEY, 0);
      return true;
    }
    if (command != 0) {
      OnPageCommand(command, 0, 0);
      return true;
    }
    // Ctrl with the main keyboard's plus or minus steps the selected picture's scale by
    // ten percent, by one with Shift.
    if ((key == VK_OEM_PLUS || key == VK_OEM_MINUS) && !repeated && panelContents_ != nullptr) {
      const int step = KeyDown(VK_SHIFT) ? 1 : 10;
      panelContents_->StepScale(key == VK_OEM_PLUS ? step : -step);
      return true;
    }
  }
  const bool arrow = key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
  if (ctrl && KeyDown(VK_MENU) && arrow) {
    JumpSelection(key);
    return true;
  }
  if (key == VK_F7) {
    ToggleShownHelpers();
    return true;
  }
  // The source strip clicked last takes its keys before the page does.
  if (!ctrl && lastClickedArea_ == IDC_PRINT_PANEL_BROWSER && panelContents_ != nullptr) {
    const bool alt = KeyDown(VK_MENU);
    if (key == VK_RETURN && alt) {
      panelContents_->OpenBrowserSelection();
      return true;
    }
    // BrowserKey may decline the arrow, which then goes on to the page's tests below.
    if (arrow && panelContents_->BrowserKey(key, alt)) return true;
  }
  const HWND canvas = page_ != nullptr ? GetDlgItem(page_, IDC_PRINT_PAGE_CANVAS) : nullptr;
  // The page gets Delete and the arrows when it has the focus, or when the window itself has it
  // and the page was clicked last. Keys aimed at another control, such as an edit field, stay with
  // that control.
  const bool inPage =
      target == canvas || (target == page_ && lastClickedArea_ == IDC_PRINT_PAGE_CANVAS);
  if (key == VK_DELETE && inPage) {
    OnPageCommand(IDC_PRINT_PAGE_REMOVE, 0, 0);
    return true;
  }
  if (inPage && (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN)) {
    // The last argument is true for the first press and false for the repeats of a held arrow, so
    // that one long nudge can be told from several.
    NudgeSelected(key, KeyDown(VK_SHIFT), !repeated);
    return true;
  }
  return false;
}

}  // namespace vq
