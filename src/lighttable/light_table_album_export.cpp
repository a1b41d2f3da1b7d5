// The album menu and the export of the album's images into a folder the user chooses,
// with the scope of the export in a panel below the folder chooser.
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/module_instance.h"
#include "core/resource_file.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "lighttable/album_entries.h"
#include "lighttable/album_file.h"
#include "lighttable/album_export.h"
#include "lighttable/album_pane.h"
#include "lighttable/light_table_menus.h"
#include "lighttable/light_table_records.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "ui/alerts.h"
#include "ui/file_dialogs.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr std::int32_t kLastFolderRecordId = 128;
// The record has a fixed size that includes the terminator, so the longest path it holds has 255
// characters.
constexpr std::uint32_t kLastFolderBytes = 256;
// The order is tied to ExportScope: button i stands for the scope of value i + 1, and ScopeMessage
// casts between the two.
constexpr int kScopeButtons[] = {IDC_LT_EXPORT_ALL, IDC_LT_EXPORT_MARKED, IDC_LT_EXPORT_PROCESSED,
                                 IDC_LT_EXPORT_SELECTED};

// A shell without a preferences store gives a null ResourceFile, which callers must test before
// they read or write.
ResourceFile PreferencesStore() {
  const LightTableShell& shell = LightTableShellOf();
  return shell.preferencesStore ? shell.preferencesStore() : ResourceFile{};
}

std::string LastExportFolder() {
  char folder[kLastFolderBytes] = {};
  const ResourceFile store = PreferencesStore();
  if (store.IsNull() ||
      !ReadRecord(store, kLastFolderRecordType, kLastFolderRecordId, folder, sizeof folder)) {
    return {};
  }
  // A stored record may fill all its bytes, so the last one is forced to zero before the array is
  // read as a string.
  folder[sizeof folder - 1] = '\0';
  return folder;
}

void StoreLastExportFolder(const std::string& folder) {
  char bytes[kLastFolderBytes] = {};
  // A path of 256 characters or more is not stored, and the earlier record stays; a shorter one
  // leaves at least one zero byte behind it.
  if (folder.size() >= sizeof bytes) return;
  folder.copy(bytes, folder.size());
  const ResourceFile store = PreferencesStore();
  if (store.IsNull()) return;
  // A replacing write: the old folder stays when the new one cannot be stored.
  AddRecord(store, kLastFolderRecordType, kLastFolderRecordId, bytes, sizeof bytes, "")
      .IgnoreError();
}

// Whether the album has items of the scope.
bool HasItemsOf(const ThumbnailGridPane& album, ExportScope scope) {
  switch (scope) {
    case ExportScope::All:
      return album.CountItems() > 0;
    case ExportScope::Marked:
      return album.CountMark3() > 0;
    case ExportScope::Processed:
      return album.CountRawCacheState1() > 0;
    case ExportScope::Selected:
      return album.CountSelected() > 0;
  }
  return false;
}

