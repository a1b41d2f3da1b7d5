/*
 * Runs a folder tree inside a dialog control, either as a navigator with expanders, image files
 * and favourites or as a flat list of folders that can be renamed. Changing the root or the
 * current path does not list the disk; ReloadTree has to follow to fetch the rows. Painting stores
 * where each row's icon, text and expander were drawn, and the mouse, band and tooltip code tests
 * against those rectangles, so rows must be repainted after they move. The scroll position is in
 * pixels and shared by painting, hit tests and keys. An optional combo box mirrors the root's
 * ancestors and the favourites, and is refilled whenever these change.
 */
#include "lighttable/folder_tree_view.h"

#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <climits>

#include "core/file_system.h"
#include "core/file_transfer.h"
#include "core/folder_walk.h"
#include "core/module_instance.h"
#include "core/paths.h"
#include "core/resource_ids.h"
#include "core/win32_handles.h"
#include "formats/image_file_types.h"
#include "lighttable/drag_record.h"
#include "lighttable/item_paths.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_records.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/resource_ids.h"
#include "ui/alerts.h"
#include "ui/bitmap_drawing.h"
#include "ui/drawing_helpers.h"
#include "ui/dib_section.h"
#include "ui/gdi_handles.h"
#include "ui/in_place_edit.h"
#include "ui/module_resources.h"
#include "ui/record_lists.h"
#include "ui/tooltips.h"

namespace vq {

namespace {

constexpr int kMarginUnit = 5;
constexpr int kIndentStep = 8;
constexpr int kExpanderWidth = 9;
constexpr int kIconSide = 16;
constexpr int kComboIndentStep = 10;         // per level below the drive
constexpr int kComboMissingIconIndent = 16;  // where an entry's icon would stand
constexpr int kComboListPadding = 24;        // the margins around an entry's icon and text
constexpr int kPartGap = 5;
constexpr int kRowHeight = 20;
constexpr int kTextPoints = 9;
// In milliseconds. Two presses this close in time and within kDoubleClickReach pixels count as a
// double click even when the caller reports single ones.
constexpr DWORD kDoubleClickTime = 250;
constexpr int kDoubleClickReach = 5;
constexpr UINT_PTR kNameTipId = 1;
constexpr int kNameTipWidth = 500;

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

using PlaySoundProc = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);

// Paths of three characters or fewer keep their ending, because "C:\" is the drive's root while
// "C:" means its current directory. "C:\Photos\" becomes "C:\Photos".
std::string WithoutBackslash(std::string path) {
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  return path;
}

std::string WithBackslash(std::string path) {
  AddTrailingBackslash(path);
  return path;
}

// The negative height asks for character height without internal leading: 9 points at 96 dots per
// inch give -12. The caller owns the font and must keep it alive while it is selected.
GdiObject<HFONT> TreeFont(HDC dc, bool italic = false) {
  return GdiObject<HFONT>(CreateFontA(-MulDiv(kTextPoints, GetDeviceCaps(dc, LOGPIXELSY), 72), 0, 0,
                                      0, FW_NORMAL, italic ? TRUE : FALSE, FALSE, FALSE,
                                      ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
}

// The favourite folders as stored, in record order; a record whose item-id list is damaged
// or names no folder on disk is left out.
struct Favourite {
  std::string name;  // "???" when the record has none
  std::string path;
};
// In bytes. Reading and storing share the limit, so a favourite that AddFavourite accepts is not
// dropped for its size by ReadFavourites.
constexpr std::uint32_t kLongestItemIdList = 4096;

// Callers test the result with IsNull before using it, as the shell may have no preferences
// routine.
ResourceFile FavouriteStore() {
  const LightTableShell& shell = LightTableShellOf();
  return shell.preferencesStore ? shell.preferencesStore() : ResourceFile{};
}

std::vector<Favourite> ReadFavourites() {
  std::vector<Favourite> favourites;
  const ResourceFile store = FavouriteStore();
  std::vector<RecordSummary> records;
  if (store.IsNull() || !ListRecords(store, kFavouriteRecordType, &records)) return favourites;
  for (const RecordSummary& record : records) {
    // The size comes from the stored record, so it is bounded before a buffer of that size is
    // allocated.
    if (record.dataSize == 0 || record.dataSize > kLongestItemIdList) continue;
    std::vector<std::uint8_t> data(record.dataSize);
    // The list must be proved to end inside the buffer first, because the shell walks it by the
    // item lengths and has no buffer size to stop at.
    if (!ReadRecord(store, kFavouriteRecordType, record.id, data.data(), record.dataSize) ||
        !ItemIdListSize(data)) {
      continue;
    }
    char path[MAX_PATH] = {};
    // The call fails for shell items outside the file system. It writes up to MAX_PATH characters,
    // which fixes the size of `path`.
    if (!SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(data.data()), path)) continue;
    // A name may fill its array with no terminator, so its length is bounded by the array.
    const std::string name(record.name, strnlen(record.name, sizeof record.name));
    favourites.push_back({name.empty() ? "???" : name, WithoutBackslash(path)});
  }
  return favourites;
}

// Stores the folder as a new favourite named for it; false when it cannot be had.
bool AddFavourite(const std::string& folder) {
  const ResourceFile store = FavouriteStore();
  if (store.IsNull() || folder.empty()) return false;
  // One wide character per byte plus the terminator is enough, since a multibyte character does
  // not need more units than it has bytes.
  std::wstring wide(folder.size() + 1, L'\0');
  const int made = MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, wide.data(),
                                       static_cast<int>(wide.size()));
  if (made <= 0) return false;
  PIDLIST_ABSOLUTE parsed = nullptr;
  if (FAILED(SHParseDisplayName(wide.c_str(), nullptr, &parsed, 0, nullptr))) return false;
  // The list from the shell is the caller's to free, so it is held here across the early returns
  // below.
  const UniqueTaskMemory list(parsed);
  // The size includes the two zero bytes that end the list; ItemIdListSize needs them when the
  // record is read back.
  const UINT size = ILGetSize(parsed);
  std::int32_t id = 0;
  if (size == 0 || size > kLongestItemIdList ||
      !FindFreeRecordId(store, kFavouriteRecordType, &id, kFirstFavouriteRecordId, 0x8000)) {
    return false;
  }
  return AddRecord(store, kFavouriteRecordType, id, parsed, size,
                   folder.substr(0, kRecordNameCapacity).c_str())
      .IsOk();
}

// The desktop's small icon and name as the shell gives them; the name falls back to the
// desktop folder's own.
struct ShellLook {
  UniqueIcon icon;
  std::string name;
};

// Each step improves on the last, so a failure part-way still returns what was found: first the
// folder's own name, then the shell's icon and display name.
ShellLook DesktopLook() {
  ShellLook look;
  std::string folder;
  if (GetDesktopFolderPath(folder)) look.name = FileNameOfPath(WithoutBackslash(folder));
  PIDLIST_ABSOLUTE desktop = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop))) return look;
  const UniqueTaskMemory held(desktop);
  SHFILEINFOA info{};
  // With SHGFI_PIDL the first argument is read as an item-id list and not as a path, hence the
  // cast.
  if (SHGetFileInfoA(reinterpret_cast<LPCSTR>(desktop), 0, &info, sizeof info,
                     SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON | SHGFI_DISPLAYNAME) != 0) {
    look.icon.Reset(info.hIcon);
    if (info.szDisplayName[0] != '\0') look.name = info.szDisplayName;
  }
  return look;
}

