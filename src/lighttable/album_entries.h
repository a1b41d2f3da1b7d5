#pragma once
// Albums at work: the entries of a pane's items, the album file of an album in the albums
// folder, new untitled albums, and the captions that images carry.
#include <optional>
#include <string>
#include <vector>

#include "core/status.h"
#include "lighttable/album_file.h"
#include "lighttable/light_table_records.h"

namespace vq {

class ThumbnailGridPane;
class ThumbnailItem;
struct LightTableCallbacks;

// One entry per item of the scope, in list order; the thumbnail bitmap is not kept.
[[nodiscard]] std::vector<LightTableEntry> BuildLightTableEntries(const ThumbnailGridPane& pane,
                                                                  ExportScope scope);
// Whether the item belongs to the scope.
[[nodiscard]] bool InExportScope(const ThumbnailItem& item, ExportScope scope);

// The album's file path in the albums folder; the album's folder is made when missing (an
// existing one is no error). False for a name that is not a plain folder name or without
// an albums folder.
[[nodiscard]] bool MakeAlbumFilePath(const std::string& album, std::string* path);
// Rewrites the album's file from every item of the pane; the old file stays when the new
// one cannot be written whole.
Status WriteAlbumFile(const std::string& album, const ThumbnailGridPane& pane);

// The readable image files directly inside a folder (none hidden), by name.
[[nodiscard]] std::vector<std::string> ImageFilesIn(const std::string& folder);
// Whether the file lies directly in the folder (with its trailing backslash), by name
// without regard to case.
[[nodiscard]] bool IsInFolder(const std::string& path, const std::string& folder);

// Renames an album's file within its folder to `newName` with its own extension, its
// camera-raw cache entry and a raw file's ".thm" companion along; the new path. Refused
// (with the message for the user) when the name is not a plain one or is taken.
[[nodiscard]] Result<std::string> RenameAlbumFile(const std::string& path,
                                                  const std::string& newName);

// Makes "Untitled-N" (N from 1 to 99) in the albums folder, or takes it when it exists as a
// folder; the name, or nothing when all 99 fail.
[[nodiscard]] std::optional<std::string> CreateUntitledAlbum();

// The caption of an image: its IPTC caption, else the caption that the album file of its
// own folder keeps for it; nothing when neither has one.
[[nodiscard]] std::optional<std::string> GetImageCaption(const std::string& path,
                                                         const LightTableCallbacks& callbacks);
// The caption travels with the album, not in the image: nothing is written and the answer
// is always false.
bool SetImageCaption(const std::string& path, const std::string& text);

}  // namespace vq
