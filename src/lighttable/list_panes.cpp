/*
 * Puts a folder tree into a light-table pane and forwards the pane's painting, scrolling, mouse
 * and path calls to it. A pane starts without a tree: CreateFolderTree or CreateAlbumTree builds
 * one through MakeTree, and until then the calls end at their null checks. The folder list is
 * rooted at the caller's path, the album list at the albums folder, whose path is kept in
 * `albums_` and put before album names. Deleting takes the same course in both panes: ask, stop
 * the host's thumbnail reader, then let the tree delete and name a neighbour.
 */
#include "lighttable/list_panes.h"

#include "core/app_folders.h"
#include "core/file_system.h"
#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "lighttable/light_table_pane_host.h"
#include "lighttable/resource_ids.h"
#include "ui/alerts.h"

namespace vq {

namespace {

constexpr int kTreeDragStep = 10;

// Any answer but Yes, closing the box included, counts as a refusal.
bool Confirmed(HWND owner, int question) {
  return ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, question, true, owner) == IDYES;
}

}  // namespace

// Trailing separators go first, so "D:\Albums\Trip\" gives "Trip" and not an empty name. A path
// without an inner separator comes back whole ("C:\" gives "C:"), and one made of separators alone
// gives an empty string.
std::string LastPathPart(const std::string& path) {
  std::string trimmed = path;
  while (!trimmed.empty() && (trimmed.back() == '\\' || trimmed.back() == '/')) trimmed.pop_back();
  const std::size_t cut = trimmed.find_last_of("\\/");
  return cut == std::string::npos ? trimmed : trimmed.substr(cut + 1);
}

ListPane::ListPane(HWND dialog, int controlId, WNDPROC windowProc)
    : LightTablePane(dialog, controlId, windowProc) {
  SetFrameStyle(PaneFrame::kRaisedEdge);
  SetPaneKind(PaneKind::kFolderList);
}

ListPane::~ListPane() = default;

// Replaces any tree the pane already has, so callbacks and paths given to the former one are lost;
// callers set them again afterwards.
void ListPane::MakeTree(int comboId, bool foldersOnly) {
  RECT pane{};
  GetPaneRect(&pane);
  RECT inner{};
  GetInnerRect(&inner);
  // These are four edge widths, not a rectangle: a pane spanning 0 to 200 with an inner area from
  // 2 to 198 gives 2 for left and 2 for right.
  const RECT insets{inner.left - pane.left, inner.top - pane.top, pane.right - inner.right,
                    pane.bottom - inner.bottom};
  int vertical = 0;
  int horizontal = 0;
  GetScrollBarIds(&vertical, &horizontal);
  tree_ = std::make_unique<FolderTreeView>(GetDialogWindow(), GetControlId(), insets, comboId,
                                           vertical, kTreeDragStep, foldersOnly);
  // Whether dragging is wired up is decided here, once: a host set after this point gets no drags
  // from this tree. The routine captures `this`, which holds good because the pane owns the tree.
  if (Host()) {
    tree_->SetDragRoutine([this](int kind, std::vector<std::uint8_t> record,
                                 GdiObject<HBITMAP> image, POINT hotSpot, POINT screen) {
      return Host()->DragRecord(kind, std::move(record), std::move(image), hotSpot, screen);
    });
  }
}

void ListPane::CreateFolderTree(const std::string& path, FolderTreeView::FolderChanged changed) {
  MakeTree(IDC_LIGHT_TABLE_FOLDERS, false);
  tree_->SetFolderCallbacks(std::move(changed), {});
  tree_->SetRootPath(path, true);
  tree_->SetCurrentPath(path, true, false);
  tree_->ReloadTree();
}

void ListPane::Paint() {
  if (!IsVisible()) return;
  DrawFrame(nullptr);
  DrawContents(nullptr);
}

void ListPane::DrawContents(HDC) {
  if (tree_) tree_->PaintTree();
}

bool ListPane::HandleScrollMessage(WPARAM request, HWND bar) {
  return tree_ && tree_->HandleTreeScroll(request, bar);
}

// True means that the click fell on the visible pane, even if the tree found nothing to do with
// it. A click here never opens an image, so the flag is cleared before the first early return.
bool ListPane::OnMouseDown(int x, int y, bool* openImage, bool doubleClick) {
  if (openImage) *openImage = false;
  if (!tree_ || !IsWindowVisible(Control()) || !HitTest({x, y})) return false;
  (void)tree_->OnTreeMouseDown(x, y, doubleClick);
  return true;
}

bool ListPane::UpdateCursor(int x, int y) {
  if (tree_ && IsVisible()) (void)tree_->UpdateNameTooltip(x, y);
  return false;
}

void ListPane::UpdateScrollRanges(bool reset) {
  if (tree_) tree_->UpdateTreeScrollRange(reset);
}

// The scroll bars are windows of their own, so they are shown and hidden along with the pane; the
// result is still the base class's.
bool ListPane::Show() {
  const bool changed = LightTablePane::Show();
  ShowScrollBars(SW_SHOW, true);
  return changed;
}