// The rows keep their parts as IntRect, free of Windows types, and these two convert at the
// border. Right and bottom stay exclusive in both forms.
IntRect PixelOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT RectOf(const IntRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// The small shell icon of the path at (x, y), in its selected state when lit.
void DrawNodeIcon(HDC dc, const std::string& path, int x, int y, bool lit) {
  SHFILEINFOA info{};
  if (SHGetFileInfoA(path.c_str(), 0, &info, sizeof info,
                     SHGFI_ICON | SHGFI_SMALLICON | (lit ? SHGFI_SELECTED : 0)) != 0) {
    // The shell hands over an icon that the caller must destroy; without an owner each painted row
    // would leak one.
    const UniqueIcon icon(info.hIcon);
    DrawIconEx(dc, x, y, icon.Get(), kIconSide, kIconSide, 0, nullptr, DI_NORMAL);
  }
}

void DrawExpander(HDC dc, const RECT& box, bool expanded) {
  const int cx = (box.left + box.right) / 2;
  const int cy = (box.top + box.bottom) / 2;
  // A centre of 14 gives a square from 10 to 19, nine pixels wide like kExpanderWidth.
  RECT square{cx - 4, cy - 4, cx + 5, cy + 5};
  FrameRect(dc, &square, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // LineTo leaves out its end point, so the stroke covers five pixels, cx - 2 to cx + 2. The
  // upright stroke that turns the minus into a plus is drawn the same way.
  MoveToEx(dc, cx - 2, cy, nullptr);
  LineTo(dc, cx + 3, cy);
  if (!expanded) {
    MoveToEx(dc, cx, cy - 2, nullptr);
    LineTo(dc, cx, cy + 3);
  }
}

}  // namespace

// An id of 0 for the combo box or the scroll bar means the dialog has none, and the code that
// would fill it returns early. The insets are pixels cut from the control's client area on each
// side.
FolderTreeView::FolderTreeView(HWND dialog, int controlId, RECT insets, int comboId,
                               int scrollBarId, int dragStep, bool foldersOnly)
    : dialog_(dialog),
      controlId_(controlId),
      insets_(insets),
      comboId_(comboId),
      scrollBarId_(scrollBarId),
      dragStep_(dragStep),
      foldersOnly_(foldersOnly) {}

FolderTreeView::~FolderTreeView() {
  // The combo box may outlive the tree: its entries point at the tree's art.
  if (HWND combo = comboId_ ? GetDlgItem(dialog_, comboId_) : nullptr) ClearCombo(combo);
  // A tick still sounding stops before its library goes.
  if (const auto play = sound_.Find<PlaySoundProc>("PlaySoundA")) play(nullptr, nullptr, 0);
}

void FolderTreeView::PlayExpanderTick() {
  // Loaded at the first tick and then kept in the member, because SND_ASYNC returns while the
  // sound still plays and needs the library.
  if (!sound_) sound_ = SystemLibrary("winmm.dll");
  if (const auto play = sound_.Find<PlaySoundProc>("PlaySoundA")) {
    play(MAKEINTRESOURCEA(IDR_LT_EXPANDER_SOUND), ModuleInstance(),
         SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
  }
}

// Either callback may be empty. The first runs from SetCurrentPath when asked to notify; the
// second gets the old and the new path once a rename on disk has succeeded.
void FolderTreeView::SetFolderCallbacks(FolderChanged folderChanged, NameChanged nameChanged) {
  folderChanged_ = std::move(folderChanged);
  nameChanged_ = std::move(nameChanged);
}

// An empty routine turns dragging off. A routine that returns -1 is taken as no drag, and
// ActivateRow then finishes the press as a plain click.
void FolderTreeView::SetDragRoutine(DragRoutine routine) { drag_ = std::move(routine); }

// In the control's client coordinates. A control smaller than its insets gives an empty or
// inverted rectangle, which PaintTree and UpdateTreeScrollRange both allow for.
void FolderTreeView::GetListClientRect(RECT* out) const {
  GetClientRect(Control(), out);
  out->left += insets_.left;
  out->top += insets_.top;
  out->right -= insets_.right;
  out->bottom -= insets_.bottom;
}

void FolderTreeView::GetListRect(RECT* out) const {
  GetListClientRect(out);
  // Mapping two points converts both corners of the rectangle at once, from the control to the
  // dialog.
  MapWindowPoints(Control(), dialog_, reinterpret_cast<POINT*>(out), 2);
}

std::vector<FolderNode> FolderTreeView::ListFolder(const std::string& folder, int depth) const {
  std::vector<FolderNode> rows;
  FindFilesRecursive(WithBackslash(folder), 1,
                     [&](const std::string& in, const FolderEntry& entry, bool&) {
                       // Hidden entries are dropped before their kind is looked at, so neither
                       // hidden folders nor hidden images get a row.
                       if (entry.attributes & FILE_ATTRIBUTE_HIDDEN) return;
                       const bool isFolder = (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
                       // Folders are kept in both modes; files need the navigator and a supported
                       // image type.
                       if (!isFolder && (foldersOnly_ || !IsSupportedImageFile(entry.name))) return;
                       FolderNode node;
                       node.path = in + entry.name;
                       node.name = entry.name;
                       node.kind = isFolder ? FolderNodeKind::kFolder : FolderNodeKind::kFile;
                       node.depth = static_cast<std::int16_t>(depth);
                       rows.push_back(std::move(node));
                     });
  // Folders and files are sorted together by name, ignoring case in the user's locale, so folders
  // do not come first.
  std::sort(rows.begin(), rows.end(), [](const FolderNode& a, const FolderNode& b) {
    return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0;
  });
  // The navigator ends its top level with the favourite folders, below a separator.
  if (depth == 0 && !foldersOnly_) {
    const std::vector<Favourite> favourites = ReadFavourites();
    // The separator needs rows on both sides of it; with no folder or image above, the favourites
    // start the list.
    if (!favourites.empty() && !rows.empty()) {
      FolderNode separator;
      separator.kind = FolderNodeKind::kSeparator;
      rows.push_back(separator);
    }
    for (const Favourite& favourite : favourites) {
      FolderNode node;
      // The separate kind keeps Toggle from opening these rows and makes PaintTree set them in
      // italics. The row shows the full path, while the combo box shows the stored name.
      node.kind = FolderNodeKind::kFavourite;
      node.path = favourite.path;
      node.name = favourite.path;
      rows.push_back(std::move(node));
    }
  }
  return rows;
}

void FolderTreeView::SetRootPath(const std::string& path, bool force) {
  const std::string root = WithoutBackslash(path);
  // An unchanged root is skipped unless forced. In desktop mode `root_` is empty and says nothing
  // about what is shown, so the new root is taken then.
  if (!force && !desktopRoot_ && lstrcmpiA(root.c_str(), root_.c_str()) == 0) return;
  root_ = root;
  desktopRoot_ = false;
  FillCombo();
}

// The empty `root_` also means that a drop on the space below the rows finds no target folder.
// ReloadTree has to follow, as after SetRootPath.
void FolderTreeView::SetDesktopRoot() {
  root_.clear();
  desktopRoot_ = true;
  FillCombo();
}

std::vector<FolderNode> FolderTreeView::ListRoot(const std::string& folder, int depth) const {
  // Only the desktop's top level is special; folders opened below it are listed like others.
  if (!desktopRoot_ || depth != 0) return ListFolder(folder, depth);
  std::vector<FolderNode> rows;
  char drives[512] = {};
  // The buffer receives strings one after another with an empty one at the end, as in "C:\",
  // "D:\", "", and each turn moves on by four bytes. A result as large as the buffer means that it
  // was too small, and the loop does not start; a failed call leaves the zeroed buffer, which ends
  // it at once.
  const DWORD length = GetLogicalDriveStringsA(sizeof drives - 1, drives);
  for (const char* drive = drives; length < sizeof drives && *drive != '\0';
       drive += lstrlenA(drive) + 1) {
    FolderNode node;
    // Drive paths keep their backslash, just as WithoutBackslash leaves them, so lookups by path
    // match.
    node.path = drive;
    node.name = drive;
    node.kind = FolderNodeKind::kFolder;
    rows.push_back(std::move(node));
  }
  std::string desktop;
  if (GetDesktopFolderPath(desktop) && IsFolder(desktop)) {
    // Depth 0 puts the desktop's contents beside the drives and, in the navigator, lets ListFolder
    // add the favourites at the end.
    std::vector<FolderNode> held = ListFolder(WithoutBackslash(desktop), 0);
    rows.insert(rows.end(), std::make_move_iterator(held.begin()),
                std::make_move_iterator(held.end()));
  }
  return rows;
}

std::string FolderTreeView::GetRootPath() const { return root_; }

void FolderTreeView::SetCurrentPath(const std::string& path, bool force, bool notify) {
  const std::string current = WithoutBackslash(path);
  // This comparison respects case, unlike the one for the root, so a path in another case counts
  // as a move. With `force`, selection and callback are repeated for the same path.
  if (!force && current == current_) return;
  const bool moved = current != current_;
  current_ = current;
  if (moved) FillCombo();  // whether the current folder can be kept as a favourite
  // A path without a row leaves the selection as it is; SelectCurrentFolder would clear it
  // instead.
  if (const auto row = nodes_.RowOfPath(current_)) nodes_.SelectOnly(row);
  // The callback comes last, when the path, the combo box and the selection already agree.
  if (notify && folderChanged_) folderChanged_(current_);
}

std::string FolderTreeView::GetCurrentPath() const { return current_; }

// Drops all rows, so opened folders close again; RebuildTree is the one that keeps them open. The
// row height is set before the range that depends on it, and the scroll reset comes before the
// jump to the current folder.
void FolderTreeView::ReloadTree() {
  nodes_.Assign(root_.empty() && !desktopRoot_ ? std::vector<FolderNode>{} : ListRoot(root_, 0));
  RecomputeTreeMetrics();
  UpdateTreeScrollRange(true);
  SelectCurrentFolder();
}

// Keeps the scroll position as far as the new row count allows. The lister is ListRoot, because
// the rebuild asks for depth 0 first and for deeper levels afterwards.
void FolderTreeView::RebuildTree() {
  nodes_.Rebuild(root_, [this](const std::string& f, int d) { return ListRoot(f, d); });
  UpdateTreeScrollRange(false);
  RefreshTree();
}

void FolderTreeView::SelectCurrentFolder() {
  const auto row = nodes_.RowOfPath(current_);
  nodes_.SelectOnly(row);
  // Asks for the row at the top of the list, and the range update then limits it. Row 30 asks for
  // 600, but with 35 rows of 20 pixels and 200 visible the limit is 500, so the row appears 100
  // pixels down.
  if (row) scrollPosition_ = static_cast<int>(*row) * rowHeight_;
  UpdateTreeScrollRange(false);
  RefreshTree();
}

bool FolderTreeView::SelectNodeByPath(const std::string& path) {
  const auto row = nodes_.RowOfPath(WithoutBackslash(path));
  if (!row) return false;
  // Adds to the selection; rows selected earlier stay selected.
  nodes_.Rows()[*row].selected = true;
  RefreshTree();
  return true;
}

void FolderTreeView::DeselectAllNodes() {
  nodes_.SelectOnly(std::nullopt);
  RefreshTree();
}

// The paths given replace the earlier marks: a row that is not among them loses its mark.
// Repainting only on a change keeps repeated calls with the same paths cheap.
void FolderTreeView::MarkNodesByPath(const std::vector<std::string>& paths) {
  bool changed = false;
  for (FolderNode& node : nodes_.Rows()) {
    const bool marked = std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
      return lstrcmpiA(path.c_str(), node.path.c_str()) == 0;
    });
    changed = changed || marked != node.bandMarked;
    node.bandMarked = marked;
  }
  if (changed) RefreshTree();
}

// Changes the rows only, not the disk. An open folder takes its children with it.
void FolderTreeView::RemoveNodeByPath(const std::string& path) {
  if (const auto row = nodes_.RowOfPath(WithoutBackslash(path))) nodes_.RemoveRow(*row);
  UpdateTreeScrollRange(false);
  RefreshTree();
}

bool FolderTreeView::HasNodeNamed(const std::string& name) const {
  return nodes_.HasNodeNamed(name);
}

std::vector<std::string> FolderTreeView::CollectNodeNames() const { return nodes_.NodeNames(); }

int FolderTreeView::GetRowCount() const { return nodes_.RowCount(); }

// RowAt, OnTreeKey and the scroll code divide by or multiply with this height, so it must stay
// above zero.
void FolderTreeView::RecomputeTreeMetrics() { rowHeight_ = kRowHeight; }

void FolderTreeView::UpdateTreeScrollRange(bool reset) {
  if (reset) scrollPosition_ = 0;
  RECT list{};
  GetListClientRect(&list);
  const int visible = std::max(1, static_cast<int>(list.bottom - list.top));
  const int total = nodes_.RowCount() * rowHeight_;
  // Runs even without a scroll bar, since keys and painting use the position too. Thirty rows make
  // 600 pixels; with 250 visible the position may go up to 350, and with fewer rows than fit it
  // stays 0.
  scrollPosition_ = std::clamp(scrollPosition_, 0, std::max(0, total - visible));
  HWND bar = scrollBarId_ ? GetDlgItem(dialog_, scrollBarId_) : nullptr;
  if (bar == nullptr) return;
  // The maximum is inclusive and Windows stops the thumb at maximum - page + 1. For 600 pixels and
  // a page of 250 that is 599 - 250 + 1 = 350, the same limit as the clamp above.
  SCROLLINFO info{sizeof info,
                  SIF_ALL | SIF_DISABLENOSCROLL,
                  0,
                  std::max(0, total - 1),
                  static_cast<UINT>(visible),
                  scrollPosition_,
                  0};
  SetScrollInfo(bar, SB_CTL, &info, TRUE);
}

// True means that the message came from this tree's bar, even for a request that moves nothing,
// such as the end of a scroll.
bool FolderTreeView::HandleTreeScroll(WPARAM request, HWND bar) {
  if (bar == nullptr || bar != GetDlgItem(dialog_, scrollBarId_)) return false;
  RECT list{};
  GetListClientRect(&list);
  // At least one row, so paging still moves in a very low list.
  const int page = std::max(rowHeight_, static_cast<int>(list.bottom - list.top));
  switch (LOWORD(request)) {
    case SB_LINEUP:
      scrollPosition_ -= rowHeight_;
      break;
    case SB_LINEDOWN:
      scrollPosition_ += rowHeight_;
      break;
    case SB_PAGEUP:
      scrollPosition_ -= page;
      break;
    case SB_PAGEDOWN:
      scrollPosition_ += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message carries only 16 bits of the thumb position, which a long list in pixels
      // exceeds; the tracking position read here has 32.
      SCROLLINFO info{sizeof info, SIF_TRACKPOS};
      GetScrollInfo(bar, SB_CTL, &info);
      scrollPosition_ = info.nTrackPos;
      break;
    }
    default:
      return true;
  }
  // The cases above may overshoot either end, and this call brings the position back into range
  // before the repaint.
  UpdateTreeScrollRange(false);
  RefreshTree();
  return true;
}