// The panel below the folder chooser: one button per scope, those without items disabled.
INT_PTR ScopeMessage(HWND panel, UINT message, WPARAM, LPARAM) {
  LightTableSession* session = RunningLightTable();
  if (session == nullptr || session->album == nullptr) return FALSE;
  const ThumbnailGridPane& album = *session->album;
  switch (message) {
    case WM_INITDIALOG: {
      // The scope kept from the last export may have no items by now. All takes its place, since
      // its button stays enabled even for an empty album.
      if (!HasItemsOf(album, session->exportScope)) session->exportScope = ExportScope::All;
      for (int i = 0; i < 4; ++i) {
        const auto scope = static_cast<ExportScope>(i + 1);
        EnableWindow(GetDlgItem(panel, kScopeButtons[i]),
                     scope == ExportScope::All || HasItemsOf(album, scope) ? TRUE : FALSE);
        CheckDlgButton(panel, kScopeButtons[i],
                       scope == session->exportScope ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    }
    case WM_DESTROY:
      // The child buttons still exist when the panel gets WM_DESTROY, so their state can be read
      // here. All stands if none is checked. This runs however the dialog closes, so a cancelled
      // one changes the session's scope too.
      session->exportScope = ExportScope::All;
      for (int i = 0; i < 4; ++i) {
        if (IsDlgButtonChecked(panel, kScopeButtons[i]) == BST_CHECKED)
          session->exportScope = static_cast<ExportScope>(i + 1);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

bool ChooseExportFolder(HWND owner, ExportScope& scope, std::string* folder) {
  // ExportAlbum passes the session's own exportScope, which the panel writes while the dialog is
  // open; this copy is what undoes that on cancel.
  const ExportScope before = scope;
  std::string initial = LastExportFolder();
  if (initial.empty()) (void)GetPicturesFolder(initial);
  char chosen[MAX_PATH] = {};
  const std::string prompt = LoadModuleString(IDS_LT_EXPORT_FOLDER_PROMPT);
  if (!BrowseForFolder(owner, prompt.c_str(), initial.c_str(), chosen, sizeof chosen,
                       IDD_LT_EXPORT_SCOPE, DialogProc<"ExportScopeProc", ScopeMessage>)) {
    scope = before;
    return false;
  }
  *folder = chosen;
  // Targets are built on this folder, so it ends in exactly one added backslash unless it has one
  // already, as a drive root does.
  if (!folder->empty() && folder->back() != '\\') *folder += '\\';
  return true;
}

// Asks about the first target that exists already; true to go on.
bool ConfirmExportOverwrite(std::span<const LightTableEntry> entries) {
  // The results are indexes into entries. Only the first is named in the question, and one Yes
  // covers them all.
  const std::vector<std::size_t> existing = ExistingExportTargets(entries);
  if (existing.empty()) return true;
  const std::string format = LoadModuleString(IDS_LT_EXPORT_OVERWRITE);
  const std::string target = TerminatedText(entries[existing.front()].displayPath).value_or("");
  // The format's length plus the target's leaves room for one inserted path and the terminator: 40
  // and 30 characters give 71 bytes. snprintf cuts off anything longer.
  std::vector<char> text(format.size() + target.size() + 1);
  std::snprintf(text.data(), text.size(), format.c_str(), target.c_str());
  return ShowTextAlert(ModuleInstance(), IDS_ERROR_CAPTION, text.data(), true) == IDYES;
}

// Where the open-file dialog for light-table files starts: the last file's folder, else the
// light-table folder, else the product data folder.
std::string LightTableFileStart() {
  std::string last = LastExportFolder();
  const std::size_t cut = last.find_last_of('\\');
  // The record may hold a file, because OpenLightTableFile stores its choice there as well:
  // "D:\sets\one.dat" is cut to "D:\sets\". A path that is an existing folder is kept whole.
  if (cut != std::string::npos && !IsFolder(last)) last.resize(cut + 1);
  if (!last.empty() && CreateFolderPath(last)) return last;
  std::string folder;
  if (GetLightTableFolder(folder) && CreateFolderPath(folder)) return folder;
  if (GetProductDataFolder(folder)) return folder;
  return {};
}

}  // namespace

void LightTableSession::OpenLightTableFile() {
  if (!album) return;
  std::string filters = LoadModuleString(IDS_LT_OPEN_FILE_FILTER);
  // The filter is a label and a pattern, each ended by a zero character. They are pushed singly
  // because appending a C string would stop at them; the terminator of c_str() supplies the
  // closing second zero.
  filters.push_back('\0');
  filters += "*.*";
  filters.push_back('\0');
  const std::string title = LoadModuleString(IDS_LT_OPEN_FILE_TITLE);
  const std::string start = LightTableFileStart();
  char chosen[MAX_PATH] = {};
  WORD nameOffset = 0;
  if (!RunOpenDialog(window, title.c_str(), filters.c_str(), start.c_str(), chosen, MAX_PATH,
                     &nameOffset, true))
    return;
  // A file without entries leaves the album as it was.
  const std::optional<std::vector<LightTableEntry>> entries = ReadLightTableFile(chosen);
  if (entries && !entries->empty()) {
    // The reader is started on this same pane, so it is stopped before the items are removed and
    // started again only when the new ones have pending thumbnails.
    StopThumbnailReader(true);
    album->RemoveAllItems();
    album->FillFromEntries(*entries);
    album->RecomputeMetrics();
    album->UpdateScrollRanges(true);
    album->Paint();
    if (album->CountPending(false) > 0) StartThumbnailReader(album.get());
  }
  // The file is remembered even if it gave no entries, in the record that export folders use.
  StoreLastExportFolder(chosen);
  UpdateToolbarStates();
}

bool LightTableSession::RunAlbumMenu() {
  const std::vector<MenuRow> rows = {
      {IDM_LT_EXPORT_ALBUM, IDS_LT_EXPORT_ALBUM, false,
       album != nullptr && album->CountItems() > 0},
      {IDM_LT_UNLOAD_MEDIA, IDS_LT_UNLOAD_MEDIA, false, !importDialogOpen},
  };
  // Both handlers compare with the returned id, so any other result, such as a dismissed menu,
  // does nothing.
  const int choice = RunMenu(
      window, rows, ToolbarButtonRect(IDC_LIGHT_TABLE_LEFT_TOOLBAR, IDC_LIGHT_TABLE_ALBUM_MENU));
  if (choice == IDM_LT_EXPORT_ALBUM) ExportAlbum();
  if (choice == IDM_LT_UNLOAD_MEDIA) UnloadRemovableMedia();
  return true;
}

void LightTableSession::ExportAlbum() {
  if (album == nullptr) return;
  // All files go into one folder, where equal names would collide. The test comes before the scope
  // is chosen and so covers the album as a whole.
  if (album->MarkDuplicateNames(true)) {
    (void)ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_LT_EXPORT_DUPLICATE_NAMES, false,
                    window);
    return;
  }
  StopThumbnailReader(true);
  std::string folder;
  if (!ChooseExportFolder(window, exportScope, &folder)) return;
  // exportScope is read only now, after the chooser has returned and the panel has written the
  // user's choice into it.
  std::vector<LightTableEntry> entries = BuildLightTableEntries(*album, exportScope);
  if (entries.empty()) return;
  // The targets must be set before the overwrite question, which names a file by the displayPath
  // of its entry.
  SetExportTargets(entries, folder);
  if (!ConfirmExportOverwrite(entries)) return;

  SetDlgItemTextA(window, IDC_LIGHT_TABLE_STATUS, LoadModuleString(IDS_LT_EXPORTING).c_str());
  const HWND bar = GetDlgItem(window, IDC_LIGHT_TABLE_PROGRESS);
  // Each entry takes 100 steps of the bar, whatever its size: three entries make a range of 300.
  const auto range = static_cast<int>(entries.size() * 100);
  SendMessageA(bar, PBM_SETRANGE32, 0, range);
  // The album's copies hold still while its files are read out.
  workers_.SuspendWorkers();
  const ExportResult result =
      ExportEntries(entries, [&](std::size_t entry, std::uint64_t done, std::uint64_t total) {
        // A total of zero counts as done, which avoids a division by zero. For entry 2 with 50 of
        // 200 done, part is 25 and the bar stands at 225.
        const std::uint64_t part = total == 0 ? 100 : done * 100 / total;
        SendMessageA(bar, PBM_SETPOS, static_cast<WPARAM>(entry * 100 + part), 0);
        return true;
      });
  // Nothing returns between the suspend and this call, so failed files do not leave the workers
  // suspended.
  workers_.ResumeWorkers();
  SetDlgItemTextA(window, IDC_LIGHT_TABLE_STATUS, "");
  SendMessageA(bar, PBM_SETPOS, 0, 0);
  // The folder is remembered even when some files failed, but not when the user backed out
  // earlier.
  StoreLastExportFolder(folder);
  if (!result.failed.empty()) {
    (void)ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_LT_EXPORT_FAILED, false, window);
  }
}

}  // namespace vq