bool ListPane::Hide() {
  const bool changed = LightTablePane::Hide();
  ShowScrollBars(SW_HIDE, true);
  return changed;
}

void ListPane::OnComboSelection() {
  if (tree_) tree_->OnComboSelection();
}

void ListPane::SetCurrentPath(const std::string& path) {
  if (tree_) tree_->SetCurrentPath(path, false, true);
}

std::string ListPane::GetCurrentPath() const { return tree_ ? tree_->GetCurrentPath() : ""; }

void ListPane::ReloadTree() {
  if (tree_) tree_->ReloadTree();
}

// The folder is tested before the tree is touched, so a bad path leaves the present root and
// current folder as they were.
void ListPane::GoToFolder(const std::string& path) {
  if (!tree_ || !IsFolder(path)) return;
  tree_->SetRootPath(path, false);
  tree_->SetCurrentPath(path, false, false);
  tree_->ReloadTree();
}

void ListPane::RebuildTree() {
  if (tree_) tree_->RebuildTree();
}

bool ListPane::FindDropFolder(int x, int y, std::string* folder, RECT* rowRect) const {
  return tree_ && IsWindowVisible(Control()) && tree_->FindDropFolder(x, y, folder, rowRect);
}

std::optional<std::string> ListPane::GetPathAt(int x, int y) const {
  return tree_ ? tree_->GetPathAt(x, y) : std::nullopt;
}

Status ListPane::DropFileOnTree(const TreeDrop& drop) {
  return tree_ ? tree_->DropFileOnTree(drop) : Status(StatusCode::NotFound);
}

// False covers a missing tree, a refusal and a failed deletion alike.
bool ListPane::DeleteFolder(const std::string& path) {
  if (!tree_ || !Confirmed(GetDialogWindow(), IDS_LT_DELETE_FOLDER_QUESTION)) return false;
  // The reader is stopped before the deletion starts, because Windows refuses to remove a file
  // that is held open without delete sharing.
  if (Host()) Host()->StopThumbnailReader(true);
  const std::optional<std::string> next = tree_->DeleteFolderAndSelectNeighbour(path);
  // No value means that the folder was not deleted. An empty string means that it went but left no
  // neighbour to select, so the current path is not set.
  if (!next) return false;
  if (!next->empty()) tree_->SetCurrentPath(*next, true, true);
  return true;
}

AlbumListPane::AlbumListPane(HWND dialog, int controlId, WNDPROC windowProc)
    : ListPane(dialog, controlId, windowProc) {
  // The base constructor has already set the folder-list kind; this call must come after it to
  // win.
  SetPaneKind(PaneKind::kAlbumList);
}

void AlbumListPane::CreateAlbumTree(FolderTreeView::FolderChanged chosen,
                                    FolderTreeView::NameChanged renamed) {
  // Fills `albums_` as well. When the folder can't be made, the pane stays without a tree.
  if (!MakeAlbumsFolder(albums_)) return;
  MakeTree(0, true);
  Tree()->SetFolderCallbacks(std::move(chosen), std::move(renamed));
  Tree()->SetRootPath(albums_, true);
  Tree()->ReloadTree();
}

void AlbumListPane::SelectAlbum(const std::string& name) {
  // The name is appended directly, so `albums_` has to end in a separator.
  if (Tree()) Tree()->SetCurrentPath(albums_ + name, true, false);
  if (Tree()) Tree()->SelectCurrentFolder();
}

std::string AlbumListPane::GetSelectedAlbumName() const {
  return Tree() ? LastPathPart(Tree()->GetCurrentPath()) : std::string();
}

bool AlbumListPane::HasAlbum(const std::string& name) const {
  return Tree() && Tree()->HasNodeNamed(name);
}

std::vector<std::string> AlbumListPane::GetAlbumNames() const {
  return Tree() ? Tree()->CollectNodeNames() : std::vector<std::string>{};
}

std::optional<std::string> AlbumListPane::AlbumNameAtPoint(int x, int y) const {
  if (!Tree() || !IsWindowVisible(Control())) return std::nullopt;
  const std::optional<std::string> path = Tree()->GetPathAt(x, y);
  if (!path) return std::nullopt;
  return LastPathPart(*path);
}

std::optional<std::string> AlbumListPane::DeleteAlbum(const std::string& name) {
  // An unknown name is turned away before the question is shown.
  if (!Tree() || !HasAlbum(name) || !Confirmed(GetDialogWindow(), IDS_LT_DELETE_ALBUM_QUESTION))
    return std::nullopt;
  if (Host()) Host()->StopThumbnailReader(true);
  const std::optional<std::string> next = Tree()->DeleteFolderAndSelectNeighbour(albums_ + name);
  if (!next) return std::nullopt;
  // Unlike DeleteFolder, this doesn't make the neighbour current; the caller gets its name, and an
  // empty path stays an empty name.
  return LastPathPart(*next);
}

}  // namespace vq
