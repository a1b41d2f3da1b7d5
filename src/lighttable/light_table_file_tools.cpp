// The window's side of the grid panes' file tools: its questions, the shell's recycle bin,
// and the commands that start a deletion run.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "core/module_instance.h"
#include "core/resource_file.h"
#include "core/resource_ids.h"
#include "lighttable/item_paths.h"
#include "lighttable/light_table_records.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "core/app_folders.h"
#include "core/folder_walk.h"
#include "lighttable/move_rename_dialog.h"
#include "ui/alerts.h"
#include "ui/message_dialogs.h"

namespace vq {
namespace {

constexpr std::int32_t kLosslessNoticeRecordId = 128;
// The IPTC block the move-and-rename tool adds, and the notice that not every file took it.
constexpr FourCC kRenameIptcRecordType = MakeFourCC("IneR");
constexpr FourCC kIptcNoticeRecordType = MakeFourCC("WFIA");
constexpr std::int32_t kRenameRecordId = 128;

ResourceFile PreferencesStore() {
  const LightTableShell& shell = LightTableShellOf();
  return shell.preferencesStore ? shell.preferencesStore() : ResourceFile{};
}

std::vector<std::uint8_t> StoredRecord(FourCC type, std::int32_t id) {
  const ResourceFile store = PreferencesStore();
  std::uint32_t size = 0;
  if (store.IsNull() || !GetRecordSize(store, type, id, &size) || size == 0) return {};
  std::vector<std::uint8_t> data(size);
  if (!ReadRecord(store, type, id, data.data(), size)) return {};
  return data;
}

// Replaces the record, or removes it for no bytes; a failed write keeps the old one.
void StoreRecord(FourCC type, std::int32_t id, const std::vector<std::uint8_t>& bytes) {
  const ResourceFile store = PreferencesStore();
  if (store.IsNull()) return;
  std::uint32_t size = 0;
  if (bytes.empty()) {
    if (GetRecordSize(store, type, id, &size)) DeleteRecord(store, type, id).IgnoreError();
    return;
  }
  AddRecord(store, type, id, bytes.data(), static_cast<std::uint32_t>(bytes.size()), "")
      .IgnoreError();  // the block is asked for again
}

}  // namespace

// Every album: the folders of the albums folder, each with its backslash.
std::vector<std::string> AlbumFolders() {
  std::string albums;
  if (!MakeAlbumsFolder(albums)) return {};
  if (!albums.empty() && albums.back() != '\\') albums += '\\';
  std::vector<std::string> folders;
  FindFilesRecursive(albums, 1, [&](const std::string& in, const FolderEntry& entry, bool&) {
    if (entry.isFolder && !entry.isReparsePoint && entry.name != "." && entry.name != "..")
      folders.push_back(in + entry.name + "\\");
  });
  return folders;
}

void ShowIptcNotice(HWND owner) {
  const ResourceFile store = PreferencesStore();
  std::uint32_t size = 0;
  if (!store.IsNull() && GetRecordSize(store, kIptcNoticeRecordType, kRenameRecordId, &size))
    return;
  bool checked = false;
  (void)RunNoticeDialog(owner, IDS_LT_IPTC_NOT_ADDED, &checked, true, 0, false, 0, false);
  const std::uint8_t none = 0;
  if (checked && !store.IsNull()) {
    AddRecord(store, kIptcNoticeRecordType, kRenameRecordId, &none, 1, "")
        .IgnoreError();  // the notice only shows again
  }
}

bool LightTableSession::ConfirmDeletion() {
  return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_DELETE_FILES_QUESTION, true,
                   window) == IDYES;
}

bool LightTableSession::ConfirmDeletingFile(const std::string& path) {
  const LightTableShell& shell = LightTableShellOf();
  const std::string open = shell.sourceFilePath ? shell.sourceFilePath() : std::string();
  if (open.empty() || !SamePathNoCase(open, path)) return true;
  return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_LT_DELETE_OPEN_IMAGE, true, window) ==
         IDYES;
}

void LightTableSession::RecycleFiles(const std::vector<std::string>& paths) {
  // The shell takes a list of paths, each ended by a zero, the list by one more.
  std::string list;
  for (const std::string& path : paths) {
    if (path.empty() || path.size() >= MAX_PATH) continue;
    list += path;
    list += '\0';
  }
  if (list.empty()) return;
  list += '\0';
  SHFILEOPSTRUCTA operation{};
  operation.hwnd = window;
  operation.wFunc = FO_DELETE;
  operation.pFrom = list.c_str();
  operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
  // What went is told by the files themselves afterwards; a refusal leaves them.
  (void)SHFileOperationA(&operation);
}

void LightTableSession::ForgetImageFiles(const std::string& path) {
  const LightTableShell& shell = LightTableShellOf();
  if (shell.forgetImageFiles) shell.forgetImageFiles(FileNameOfPath(path));
}

bool LightTableSession::MoveAndRenameFiles(const std::vector<std::string>& paths) {
  if (paths.empty()) return false;
  renameChoice.files = paths;
  renameChoice.albumFolders = AlbumFolders();
  renameChoice.iptc = StoredRecord(kRenameIptcRecordType, kRenameRecordId);
  renameChoice.iptcEdited = false;
  renameChoice.settingsOnly = false;
  const bool confirmed = RunMoveRenameDialog(window, renameChoice);
  if (renameChoice.iptcEdited)
    StoreRecord(kRenameIptcRecordType, kRenameRecordId, renameChoice.iptc);
  if (!confirmed) return false;
  StopThumbnailReader(true);
  const MoveRenameOutcome outcome = RunMoveRename(window, renameChoice);
  if (outcome.iptcFailed) ShowIptcNotice(window);
  if (outcome.failed > 0) {
    (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_LT_RENAME_FAILED, false, window);
  }
  return true;
}

void LightTableSession::ShowLosslessNotice() {
  const LightTableShell& shell = LightTableShellOf();
  const ResourceFile store = shell.preferencesStore ? shell.preferencesStore() : ResourceFile{};
  std::uint32_t size = 0;
  if (store.IsNull() ||
      GetRecordSize(store, kLosslessNoticeRecordType, kLosslessNoticeRecordId, &size))
    return;
  MessageBeep(MB_OK);
  bool checked = false;
  (void)RunNoticeDialog(window, IDS_LT_LOSSLESS_NOTICE, &checked, true, 0, false, 0, false);
  const std::uint8_t none = 0;
  if (checked) {
    AddRecord(store, kLosslessNoticeRecordType, kLosslessNoticeRecordId, &none, 1, "")
        .IgnoreError();  // the notice only shows again
  }
}

}  // namespace vq
