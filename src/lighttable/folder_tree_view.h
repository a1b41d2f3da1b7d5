#pragma once
// The light table's folder tree: the sub-folders (and, in the navigator, the image files)
// under a root folder, drawn into a static control of the window with expanders, small
// shell icons and selection; folders open in place, are renamed in place (folders-only
// mode), take dropped files, and selected rows are dragged out as paths. An owner-drawn
// combo box, when given, shows the root and its ancestors.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/status.h"
#include "core/system_library.h"
#include "core/win32_handles.h"
#include "lighttable/folder_nodes.h"
#include "ui/owner_drawn_combos.h"

namespace vq {

// One dropped file as the drop hands it to the tree.
struct TreeDrop {
  bool copy = true;  // else move: the source goes once its copy stands
  std::string source;
  POINT screenPoint{};
};

class FolderTreeView {
 public:
  using FolderChanged = std::function<void(const std::string& path)>;
  using NameChanged = std::function<void(const std::string& oldPath, const std::string& newPath)>;
  // Starts a drag of the record (kind, record bytes) showing the image (taken) with the
  // cursor at its hot spot; -1 when no drag took place.
  using DragRoutine = std::function<int(int kind, std::vector<std::uint8_t> record,
                                        GdiObject<HBITMAP> image, POINT hotSpot, POINT screen)>;

  FolderTreeView(HWND dialog, int controlId, RECT insets, int comboId, int scrollBarId,
                 int dragStep, bool foldersOnly);
  virtual ~FolderTreeView();
  FolderTreeView(const FolderTreeView&) = delete;
  FolderTreeView& operator=(const FolderTreeView&) = delete;

  virtual void SetFolderCallbacks(FolderChanged folderChanged, NameChanged nameChanged);
  virtual void SetDragRoutine(DragRoutine routine);
  // The list area: in the dialog's coordinates, and in the control's.
  virtual void GetListRect(RECT* out) const;
  virtual void GetListClientRect(RECT* out) const;
  virtual void PaintTree();
  virtual void RefreshTree();

  virtual void SetRootPath(const std::string& path, bool force);
  // The desktop as root: the drives and what the desktop folder holds. It has no path of its
  // own (GetRootPath is empty), so a drop beside the rows copies nothing.
  virtual void SetDesktopRoot();
  [[nodiscard]] bool IsDesktopRoot() const { return desktopRoot_; }
  [[nodiscard]] virtual std::string GetRootPath() const;
  // Makes the folder current; `notify` tells the folder-changed callback.
  virtual void SetCurrentPath(const std::string& path, bool force, bool notify);
  [[nodiscard]] virtual std::string GetCurrentPath() const;
  virtual void ReloadTree();
  // Lists the root anew, keeping open folders open.
  virtual void RebuildTree();
  virtual void SelectCurrentFolder();
  virtual bool SelectNodeByPath(const std::string& path);
  virtual void DeselectAllNodes();
  // The rows of these paths (compared ignoring case) lit as marked, every other row not;
  // the selection stays.
  void MarkNodesByPath(const std::vector<std::string>& paths);
  virtual void RemoveNodeByPath(const std::string& path);
  [[nodiscard]] virtual bool HasNodeNamed(const std::string& name) const;
  [[nodiscard]] virtual std::vector<std::string> CollectNodeNames() const;
  [[nodiscard]] virtual int GetRowCount() const;
  [[nodiscard]] virtual const FolderNodeList& Nodes() const { return nodes_; }

