#pragma once
// The two panes that hold a folder tree: the folder list (the navigator, whose chosen
// folder the overview shows) and the album list (the albums folder's albums, whose chosen
// album becomes the current album). Every operation passes to the tree; without a tree
// each does nothing and answers false.
#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lighttable/folder_tree_view.h"
#include "lighttable/light_table_pane.h"

namespace vq {

class ListPane : public LightTablePane {
 public:
  ListPane(HWND dialog, int controlId, WNDPROC windowProc);
  ~ListPane() override;

  void Paint() override;
  void DrawContents(HDC dc) override;
  bool HandleScrollMessage(WPARAM request, HWND bar) override;
  bool OnMouseDown(int x, int y, bool* openImage, bool doubleClick) override;
  void UpdateScrollRanges(bool reset) override;
  bool Show() override;
  bool Hide() override;
  // The tip of a cut-off name under the point; the cursor is not the pane's to set.
  bool UpdateCursor(int x, int y) override;

  // The navigator's tree over the pane, rooted at the path, with the folder combo box; the
  // chosen folder goes to `folderChanged`.
  virtual void CreateFolderTree(const std::string& path, FolderTreeView::FolderChanged changed);
  virtual void OnComboSelection();
  virtual void SetCurrentPath(const std::string& path);
  [[nodiscard]] virtual std::string GetCurrentPath() const;
  virtual void ReloadTree();
  virtual void RebuildTree();
  // Roots the tree at a folder and makes it current (a path that names no folder does
  // nothing); the owner, which asked, is not told.
  virtual void GoToFolder(const std::string& path);
  virtual bool FindDropFolder(int x, int y, std::string* folder, RECT* rowRect) const;
  [[nodiscard]] virtual std::optional<std::string> GetPathAt(int x, int y) const;
  virtual Status DropFileOnTree(const TreeDrop& drop);
  // Asks, then deletes the folder with everything in it; true when it went.
  virtual bool DeleteFolder(const std::string& path);
  [[nodiscard]] FolderTreeView* Tree() const { return tree_.get(); }

 protected:
  void MakeTree(int comboId, bool foldersOnly);

 private:
  std::unique_ptr<FolderTreeView> tree_;
};

class AlbumListPane : public ListPane {
 public:
  AlbumListPane(HWND dialog, int controlId, WNDPROC windowProc);

  // The tree of the albums folder (made when missing); a chosen album goes to `chosen`, a
  // renamed one to `renamed` (old and new path).
  virtual void CreateAlbumTree(FolderTreeView::FolderChanged chosen,
                               FolderTreeView::NameChanged renamed);
  virtual void SelectAlbum(const std::string& name);
  [[nodiscard]] virtual std::string GetSelectedAlbumName() const;
  [[nodiscard]] virtual bool HasAlbum(const std::string& name) const;
  [[nodiscard]] virtual std::vector<std::string> GetAlbumNames() const;
  [[nodiscard]] virtual std::optional<std::string> AlbumNameAtPoint(int x, int y) const;
  // Asks, then deletes the album's folder; the album to show next (empty when none is left),
  // or nothing when the album stays.
  virtual std::optional<std::string> DeleteAlbum(const std::string& name);

 private:
  std::string albums_;
};

// The last part of a path: a folder's or file's whole name, extension included.
[[nodiscard]] std::string LastPathPart(const std::string& path);

}  // namespace vq