void FolderTreeView::RefreshTree() {
  // No background erase is asked for, as PaintTree covers the list area itself. UpdateWindow then
  // has the paint done at once rather than when the queue is idle.
  InvalidateRect(Control(), nullptr, FALSE);
  UpdateWindow(Control());
}

// Coordinates are relative to the list's top left corner, the origin of the off-screen picture.
// Besides drawing, it records the row's parts, which is why the node is not const.
void FolderTreeView::DrawRow(HDC dc, FolderNode& node, int top, int width) {
  if (node.kind == FolderNodeKind::kSeparator) {
    // Empty parts keep a separator out of hit tests and bands.
    node.textRect = node.iconRect = node.expanderRect = {};
    const int middle = top + rowHeight_ / 2;
    MoveToEx(dc, kMarginUnit, middle, nullptr);
    LineTo(dc, width - kMarginUnit, middle);
    return;
  }
  const bool lit = node.selected || node.bandMarked;
  int x = IconLeft(node);
  if (!foldersOnly_) {
    // At depth 1 the icon starts at 27, so the expander spans 13 to 22. It takes the full row
    // height, which makes the area to press taller than the drawn box. Files get the rectangle
    // too, though nothing is drawn in it.
    node.expanderRect = {x - kPartGap - kExpanderWidth, top, x - kPartGap, top + rowHeight_};
    if (node.kind == FolderNodeKind::kFolder)
      DrawExpander(dc, RectOf(node.expanderRect), node.expanded);
  }
  node.iconRect = {x, top + (rowHeight_ - kIconSide) / 2, x + kIconSide,
                   top + (rowHeight_ - kIconSide) / 2 + kIconSide};
  DrawNodeIcon(dc, node.path, node.iconRect.left, node.iconRect.top, lit);
  x += kIconSide + kPartGap;
  // DrawTextA reads "&" as a mark for underlining unless it is doubled; measuring and drawing use
  // the same doubled text.
  const std::string text = EscapedNodeName(node.name);
  RECT measured{0, 0, 0, 0};
  DrawTextA(dc, text.c_str(), -1, &measured, DT_CALCRECT | DT_SINGLELINE);
  const int right = std::min<int>(width, x + (measured.right - measured.left) + 4);
  // The 4 pixels are the margins around the name. Starting at 48, a name 80 wide needs 132; in a
  // list 120 wide the box is cut at 120, and the flag lets UpdateNameTooltip show the full name.
  node.nameTruncated = x + (measured.right - measured.left) + 4 > width;
  RECT textRect{x, top + 1, right, top + rowHeight_ - 1};
  node.textRect = PixelOf(textRect);
  if (lit) FillRect(dc, &textRect, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT inside = textRect;
  inside.left += 2;
  DrawTextA(dc, text.c_str(), -1, &inside, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

int FolderTreeView::IconLeft(const FolderNode& node) const {
  // The folders-only list has neither indent nor expander, so icons start at 5. In the navigator a
  // row at depth 2 starts at 5 + 16 + 9 + 5 = 35.
  return kMarginUnit + (foldersOnly_ ? 0 : node.depth * kIndentStep + kExpanderWidth + kPartGap);
}

void FolderTreeView::PaintTree() {
  HWND control = Control();
  RECT list{};
  GetListClientRect(&list);
  const int width = list.right - list.left;
  const int height = list.bottom - list.top;
  if (width <= 0 || height <= 0) return;
  const UniqueWindowDc screen = TakeWindowDc(control);
  if (!screen) return;
  // The rows are drawn into a bitmap and copied in one step, so the cleared background is not seen
  // between two paints.
  const GdiObject<HBITMAP> canvas(CreateCompatibleBitmap(screen.Get(), width, height));
  const MemoryDcSelection memory(screen.Get(), canvas.Get());
  if (!memory) return;
  const RECT all{0, 0, width, height};
  FillRect(memory.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Locals are destroyed in reverse order. Declaring the fonts before the selections keeps them
  // alive until they are no longer selected.
  const GdiObject<HFONT> font = TreeFont(memory.Dc());
  const GdiObject<HFONT> italic = TreeFont(memory.Dc(), true);
  const UniqueSelection chosen = SelectInto(memory.Dc(), font.Get());
  SetBkMode(memory.Dc(), TRANSPARENT);
  const UniqueSelection pen = SelectInto(memory.Dc(), GetStockObject(BLACK_PEN));
  for (std::size_t row = 0; row < nodes_.Rows().size(); ++row) {
    FolderNode& node = nodes_.Rows()[row];
    const int top = static_cast<int>(row) * rowHeight_ - scrollPosition_;
    if (top + rowHeight_ <= 0 || top >= height) {
      // Rows out of view lose their parts. Left over from an earlier paint, these would be hit by
      // presses and bands at places where other rows now stand.
      node.textRect = node.iconRect = node.expanderRect = {};
      continue;
    }
    // Favourites stand out in italics.
    const UniqueSelection slanted = node.kind == FolderNodeKind::kFavourite
                                        ? SelectInto(memory.Dc(), italic.Get())
                                        : UniqueSelection{};
    DrawRow(memory.Dc(), node, top, width);
  }
  BitBlt(screen.Get(), list.left, list.top, width, height, memory.Dc(), 0, 0, SRCCOPY);
}

// Takes the control's client coordinates. The whole width of the list counts, not only the icon
// and name.
std::optional<std::size_t> FolderTreeView::RowAt(int x, int y) const {
  RECT list{};
  GetListClientRect(&list);
  if (!PtInRect(&list, {x, y})) return std::nullopt;
  // With 30 pixels scrolled off, a point 15 below the list's top is at 45, and 45 / 20 gives row
  // 2.
  const int row = (scrollPosition_ + y - list.top) / rowHeight_;
  if (row < 0 || row >= nodes_.RowCount()) return std::nullopt;
  return static_cast<std::size_t>(row);
}

// Takes dialog coordinates and returns true for a press inside the list, whether or not it changed
// something. The point is converted three ways: the control's for RowAt, the list's for the parts,
// and the screen's for drags and repeated presses.
bool FolderTreeView::OnTreeMouseDown(int x, int y, bool doubleClick) {
  RECT list{};
  GetListRect(&list);
  if (!PtInRect(&list, {x, y})) return false;
  POINT client{x, y};
  MapWindowPoints(dialog_, Control(), &client, 1);
  POINT screen{x, y};
  ClientToScreen(dialog_, &screen);
  const auto row = RowAt(client.x, client.y);
  RECT listClient{};
  GetListClientRect(&listClient);
  const POINT inList{client.x - listClient.left, client.y - listClient.top};
  const auto onPart = [&](const IntRect& part) {
    const RECT r = RectOf(part);
    return PtInRect(&r, inList) != 0;
  };
  // In the navigator, a press beside the rows' icons and names draws a band.
  if (!foldersOnly_ &&
      (!row || nodes_.Rows()[*row].kind == FolderNodeKind::kSeparator ||
       !(onPart(nodes_.Rows()[*row].iconRect) || onPart(nodes_.Rows()[*row].textRect) ||
         onPart(nodes_.Rows()[*row].expanderRect)))) {
    if (TrackTreeRubberBand(x, y, KeyDown(VK_SHIFT))) {
      lastClickTime_ = GetTickCount();
      lastClick_ = screen;
    }
    return true;
  }
  if (!row) return true;
  FolderNode& node = nodes_.Rows()[*row];
  const RECT expander = RectOf(node.expanderRect);
  // Handled before the click time is stored, so quick presses on an expander toggle it each time
  // and do not count as a double click.
  if (!foldersOnly_ && node.kind == FolderNodeKind::kFolder && PtInRect(&expander, inList)) {
    PlayExpanderTick();
    (void)nodes_.Toggle(*row, [this](const std::string& f, int d) { return ListFolder(f, d); });
    // Toggle may have reallocated the rows, so `node` must not be used from here on.
    UpdateTreeScrollRange(false);
    RefreshTree();
    return true;
  }
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: 0x10 - 0xFFFFFFF0 is 32 ms.
  const bool again = now - lastClickTime_ <= kDoubleClickTime &&
                     std::abs(screen.x - lastClick_.x) <= kDoubleClickReach &&
                     std::abs(screen.y - lastClick_.y) <= kDoubleClickReach;
  lastClickTime_ = now;
  lastClick_ = screen;
  if (node.kind == FolderNodeKind::kSeparator) return true;
  const bool opens = node.kind == FolderNodeKind::kFolder ||
                     (!foldersOnly_ && node.kind == FolderNodeKind::kFavourite);
  // A double click renames in the folders-only list; in the navigator it makes the folder the new
  // root.
  if ((doubleClick || again) && opens) {
    if (foldersOnly_) {
      (void)RenameNode(*row);
    } else {
      // ReloadTree stands last because it replaces the rows, and `node` refers to one of them.
      SetRootPath(node.path, false);
      SetCurrentPath(node.path, true, true);
      ReloadTree();
    }
    return true;
  }
  ActivateRow(*row, KeyDown(VK_SHIFT), KeyDown(VK_CONTROL), screen);
  return true;
}

// Runs its own loop until the button is released, and returns true when rows were taken into the
// selection. With `keep` the earlier selection remains and the band adds to it.
bool FolderTreeView::TrackTreeRubberBand(int x, int y, bool keep) {
  HWND control = Control();
  if (!keep) {
    nodes_.SelectOnly(std::nullopt);
    PaintTree();
  }
  RECT listClient{};
  GetListClientRect(&listClient);
  POINT anchor{x, y};
  MapWindowPoints(dialog_, control, &anchor, 1);
  RECT band{anchor.x, anchor.y, anchor.x, anchor.y};
  // The rectangle is drawn by inverting pixels, so drawing it a second time removes it. Each call
  // must therefore be paired with another one at the same coordinates.
  const auto drawBand = [&] {
    DrawInvertedRect(control, 0, band.left, band.top, band.right, band.bottom, nullptr);
  };
  drawBand();
  while (LeftButtonDown()) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(control, &cursor);
    const RECT now{std::min(anchor.x, cursor.x), std::min(anchor.y, cursor.y),
                   std::max(anchor.x, cursor.x), std::max(anchor.y, cursor.y)};
    if (!EqualRect(&now, &band)) {
      // The rows' parts are kept in the list's coordinates.
      RECT inList = now;
      OffsetRect(&inList, -listClient.left, -listClient.top);
      bool changed = false;
      for (FolderNode& node : nodes_.Rows()) {
        RECT common{};
        const RECT icon = RectOf(node.iconRect);
        const RECT text = RectOf(node.textRect);
        // Touching the icon or the name is enough. Rows out of view have empty parts and are not
        // met.
        const bool met = node.kind != FolderNodeKind::kSeparator &&
                         (IntersectRect(&common, &icon, &inList) != 0 ||
                          IntersectRect(&common, &text, &inList) != 0);
        changed = changed || node.bandMarked != met;
        node.bandMarked = met;
      }
      // The old band is removed before the rows are repainted. After a repaint its pixels would be
      // gone, and inverting them again would leave a stray outline.
      drawBand();
      band = now;
      if (changed) PaintTree();
      drawBand();
    }
    // While this loop runs, the dialog's usual message loop does not, so waiting paint messages
    // are handled here.
    DispatchPaintMessages(dialog_);
    PollPause();
  }
  drawBand();
  bool any = false;
  for (FolderNode& node : nodes_.Rows()) {
    // During the drag the rows were only marked, so a band that shrank let go of them again; now
    // the marks left become selection.
    if (!node.bandMarked) continue;
    node.bandMarked = false;
    node.selected = true;
    any = true;
  }
  PaintTree();
  return any;
}

// Returns whether the point lies over the list, not whether a tip is shown. Only a name that was
// cut off when last drawn gets one.
bool FolderTreeView::UpdateNameTooltip(int x, int y) {
  RECT list{};
  GetListRect(&list);
  POINT client{x, y};
  MapWindowPoints(dialog_, Control(), &client, 1);
  const auto row = PtInRect(&list, {x, y}) ? RowAt(client.x, client.y) : std::nullopt;
  if (!PtInRect(&list, {x, y})) {
    ShowNameTooltip(false, {}, {});
    return false;
  }
  RECT listClient{};
  GetListClientRect(&listClient);
  const FolderNode* node = row ? &nodes_.Rows()[*row] : nullptr;
  const RECT text = node ? RectOf(node->textRect) : RECT{};
  const POINT inList{client.x - listClient.left, client.y - listClient.top};
  if (node == nullptr || !node->nameTruncated || !PtInRect(&text, inList)) {
    ShowNameTooltip(false, {}, {});
    return true;
  }
  // Moves within the same row leave the tip alone rather than removing and adding it again.
  if (tipShown_ && tipRow_ == row) return true;
  POINT at{listClient.left + text.left - 1,
           listClient.top + static_cast<int>(*row) * rowHeight_ - scrollPosition_};
  ClientToScreen(Control(), &at);
  ShowNameTooltip(true, node->name, at);
  // Set after the call, because ShowNameTooltip resets it when it takes down an earlier tip.
  tipRow_ = row;
  return true;
}

void FolderTreeView::ShowNameTooltip(bool show, const std::string& text, POINT screen) {
  HWND owner = Control();
  HWND tooltip = TooltipWindow(dialog_);
  // An earlier tip is taken down in either case, since both share one tool id.
  if (tipShown_) {
    ActivateTrackingTool(tooltip, owner, kNameTipId, false);
    RemoveRectTooltip(owner, kNameTipId);
    tipShown_ = false;
    tipRow_.reset();
  }
  if (!show || tooltip == nullptr) return;
  // The tool is given a pointer to the characters, so they are kept in a member that outlives this
  // call.
  tipText_ = text;
  AddRectTooltip({true, owner, kNameTipId, tipText_.c_str(), kNameTipWidth});
  MoveTrackingTool(tooltip, screen.x, screen.y);
  ActivateTrackingTool(tooltip, owner, kNameTipId, true);
  tipShown_ = true;
}

// Returns true only when Up or Down reached a row. Left and Right act on the tree but return
// false. `resetCursor` forgets the row of the last key, so that Shift starts a new range.
bool FolderTreeView::OnTreeKey(UINT key, bool resetCursor, bool fromFirstVisible, bool scroll) {
  if (resetCursor) keyCursor_.reset();
  // With nothing selected, the keys act only if the caller lets them start at the first visible
  // row.
  if (nodes_.CountSelected(true, true) == 0 && !fromFirstVisible) return false;
  std::vector<FolderNode>& rows = nodes_.Rows();
  // Left and Right need exactly one selected file or folder; with several there is no single row
  // to open or leave.
  const auto lone = [&]() -> std::optional<std::size_t> {
    if (nodes_.CountSelected(true, true) != 1) return std::nullopt;
    return nodes_.FirstSelected();
  };
  const auto lister = [this](const std::string& f, int d) { return ListFolder(f, d); };
  if (key == VK_LEFT || key == VK_RIGHT) {
    const std::optional<std::size_t> row = lone();
    if (!row) return false;
    const FolderNode& node = rows[*row];
    const bool folder = node.kind == FolderNodeKind::kFolder;
    if (key == VK_RIGHT && folder && !node.expanded) {
      (void)nodes_.Toggle(*row, lister);
    } else if (key == VK_LEFT && folder && node.expanded) {
      (void)nodes_.Toggle(*row, lister);
    } else if (key == VK_LEFT) {
      // The row of the folder that holds it, when the tree shows that folder.
      const std::size_t cut = node.path.find_last_of('\\');
      const auto parent =
          cut == std::string::npos ? std::nullopt : nodes_.RowOfPath(node.path.substr(0, cut));
      if (parent) nodes_.SelectOnly(*parent);
    }
    UpdateTreeScrollRange(false);
    RefreshTree();
    return false;
  }
  if (key != VK_UP && key != VK_DOWN) return false;
  RECT list{};
  GetListClientRect(&list);
  // Counts whole rows only; a row cut off at the bottom is treated as out of view.
  const int visibleRows = std::max(1, static_cast<int>(list.bottom - list.top) / rowHeight_);
  const auto firstVisible = static_cast<std::size_t>(scrollPosition_ / rowHeight_);
  const std::optional<std::size_t> target = nodes_.StepSelection(
      key == VK_DOWN, KeyDown(VK_SHIFT), keyCursor_,
      fromFirstVisible ? std::optional<std::size_t>(firstVisible) : std::nullopt);
  if (!target) return false;
  keyCursor_ = target;
  // Without `scroll` the selection has changed but nothing is repainted, which is left to the
  // caller.
  if (scroll) {
    const int top = scrollPosition_ / rowHeight_;
    const auto t = static_cast<int>(*target);
    if (t < top || t >= top + visibleRows) {
      // Places the row near the middle. With 10 rows visible and row 25 as target this gives 20 *
      // 21 = 420, so row 21 is on top and row 25 is the fifth shown. Near the start it stops at 0,
      // and the range update limits the end.
      scrollPosition_ = std::max(0, rowHeight_ * (t + 1 - (visibleRows - 1) / 2 - 1));
      UpdateTreeScrollRange(false);
    }
    RefreshTree();
  }
  return true;
}

void FolderTreeView::ActivateRow(std::size_t row, bool shift, bool ctrl, POINT screen) {
  std::vector<FolderNode>& rows = nodes_.Rows();
  if (!foldersOnly_ && shift) {
    // The range runs from the first selected row, or row 0, to the pressed one in either
    // direction: with row 3 selected, a press on 7 takes 3 to 7 and a press on 1 takes 1 to 3.
    const std::size_t first = nodes_.FirstSelected().value_or(0);
    for (std::size_t i = 0; i < rows.size(); ++i)
      rows[i].selected = i >= std::min(first, row) && i <= std::max(first, row);
  } else if (!foldersOnly_ && ctrl) {
    rows[row].selected = !rows[row].selected;
  } else if (!rows[row].selected) {
    nodes_.SelectOnly(row);
  }
  RefreshTree();
  // A copy, because SetCurrentPath calls the folder callback while the path is still in use, and
  // the callback could change the rows.
  const FolderNode node = rows[row];
  if (node.kind == FolderNodeKind::kFolder || node.kind == FolderNodeKind::kFavourite)
    SetCurrentPath(node.path, true, true);
  if (StartRowDrag(screen) || shift || ctrl) return;
  // No drag began, so the plain click now narrows a group to the pressed row.
  nodes_.SelectOnly(row);
  RefreshTree();
}

// Returns true only when a drag took place. Files take precedence: three files and a folder
// selected give three entries, and folders are dragged only when no file is selected, one at a
// time.
bool FolderTreeView::StartRowDrag(POINT screen) {
  if (!drag_) return false;
  const bool files = nodes_.CountSelected(true, false) > 0;
  std::vector<DraggedEntry> entries;
  for (const FolderNode& node : nodes_.Rows()) {
    const bool take = node.selected && (files ? node.kind == FolderNodeKind::kFile
                                              : node.kind == FolderNodeKind::kFolder);
    if (!take) continue;
    const auto n = static_cast<std::int32_t>(entries.size());
    // Each entry lies one step further up and left than the one before: a step of 10 gives 0, -10,
    // -20.
    entries.push_back({kDragEntryPath, -n * dragStep_, -n * dragStep_, node.path, 0});
  }
  if (entries.empty() || (!files && entries.size() != 1)) return false;
  auto record = EncodeDragRecord(entries);
  if (!record) return false;
  // Goes in as the screen point of the press and comes back as the matching point inside the drag
  // picture.
  POINT hotSpot = screen;
  GdiObject<HBITMAP> image = CreateDragImage(!files, files, &hotSpot);
  return drag_(foldersOnly_ ? 3 : 2, std::move(*record), std::move(image), hotSpot, screen) != -1;
}

// Builds the picture in two passes, measuring first because the bitmap's size depends on the
// widest row. `point` changes only when a picture is returned.
GdiObject<HBITMAP> FolderTreeView::CreateDragImage(bool folders, bool files, POINT* point) const {
  constexpr std::size_t kMostRows = 12;  // a longer selection shows its first rows
  constexpr COLORREF kTransparentGrey = RGB(190, 190, 190);
  const std::vector<FolderNode>& rows = nodes_.Rows();
  std::vector<std::size_t> taken;
  for (std::size_t row = 0; row < rows.size() && taken.size() < kMostRows; ++row) {
    const FolderNode& node = rows[row];
    if (node.selected && ((files && node.kind == FolderNodeKind::kFile) ||
                          (folders && node.kind == FolderNodeKind::kFolder))) {
      taken.push_back(row);
    }
  }
  if (taken.empty()) return {};
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  int left = INT_MAX;
  std::vector<int> textWidths;
  {
    const GdiObject<HFONT> font = TreeFont(screen.Get().dc);
    const UniqueSelection chosen = SelectInto(screen.Get().dc, font.Get());
    for (const std::size_t row : taken) {
      RECT extent{0, 0, 0, 0};
      DrawTextA(screen.Get().dc, EscapedNodeName(rows[row].name).c_str(), -1, &extent,
                DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      textWidths.push_back(extent.right + 4);
      // The smallest icon position becomes the picture's left edge, so rows keep their indent
      // relative to each other without an empty margin.
      left = std::min(left, IconLeft(rows[row]));
    }
  }
  int width = 1;
  for (std::size_t k = 0; k < taken.size(); ++k) {
    // For folders at depths 0 and 1 the icons start at 19 and 27. With names 60 and 80 wide the
    // rows need 81 and 109 pixels, so the picture is 109 wide.
    width = std::max(width, IconLeft(rows[taken[k]]) - left + kIconSide + kPartGap + textWidths[k]);
  }
  const int height = static_cast<int>(taken.size()) * rowHeight_;
  HBITMAP made = nullptr;
  void* bits = nullptr;
  if (!CreateRectDib(nullptr, {0, 0, width, height}, &made, &bits, 24)) return {};
  // Owned at once, so the bitmap is freed if the drawing below cannot start.
  GdiObject<HBITMAP> image(made);
  {
    // The inner scope ends the selection before the image is returned, as a bitmap can be selected
    // into only one device context at a time.
    const MemoryDcSelection dc(screen.Get().dc, image.Get());
    if (!dc) return {};
    const RECT all{0, 0, width, height};
    const GdiObject<HBRUSH> grey(CreateSolidBrush(kTransparentGrey));
    // Fills the gaps too: everything outside the icons and name boxes keeps this grey.
    FillRect(dc.Dc(), &all, grey.Get());
    const GdiObject<HFONT> font = TreeFont(dc.Dc());
    const UniqueSelection chosen = SelectInto(dc.Dc(), font.Get());
    SetBkMode(dc.Dc(), TRANSPARENT);
    SetTextColor(dc.Dc(), GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (std::size_t k = 0; k < taken.size(); ++k) {
      const FolderNode& node = rows[taken[k]];
      const int top = static_cast<int>(k) * rowHeight_;
      const int x = IconLeft(node) - left;
      DrawNodeIcon(dc.Dc(), node.path, x, top + (rowHeight_ - kIconSide) / 2, true);
      RECT text{x + kIconSide + kPartGap, top + 1, x + kIconSide + kPartGap + textWidths[k],
                top + rowHeight_ - 1};
      FillRect(dc.Dc(), &text, GetSysColorBrush(COLOR_HIGHLIGHT));
      text.left += 2;
      DrawTextA(dc.Dc(), EscapedNodeName(node.name).c_str(), -1, &text,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  // The pressed row's picture lies under the cursor, the others above and below it.
  POINT cursor = *point;
  ScreenToClient(Control(), &cursor);
  const std::optional<std::size_t> pressed = RowAt(cursor.x, cursor.y);
  // The pressed row may be missing from the picture, for instance beyond the first twelve; the
  // first row shown then stands in for it.
  const auto at = pressed ? std::find(taken.begin(), taken.end(), *pressed) : taken.end();
  const std::size_t shownRow = at != taken.end() ? *at : taken.front();
  const auto index = static_cast<int>(at != taken.end() ? at - taken.begin() : 0);
  RECT list{};
  GetListClientRect(&list);
  // With rows 4, 7 and 9 taken and row 7 pressed, `index` is 1. A press 6 pixels into that row
  // gives a height of 26 in the picture, inside its second line.
  const int rowTop = list.top + static_cast<int>(shownRow) * rowHeight_ - scrollPosition_;
  *point = {cursor.x - list.left - left, cursor.y - (rowTop - index * rowHeight_)};
  return image;
}

// Takes dialog coordinates and returns `rowRect` in them too, empty when no row lies under the
// point. The space below the rows stands for the root, and a separator accepts no drop.
bool FolderTreeView::FindDropFolder(int x, int y, std::string* folder, RECT* rowRect) const {
  POINT client{x, y};
  MapWindowPoints(dialog_, Control(), &client, 1);
  RECT list{};
  GetListClientRect(&list);
  if (!PtInRect(&list, client)) return false;
  const auto row = RowAt(client.x, client.y);
  std::string target = root_;
  if (row) {
    const FolderNode& node = nodes_.Rows()[*row];
    if (node.kind == FolderNodeKind::kSeparator) return false;
    if (node.kind == FolderNodeKind::kFolder || node.kind == FolderNodeKind::kFavourite) {
      target = node.path;
    } else {
      // A file's row stands for the folder that holds it.
      PathParts parts = SplitPath(node.path);
      target = WithoutBackslash(parts.drive + parts.folder);
    }
    if (rowRect) {
      const int top = static_cast<int>(*row) * rowHeight_ - scrollPosition_ + list.top;
      *rowRect = {list.left, top, list.right, top + rowHeight_};
      MapWindowPoints(Control(), dialog_, reinterpret_cast<POINT*>(rowRect), 2);
    }
  } else if (rowRect) {
    *rowRect = {};
  }
  // Below the rows of the desktop list there is no root path to drop into.
  if (target.empty()) return false;
  if (folder) *folder = target;
  return true;
}

// A separator has a row but an empty path, so callers get an empty string there and nothing only
// where no row lies.
std::optional<std::string> FolderTreeView::GetPathAt(int x, int y) const {
  POINT client{x, y};
  MapWindowPoints(dialog_, Control(), &client, 1);
  const auto row = RowAt(client.x, client.y);
  if (!row) return std::nullopt;
  return nodes_.Rows()[*row].path;
}

Status FolderTreeView::DropFileOnTree(const TreeDrop& drop) {
  POINT at = drop.screenPoint;
  ScreenToClient(dialog_, &at);
  std::string folder;
  if (!FindDropFolder(at.x, at.y, &folder, nullptr)) return Status(StatusCode::NotFound);
  std::string name;
  std::string extension;
  GetFileNamePart(drop.source, name, &extension);
  std::string target = WithBackslash(folder) + name + extension;
  // Must come before the test for an existing name; otherwise the file would collide with itself
  // and be given a new name.
  if (lstrcmpiA(target.c_str(), drop.source.c_str()) == 0) return Status::Ok();  // already there
  // A name in use is changed to a free one, and the drop is refused when none can be made.
  if (PathExists(target) && !MakeUniqueFileName(target)) return Status(StatusCode::AccessDenied);
  return drop.copy ? CopyFileSafely(drop.source, target, ExistingFile::kKeep)
                   : MoveFileSafely(drop.source, target);
}

std::optional<std::string> FolderTreeView::DeleteFolderAndSelectNeighbour(const std::string& path) {
  const auto row = nodes_.RowOfPath(WithoutBackslash(path));
  if (!row) return std::nullopt;
  const auto neighbour = nodes_.NeighbourFolder(*row);
  // Taken as a path before anything is removed, because removing the row shifts the row numbers
  // below it.
  const std::string next = neighbour ? nodes_.Rows()[*neighbour].path : std::string();
  if (!DeleteFolder(WithoutBackslash(path))) return std::nullopt;
  nodes_.RemoveRow(*row);
  if (!next.empty()) SetCurrentPath(next, true, false);
  UpdateTreeScrollRange(false);
  RefreshTree();
  // An empty string means that the folder was deleted and no other folder row is left to select;
  // nothing at all means that no deletion was done.
  return next;
}

bool FolderTreeView::RenameNode(std::size_t row) {
  if (row >= nodes_.Rows().size() || nodes_.Rows()[row].kind != FolderNodeKind::kFolder)
    return false;
  // A copy, so the old path is still at hand for the callback after the edit.
  const FolderNode node = nodes_.Rows()[row];
  RECT text = RectOf(node.textRect);
  RECT list{};
  GetListClientRect(&list);
  // The row's text was stored relative to the list, while the edit box is placed in the control.
  OffsetRect(&text, list.left, list.top);
  text.bottom = text.top + 18;
  // Short names still get an edit box of at least 120 pixels to type a longer one.
  text.right = std::max<LONG>(text.right, text.left + 120);
  const std::optional<std::string> typed = EditTextInPlace(Control(), text, node.name, 255);
  if (!typed || *typed == node.name) return false;
  // A typed name stays a plain name of the same parent folder.
  if (!IsSafeLeafName(*typed) || nodes_.HasNodeNamed(*typed)) {
    const int why = IsSafeLeafName(*typed) ? IDS_LT_NAME_IN_USE : IDS_LT_NAME_NOT_PLAIN;
    (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, why, false, dialog_);
    return false;
  }
  const PathParts parts = SplitPath(node.path);
  const std::string renamed = parts.drive + parts.folder + *typed;
  if (!MoveFileA(node.path.c_str(), renamed.c_str())) return false;  // the row keeps its name
  // The disk is changed first, then the callback hears of it, then the row follows, so a failed
  // move leaves everything as it was.
  if (nameChanged_) nameChanged_(node.path, renamed);
  nodes_.Rows()[row].path = renamed;
  nodes_.Rows()[row].name = *typed;
  // The row already has its new path here, which lets SetCurrentPath find and select it.
  SetCurrentPath(renamed, true, false);
  RefreshTree();
  return true;
}

void FolderTreeView::ClearCombo(HWND combo) {
  // The box is emptied before the art is freed, because its entries hold pointers into
  // `comboArt_`.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  combo_.clear();
  comboArt_.clear();
}

// Each entry with the flags and art the owner drawing reads: the root's ancestors and the
// favourites with their folders' small icons, the ancestors indented by their depth;
// separators as lines and the commands that cannot act greyed.
void FolderTreeView::FillCombo() {
  HWND combo = comboId_ ? GetDlgItem(dialog_, comboId_) : nullptr;
  if (combo == nullptr) return;
  ClearCombo(combo);
  std::string path = root_;
  std::vector<std::string> chain;
  while (!path.empty()) {
    chain.push_back(path);
    const std::size_t cut = path.find_last_of('\\');
    // A drive's root ends the walk; "C:\" would otherwise be cut to itself again and again. From
    // "C:\Photos\Trip" the chain gets that path, "C:\Photos" and "C:\", and is then reversed to
    // start at the drive.
    if (cut == std::string::npos || path.size() <= 3) break;
    path = cut <= 2 ? path.substr(0, 3) : path.substr(0, cut);
  }
  std::reverse(chain.begin(), chain.end());
  const ShellLook desktop = DesktopLook();
  const auto add = [&](ComboRow row, const std::string& text, int depth) {
    // Each piece of art has its own allocation, so the address given to the box stays valid while
    // `comboArt_` grows.
    auto art = std::make_unique<ComboArt>();
    art->item = {nullptr, 0, row.enabled ? 0u : ListComboBits::kGrey};
    if (row.kind == ComboEntry::kSeparator) art->item.flags = kSeparatorItemData;
    // Copied because the look and the entry each own their icon and would otherwise both destroy
    // the same one.
    if (row.kind == ComboEntry::kDesktop) art->icon.Reset(CopyIcon(desktop.icon.Get()));
    if (row.kind == ComboEntry::kPath || row.kind == ComboEntry::kFavourite) {
      SHFILEINFOA info{};
      if (SHGetFileInfoA(row.path.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON))
        art->icon.Reset(info.hIcon);
    }
    if (row.kind == ComboEntry::kDesktop || row.kind == ComboEntry::kPath ||
        row.kind == ComboEntry::kFavourite) {
      art->item.icon = art->icon.Get();
      // Depth 2 gives 20 pixels, or 36 when no icon was found, so the names still line up.
      art->item.indent = static_cast<std::int16_t>(depth * kComboIndentStep +
                                                   (art->icon ? 0 : kComboMissingIconIndent));
    }
    const LRESULT at = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) return;
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at),
                 reinterpret_cast<LPARAM>(&art->item));
    // Both vectors grow only after the box took the entry, so entry n belongs to combo_[n] and
    // comboArt_[n]. This also needs a box that does not sort its entries.
    combo_.push_back(std::move(row));
    comboArt_.push_back(std::move(art));
  };
  // The desktop first, above the drives.
  add({ComboEntry::kDesktop, {}}, desktop.name, 0);
  for (std::size_t depth = 0; depth < chain.size(); ++depth)
    add({ComboEntry::kPath, chain[depth]}, chain[depth], static_cast<int>(depth) + 1);
  // Counts the desktop and the chain, the last of which is the root. For "C:\Photos\Trip" these
  // are entries 0 to 3, so the count is 4 and entry 3 gets selected; in desktop mode it is entry
  // 0.
  const std::size_t rootEntry = combo_.size();
  const std::vector<Favourite> favourites = ReadFavourites();
  add({ComboEntry::kSeparator, {}, false}, "", 0);
  add({ComboEntry::kAddRoot, root_, !root_.empty()}, LoadModuleString(IDS_LT_ADD_ROOT_FAVOURITE),
      0);
  // Greyed when the current folder is the root, which the command above already covers.
  add({ComboEntry::kAddCurrent, current_,
       !current_.empty() && lstrcmpiA(current_.c_str(), root_.c_str()) != 0},
      LoadModuleString(IDS_LT_ADD_OVERVIEW_FAVOURITE), 0);
  add({ComboEntry::kDeleteFavourites, {}, !favourites.empty()},
      LoadModuleString(IDS_LT_DELETE_FAVOURITES), 0);
  if (!favourites.empty()) {
    add({ComboEntry::kSeparator, {}, false}, "", 0);
    for (const Favourite& favourite : favourites)
      add({ComboEntry::kFavourite, favourite.path}, favourite.name, 0);
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(rootEntry - 1), 0);
  FitComboList(combo);
}

// The open list as wide as its widest entry with its indent and icon, never narrower than
// the box.
void FolderTreeView::FitComboList(HWND combo) const {
  const WindowFontDc dc(combo);  // in the combo box's font
  RECT box{};
  GetWindowRect(combo, &box);
  int widest = box.right - box.left;
  for (std::size_t n = 0; n < comboArt_.size(); ++n) {
    char text[MAX_PATH] = {};
    // The length leaves out the terminator, so an equal length would not fit either; such an entry
    // is ignored for the width.
    if (SendMessageA(combo, CB_GETLBTEXTLEN, n, 0) >= static_cast<LRESULT>(sizeof text)) continue;
    SendMessageA(combo, CB_GETLBTEXT, n, reinterpret_cast<LPARAM>(text));
    SIZE extent{};
    GetTextExtentPoint32A(dc.Get(), text, lstrlenA(text), &extent);
    const IconComboItem& item = comboArt_[n]->item;
    // An indent of 20, an icon of 16, a text of 150, the padding of 24 and a scroll bar of 17 make
    // 227.
    widest = std::max<int>(widest, item.indent + (item.icon ? kIconSide : 0) + extent.cx +
                                       kComboListPadding + GetSystemMetrics(SM_CXVSCROLL));
  }
  SendMessageA(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest), 0);
}

void FolderTreeView::OnComboSelection() {
  HWND combo = comboId_ ? GetDlgItem(dialog_, comboId_) : nullptr;
  if (combo == nullptr) return;
  const LRESULT chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= combo_.size()) return;
  // A copy, because the calls below refill the box and clear `combo_` while the entry is still
  // needed.
  const ComboRow row = combo_[static_cast<std::size_t>(chosen)];
  // The box lets a greyed entry be picked, so refilling puts its selection back on the root.
  if (!row.enabled) {
    FillCombo();
    return;
  }
  switch (row.kind) {
    case ComboEntry::kDesktop: {
      // The overview shows what the desktop folder holds.
      std::string folder;
      (void)GetDesktopFolderPath(folder);
      // The root has to change before ReloadTree, which lists by it and then selects the current
      // path's row.
      SetDesktopRoot();
      SetCurrentPath(folder, true, true);
      ReloadTree();
      FillCombo();
      return;
    }
    case ComboEntry::kPath:
    case ComboEntry::kFavourite:
      SetRootPath(row.path, false);
      SetCurrentPath(row.path, true, true);
      ReloadTree();
      // SetRootPath does nothing for an unchanged root, so this refill brings the box back to the
      // root entry, for instance after picking a favourite that is already the root.
      FillCombo();
      return;
    case ComboEntry::kSeparator:
      FillCombo();
      return;
    default:
      OnFavouriteCommand(row.kind);
      return;
  }
}

void FolderTreeView::OnFavouriteCommand(ComboEntry command) {
  if (command == ComboEntry::kAddRoot) {
    (void)AddFavourite(root_);
  } else if (command == ComboEntry::kAddCurrent) {
    (void)AddFavourite(current_);
  } else if (command == ComboEntry::kDeleteFavourites) {
    DeleteRecordsRequest request;
    request.store = FavouriteStore();
    request.type = kFavouriteRecordType;
    request.lowestId = static_cast<std::uint16_t>(kFirstFavouriteRecordId);
    // The dialog works on the same store and record type that ReadFavourites uses, beginning at
    // the lowest id that AddFavourite gives out.
    if (!request.store.IsNull()) RunDeleteRecordsDialog(dialog_, request);
  }
  // Both the box and the navigator's top level list the favourites, so both are renewed.
  // RebuildTree keeps the opened folders and the selection.
  FillCombo();
  RebuildTree();
}

}  // namespace vq
