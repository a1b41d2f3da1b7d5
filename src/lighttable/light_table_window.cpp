// The light-table window's life: made hidden at the main window's first run, initialised
// with its panes, shown and hidden in turn with the main window, and torn down in the
// order that stops every worker before a pane goes.
#include "lighttable/light_table_window.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/resource_file.h"
#include "core/win32_callbacks.h"
#include "lighttable/light_table_notices.h"
#include "lighttable/album_pane.h"
#include "lighttable/light_table_session.h"
#include "lighttable/list_panes.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/overview_pane.h"
#include "lighttable/resource_ids.h"
#include "lighttable/splitter_pane.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/zoom_grid_pane.h"
#include "ui/alerts.h"
#include "ui/dialog_state.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {

namespace {

// WM_WINDOWPOSCHANGED writes this slot and Initialise reads it back, so both must keep using the
// same number.
constexpr int kSavedPositionSlot = 36;
constexpr UINT kTickMilliseconds = 500;
constexpr UINT kHelpMilliseconds = 250;

INT_PTR LightTableMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Used twice with the same value: CreateLightTableWindow makes the dialog with it, and
// RunningLightTable passes it along to check who runs the published window.
constexpr DLGPROC kProcedure = &DialogProc<"LightTableProc", LightTableMessage>;

// The handle is kept by the shell, not by this file. The shell's callbacks may be unset, so each
// is tested before the call, and an unset one reads as no window.
HWND PublishedWindow() {
  const LightTableShell& shell = LightTableShellOf();
  return shell.publishedWindow ? shell.publishedWindow() : nullptr;
}

void Publish(HWND window) {
  const LightTableShell& shell = LightTableShellOf();
  if (shell.publishWindow) shell.publishWindow(window);
}

std::string WindowTitle() {
  std::string title = LoadModuleString(IDS_LIGHT_TABLE_TITLE);
  const LightTableShell& shell = LightTableShellOf();
  std::string edition = shell.editionName ? shell.editionName() : std::string();
  while (!edition.empty() && edition.back() == ' ') edition.pop_back();
  // Blanks at the end of the edition are cut first: "Pro  " adds " (Pro)", and an edition of
  // blanks alone adds nothing.
  if (!edition.empty()) title += " (" + edition + ")";
  return title;
}

void SetWindowIcons(HWND window) {
  const HINSTANCE module = ModuleInstance();
  // With size 0, LR_DEFAULTSIZE takes the system's icon size. LR_SHARED leaves both icons to the
  // system, so they must not be destroyed here.
  auto big = static_cast<HICON>(LoadImageA(module, MAKEINTRESOURCEA(IDI_LIGHT_TABLE_WINDOW),
                                           IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  auto small = static_cast<HICON>(
      LoadImageA(module, MAKEINTRESOURCEA(IDI_LIGHT_TABLE_WINDOW), IMAGE_ICON, 16, 16, LR_SHARED));
  SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// Offers the scroll bar's handle to each pane in turn until one takes it. The list panes are made
// last in Initialise, so their pointers can still be null here.
INT_PTR OnScroll(LightTableSession& s, WPARAM wParam, LPARAM lParam) {
  const auto bar = reinterpret_cast<HWND>(lParam);
  for (LightTablePane* pane :
       {static_cast<LightTablePane*>(s.OverviewGrid()), static_cast<LightTablePane*>(s.AlbumGrid()),
        static_cast<LightTablePane*>(s.folderList.get()),
        static_cast<LightTablePane*>(s.albumList.get())}) {
    if (pane != nullptr && pane->HandleScrollMessage(wParam, bar)) break;
  }
  return TRUE;
}

INT_PTR LightTableMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The folder combo box's entries are measured while the dialog is made, before its state.
  if (message == WM_MEASUREITEM) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item->CtlType == ODT_COMBOBOX && item->CtlID == IDC_LIGHT_TABLE_FOLDERS) {
      MeasureIconComboItem(dialog, item);
      return TRUE;
    }
  }
  // WM_INITDIALOG brings the session in lParam, as CreateLightTableWindow passed it. Messages that
  // come earlier find no state and go to the default handling.
  auto* s = DialogStateOf<LightTableSession>(dialog, message, lParam);
  if (s == nullptr) return FALSE;
  switch (message) {
    // The result is dropped on purpose of flow: the window stays even when Initialise reports
    // false, and later code asks PanesMade before it touches a pane.
    case WM_INITDIALOG:
      (void)s->Initialise(dialog);
      return TRUE;
    case WM_DESTROY:
      // The child controls still exist at WM_DESTROY, so the panes can let go of them here; by
      // WM_NCDESTROY they are gone.
      s->Teardown();
      return TRUE;
    case WM_NCDESTROY:
      // This is the window's last message. The stored pointer is cleared before the session is
      // deleted, so no lookup can return freed memory.
      SetWindowLongPtrA(dialog, DWLP_USER, 0);
      // The flag is still false while CreateDialogParamA runs. If creation fails midway, the
      // unique_ptr in CreateLightTableWindow frees the session, and it is not deleted twice.
      if (s->ownedByWindow) delete s;
      return FALSE;
    case WM_SIZE:
      // The high bit of GetAsyncKeyState means the button is down now. WM_SIZING sets the flag
      // during a drag, and the first WM_SIZE with the button up clears it.
      if (s->resizeTracking && (GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0) {
        s->resizeTracking = false;
      }
      // ShowLightTable reads this to choose between a maximised and a normal window.
      s->maximized = wParam == SIZE_MAXIMIZED;
      // A minimised window has no client area worth laying out, so the panes keep their last
      // layout.
      if (wParam != SIZE_MINIMIZED) s->OnSized();
      return TRUE;
    case WM_SIZING:
      if ((GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0) s->resizeTracking = true;
      // The rectangle is changed in place, and the system goes on with the changed one.
      s->ClampSizingRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
      return TRUE;
    case WM_GETMINMAXINFO: {
      // The message can arrive before MakePanes has run; the system's own minimum then stands.
      if (!s->PanesMade()) return FALSE;
      const SIZE minimum = s->MinimumTrackSize();
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {minimum.cx, minimum.cy};
      return TRUE;
    }
    case WM_SETCURSOR:
      if (GetForegroundWindow() != dialog) return FALSE;
      {
        POINT cursor{};
        GetCursorPos(&cursor);
        ScreenToClient(dialog, &cursor);
        // A dialog procedure's return value only says that the message was handled. The answer
        // itself goes through DWLP_MSGRESULT, where TRUE stops further cursor handling and FALSE
        // lets it continue.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, s->UpdateCursor(cursor) ? TRUE : FALSE);
      }
      return TRUE;
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The folder combo box was answered before the state lookup, so only the preset list can
      // still match.
      if (item->CtlType != ODT_LISTBOX || item->CtlID != IDC_LIGHT_TABLE_PRESETS) return FALSE;
      item->itemHeight = kPresetItemHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlType == ODT_COMBOBOX && item->CtlID == IDC_LIGHT_TABLE_FOLDERS) {
        DrawIconComboItem(item);
        return TRUE;
      }
      if (item->CtlType != ODT_LISTBOX || item->CtlID != IDC_LIGHT_TABLE_PRESETS) return FALSE;
      s->DrawPresetItem(*item);
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Moves of a maximised or minimised window are not kept, since their coordinates are not a
      // place the user chose for the normal window.
      if ((pos->flags & SWP_NOMOVE) == 0 && !IsZoomed(dialog) && !IsIconic(dialog)) {
        SetSavedPosition(kSavedPositionSlot, pos->x, pos->y);
      }
      // FALSE is needed even after saving: the default handling of this message is what sends
      // WM_SIZE, and without it the branch above would not run.
      return FALSE;
    }
    case WM_NOTIFY:
      // As with the cursor, the notification's result has to travel in DWLP_MSGRESULT.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, s->OnNotify(reinterpret_cast<NMHDR*>(lParam)));
      return TRUE;
    case WM_COMMAND:
      return s->OnCommand(LOWORD(wParam), HIWORD(wParam), lParam) ? TRUE : FALSE;
    case WM_TIMER:
      return s->OnTimer(wParam) ? TRUE : FALSE;
    case WM_HSCROLL:
    case WM_VSCROLL:
      return OnScroll(*s, wParam, lParam);
    default:
      return FALSE;
  }
}

}  // namespace

