// Every command of the light-table window, its popup menus, its two timers, the toolbar
// and tab notifications, the notices of its workers, and the way an image leaves the light
// table for the main window.
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "core/app_folders.h"
#include "lighttable/exif_info_dialog.h"
#include "lighttable/iptc_file_editing_host.h"
#include "lighttable/light_table_notices.h"
#include "lighttable/light_table_menus.h"
#include "lighttable/light_table_session.h"
#include "lighttable/list_panes.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/light_table_window.h"
#include "lighttable/overview_pane.h"
#include "lighttable/resource_ids.h"
#include "lighttable/search_dialog.h"
#include "lighttable/splitter_pane.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "pipeline/resource_ids.h"
#include "ui/alerts.h"
#include "lighttable/zoom_grid_pane.h"
#include "ui/help_line.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"

namespace vq {

namespace {

// OnTimer stops the timer before its work and sets it again afterwards, so the 500 ms count from
// the end of one tick's work, not from its start.
constexpr UINT kTickMilliseconds = 500;
constexpr UINT kHelpMilliseconds = 250;
// Size classes run from 1 to 4, and the menu ids and text ids of each grid must follow each other
// in that order, since RunSizeMenu reaches them by adding an index.
constexpr int kSizeCodes = 4;

// Empties the status text and sets the bar back to 0. The bar's range stays as it was; the next
// progress message sets its own.
void ClearProgress(HWND window) {
  SetDlgItemTextA(window, IDC_LIGHT_TABLE_STATUS, "");
  SendDlgItemMessageA(window, IDC_LIGHT_TABLE_PROGRESS, PBM_SETPOS, 0, 0);
}

}  // namespace

// Notices are sorted out first, then the switch handles buttons, keys and menu ids. The shell's
// callbacks may be unset, so each one is tested before it is called.
bool LightTableSession::OnCommand(int command, int code, LPARAM lParam) {
  // Notices arrive as command numbers in one closed range, with their payload in lParam. The ids
  // of the two toolbars are taken out of the range test, or their commands would be read as
  // notices.
  if (command >= IDC_LIGHT_TABLE_ZOOM_BUILT && command <= IDC_LIGHT_TABLE_READER_ENDED &&
      command != IDC_LIGHT_TABLE_LEFT_TOOLBAR && command != IDC_LIGHT_TABLE_RIGHT_TOOLBAR) {
    OnNotice(command, lParam);
    return true;
  }
  const LightTableShell& shell = LightTableShellOf();
  switch (command) {
    case IDCANCEL:
    case IDC_LIGHT_TABLE_QUIT:
    case IDC_LIGHT_TABLE_ALT_F4:
      ClearProgress(window);
      // Posted, not sent, so that this handler has returned before the main window acts on the
      // cancel.
      if (shell.mainWindow) PostMessageA(shell.mainWindow(), WM_COMMAND, IDCANCEL, 0);
      return false;
    case IDC_LIGHT_TABLE_OPEN_FILE:
      OpenFileInMainWindow();
      return true;
    case IDC_LIGHT_TABLE_HIDE:
    case IDC_LIGHT_TABLE_CLOSE_KEY:
    case IDC_LIGHT_TABLE_CLOSE:
      // The job manager comes back only when HideLightTable returns true; the order of the two
      // tests matters, as the first one does the hiding.
      if (HideLightTable(true, false) && shell.reopenJobManager) shell.reopenJobManager();
      return true;
    case IDC_LIGHT_TABLE_JOB_MANAGER:
      if (shell.showJobManager) shell.showJobManager();
      return true;
    case IDC_LIGHT_TABLE_MOVIE:
      if (shell.showMovieMenu) shell.showMovieMenu();
      return true;
    case IDC_LIGHT_TABLE_SHOW_OVERVIEW:
    case IDC_LIGHT_TABLE_SHOW_ALBUM:
      ToggleGrid(command == IDC_LIGHT_TABLE_SHOW_OVERVIEW);
      return false;
    case IDC_LIGHT_TABLE_ALBUM_MENU:
      return RunAlbumMenu();
    case IDC_LIGHT_TABLE_CANCEL_IMPORT:
      CancelMediaImport();
      return true;
    case IDC_LIGHT_TABLE_LOAD:
      OpenLightTableFile();
      return true;
    case IDC_LIGHT_TABLE_SORT:
      return RunSortMenu();
    case IDM_LIGHT_TABLE_SORT_ALBUM_NAME:
    case IDM_LIGHT_TABLE_SORT_ALBUM_SIZE:
    case IDM_LIGHT_TABLE_SORT_ALBUM_DATE:
    case IDM_LIGHT_TABLE_SORT_ALBUM_TYPE:
    case IDM_LIGHT_TABLE_SNAP_ALBUM:
      ArrangeAlbum(command);
      return true;
    // The print menu.
    case IDC_LIGHT_TABLE_PRINT:
      return RunPrintMenu();
    case IDC_LIGHT_TABLE_THUMBNAIL_SIZE:
      return RunSizeMenu();
    case IDC_LIGHT_TABLE_EXIF: {
      // The selected pictures of the overview, then those of the album.
      std::vector<std::string> paths;
      for (ThumbnailGridPane* grid : {OverviewGrid(), AlbumGrid()}) {
        if (grid == nullptr) continue;
        // SelectedItemAt counts from 1 and gives null past the last selected item, which ends the
        // loop. A grid without a selection adds nothing.
        for (int n = 1; ThumbnailItem* item = grid->SelectedItemAt(n); ++n) {
          paths.push_back(item->Path());
        }
      }
      RunExifInfoDialog(window, paths, callbacks_.readExifFields);
      return true;
    }
    case IDC_LIGHT_TABLE_SEARCH: {
      // The navigator searches the overview's folder, the other tabs the current album (or
      // all albums); the album's file is written first, so that its captions are found.
      SaveAlbum();
      std::string folder = overview != nullptr ? overview->GetFolder() : std::string();
      // Without an overview, or with one that shows no folder, the search starts from the folder
      // of the source shown last.
      if (folder.empty()) folder = shownSourceFolder;
      std::string albums;
      if (activeTab != LightTableTab::Navigator && MakeAlbumsFolder(albums)) {
        // The albums folder carries a closing separator. Without a current album it is cut off and
        // all albums are searched: "C:\A\" gives "C:\A", while the album "Trip" gives "C:\A\Trip".
        folder = currentAlbum.empty() ? albums.substr(0, albums.size() - 1) : albums + currentAlbum;
      }
      RunSearchDialog(
          window, folder,
          albumList != nullptr ? albumList->GetAlbumNames() : std::vector<std::string>{});
      return true;
    }
    case IDC_LIGHT_TABLE_PREVIEW_MENU:
      return RunPreviewMenu();
    case IDC_LIGHT_TABLE_MARK:
      // Switches between 2 and 1; a mode other than 2 becomes 2. Without items in the album the
      // mode stays, but the buttons are still refreshed below.
      if (toolbar.albumHasItems) markingMode = markingMode == 2 ? 1 : 2;
      UpdateToolbarStates();
      return false;
    case IDC_LIGHT_TABLE_DELETE:
      // The album's selected files, with the run's confirmation.
      if (toolbar.deleting && AlbumGrid() != nullptr)
        (void)AlbumGrid()->ForEachFile(ItemSet::kSelected);
      UpdateToolbarStates();
      return true;
    case IDC_LIGHT_TABLE_ROTATE:
    case IDC_LIGHT_TABLE_FLIP:
      TurnSelection(command == IDC_LIGHT_TABLE_ROTATE);
      return false;
    case IDC_LIGHT_TABLE_PRESET_ADD:
      SavePresetAs();
      return false;
    case IDC_LIGHT_TABLE_PRESET_REMOVE:
      DeleteSelectedPreset();
      return false;
    case IDC_LIGHT_TABLE_PRESETS:
      // The list box sends its other notifications under the same id, so the code has to be tested
      // before a preset is applied. The folder combo box below needs the same test.
      if (code == LBN_SELCHANGE) ApplySelectedPreset();
      return false;
    case IDC_LIGHT_TABLE_UNDO:
      RestoreUndoState();
      return false;
    // Albums and the navigator.
    case IDC_LIGHT_TABLE_ALBUM_ADD:
      NewAlbum();
      return false;
    case IDC_LIGHT_TABLE_ALBUM_REMOVE:
      DeleteCurrentAlbum();
      return false;
    case IDC_LIGHT_TABLE_FOLDERS:
      if (code == CBN_SELCHANGE && folderList) folderList->OnComboSelection();
      return false;
    case IDC_LIGHT_TABLE_SELECT_ALL: {
      // A selection in the overview decides for the overview; otherwise the album is taken.
      // TurnSelection picks its grid by the same rule.
      ThumbnailGridPane* grid = OverviewGrid() != nullptr && OverviewGrid()->CountSelected() > 0
                                    ? OverviewGrid()
                                    : AlbumGrid();
      if (grid != nullptr) grid->SelectAll();
      UpdateToolbarStates();
      return false;
    }
    default:
      return false;
  }
}

// Gathers the overview's selection before the album's, so a file selected in both grids is listed
// twice. Returns false without opening the editor when nothing is selected.
bool LightTableSession::EditIptcOfSelection() {
  std::vector<std::string> paths;
  for (ThumbnailGridPane* grid : {OverviewGrid(), AlbumGrid()}) {
    if (grid == nullptr) continue;
    for (int n = 1; ThumbnailItem* item = grid->SelectedItemAt(n); ++n)
      paths.push_back(item->Path());
  }
  if (paths.empty()) return false;
  return RunIptcFileEditing(window, paths);
}

// Works on the two pane slots rather than on the grids, so that a preview standing in for a grid
// can be shown and hidden by the same button.
void LightTableSession::ToggleGrid(bool overviewButton) {
  LightTablePane* const pane = overviewButton ? OverviewSlot() : AlbumSlot();
  LightTablePane* const other = overviewButton ? AlbumSlot() : OverviewSlot();
  pane->ToggleVisible();
  // At least one of the two panes stays visible: with the overview alone on screen, its button
  // hides it and brings up the album instead.
  if (!pane->IsVisible() && !other->IsVisible()) other->Show();
  // The layout must be settled before the panes are painted, as hiding or showing one changes the
  // room the other has.
  ArrangeGrids(true);
  for (LightTablePane* p : {pane, other}) p->Paint();
  UpdateToolbarStates();
}

void LightTableSession::TurnSelection(bool quarterTurn) {
  ThumbnailGridPane* grid = OverviewGrid() != nullptr && OverviewGrid()->CountSelected() > 0
                                ? OverviewGrid()
                                : AlbumGrid();
  if (grid == nullptr || !toolbar.rotating) return;
  if (quarterTurn) {
    // The high bit of GetKeyState tells that Shift is held, which turns the selection by -1
    // instead of 1.
    const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    (void)grid->TransformSelection(back ? -1 : 1, false, false);
    return;
  }
  // The flip follows the half of the button that was clicked: above the diagonal it is
  // horizontal, below it vertical.
  const RECT button = ToolbarButtonRect(IDC_LIGHT_TABLE_LEFT_TOOLBAR, IDC_LIGHT_TABLE_FLIP);
  // GetCursorPos gives screen coordinates, so the button's rectangle has to be in them too. For a
  // button at left 100, top 50, a click at (120, 55) compares 5 < 20 and flips horizontally; one
  // at (105, 70) compares 20 < 5 and flips vertically. A click right on the diagonal counts as
  // vertical.
  POINT cursor{};
  GetCursorPos(&cursor);
  const bool horizontal = cursor.y - button.top < cursor.x - button.left;
  (void)grid->TransformSelection(0, horizontal, !horizontal);
}

// Shows one menu for both grids and carries out the choice. The overview must exist, because its
// sort key is read before the menu is built.
bool LightTableSession::RunSortMenu() {
  const bool overviewOff = previewMode == PreviewMode::InOverview;
  const int order = static_cast<int>(overview->GetSortKey());
  std::vector<MenuRow> rows;
  const int overviewTexts[] = {
      IDS_LIGHT_TABLE_SORT_OVERVIEW_NAME, IDS_LIGHT_TABLE_SORT_OVERVIEW_SIZE,
      IDS_LIGHT_TABLE_SORT_OVERVIEW_DATE, IDS_LIGHT_TABLE_SORT_OVERVIEW_TYPE};
  // The row index serves as menu id offset and as sort key alike, so the ids, the texts and the
  // SortKey values must keep one order. While the preview takes the overview's place, the rows are
  // neither checked nor enabled.
  for (int i = 0; i < 4; ++i) {
    rows.push_back({IDM_LIGHT_TABLE_SORT_OVERVIEW_NAME + i, overviewTexts[i],
                    !overviewOff && order == i, !overviewOff});
  }
  rows.push_back({0, 0, false, false});
  const int albumTexts[] = {IDS_LIGHT_TABLE_SORT_ALBUM_NAME, IDS_LIGHT_TABLE_SORT_ALBUM_SIZE,
                            IDS_LIGHT_TABLE_SORT_ALBUM_DATE, IDS_LIGHT_TABLE_SORT_ALBUM_TYPE,
                            IDS_LIGHT_TABLE_SNAP_ALBUM};
  for (int i = 0; i < 5; ++i) {
    const int id = IDM_LIGHT_TABLE_SORT_ALBUM_NAME + i;
    // Album rows are never checked: sorting the album arranges it once and leaves no lasting order
    // that could be marked.
    rows.push_back({id, albumTexts[i], false, previewMode != PreviewMode::InAlbum});
  }
  const int choice =
      RunMenu(window, rows, ToolbarButtonRect(IDC_LIGHT_TABLE_LEFT_TOOLBAR, IDC_LIGHT_TABLE_SORT));
  if (choice >= IDM_LIGHT_TABLE_SORT_OVERVIEW_NAME &&
      choice <= IDM_LIGHT_TABLE_SORT_OVERVIEW_TYPE) {
    const auto key = static_cast<SortKey>(choice - IDM_LIGHT_TABLE_SORT_OVERVIEW_NAME);
    // Choosing the current key again does nothing, which spares a running reader from being
    // stopped. After a real change, OnTimer starts reading again if thumbnails are still waiting.
    if (key != overview->GetSortKey()) {
      StopThumbnailReader(true);
      overview->SetSortKey(key, true);
      overview->Paint();
    }
  } else if (choice >= IDM_LIGHT_TABLE_SORT_ALBUM_NAME && choice <= IDM_LIGHT_TABLE_SNAP_ALBUM) {
    ArrangeAlbum(choice);
  }
  UpdateToolbarStates();
  return false;
}

// Reached from the sort menu and directly from OnCommand, so it makes its own checks. An album
// without items is neither arranged nor saved.
void LightTableSession::ArrangeAlbum(int command) {
  // The album that the preview pane stands in for is left as it is.
  if (AlbumGrid() == nullptr || album->GetFirstItem() == nullptr) return;
  if (command == IDM_LIGHT_TABLE_SNAP_ALBUM) {
    album->SnapAllToGrid();
  } else {
    // The id's distance from the first album row is the sort order: the name row gives 0, the size
    // row 1, the date row 2 and the type row 3.
    album->SortAndArrange(static_cast<FolderSortOrder>(command - IDM_LIGHT_TABLE_SORT_ALBUM_NAME));
  }
  // Saved after the items have moved, so that the file holds the new arrangement.
  SaveAlbum();
}

// Takes a size class from 1 to 4. A null grid or the size already in use returns before the reader
// is stopped.
void LightTableSession::SetGridSize(ThumbnailGridPane* grid, int code) {
  if (grid == nullptr || grid->GetSizeClass() == code) return;
  StopThumbnailReader(true);
  // The album's free arrangement keeps its shape at the new size.
  if (grid == album.get()) album->RescalePositions(code);
  grid->SetSizeClass(code);
  grid->RecomputeMetrics();
  if (grid == overview.get()) {
    // The items are made again at the new size, keeping the selection.
    std::vector<std::string> selected;
    // Paths are kept instead of item pointers, because LoadFolder replaces the items and the old
    // pointers would no longer be valid.
    for (int n = 1; ThumbnailItem* item = grid->SelectedItemAt(n); ++n)
      selected.push_back(item->Path());
    overview->LoadFolder(true);
    for (const std::string& path : selected) {
      // A file that is no longer in the folder after loading is not found and simply drops out of
      // the selection.
      if (ThumbnailItem* item = grid->FindItemByPath(path)) {
        item->SetSelectable(true);
        item->SetSelected(true);
      }
    }
  } else {
    // The album keeps its items and only lays them out anew; the scroll ranges follow from the new
    // layout and come after it.
    grid->ArrangeItems();
    grid->UpdateScrollRanges(true);
    if (grid == album.get()) SaveAlbum();
    // The reader was stopped above, so it is started again here when thumbnails are still waiting.
    if (grid->CountPending(false) > 0) StartThumbnailReader(grid);
  }
  grid->Paint();
}

// Builds three groups of rows: overview sizes, album sizes and the info pane's display size. Both
// grids must exist, as their size classes are read before the menu opens.
bool LightTableSession::RunSizeMenu() {
  const bool overviewOff = previewMode == PreviewMode::InOverview;
  const bool albumOff = previewMode == PreviewMode::InAlbum;
  const int overviewCode = overview->GetSizeClass();
  const int albumCode = album->GetSizeClass();
  std::vector<MenuRow> rows;
  for (int i = 0; i < kSizeCodes; ++i) {
    // Row i stands for size class i + 1, so with class 3 in use the row at i = 2 is checked.
    rows.push_back({IDM_LIGHT_TABLE_OVERVIEW_32 + i, IDS_LIGHT_TABLE_SIZE_OVERVIEW_32 + i,
                    !overviewOff && overviewCode == i + 1, !overviewOff});
  }
  rows.push_back({0, 0, false, false});
  for (int i = 0; i < kSizeCodes; ++i) {
    rows.push_back({IDM_LIGHT_TABLE_ALBUM_32 + i, IDS_LIGHT_TABLE_SIZE_ALBUM_32 + i,
                    !albumOff && albumCode == i + 1, !albumOff});
  }
  rows.push_back({0, 0, false, false});
  const int magnifierTexts[] = {IDS_LIGHT_TABLE_MAGNIFIER_256, IDS_LIGHT_TABLE_MAGNIFIER_512,
                                IDS_LIGHT_TABLE_MAGNIFIER_FIT, IDS_LIGHT_TABLE_MAGNIFIER_EXIF};
  for (int i = 0; i < 4; ++i) {
    const int id = IDM_LIGHT_TABLE_MAGNIFIER_256 + i;
    // The info pane's kinds in this menu are 5 to 8, hence the offset: the second row, i = 1, is
    // checked when infoKind is 6. The same 5 is added again when a choice is read back.
    rows.push_back({id, magnifierTexts[i], infoKind == i + 5, info != nullptr});
  }
  const int choice =
      RunMenu(window, rows,
              ToolbarButtonRect(IDC_LIGHT_TABLE_LEFT_TOOLBAR, IDC_LIGHT_TABLE_THUMBNAIL_SIZE));
  // Turns the id back into a size class: the first overview row gives 0 + 1 = 1, the last one 3 +
  // 1 = 4. A choice outside the three ranges changes nothing.
  if (choice >= IDM_LIGHT_TABLE_OVERVIEW_32 && choice <= IDM_LIGHT_TABLE_OVERVIEW_128) {
    SetGridSize(OverviewGrid(), choice - IDM_LIGHT_TABLE_OVERVIEW_32 + 1);
  } else if (choice >= IDM_LIGHT_TABLE_ALBUM_32 && choice <= IDM_LIGHT_TABLE_ALBUM_128) {
    SetGridSize(AlbumGrid(), choice - IDM_LIGHT_TABLE_ALBUM_32 + 1);
  } else if (choice >= IDM_LIGHT_TABLE_MAGNIFIER_256 && choice <= IDM_LIGHT_TABLE_MAGNIFIER_EXIF) {
    infoKind = choice - IDM_LIGHT_TABLE_MAGNIFIER_256 + 5;
    if (info) info->SetDisplaySize(infoKind);
  }
  UpdateToolbarStates();
  return false;
}

bool LightTableSession::RunPreviewMenu() {
  // A place is offered while its grid is shown, or holds the preview already.
  const bool inOverview = previewMode == PreviewMode::InOverview || OverviewShown();
  const bool inAlbum = previewMode == PreviewMode::InAlbum || AlbumShown();
  std::vector<MenuRow> rows = {
      {IDM_LIGHT_TABLE_PREVIEW_OFF, IDS_LIGHT_TABLE_PREVIEW_OFF, previewMode == PreviewMode::Off,
       true},
      {IDM_LIGHT_TABLE_PREVIEW_IN_OVERVIEW, IDS_LIGHT_TABLE_PREVIEW_IN_OVERVIEW,
       previewMode == PreviewMode::InOverview, inOverview},
      {IDM_LIGHT_TABLE_PREVIEW_IN_ALBUM, IDS_LIGHT_TABLE_PREVIEW_IN_ALBUM,
       previewMode == PreviewMode::InAlbum, inAlbum},
      {0, 0, false, false},
  };
  // The full-screen sizes, the default one named with its key.
  const bool canShow = PreviewFeed() != nullptr;
  const int sizes[] = {IDS_LIGHT_TABLE_FULL_SCREEN_512, IDS_LIGHT_TABLE_FULL_SCREEN_FIT,
                       IDS_LIGHT_TABLE_FULL_SCREEN_FULL};
  // The stored full-screen size counts from 1, so row i is checked for value i + 1. The
  // backgrounds below and the preview modes count in the same way.
  for (int i = 0; i < 3; ++i) {
    rows.push_back({IDM_LIGHT_TABLE_FULL_SCREEN_512 + i, sizes[i],
                    static_cast<int>(fullScreenSize) == i + 1, canShow});
  }
  rows.push_back({0, 0, false, false});
  const int backgrounds[] = {IDS_LIGHT_TABLE_BACKGROUND_WHITE, IDS_LIGHT_TABLE_BACKGROUND_BLACK,
                             IDS_LIGHT_TABLE_BACKGROUND_GREY};
  for (int i = 0; i < 3; ++i) {
    rows.push_back({IDM_LIGHT_TABLE_BACKGROUND_WHITE + i, backgrounds[i],
                    static_cast<int>(background) == i + 1, true});
  }
  const int choice = RunMenu(
      window, rows, ToolbarButtonRect(IDC_LIGHT_TABLE_LEFT_TOOLBAR, IDC_LIGHT_TABLE_PREVIEW_MENU));
  if (choice >= IDM_LIGHT_TABLE_PREVIEW_OFF && choice <= IDM_LIGHT_TABLE_PREVIEW_IN_ALBUM) {
    SetPreviewMode(static_cast<PreviewMode>(choice - IDM_LIGHT_TABLE_PREVIEW_OFF + 1));
  } else if (choice >= IDM_LIGHT_TABLE_BACKGROUND_WHITE &&
             choice <= IDM_LIGHT_TABLE_BACKGROUND_GREY) {
    // The background is kept even while the preview is off; it is repainted at once only when
    // there is a preview on show.
    background = static_cast<PreviewBackground>(choice - IDM_LIGHT_TABLE_BACKGROUND_WHITE + 1);
    if (preview && previewMode != PreviewMode::Off) preview->Paint();
  } else if (choice >= IDM_LIGHT_TABLE_FULL_SCREEN_512 &&
             choice <= IDM_LIGHT_TABLE_FULL_SCREEN_FULL) {
    ShowFullScreen(static_cast<FullScreenSize>(choice - IDM_LIGHT_TABLE_FULL_SCREEN_512 + 1));
  }
  UpdateToolbarStates();
  return false;
}

// The image chosen in a grid becomes the main window's source, turned as the light table
// shows it, and its prescan starts there; the light table steps aside.
void LightTableSession::OpenFileInMainWindow() {
  const LightTableShell& shell = LightTableShellOf();
  ClearProgress(window);
  StopThumbnailReader(true);
  // Nothing is opened without a recorded path and both callbacks, but the reader has been stopped
  // by then.
  if (fileToOpen.empty() || !shell.sourceFilePath || !shell.openSourceImage) return;
  // Kept as a copy, since it is needed to go back to the former source when the new file cannot be
  // opened.
  const std::string former = shell.sourceFilePath();
  // Hides the light table first, then lets the job manager reopen and the main window's own
  // windows update. Shared by the two ways that end with the light table gone.
  const auto leave = [&] {
    if (HideLightTable(true, true) && shell.reopenJobManager) shell.reopenJobManager();
    if (shell.updateOwnWindows) shell.updateOwnWindows();
  };
  // The file that is already the source, compared without regard to case, is not opened again
  // while its preview is cached; the light table just steps aside.
  if (lstrcmpiA(fileToOpen.c_str(), former.c_str()) == 0 && shell.sourcePreviewCached &&
      shell.sourcePreviewCached()) {
    leave();
    return;
  }
  // On failure the former source is opened again, if there was one, and the light table stays on
  // screen.
  if (!shell.openSourceImage(fileToOpen)) {
    if (!former.empty()) (void)shell.openSourceImage(former);
    return;
  }
  bool previewHandled = false;
  // The activation takes over the turn and flips that OpenImage recorded. If it is missing or
  // returns false, the light table stays open and no prescan is posted.
  if (!shell.activateSelectedSource ||
      !shell.activateSelectedSource(openQuarterTurn, openFlipHorizontal, openFlipVertical,
                                    &previewHandled)) {
    return;
  }
  leave();
  // Asked again only now, because opening and activating the file may have changed whether a
  // preview is cached. The prescan is posted when there is none and the activation has not dealt
  // with it.
  const bool cached = shell.sourcePreviewCached && shell.sourcePreviewCached();
  if (!cached && !previewHandled && shell.postPrescan) shell.postPrescan();
}

// Only records the path and its orientation; the opening is done by OpenFileInMainWindow when the
// open-file command arrives. A null path becomes an empty one, which that method turns down.
void LightTableSession::OpenImage(const char* path, bool quarterTurn, bool flipHorizontal,
                                  bool flipVertical) {
  fileToOpen = path != nullptr ? path : "";
  openQuarterTurn = quarterTurn;
  openFlipHorizontal = flipHorizontal;
  openFlipVertical = flipVertical;
}

// Each timer is killed before its work and set again after it, so that no further tick of it can
// come in while the work runs. Returns false for timers that are not its own.
bool LightTableSession::OnTimer(UINT_PTR id) {
  if (id == IDT_LIGHT_TABLE_HELP) {
    KillTimer(window, id);
    if (GetActiveWindow() == window) ShowHelpUnderCursor(window, IDD_LIGHT_TABLE, nullptr);
    SetTimer(window, id, kHelpMilliseconds, nullptr);
    return true;
  }
  if (id != IDT_LIGHT_TABLE_TICK) return false;
  KillTimer(window, id);
  if (PanesMade() && IsWindowVisible(window)) {
    // The overview reads first; the album when the overview has nothing waiting (or stands
    // aside for the preview).
    for (ThumbnailGridPane* const grid : {OverviewGrid(), AlbumGrid()}) {
      // Hidden grids and grids with nothing waiting are passed over. The first one left ends the
      // loop even when a reader is already running, so the album has to wait until the overview is
      // done.
      if (grid == nullptr || !grid->IsVisible() || grid->CountPending(false) == 0) continue;
      if (!ThumbnailReaderRunning()) grid->StartThumbnailReading();
      break;
    }
    if (activeTab == LightTableTab::Presets) SelectMatchingPreset();
    // The reader is asked about again, since the loop may just have started one; media are looked
    // for only while none is running.
    if (!ThumbnailReaderRunning()) AutoDetectMedia();
  }
  SetTimer(window, id, kTickMilliseconds, nullptr);
  return true;
}

LRESULT LightTableSession::OnNotify(NMHDR* header) {
  if (header == nullptr) return 0;
  // Tooltip windows of both toolbars ask for their text here. The sender is compared with each
  // toolbar's own tooltip window, and requests from others get no text.
  if (header->code == TTN_GETDISPINFOA) {
    const HWND left = GetDlgItem(window, IDC_LIGHT_TABLE_LEFT_TOOLBAR);
    const HWND right = GetDlgItem(window, IDC_LIGHT_TABLE_RIGHT_TOOLBAR);
    const auto from = header->hwndFrom;
    const bool toolbarTip =
        (left != nullptr &&
         from == reinterpret_cast<HWND>(SendMessageA(left, TB_GETTOOLTIPS, 0, 0))) ||
        (right != nullptr &&
         from == reinterpret_cast<HWND>(SendMessageA(right, TB_GETTOOLTIPS, 0, 0)));
    if (toolbarTip) {
      SupplyTooltipTextById(IDD_LIGHT_TABLE, window, static_cast<int>(header->idFrom), header);
    }
    return 0;
  }
  if (header->code == TBN_DROPDOWN) {
    const auto* drop = reinterpret_cast<const NMTOOLBARA*>(header);
    // The arrow beside a button runs the same command as the button itself. Delete is left out, so
    // opening its arrow cannot start a deletion.
    if (drop->iItem != IDC_LIGHT_TABLE_DELETE) {
      SendMessageA(window, WM_COMMAND, static_cast<WPARAM>(drop->iItem), 0);
    }
    return TBDDRET_DEFAULT;
  }
  if (header->code == TBN_GETOBJECT && dropTarget) {
    // Files dropped on a toolbar button go to the window's target.
    auto* request = reinterpret_cast<NMOBJECTNOTIFY*>(header);
    // The toolbar releases the object it is given, so it needs a reference of its own; without
    // this one, that release would use up the window's.
    dropTarget->AddRef();
    request->pObject = dropTarget.Get();
    request->hResult = S_OK;
    return 0;
  }
  if (header->code == TCN_SELCHANGE && header->idFrom == IDC_LIGHT_TABLE_TABS) {
    const int selection = TabCtrl_GetCurSel(header->hwndFrom);
    // The tab control counts from 0 and TabOf from 1, so the first tab is passed as 1.
    SelectTab(TabOf(selection + 1), false);
  }
  return 0;
}

// Most notices carry a record in lParam, which is taken over before use; when none comes back, the
// notice is dropped. Items are looked up by path, as they may have gone since the notice was
// posted.
void LightTableSession::OnNotice(int code, LPARAM lParam) {
  const auto notice = static_cast<LightTableNotice>(code);
  switch (notice) {
    case LightTableNotice::ThumbnailReady:
      OnThumbnailReady(lParam);
      return;
    case LightTableNotice::EditIptc:
      (void)EditIptcOfSelection();
      return;
    case LightTableNotice::FullScreen:
      ShowFullScreen(fullScreenSize);
      return;
    case LightTableNotice::Message:
      if (auto record = TakeLightTableRecord<LightTableMessageRecord>(notice, lParam)) {
        // The import's two messages have handlers of their own and leave the status line and the
        // bar alone.
        if (record->kind == MessageKind::FileCopied) {
          OnImportedFile(record->text);
          return;
        }
        if (record->kind == MessageKind::ImportEnded) {
          OnImportEnded();
          return;
        }
        SetDlgItemTextA(window, IDC_LIGHT_TABLE_STATUS, record->status.c_str());
        const HWND bar = GetDlgItem(window, IDC_LIGHT_TABLE_PROGRESS);
        // The range goes before the position, because the bar limits a position to the range it
        // has at that moment.
        SendMessageA(bar, PBM_SETRANGE32, 0, record->total & 0xffff);
        SendMessageA(bar, PBM_SETPOS, record->current, 0);
      }
      return;
    case LightTableNotice::ReaderEnded:
      if (auto record = TakeLightTableRecord<ReaderEndedRecord>(notice, lParam)) {
        // A notice from an earlier run can arrive after a new reader has started; without the
        // comparison it would clear the new reader's pane and progress. An error is reported below
        // in either case.
        if (record->run == readerRun_ && !record->cancelled) {
          readerPane_ = nullptr;
          ClearProgress(window);
        }
        // Once a run, at its end: the first file that could not be drawn, and why.
        if (record->error != 0)
          ShowComposedAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_PROCESSING_START_FAILED,
                            record->error);
      }
      return;
    case LightTableNotice::Progress:
      if (auto record = TakeLightTableRecord<LightTableProgressRecord>(notice, lParam)) {
        ThumbnailGridPane* grid =
            record->kind == ProgressPane::Overview ? OverviewGrid() : AlbumGrid();
        ThumbnailItem* item = grid != nullptr ? grid->FindItemByPath(record->path) : nullptr;
        if (item != nullptr) {
          item->SetProgressValue(record->current);
          item->SetProgressTotal(record->total);
          grid->DrawItem(item, nullptr);
        }
      }
      return;
    // The builder works only for the current album: its counts go to the album's button.
    case LightTableNotice::RawCacheStatus:
      if (auto record = TakeLightTableRecord<RawCacheStatusRecord>(notice, lParam)) {
        if (album && previewMode != PreviewMode::InAlbum)
          album->SetCacheProgress(record->done, record->toDo);
      }
      return;
    case LightTableNotice::RawFileCached:
      if (auto record = TakeLightTableRecord<RawFileCachedRecord>(notice, lParam)) {
        // The same file can stand in both grids, so the search goes on after the first match and
        // both items get their mark.
        for (ThumbnailGridPane* grid : {OverviewGrid(), AlbumGrid()}) {
          ThumbnailItem* item = grid != nullptr ? grid->FindItemByPath(record->path) : nullptr;
          if (item == nullptr) continue;
          item->SetHasRawCache(1);
          grid->DrawItem(item, nullptr);
        }
      }
      return;
    // The album copy workers: copies that wait to join their album, and a worker's end.
    case LightTableNotice::AlbumFilesCopied:
      if (auto record = TakeLightTableRecord<AlbumFilesCopiedRecord>(notice, lParam)) {
        // The worker is looked up by album name, so a notice that arrives after its worker has
        // gone finds none and does nothing.
        if (AlbumCopyWorker* worker = workers_.FindCopyThread(record->albumName))
          TakeAlbumCopies(*worker);
      }
      return;
    case LightTableNotice::CopyThreadEnded:
      if (auto record = TakeLightTableRecord<CopyThreadEndedRecord>(notice, lParam))
        OnCopyThreadEnded(record->albumName);
      return;
    default:
      return;
  }
}

}  // namespace vq
