#pragma once
// The panel's source browser: the source list (the current folder's path, "View file
// browser", "View albums", the light table's albums, "View templates", "Open file...") and
// the source strip below it, which shows the chosen source's tree: a folder, the albums,
// one album or the templates. The page's selected pictures are marked in the strip.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "lighttable/folder_tree_view.h"
#include "lighttable/print_layout_launch.h"
#include "print/panels/print_layout_settings.h"
#include "ui/owner_drawn_combos.h"

namespace vq {

class AlbumOverviewTree;
class AlbumFileTree;
class TemplateSourceTree;

class SourceBrowser {
 public:
  // What the browser asks of the panel.
  struct Actions {
    std::function<void()> snapshot;  // the undo snapshot before a change of source
    std::function<void(const std::vector<std::string>& paths)> placeFiles;
    std::function<bool(const std::string& relativeName)> holdsTemplate;
    std::function<void(const std::string& relativeName)> chooseTemplate;
    std::function<void()> sourceChanged;    // the tool strip and preview after a change
    FolderTreeView::DragRoutine dragFiles;  // chosen files dragged out of the trees
  };

  SourceBrowser(const PrintSourceCallbacks& sources, PrintLayoutSettings& settings,
                Actions actions);
  ~SourceBrowser();
  SourceBrowser(const SourceBrowser&) = delete;
  SourceBrowser& operator=(const SourceBrowser&) = delete;

  // Builds the trees on the panel and shows the stored source.
  void Init(HWND panel);
  // The tree the strip shows; null when none.
  [[nodiscard]] FolderTreeView* Current() const { return current_; }
  [[nodiscard]] ImageSourceKind Kind() const { return settings_.sourceKind; }
  // The chosen picture files of the strip (never templates).
  [[nodiscard]] std::vector<std::string> SelectedFiles() const;
  // Every picture file the strip shows (never templates).
  [[nodiscard]] std::vector<std::string> AllFiles() const;
  // A press on the strip: the next key is its first since then.
  void StripPressed() { firstKey_ = true; }
  // A key while the strip was clicked last: with Alt, the right arrow places the chosen files
  // and the up arrow goes up a level; other keys move the strip's selection. True when taken.
  bool OnKey(UINT key, bool alt);
  // Alt with Enter: the chosen files are placed, or the one chosen folder is opened in the
  // strip; with both or neither nothing happens.
  void OpenSelection();
  // After a press on the strip: a template chosen there is applied to the page.
  void AfterPress();
  void OnSourceSelected();
  // The source list's rows: each 16 pixels high, drawn with its icon and indent.
  static void MeasureSourceRow(MEASUREITEMSTRUCT& measure);
  static void DrawSourceRow(const DRAWITEMSTRUCT& draw) { DrawIconComboItem(&draw); }
  void GoUpOneLevel();
  // The up button stands beside the source list only for a folder, enabled while the folder
  // has a parent.
  void UpdateUpButton();
  // The rows of these files lit in the strip.
  void MarkFiles(const std::vector<std::string>& paths);
  // The folder the strip showed last, kept in the settings.
  void StoreFolder();

 private:
  void FillSourceList();
  void WidenDropDown(HWND list, const std::vector<std::string>& texts) const;
  void ApplySource();
  // The folder source shows `folder` from now on.
  void MoveFolderTo(const std::string& folder);
  // The same, the source list and the up button following it.
  void ShowFolder(const std::string& folder);
  [[nodiscard]] std::vector<std::string> Files(bool selectedOnly) const;
  void OpenImageFile();
  [[nodiscard]] int AlbumCount() const;
  [[nodiscard]] int AlbumImageCount(int album) const;

  const PrintSourceCallbacks& sources_;
  PrintLayoutSettings& settings_;
  Actions actions_;
  HWND panel_ = nullptr;
  std::unique_ptr<FolderTreeView> folder_;
  std::unique_ptr<AlbumOverviewTree> albums_;
  std::unique_ptr<AlbumFileTree> album_;
  std::unique_ptr<TemplateSourceTree> templates_;
  bool albumsShown_ = false, templatesShown_ = false;
  bool firstKey_ = true;  // no key since the strip was pressed
  FolderTreeView* current_ = nullptr;
  // What each row of the source list stands for.
  enum class Row { kPath, kSeparator, kFolder, kAlbums, kAlbum, kTemplates, kOpenFile };
  struct ListRow {
    Row kind;
    std::string path;  // of a path row
    int album = 0;     // from 1, of an album row
    IconComboItem look{nullptr, 0, 0};
  };
  std::vector<ListRow> rows_;  // the rows' looks are the list's item data: kept in place
  std::vector<UniqueIcon> icons_;
};

}  // namespace vq