// Finds the session through the published window, so it returns null before Initialise publishes
// the handle and after Teardown withdraws it. The free functions below start from this lookup.
LightTableSession* RunningLightTable() {
  return DialogStateIfRunBy<LightTableSession>(PublishedWindow(), kProcedure);
}

// Runs inside CreateDialogParamA, on WM_INITDIALOG. The window is published first, then the panes
// are made, the stored layout is applied to them, and the timers start last.
bool LightTableSession::Initialise(HWND dialog) {
  window = dialog;
  Publish(dialog);
  SetLightTableNoticeWindow(dialog);
  const LightTableShell& shell = LightTableShellOf();
  if (shell.createDropTarget) dropTarget = ComPtr<IDropTarget>(shell.createDropTarget(dialog));
  // The external lock keeps the drop target alive independently of other references. Teardown must
  // undo it with a matching unlock.
  if (dropTarget) CoLockObjectExternal(dropTarget.Get(), TRUE, FALSE);
  MoveToSavedPosition(dialog, kSavedPositionSlot);
  SetWindowIcons(dialog);
  AddDialogTooltips(IDD_LIGHT_TABLE, dialog);
  SetWindowTextA(dialog, WindowTitle().c_str());
  ShowWindow(GetDlgItem(dialog, IDC_LIGHT_TABLE_LOAD), SW_HIDE);
  ShowWindow(GetDlgItem(dialog, IDC_LIGHT_TABLE_SPARE_PICTURE), SW_HIDE);
  CreateToolbars();

  const bool made = MakePanes();
  if (made) {
    overview->SetScrollBarIds(IDC_LIGHT_TABLE_OVERVIEW_SCROLLER, 0);
    album->SetScrollBarIds(IDC_LIGHT_TABLE_ALBUM_SCROLLER, IDC_LIGHT_TABLE_ALBUM_SCROLLER_2);
    // Needs the panes, and comes before the layout and preset calls so that they work with the
    // stored values.
    LoadLayout(kLayoutRecordType, kLightTableRecordId);
    LayoutNavigatorControls();
    RelayoutLightTable();
    FillPresetList();
    const PreviewMode stored = previewMode;
    // The field is set to Off so that SetPreviewMode starts from Off and is asked for a real
    // change, not for the mode already recorded.
    previewMode = PreviewMode::Off;
    SetPreviewMode(stored);
    SelectTab(activeTab, true);
    UpdateToolbarStates();
    if (previewMode != PreviewMode::InOverview) overview->LoadFolder(false);
    RestoreOverviewSelection();
    MakeListPanes();
    // Records the folder as already seen, so the first ShowLightTable moves the overview only if
    // an image from another folder has been opened since.
    shownSourceFolder = SourceFolder();
  } else {
    (void)ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_LIGHT_TABLE_NO_MEMORY, false, dialog);
  }
  // Both timers run whether or not the panes were made; Teardown kills them by the same
  // identifiers.
  SetTimer(dialog, IDT_LIGHT_TABLE_TICK, kTickMilliseconds, nullptr);
  SetTimer(dialog, IDT_LIGHT_TABLE_HELP, kHelpMilliseconds, nullptr);
  if (made) {
    overview->UpdateScrollRanges(false);
    album->UpdateScrollRanges(false);
  }
  EnableWindow(GetDlgItem(dialog, IDC_LIGHT_TABLE_CANCEL_IMPORT), FALSE);
  return made;
}

