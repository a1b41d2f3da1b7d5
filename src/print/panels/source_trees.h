#pragma once
// The source browser's trees beside the folder one: the light table's albums (each album
// folder open with its pictures), one album's files as the light table hands them over,
// and the templates folder with the templates the store holds.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lighttable/folder_tree_view.h"
#include "print/album_file_list.h"

namespace vq {

class AlbumOverviewTree final : public FolderTreeView {
 public:
  using FolderTreeView::FolderTreeView;
  // The albums folder shown from its top, every album open; false without the folder.
  bool ShowAlbumsFolder();
  // Only pictures take presses: an album's own row is refused.
  bool OnTreeMouseDown(int x, int y, bool doubleClick) override;

 protected:
  [[nodiscard]] std::vector<FolderNode> ListFolder(const std::string& folder,
                                                   int depth) const override;
};

class AlbumFileTree final : public FolderTreeView {
 public:
  // Albums and files count from 0 here; nothing when the light table has no such album.
  using FileCount = std::function<std::optional<int>(int album)>;
  using FilePath = std::function<std::optional<std::string>(int album, int file)>;

  using FolderTreeView::FolderTreeView;
  void SetAlbumCallbacks(FileCount count, FilePath path);
  // The album shown, from 1; 0 for none.
  [[nodiscard]] std::int16_t GetAlbum() const { return album_; }
  // Shows the album's files anew (sorted by name), also when it is the one shown.
  void SetAlbum(std::int16_t album);
  // The light table's number (from 1) of the album's file, ignoring case; 0 for none.
  [[nodiscard]] std::int16_t FindAlbumFile(const std::string& path) const {
    return vq::FindAlbumFile(entries_, path);
  }

 protected:
  [[nodiscard]] std::vector<FolderNode> ListFolder(const std::string& folder,
                                                   int depth) const override;

 private:
  std::int16_t album_ = 0;
  std::vector<AlbumFileEntry> entries_;  // sorted for showing
  FileCount count_;
  FilePath path_;
};

class TemplateSourceTree final : public FolderTreeView {
 public:
  // Whether the store holds the template of the name below the templates folder.
  using HoldsTemplate = std::function<bool(const std::string& relativeName)>;

  TemplateSourceTree(HWND dialog, int controlId, int scrollBarId, int rowStep, HoldsTemplate holds);
  // The templates folder's path, or nothing when it cannot be had.
  [[nodiscard]] static std::optional<std::string> Folder();
  // The chosen template's name below the templates folder; nothing when none or several
  // rows are chosen, or the one is a folder.
  [[nodiscard]] std::optional<std::string> ChosenTemplate() const;

 protected:
  [[nodiscard]] std::vector<FolderNode> ListFolder(const std::string& folder,
                                                   int depth) const override;

 private:
  HoldsTemplate holds_;
};

}  // namespace vq
