// The album's context menu: sorting and snapping (the window's album commands), selecting,
// deleting, refreshing and renaming its files.
#include <string>
#include <vector>

#include "lighttable/album_pane.h"
#include "lighttable/light_table_menus.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_item.h"

namespace vq {

namespace {

// The window's own album command that a menu entry stands for; 0 for the pane's own.
int WindowCommandOf(int command) {
  // A result of 0 sends RunMenuCommand on to its own switch, so an entry meant for the window that
  // has no case here would reach that switch's default and do nothing.
  switch (command) {
    case IDM_LT_ALBUM_SORT_BY_NAME:
      return IDM_LIGHT_TABLE_SORT_ALBUM_NAME;
    case IDM_LT_ALBUM_SORT_BY_SIZE:
      return IDM_LIGHT_TABLE_SORT_ALBUM_SIZE;
    case IDM_LT_ALBUM_SORT_BY_DATE:
      return IDM_LIGHT_TABLE_SORT_ALBUM_DATE;
    case IDM_LT_ALBUM_SORT_BY_TYPE:
      return IDM_LIGHT_TABLE_SORT_ALBUM_TYPE;
    case IDM_LT_ALBUM_SNAP:
      return IDM_LIGHT_TABLE_SNAP_ALBUM;
    default:
      return 0;
  }
}

}  // namespace

// The point is in the client coordinates of the dialog window, not of the album control. The
// chosen command has already been carried out when its id is returned.
int AlbumPane::ShowContextMenu(int x, int y) {
  const bool any = CountItems() > 0;
  bool marked = false;
  // The walk stops at the first marked item; one is enough to enable deleting the marked files.
  for (const ThumbnailItem* item = GetFirstItem(); item != nullptr && !marked;
       item = item->GetNextItem())
    marked = item->GetMark() == kMarkedMark;
  const bool selected = CountSelected() > 0;
  // Sorting and snapping are the window's album commands, and off while those are.
  const auto windowEntry = [&](int command, int text) {
    return MenuRow{command, text, false, any};
  };
  // The last value of each row enables its entry: any item, a selected one, a marked one or a
  // pending orientation. Renaming also needs a host, because RunMenuCommand leaves the renaming to
  // it.
  const std::vector<MenuRow> rows = {
      windowEntry(IDM_LT_ALBUM_SORT_BY_NAME, IDS_LT_SORT_BY_NAME),
      windowEntry(IDM_LT_ALBUM_SORT_BY_SIZE, IDS_LT_SORT_BY_SIZE),
      windowEntry(IDM_LT_ALBUM_SORT_BY_DATE, IDS_LT_SORT_BY_DATE),
      windowEntry(IDM_LT_ALBUM_SORT_BY_TYPE, IDS_LT_SORT_BY_TYPE),
      windowEntry(IDM_LT_ALBUM_SNAP, IDS_LT_SNAP_TO_GRID),
      {0, 0, false, false},
      {IDM_LT_ALBUM_SELECT_ALL, IDS_LT_ALBUM_SELECT_ALL, false, any},
      {IDM_LT_ALBUM_SELECT_PENDING, IDS_LT_SELECT_PENDING, false, CountPendingOrientation() > 0},
      {0, 0, false, false},
      {IDM_LT_ALBUM_DELETE_ALL, IDS_LT_ALBUM_DELETE_ALL, false, any},
      {IDM_LT_ALBUM_DELETE_SELECTED, IDS_LT_ALBUM_DELETE_SELECTED, false, selected},
      {IDM_LT_ALBUM_DELETE_MARKED, IDS_LT_DELETE_MARKED, false, marked},
      {0, 0, false, false},
      {IDM_LT_ALBUM_REFRESH, IDS_LT_REFRESH_THUMBNAILS, false, any},
      {0, 0, false, false},
      {IDM_LT_ALBUM_RENAME_SELECTED, IDS_LT_RENAME_SELECTED, false, selected && Host() != nullptr},
  };
  POINT screen{x, y};
  ClientToScreen(GetDialogWindow(), &screen);
  // The click point goes in as a rectangle without extent, left equal to right and top equal to
  // bottom.
  const int command = RunMenu(GetDialogWindow(), rows, {screen.x, screen.y, screen.x, screen.y});
  RunMenuCommand(command);
  return command;
}

// Runs one menu id. Window commands are handed on and end here; the pane's own are handled below,
// and 0 matches nothing.
void AlbumPane::RunMenuCommand(int command) {
  LightTablePaneHost* host = Host();
  if (const int windowCommand = WindowCommandOf(command)) {
    // Sent, not posted, so the window has dealt with the command before this returns. The toolbar
    // update at the end is skipped on this path.
    SendMessageA(GetDialogWindow(), WM_COMMAND, static_cast<WPARAM>(windowCommand), 0);
    return;
  }
  switch (command) {
    case IDM_LT_ALBUM_SELECT_ALL:
      SelectAll();
      break;
    case IDM_LT_ALBUM_SELECT_PENDING:
      SelectPendingOrientation();
      break;
    case IDM_LT_ALBUM_DELETE_ALL:
      (void)ForEachFile(ItemSet::kAll);
      break;
    case IDM_LT_ALBUM_DELETE_SELECTED:
      (void)ForEachFile(ItemSet::kSelected);
      break;
    case IDM_LT_ALBUM_DELETE_MARKED:
      (void)ForEachFile(ItemSet::kMarked);
      break;
    case IDM_LT_ALBUM_REFRESH:
      if (host) host->RefreshAlbum();
      break;
    case IDM_LT_ALBUM_RENAME_SELECTED: {
      // The paths are copied out before the host moves anything, so neither the renaming nor the
      // refresh runs during the walk over the items.
      std::vector<std::string> paths;
      for (ThumbnailItem* item = GetFirstItem(); item != nullptr; item = item->GetNextItem())
        if (item->IsSelected()) paths.push_back(item->Path());
      // The album then follows its folder under the files' new names.
      if (host && host->MoveAndRenameFiles(paths)) host->RefreshAlbum();
      break;
    }
    default:
      break;
  }
  // Follows each of the pane's own commands, even one that changed nothing; 0 is left out.
  if (command != 0 && host) host->UpdateToolbarStates();
}

}  // namespace vq