std::string LightTableSession::SourceFolder() {
  const LightTableShell& shell = LightTableShellOf();
  const std::string source = shell.sourceFilePath ? shell.sourceFilePath() : std::string();
  // Both kinds of separator count, and the separator itself is dropped: "D:\pics\a.jpg" gives
  // "D:\pics". A name without a separator gives an empty string, which FollowSourceFolder ignores.
  const std::size_t cut = source.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : source.substr(0, cut);
}

// An image opened in the main window since the light table was last seen brings its folder
// into the overview: that is where the user works now.
void LightTableSession::FollowSourceFolder() {
  const std::string folder = SourceFolder();
  if (folder.empty() || folder == shownSourceFolder) return;
  // Recorded before the preview test. A folder skipped because the preview fills the overview is
  // therefore not tried again at the next show.
  shownSourceFolder = folder;
  if (previewMode == PreviewMode::InOverview) return;
  // The reader is stopped before the overview changes folder, so it does not go on reading for the
  // items being replaced.
  StopThumbnailReader(true);
  if (folderList) folderList->GoToFolder(folder);
  overview->SetFolder(folder, true);
}

bool LightTableSession::MakePanes() {
  const WNDPROC proc = PaneSubclassProc;
  overview = std::make_unique<OverviewPane>(window, IDC_LIGHT_TABLE_OVERVIEW, proc);
  album = std::make_unique<AlbumPane>(window, IDC_LIGHT_TABLE_ALBUM, proc);
  splitter = std::make_unique<SplitterPane>(window, IDC_LIGHT_TABLE_SEPARATOR, proc);
  for (LightTablePane* pane :
       {static_cast<LightTablePane*>(overview.get()), static_cast<LightTablePane*>(album.get()),
        static_cast<LightTablePane*>(splitter.get())}) {
    pane->SetHost(this);
  }
  // The panes are joined by raw pointers: the splitter refers to both grids, and both grids refer
  // to the info pane. The session owns them all, so Teardown's order matters.
  splitter->SetSplitPanes(overview.get(), album.get());
  info = std::make_unique<InfoPane>(window, IDC_LIGHT_TABLE_MAGNIFIER, proc);
  info->SetHost(this);
  info->SetDisplaySize(infoKind);
  overview->SetInfoPane(info.get());
  album->SetInfoPane(info.get());
  return true;
}