  // Points are in the dialog's client coordinates.
  virtual bool OnTreeMouseDown(int x, int y, bool doubleClick);
  // The band follows the pointer while the left button is down and selects the rows it
  // meets; `keep` keeps the earlier selection. True when it selected any row.
  virtual bool TrackTreeRubberBand(int x, int y, bool keep);
  // A tip with the whole name of a cut-off row under the point; true inside the list.
  virtual bool UpdateNameTooltip(int x, int y);
  virtual void ShowNameTooltip(bool show, const std::string& text, POINT screen);
  // An arrow key: Up and Down move the selection (Shift extends it), Left closes an open
  // folder or goes to the parent's row, Right opens a folder. True when a row was selected.
  virtual bool OnTreeKey(UINT key, bool resetCursor, bool fromFirstVisible, bool scroll);
  virtual bool HandleTreeScroll(WPARAM request, HWND bar);
  virtual void RecomputeTreeMetrics();
  virtual void UpdateTreeScrollRange(bool reset);
  virtual void OnComboSelection();
  virtual void FillCombo();
  // The folder a drop at the point goes to and the rectangle of its row when shown.
  virtual bool FindDropFolder(int x, int y, std::string* folder, RECT* rowRect) const;
  [[nodiscard]] virtual std::optional<std::string> GetPathAt(int x, int y) const;
  // Copies (or moves) the dropped file into the folder under the point under a free name;
  // a move removes the source only once the copy stands. The status of the copy.
  virtual Status DropFileOnTree(const TreeDrop& drop);
  // Deletes the folder with everything in it and selects the folder row next to it; the
  // neighbour's path, or nothing when the folder has no row or could not be deleted.
  virtual std::optional<std::string> DeleteFolderAndSelectNeighbour(const std::string& path);
  // The picture a drag of the selected rows shows: the file rows (`files`) or the folder rows
  // (`folders`), each its icon and its highlighted name, one under the other on the grey the
  // drag takes as transparent; the pressed row lies under the cursor. `point`: in, the
  // cursor on the screen; out, its place in the picture. Null without such rows.
  [[nodiscard]] virtual GdiObject<HBITMAP> CreateDragImage(bool folders, bool files,
                                                           POINT* point) const;
  // Renames a folder row in place; false when nothing was renamed.
  virtual bool RenameNode(std::size_t row);

 protected:
  [[nodiscard]] HWND Control() const { return GetDlgItem(dialog_, controlId_); }
  // The rows of what a folder holds, one level below `depth`: its sub-folders and image
  // files from the disk. A tree that shows other rows (an album's files, the templates)
  // lists them here; every filling and opening of the tree goes through it.
  [[nodiscard]] virtual std::vector<FolderNode> ListFolder(const std::string& folder,
                                                           int depth) const;
  // 0-based row under a point of the control, or nothing.
  [[nodiscard]] std::optional<std::size_t> RowAt(int x, int y) const;
  virtual bool StartRowDrag(POINT screen);

 private:
  void DrawRow(HDC dc, FolderNode& node, int top, int width);
  // Where a row's icon starts, from the list's left edge.
  [[nodiscard]] int IconLeft(const FolderNode& node) const;
  // The root's rows: the desktop's, or the root folder's.
  [[nodiscard]] std::vector<FolderNode> ListRoot(const std::string& folder, int depth) const;
  void ActivateRow(std::size_t row, bool shift, bool ctrl, POINT screen);
  void PlayExpanderTick();

  HWND dialog_;
  int controlId_;
  RECT insets_;
  int comboId_;
  int scrollBarId_;
  int dragStep_;
  bool foldersOnly_;
  int scrollPosition_ = 0;
  int rowHeight_ = 20;
  std::string root_;
  bool desktopRoot_ = false;
  std::string current_;
  FolderNodeList nodes_;
  // What each entry of the combo box stands for.
  enum class ComboEntry {
    kDesktop,
    kPath,
    kSeparator,
    kAddRoot,
    kAddCurrent,
    kDeleteFavourites,
    kFavourite
  };
  struct ComboRow {
    ComboEntry kind;
    std::string path;
    bool enabled = true;
  };
  void OnFavouriteCommand(ComboEntry command);
  void ClearCombo(HWND combo);
  void FitComboList(HWND combo) const;
  std::vector<ComboRow> combo_;
  // What the owner-drawn entries point to, kept while the combo box lists them.
  struct ComboArt {
    UniqueIcon icon;
    IconComboItem item;
  };
  std::vector<std::unique_ptr<ComboArt>> comboArt_;
  FolderChanged folderChanged_;
  NameChanged nameChanged_;
  DragRoutine drag_;
  DWORD lastClickTime_ = 0;
  POINT lastClick_{-100, -100};
  bool tipShown_ = false;
  std::optional<std::size_t> tipRow_;
  std::string tipText_;                   // the tip's text lives while it shows
  std::optional<std::size_t> keyCursor_;  // the row the last key moved to
  // The multimedia library, bound at the first expander tick and kept while it may sound.
  SystemLibrary sound_;
};

}  // namespace vq
