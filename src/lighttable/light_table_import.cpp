// The window's side of importing camera cards: the offer when a card comes, the album
// menu's import, the import's thread and what its notices do to the album.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "lighttable/album_entries.h"
#include "lighttable/album_file.h"
#include "lighttable/album_pane.h"
#include "lighttable/folder_file_list.h"
#include "lighttable/item_paths.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/media_import_dialog.h"
#include "lighttable/resource_ids.h"
#include "ui/alerts.h"

namespace vq {
namespace {

ResourceFile PreferencesStore() {
  const LightTableShell& shell = LightTableShellOf();
  return shell.preferencesStore ? shell.preferencesStore() : ResourceFile{};
}

std::vector<std::string> AlbumNames() {
  std::vector<std::string> names;
  // The folders end in a backslash, which must go before the last name can be taken:
  // "Albums\Trip\" becomes "Albums\Trip" and gives "Trip".
  for (const std::string& folder : AlbumFolders())
    names.push_back(FileNameOfPath(folder.substr(0, folder.size() - 1)));
  return names;
}

}  // namespace

// Opens the dialog even when no card folder was found, whereas AutoDetectMedia stays silent
// without a new card. A running import is left to OfferMediaImport, which beeps.
void LightTableSession::UnloadRemovableMedia() {
  if (importDialogOpen) return;
  MediaImportRequest request;
  request.folders = ImageFoldersOf(ScanRemovableDrives());
  OfferMediaImport(request);
}

void LightTableSession::AutoDetectMedia() {
  // A card that comes while another is imported is offered once that import has ended.
  if (importDialogOpen || mediaImport_.Running() || !IsWindowVisible(window) ||
      !OfferOnInsert(PreferencesStore()))
    return;
  // Reached only when an offer could be made, so the watch does not report a card at a time when
  // nobody would be asked about it.
  const std::vector<std::string> inserted =
      cardWatch.Tick(GetTickCount(), IsWindowVisible(window) != FALSE, &ScanRemovableDrives);
  if (inserted.empty()) return;
  MediaImportRequest request;
  request.inserted = true;
  request.folders = inserted;
  OfferMediaImport(request);
}

// The dialog works on the caller's request, and what it leaves there is what StartMediaImport then
// carries out.
void LightTableSession::OfferMediaImport(MediaImportRequest& request) {
  if (mediaImport_.Running()) {
    MessageBeep(MB_ICONEXCLAMATION);  // one card at a time
    return;
  }
  MediaImportDialogHost host;
  host.store = PreferencesStore();
  host.albums = AlbumNames();
  host.currentAlbum = currentAlbum;
  host.newAlbum = [this]() -> std::optional<std::string> {
    // NewAlbum's outcome is read from the current album: an unchanged name means none was made,
    // and the dialog gets no value.
    const std::string before = currentAlbum;
    NewAlbum();
    if (currentAlbum == before) return std::nullopt;
    return currentAlbum;
  };
  // While this is set, UnloadRemovableMedia and AutoDetectMedia return at once, so no second offer
  // opens over the dialog.
  importDialogOpen = true;
  const bool chosen = RunMediaImportDialog(window, request, host);
  importDialogOpen = false;
  // The cards present now count as known: the offer waits for the next new one.
  cardWatch.Restart();
  if (chosen) StartMediaImport(request);
}

void LightTableSession::StartMediaImport(const MediaImportRequest& request) {
  std::string destination = request.target;
  if (request.toAlbum) {
    std::string albums;
    // For an album the target is a bare name that becomes part of a path, so it must pass as a
    // single folder name; otherwise the import does not start. A target that is no album is used
    // as the destination unchanged.
    if (!IsSafeLeafName(request.target) || !MakeAlbumsFolder(albums)) return;
    destination = FolderWithSeparator(albums) + request.target;
  }
  const MediaImportOptions options = ReadMediaImportOptions(PreferencesStore());
  MediaImportJob job;
  job.cardFolder = request.imageFolder;
  job.destination = destination;
  job.pattern = ImportPattern(options);
  if (options.iptc) job.iptc = options.iptcBlock;
  // Empty for an import into a plain folder, which makes the notices below leave all albums alone.
  // It is set, and the file list cleared, before the thread starts, since those notices rely on
  // both.
  importAlbum_ = request.toAlbum ? request.target : std::string();
  importedFiles_.clear();
  if (album) album->DeselectAll();
  // The cancel button is enabled only for an import that really started; OnImportEnded disables it
  // again.
  if (mediaImport_.Start(std::move(job)))
    EnableWindow(GetDlgItem(window, IDC_LIGHT_TABLE_CANCEL_IMPORT), TRUE);
}

// The album on screen is compared anew for each file, so switching albums during an import changes
// where the following files go.
void LightTableSession::OnImportedFile(const std::string& path) {
  if (importAlbum_.empty()) return;
  // Shown at once in the album on screen; an album that is not shown takes it at the end.
  if (importAlbum_ == currentAlbum && album) {
    (void)album->AddFile(-1, -1, path, 0, 0, false, 0);
    album->UpdateScrollRanges(false);
    album->Paint();
    return;
  }
  importedFiles_.push_back(path);
}

void LightTableSession::OnImportEnded() {
  EnableWindow(GetDlgItem(window, IDC_LIGHT_TABLE_CANCEL_IMPORT), FALSE);
  mediaImport_.Stop();  // it has ended: this only joins
  // Read after the join, when the thread can no longer change it, and held as a local value while
  // the notices below are open.
  const MediaImportResult result = mediaImport_.Result();
  if (!importAlbum_.empty() && importAlbum_ == currentAlbum) {
    SaveAlbum();
  } else if (!importAlbum_.empty() && !importedFiles_.empty()) {
    // The target album is not on screen, so its entries are loaded into a temporary pane, the
    // collected files added at no given place, and the whole written back.
    AlbumPane other(window, IDC_LIGHT_TABLE_ALBUM, nullptr);
    // Takes the shown album's size class, or 3 when there is no album pane.
    other.SetSizeClass(album ? album->GetSizeClass() : 3);
    std::string path;
    if (MakeAlbumFilePath(importAlbum_, &path))
      other.FillFromEntries(ReadLightTableFile(path).value_or(std::vector<LightTableEntry>{}));
    for (const std::string& file : importedFiles_)
      (void)other.AddFile(-1, -1, file, 0, 0, false, 0);
    if (!WriteAlbumFile(importAlbum_, other).IsOk()) ShowStatusText(IDS_LT_ALBUM_NOT_SAVED);
  }
  importedFiles_.clear();
  SetDlgItemTextA(window, IDC_LIGHT_TABLE_STATUS, "");
  SendDlgItemMessageA(window, IDC_LIGHT_TABLE_PROGRESS, PBM_SETPOS, 0, 0);
  if (album && importAlbum_ == currentAlbum && album->CountPending(false) > 0)
    StartThumbnailReader(album.get());
  UpdateToolbarStates();
  // The notices come last because they wait for the user; by then the album, the progress bar and
  // the buttons are up to date.
  if (result.iptcFailed) ShowIptcNotice(window);
  if (result.failed > 0)
    (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_LT_IMPORT_FAILED, false, window);
}

}  // namespace vq
