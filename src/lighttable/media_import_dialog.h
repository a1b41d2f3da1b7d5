#pragma once
// The look at the removable drives, and the dialog "Unload image media" that offers their
// cards' pictures for import: the card, renaming and IPTC on the way, and the album or
// folder the copies go to. The options it shows are kept in the preferences between uses.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "lighttable/media_import.h"

namespace vq {

// Every removable drive but A: and B: whose card holds pictures, with its picture folder;
// critical-error boxes are off while a drive is probed.
[[nodiscard]] std::vector<CardMedium> ScanRemovableDrives();
[[nodiscard]] std::vector<std::string> ImageFoldersOf(const std::vector<CardMedium>& media);

struct MediaImportRequest {
  bool inserted = false;             // the offer came by itself
  std::vector<std::string> folders;  // the cards' picture folders
  std::string imageFolder;           // the chosen one
  std::string target;                // an album's name, or a folder
  bool toAlbum = true;
};

// What the dialog needs of the light table.
struct MediaImportDialogHost {
  ResourceFile store;  // where the options are kept
  std::vector<std::string> albums;
  std::string currentAlbum;
  std::function<std::optional<std::string>()> newAlbum;  // the new album's name
};

// Runs the dialog over the request's cards; true when Import was chosen, the request then
// holding the card, the target and whether it is an album.
[[nodiscard]] bool RunMediaImportDialog(HWND owner, MediaImportRequest& request,
                                        MediaImportDialogHost& host);

}  // namespace vq
