/*
 * Fills three trees by overriding ListFolder of FolderTreeView, which supplies the rest of their
 * behaviour. Each tree gets a root path and is then reloaded, and its rows come from ListFolder:
 * from disk for the albums and the templates, from the stored entries for a single album. The
 * album trees hand over their whole content at depth 0, while the template tree lists one folder
 * at a time. An album's entries must therefore be ready before its tree is reloaded.
 */
#include "print/panels/source_trees.h"

#include <algorithm>
#include <utility>

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/folder_walk.h"
#include "core/paths.h"
#include "print/templates/template_store.h"

namespace vq {

bool AlbumOverviewTree::ShowAlbumsFolder() {
  std::string albums;
  if (!MakeAlbumsFolder(albums)) return false;
  while (albums.size() > 3 && albums.back() == '\\') albums.pop_back();
  // The path arrives here without trailing backslashes, unless it is as short as a drive root:
  // "C:\Albums\" has become "C:\Albums", while "C:\" stays whole.
  SetRootPath(albums, true);
  SetCurrentPath(albums, true, false);
  ReloadTree();
  return true;
}

bool AlbumOverviewTree::OnTreeMouseDown(int x, int y, bool doubleClick) {
  POINT client{x, y};
  // The press comes in the parent window's client coordinates, while RowAt needs the tree
  // control's own. The base class is still given the unconverted x and y. A press below the last
  // row finds no row and goes to the base class too.
  MapWindowPoints(GetParent(Control()), Control(), &client, 1);
  if (const auto row = RowAt(client.x, client.y)) {
    if (Nodes().Rows()[*row].kind != FolderNodeKind::kFile) return false;
  }
  return FolderTreeView::OnTreeMouseDown(x, y, doubleClick);
}

std::vector<FolderNode> AlbumOverviewTree::ListFolder(const std::string& folder, int depth) const {
  std::vector<FolderNode> rows;
  // The list for depth 0 already holds the pictures, so a deeper request must add nothing or they
  // would appear twice. Albums A with two pictures and B with one give the rows A, a1, a2, B, b1.
  if (depth != 0) return rows;
  // Every album open, its pictures one level below it.
  for (FolderNode& album : FolderTreeView::ListFolder(folder, 0)) {
    if (album.kind != FolderNodeKind::kFolder) continue;
    std::vector<FolderNode> pictures = FolderTreeView::ListFolder(album.path, 1);
    // Folders inside an album are dropped, so the tree never goes deeper than one level.
    std::erase_if(pictures, [](const FolderNode& n) { return n.kind != FolderNodeKind::kFile; });
    album.expanded = true;
    rows.push_back(std::move(album));
    std::move(pictures.begin(), pictures.end(), std::back_inserter(rows));
  }
  return rows;
}

void AlbumFileTree::SetAlbumCallbacks(FileCount count, FilePath path) {
  count_ = std::move(count);
  path_ = std::move(path);
}

void AlbumFileTree::SetAlbum(std::int16_t album) {
  album_ = album;
  entries_.clear();
  const int index = album - 1;
  // Albums count from 1 here but from 0 in the callbacks: album 3 asks for index 2. Without both
  // callbacks, or for album 0, the entries stay empty.
  const std::optional<int> count = album > 0 && count_ && path_ ? count_(index) : std::nullopt;
  if (count && *count > 0) {
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(*count));
    // A file without a path still takes its place as an empty string, because the position in this
    // list is what numbers the files for the light table.
    for (int file = 0; file < *count; ++file) paths.push_back(path_(index, file).value_or(""));
    entries_ = SortedAlbumFiles(paths);
  }
  // The rows come from the entries, not from a folder: any root name fills the tree.
  SetRootPath(album > 0 ? std::to_string(album) : std::string(), true);
  ReloadTree();
}

std::vector<FolderNode> AlbumFileTree::ListFolder(const std::string&, int depth) const {
  std::vector<FolderNode> rows;
  if (depth != 0) return rows;
  // A file that is gone is left out of the rows but keeps its entry and number.
  for (const AlbumFileEntry& entry : entries_) {
    if (entry.path.empty() || !PathExists(entry.path)) continue;
    FolderNode node;
    node.path = entry.path;
    GetFileNamePart(entry.path, node.name);
    node.kind = FolderNodeKind::kFile;
    rows.push_back(std::move(node));
  }
  return rows;
}

TemplateSourceTree::TemplateSourceTree(HWND dialog, int controlId, int scrollBarId, int rowStep,
                                       HoldsTemplate holds)
    : FolderTreeView(dialog, controlId, RECT{0, 0, 0, 0}, 0, scrollBarId, rowStep, false),
      holds_(std::move(holds)) {}

std::optional<std::string> TemplateSourceTree::Folder() {
  std::string folder;
  if (!GetTemplatesFolder(folder)) return std::nullopt;
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::optional<std::string> TemplateSourceTree::ChosenTemplate() const {
  const auto& rows = Nodes().Rows();
  const auto chosen =
      std::count_if(rows.begin(), rows.end(), [](const FolderNode& n) { return n.selected; });
  const auto row = Nodes().FirstSelected();
  if (chosen != 1 || !row || rows[*row].kind != FolderNodeKind::kFile) return std::nullopt;
  // The root is kept without its trailing backslash, so one is added to make the prefix that is
  // cut from the path.
  return RelativeTemplateName(rows[*row].path, GetRootPath() + '\\');
}

std::vector<FolderNode> TemplateSourceTree::ListFolder(const std::string& folder, int depth) const {
  std::vector<FolderNode> rows;
  const std::string root = GetRootPath() + '\\';
  std::string in = folder;
  if (!in.empty() && in.back() != '\\') in += '\\';
  FindFilesRecursive(in, 1, [&](const std::string& at, const FolderEntry& entry, bool&) {
    if (entry.attributes & FILE_ATTRIBUTE_HIDDEN) return;
    const bool isFolder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    FolderNode node;
    node.path = at + entry.name;
    node.name = entry.name;
    node.kind = isFolder ? FolderNodeKind::kFolder : FolderNodeKind::kFile;
    node.depth = static_cast<std::int16_t>(depth);
    // A file is a row only when it is a template the store holds.
    if (!isFolder) {
      const auto relative = RelativeTemplateName(node.path, root);
      // Without a holds_ callback no file gets a row, but folders still do, even when nothing in
      // them is a template.
      if (!IsTemplateFile(entry.name) || !relative || !holds_ || !holds_(*relative)) return;
    }
    rows.push_back(std::move(node));
  });
  // Folders come before files, and names are compared without regard to case within each kind.
  std::sort(rows.begin(), rows.end(), [](const FolderNode& a, const FolderNode& b) {
    if (a.kind != b.kind) return a.kind == FolderNodeKind::kFolder;
    return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0;
  });
  return rows;
}

}  // namespace vq