// Runs from WM_DESTROY. After DestroyLightTable it repeats the worker stop and RemoveHook, so both
// must accept a second call.
void LightTableSession::Teardown() {
  KillTimer(window, IDT_LIGHT_TABLE_TICK);
  KillTimer(window, IDT_LIGHT_TABLE_HELP);
  RemoveDialogTooltips(IDD_LIGHT_TABLE, window);
  RemoveHook();
  if (dropTarget) {
    // Undoes the lock taken in Initialise. Revoking needs a window that still exists, and it drops
    // the system's reference before this one is released.
    CoLockObjectExternal(dropTarget.Get(), FALSE, TRUE);
    RevokeDragDrop(window);
    dropTarget.Reset();
  }
  // Workers first: no result may arrive for a pane that is gone.
  StopBackgroundWorkers();
  // Comes after the workers have stopped and while the album pane is still there.
  SaveAlbum();
  SetLightTableNoticeWindow(nullptr);
  // Workers can post until they end, so waiting notices are thrown away only after the stop above.
  DiscardLightTableNotices();
  presets.clear();
  preview.reset();
  // Panes that refer to others go first: the splitter before the grids, and the info pane after
  // both grids.
  splitter.reset();
  overview.reset();
  album.reset();
  folderList.reset();
  albumList.reset();
  info.reset();
  Publish(nullptr);
}

HWND CreateLightTableWindow(const LightTableCallbacks& callbacks) {
  // IsWindow rejects a handle that is still published though its window is gone; a new window is
  // then made.
  if (const HWND existing = PublishedWindow(); existing != nullptr && IsWindow(existing)) {
    return existing;
  }
  auto session = std::make_unique<LightTableSession>(callbacks);
  // WM_INITDIALOG is handled inside this call, so Initialise has already run when it returns.
  const HWND window = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_LIGHT_TABLE),
                                         nullptr, kProcedure, DialogStateParameter(*session));
  if (window == nullptr) return nullptr;
  // From here WM_NCDESTROY deletes the session, so the unique_ptr has to let go of it.
  session->ownedByWindow = true;
  (void)session.release();
  return window;
}

void DestroyLightTable() {
  LightTableSession* const s = RunningLightTable();
  if (s == nullptr) return;
  s->StopThumbnailReader(true);
  s->StopBackgroundWorkers();
  if (s->PanesMade()) {
    // Saved before the preview is switched off below, so the layout is written while the user's
    // preview mode is still set.
    s->SaveLayout(kLayoutRecordType, kLightTableRecordId, std::string());
    s->SaveOverviewSelection();
  }
  if (s->previewMode != PreviewMode::Off) s->SetPreviewMode(PreviewMode::Off);
  s->RemoveHook();
  // WM_DESTROY and WM_NCDESTROY are handled within this call and the session is deleted, so s must
  // not be used afterwards.
  DestroyWindow(s->window);
}

bool LightTableVisible() {
  const LightTableSession* const s = RunningLightTable();
  return s != nullptr && s->PanesMade() && IsWindowVisible(s->window);
}

bool ShowLightTable() {
  LightTableSession* const s = RunningLightTable();
  if (s == nullptr) return false;
  // A visible window returns early, so InstallHook runs once per show and pairs with RemoveHook in
  // HideLightTable.
  if (IsWindowVisible(s->window)) return true;
  // The folder is switched while the window is still hidden, so it appears with the new folder
  // already set.
  if (s->PanesMade()) s->FollowSourceFolder();
  ShowWindow(s->window, s->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  if (s->PanesMade()) {
    s->overview->UpdateScrollRanges(false);
    s->album->UpdateScrollRanges(false);
  }
  // Everything laid out while the window was hidden is drawn now.
  RedrawWindow(s->window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
  s->HideFloatingWindows();
  s->InstallHook();
  SetForegroundWindow(s->window);
  return true;
}

bool HideLightTable(bool showFloatingWindows, bool stayInPlugin) {
  LightTableSession* const s = RunningLightTable();
  if (s == nullptr) return false;
  // Only these steps depend on visibility. For a window already hidden, the main window is still
  // told and the floating windows still come back.
  if (IsWindowVisible(s->window)) {
    s->StopThumbnailReader(true);
    s->RemoveHook();
    ShowWindow(s->window, SW_HIDE);
  }
  const LightTableShell& shell = LightTableShellOf();
  const bool inPlace = shell.opensInPlaceOfMainWindow && shell.opensInPlaceOfMainWindow();
  if (inPlace && !stayInPlugin && shell.mainWindow) {
    // Posted, not sent, so this function finishes before the main window acts on the cancel.
    PostMessageA(shell.mainWindow(), WM_COMMAND, IDCANCEL, 0);
  }
  if (showFloatingWindows) s->ShowFloatingWindows();
  return true;
}

void RegisterFloatingWindow(HWND window) {
  if (LightTableSession* const s = RunningLightTable()) s->RegisterFloatingWindow(window);
}

bool SelectionHasNonJpeg() {
  const LightTableSession* const s = RunningLightTable();
  // The count is tested first, so an empty selection gives false whatever SelectionIsAllJpeg says
  // of it.
  return s != nullptr && s->overview != nullptr && s->overview->CountSelected() > 0 &&
         !s->overview->SelectionIsAllJpeg();
}

std::uint8_t TakePendingAlbumMark() {
  LightTableSession* const s = RunningLightTable();
  if (s == nullptr) return 0;
  const std::uint8_t mark = s->albumMark;
  // Reading clears the mark: after an album image the first call gives 1 and the next gives 0.
  s->albumMark = 0;
  return mark;
}

std::uint8_t GetAlbmFlag() {
  const LightTableShell& shell = LightTableShellOf();
  std::uint8_t flag = 0;
  if (!shell.deviceStore ||
      !ReadRecord(shell.deviceStore(), kAlbumFlagRecordType, kAlbumFlagRecordId, &flag, 1)) {
    // Returns a plain 0, not the variable, so nothing a failed read left there gets out.
    return 0;
  }
  return flag;
}

void SetAlbmFlag(std::uint8_t flag) {
  const LightTableShell& shell = LightTableShellOf();
  // Without a device store the flag is dropped silently, and GetAlbmFlag goes on returning 0.
  if (!shell.deviceStore) return;
  (void)AddRecord(shell.deviceStore(), kAlbumFlagRecordType, kAlbumFlagRecordId, &flag, 1, "");
}

}  // namespace vq
