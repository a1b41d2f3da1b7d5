/*
 * Drives the print panel's picture source: a combo box picks the source and one of four trees
 * shows it. The source kind and album number in settings_ say what is shown; ApplySource turns
 * them into current_, the tree that keys, selection and marking work on. FillSourceList and
 * UpdateUpButton then derive the combo rows and the up button from the same settings and the
 * folder tree's root path, so they have to run after either of those changes. Init must come
 * first, as it makes the trees the other methods use. Results leave through the optional callbacks
 * in actions_, each tested before it is called.
 */
#include "print/panels/source_browser.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "core/app_folders.h"
#include "print/panels/source_trees.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr int kTreeRowStep = 10;
constexpr UINT kSourceRowHeight = 16;
constexpr int kLevelIndent = 10;  // pixels per folder level
constexpr int kIconIndent = 16;   // in place of a missing icon
constexpr int kTextGap = 4;
constexpr LONG kDropDownMargin = 20;
constexpr int kUpButtonGap = 5;  // between the source list and the up button
// The light table's overview, all its files: its folder is the strip's first folder.
constexpr int kOverviewAll = 2;

// A path with nothing above it comes back unchanged, and callers compare result and argument to
// detect the top. "D:\Pics\Old" gives "D:\Pics"; for "D:\Pics" the cut is at 2, so three
// characters are kept and the drive root "D:\" retains its backslash.
std::string ParentOf(const std::string& path) {
  if (path.size() <= 3) return path;
  const std::size_t cut = path.find_last_of('\\');
  if (cut == std::string::npos) return path;
  return cut <= 2 ? path.substr(0, 3) : path.substr(0, cut);
}

}  // namespace

SourceBrowser::SourceBrowser(const PrintSourceCallbacks& sources, PrintLayoutSettings& settings,
                             Actions actions)
    : sources_(sources), settings_(settings), actions_(std::move(actions)) {}

// Defined here, where source_trees.h is included, because deleting a tree through its unique_ptr
// needs the complete type.
SourceBrowser::~SourceBrowser() = default;

void SourceBrowser::Init(HWND panel) {
  panel_ = panel;
  // Three of the trees take the same arguments; the template tree is made apart because it also
  // needs the holdsTemplate test.
  const auto tree = [&]<class Tree>(std::unique_ptr<Tree>& out) {
    out = std::make_unique<Tree>(panel, IDC_PRINT_PANEL_BROWSER, RECT{0, 0, 0, 0}, 0,
                                 IDC_PRINT_PANEL_BROWSER_SCROLLER, kTreeRowStep, false);
  };
  tree(folder_);
  tree(albums_);
  tree(album_);
  templates_ = std::make_unique<TemplateSourceTree>(panel, IDC_PRINT_PANEL_BROWSER,
                                                    IDC_PRINT_PANEL_BROWSER_SCROLLER, kTreeRowStep,
                                                    actions_.holdsTemplate);
  // These callbacks capture this, so the browser must stay at its address while the trees live. A
  // source callback that was not supplied is answered with nullopt.
  album_->SetAlbumCallbacks(
      [this](int album) {
        return sources_.getPrintSourceItemCount ? sources_.getPrintSourceItemCount(album)
                                                : std::nullopt;
      },
      [this](int album, int file) {
        return sources_.getPrintSourceItemPath ? sources_.getPrintSourceItemPath(album, file)
                                               : std::nullopt;
      });
  // The up button and the path rows both come from the folder tree's root path, so they are
  // rebuilt when the tree calls back.
  folder_->SetFolderCallbacks(
      [this](const std::string&) {
        UpdateUpButton();
        FillSourceList();
      },
      {});
  if (actions_.dragFiles) {
    folder_->SetDragRoutine(actions_.dragFiles);
    album_->SetDragRoutine(actions_.dragFiles);
  }

  // The start folder is the stored one, else the folder of the first picture in the overview, else
  // the user's pictures folder. The count must exceed kOverviewAll before that index may be asked
  // for.
  std::string folder = settings_.lastFolder;
  if (folder.empty() && sources_.getPrintSourceCount && sources_.getPrintSourceItemPath &&
      sources_.getPrintSourceCount() > kOverviewAll) {
    if (const auto first = sources_.getPrintSourceItemPath(kOverviewAll, 0)) {
      folder = first->substr(0, first->find_last_of('\\'));
    }
  }
  // Trailing backslashes are then cut, "D:\Pics\" to "D:\Pics", but a drive root of three
  // characters keeps its own.
  if (folder.empty()) (void)GetPicturesFolder(folder);
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  folder_->SetRootPath(folder, true);
  folder_->SetCurrentPath(folder, true, false);
  folder_->ReloadTree();

  // A stored album that is not there, or holds nothing, gives the folder.
  if (settings_.sourceKind == ImageSourceKind::kAlbum) {
    // A number out of range becomes album 1 first; the folder is taken when the resulting album is
    // empty, which also covers having no albums, since the count is then 0.
    if (settings_.albumNumber < 1 || settings_.albumNumber > AlbumCount())
      settings_.albumNumber = 1;
    if (AlbumImageCount(settings_.albumNumber) < 1) settings_.sourceKind = ImageSourceKind::kFolder;
  }
  // Opening a file is an action without a tree or a lasting state. Left as the source kind, it
  // would match no row in FillSourceList and the combo box would show no choice.
  if (settings_.sourceKind == ImageSourceKind::kOpenFile)
    settings_.sourceKind = ImageSourceKind::kFolder;
  ApplySource();
  FillSourceList();
  UpdateUpButton();
}

// Gives 0 when the name callback is missing too, which lets FillSourceList call getPrintSourceName
// for each album without testing it.
int SourceBrowser::AlbumCount() const {
  if (!sources_.getPrintSourceCount || !sources_.getPrintSourceName) return 0;
  return std::max(sources_.getPrintSourceCount(), 0);
}

// Album numbers here start at 1 and source indexes at 0, so album 3 asks for source 2. An unknown
// count is treated as empty.
int SourceBrowser::AlbumImageCount(int album) const {
  if (album < 1 || album > AlbumCount() || !sources_.getPrintSourceItemCount) return 0;
  return sources_.getPrintSourceItemCount(album - 1).value_or(0);
}

// Paths come in the order of the tree's rows, with folder rows left out. The template tree yields
// nothing here; its choice goes through AfterPress.
std::vector<std::string> SourceBrowser::Files(bool selectedOnly) const {
  std::vector<std::string> files;
  if (current_ == nullptr || current_ == templates_.get()) return files;
  for (const FolderNode& node : current_->Nodes().Rows()) {
    if ((node.selected || !selectedOnly) && node.kind == FolderNodeKind::kFile)
      files.push_back(node.path);
  }
  return files;
}

std::vector<std::string> SourceBrowser::SelectedFiles() const { return Files(true); }

std::vector<std::string> SourceBrowser::AllFiles() const { return Files(false); }

// Returns true once a source is shown, even if the key had no effect. Alt+Right and Alt+Up return
// early and so do not use up firstKey_.
bool SourceBrowser::OnKey(UINT key, bool alt) {
  if (current_ == nullptr) return false;
  if (alt && key == VK_RIGHT) {
    const auto files = SelectedFiles();
    if (!files.empty() && actions_.placeFiles) actions_.placeFiles(files);
    return true;
  }
  if (alt && key == VK_UP) {
    // The button's enabled state serves as the test: UpdateUpButton disables it for other sources
    // and at the top folder.
    if (IsWindowEnabled(GetDlgItem(panel_, IDC_PRINT_PANEL_BROWSER_UP))) GoUpOneLevel();
    return true;
  }
  // The first key after a press starts from the row pressed, or from the first row shown
  // when the press chose none.
  const bool first = std::exchange(firstKey_, false);
  if (current_->OnTreeKey(key, first, first, true) && actions_.sourceChanged) {
    actions_.sourceChanged();
  }
  return true;
}

// Selected files are placed if no folder is selected with them; a single folder alone is opened. A
// mixture, such as two files and one folder, or several folders, does nothing.
void SourceBrowser::OpenSelection() {
  if (current_ == nullptr) return;
  std::size_t folders = 0;
  std::string folder;
  for (const FolderNode& node : current_->Nodes().Rows()) {
    if (node.selected && node.kind == FolderNodeKind::kFolder) {
      ++folders;
      folder = node.path;
    }
  }
  const auto files = SelectedFiles();
  if (!files.empty() && folders == 0) {
    if (actions_.placeFiles) actions_.placeFiles(files);
    return;
  }
  // Only the file browser opens its folders in the strip: the other sources' trees keep
  // their own top.
  if (files.empty() && folders == 1 && current_ == folder_.get()) ShowFolder(folder);
}

// Moves the tree alone. The caller still has to refresh the source list and the up button, as
// ShowFolder and OnSourceSelected do.
void SourceBrowser::MoveFolderTo(const std::string& folder) {
  folder_->SetRootPath(folder, false);
  folder_->SetCurrentPath(folder, true, false);
  folder_->ReloadTree();
}

// The tree moves first because the list and the button read its new root path; sourceChanged is
// called last, when all three agree.
void SourceBrowser::ShowFolder(const std::string& folder) {
  MoveFolderTo(folder);
  FillSourceList();
  UpdateUpButton();
  if (actions_.sourceChanged) actions_.sourceChanged();
}

void SourceBrowser::AfterPress() {
  if (current_ != templates_.get() || !actions_.chooseTemplate) return;
  if (const auto chosen = templates_->ChosenTemplate()) actions_.chooseTemplate(*chosen);
}

void SourceBrowser::MeasureSourceRow(MEASUREITEMSTRUCT& measure) {
  measure.itemHeight = kSourceRowHeight;
}

// Rebuilds the combo box from settings_ and the folder tree. rows_ and the combo items must keep
// the same order, since OnSourceSelected uses the combo index to look up rows_; a sorting combo
// style would break that.
void SourceBrowser::FillSourceList() {
  const HWND list = GetDlgItem(panel_, IDC_PRINT_PANEL_BROWSER_TYPE);
  // The items go before rows_ and icons_ are cleared, because their item data points at the looks
  // inside rows_.
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  rows_.clear();
  icons_.clear();
  std::vector<std::string> texts;
  const auto add = [&](ListRow row, std::string text) {
    rows_.push_back(std::move(row));
    texts.push_back(std::move(text));
  };
  if (settings_.sourceKind == ImageSourceKind::kFolder) {
    // The current folder's levels from the top down, each with its small shell icon and
    // indented below its parent.
    std::vector<std::string> chain;
    // Walks up until ParentOf returns its argument; without that stop the loop would not end at a
    // drive. "D:\Pics\Old" collects itself, "D:\Pics" and "D:\", which the reversal puts top
    // first.
    for (std::string path = folder_->GetRootPath(); !path.empty(); path = ParentOf(path)) {
      chain.push_back(path);
      if (ParentOf(path) == path) break;
    }
    std::reverse(chain.begin(), chain.end());
    for (std::size_t level = 0; level < chain.size(); ++level) {
      ListRow row{Row::kPath, chain[level]};
      SHFILEINFOA info{};
      const std::string shown = chain[level].size() <= 3 ? chain[level] : chain[level] + '\\';
      if (SHGetFileInfoA(shown.c_str(), 0, &info, sizeof info,
                         SHGFI_ICON | SHGFI_SMALLICON | SHGFI_DISPLAYNAME) != 0) {
        // An icon obtained with SHGFI_ICON belongs to the caller, so icons_ holds it while the
        // row's look uses the bare handle.
        icons_.emplace_back(info.hIcon);
        row.look.icon = info.hIcon;
      }
      // At level 2 a row with an icon is indented 20 pixels; without one it gets 36, which makes
      // up for the icon's width.
      row.look.indent = static_cast<std::int16_t>(kLevelIndent * level +
                                                  (row.look.icon == nullptr ? kIconIndent : 0));
      std::string name = info.szDisplayName;
      // info starts zeroed, so a failed shell call leaves the name empty. The last path part then
      // stands in, "Old" for "D:\Pics\Old", or the whole text for a drive root.
      if (name.empty()) {
        const std::size_t cut =
            chain[level].size() > 3 ? chain[level].find_last_of('\\') : std::string::npos;
        name = cut == std::string::npos ? chain[level] : chain[level].substr(cut + 1);
      }
      add(std::move(row), std::move(name));
    }
    add({Row::kSeparator, {}, 0, {nullptr, 0, kSeparatorItemData}}, " ");
  }
  add({Row::kFolder}, LoadModuleString(IDS_PRINT_SOURCE_FOLDER));
  add({Row::kAlbums}, LoadModuleString(IDS_PRINT_SOURCE_ALBUMS));
  for (int album = 1; album <= AlbumCount(); ++album) {
    // An album without pictures is greyed: it cannot be chosen.
    const std::uint32_t flags = AlbumImageCount(album) < 1 ? ListComboBits::kGrey : 0;
    add({Row::kAlbum, {}, album, {nullptr, 0, flags}},
        sources_.getPrintSourceName(album - 1).value_or(""));
  }
  add({Row::kTemplates}, LoadModuleString(IDS_PRINT_SOURCE_TEMPLATES));
  add({Row::kOpenFile}, LoadModuleString(IDS_PRINT_SOURCE_OPEN_FILE));

  int chosen = -1;
  // The items are added in a second pass, once rows_ is complete: growing the vector after an
  // address was handed out could move the looks and leave the item data dangling.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const ListRow& row = rows_[i];
    const bool shows =
        (row.kind == Row::kFolder && settings_.sourceKind == ImageSourceKind::kFolder) ||
        (row.kind == Row::kAlbums && settings_.sourceKind == ImageSourceKind::kAlbums) ||
        (row.kind == Row::kAlbum && settings_.sourceKind == ImageSourceKind::kAlbum &&
         settings_.albumNumber == row.album) ||
        (row.kind == Row::kTemplates && settings_.sourceKind == ImageSourceKind::kTemplates);
    // Path rows are not matched, so with a folder source the combo box settles on the folder row.
    // If nothing matches, -1 clears the selection.
    if (shows && chosen < 0) chosen = static_cast<int>(i);
    const LRESULT at =
        SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i].c_str()));
    if (at >= 0) {
      SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(at),
                   reinterpret_cast<LPARAM>(&rows_[i].look));
    }
  }
  // CB_SETCURSEL sends no selection change notification, so refilling does not lead back into
  // OnSourceSelected.
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  WidenDropDown(list, texts);
}

// The drop-down takes the widest row (indent, icon and text) and a margin.
void SourceBrowser::WidenDropDown(HWND list, const std::vector<std::string>& texts) const {
  const UniqueWindowDc dc = TakeWindowDc(list);
  if (!dc) return;
  const auto font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  // The list's own font has to be selected before measuring; the DC's default font would give
  // other widths.
  const UniqueSelection chosen = SelectInto(dc.Get(), font);
  LONG widest = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    SIZE extent{};
    GetTextExtentPoint32A(dc.Get(), texts[i].c_str(), static_cast<int>(texts[i].size()), &extent);
    const LONG icon = rows_[i].look.icon != nullptr ? kIconIndent + kTextGap : 0;
    // With an icon, indent 20 and a text of 60 the row needs 20 + 20 + 60 = 100 pixels, and the
    // drop-down becomes 120 with the margin.
    widest = std::max<LONG>(widest, rows_[i].look.indent + icon + extent.cx);
  }
  SendMessageA(list, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + kDropDownMargin), 0);
}

void SourceBrowser::OnSourceSelected() {
  const LRESULT at = SendDlgItemMessageA(panel_, IDC_PRINT_PANEL_BROWSER_TYPE, CB_GETCURSEL, 0, 0);
  if (at < 0 || static_cast<std::size_t>(at) >= rows_.size()) return;
  // Taken before anything changes, so that it is called with the settings still as they were.
  if (actions_.snapshot) actions_.snapshot();
  // A copy, not a reference: FillSourceList clears rows_, and the folder tree's callback can run
  // it while MoveFolderTo is at work, yet row.kind is read again after the switch.
  const ListRow row = rows_[static_cast<std::size_t>(at)];
  // A separator or a greyed album is no choice: the source shown stays.
  if ((row.look.flags & ListComboBits::kGrey) != 0) {
    FillSourceList();
    return;
  }
  // The new choice is collected in locals so that it can still be compared with the old settings
  // after the switch.
  ImageSourceKind kind = settings_.sourceKind;
  std::int16_t album = settings_.albumNumber;
  switch (row.kind) {
    case Row::kPath:
      // Compared without regard to case, as Windows paths are, so picking the folder already shown
      // does not reload the tree.
      if (lstrcmpiA(row.path.c_str(), folder_->GetRootPath().c_str()) != 0) MoveFolderTo(row.path);
      break;
    case Row::kFolder:
      kind = ImageSourceKind::kFolder;
      break;
    case Row::kAlbums:
      kind = ImageSourceKind::kAlbums;
      break;
    case Row::kAlbum:
      kind = ImageSourceKind::kAlbum;
      album = static_cast<std::int16_t>(row.album);
      break;
    case Row::kTemplates:
      kind = ImageSourceKind::kTemplates;
      break;
    case Row::kOpenFile:
      // The source kind stays as it was; the refill below puts the combo box back on the source
      // really shown.
      OpenImageFile();
      break;
    case Row::kSeparator:
      break;
  }
  // The album number counts just for a single album. Going from album 2 to album 3 keeps the kind
  // but is still a change.
  const bool changed = kind != settings_.sourceKind ||
                       (kind == ImageSourceKind::kAlbum && album != settings_.albumNumber);
  settings_.sourceKind = kind;
  settings_.albumNumber = album;
  if (changed || row.kind == Row::kPath) ApplySource();
  FillSourceList();
  UpdateUpButton();
  if (actions_.sourceChanged) actions_.sourceChanged();
}

// Makes current_ match settings_.sourceKind, so the settings must be written first. The albums and
// templates trees are filled on first use, and their flags stay false if that fails, so the next
// visit tries again. The single album is reloaded when its number differs.
void SourceBrowser::ApplySource() {
  switch (settings_.sourceKind) {
    case ImageSourceKind::kAlbums:
      if (!albumsShown_) albumsShown_ = albums_->ShowAlbumsFolder();
      current_ = albums_.get();
      break;
    case ImageSourceKind::kAlbum:
      if (album_->GetAlbum() != settings_.albumNumber) album_->SetAlbum(settings_.albumNumber);
      current_ = album_.get();
      break;
    case ImageSourceKind::kTemplates:
      if (!templatesShown_) {
        if (const auto folder = TemplateSourceTree::Folder()) {
          templates_->SetRootPath(*folder, true);
          templates_->SetCurrentPath(*folder, true, false);
          templates_->ReloadTree();
          templatesShown_ = true;
        }
      }
      current_ = templates_.get();
      break;
    default:
      current_ = folder_.get();
      break;
  }
  current_->UpdateTreeScrollRange(true);
  current_->RefreshTree();
}

// The up button is shown for folders only; without it the source list takes the row.
void SourceBrowser::UpdateUpButton() {
  const bool folder = settings_.sourceKind == ImageSourceKind::kFolder;
  const HWND up = GetDlgItem(panel_, IDC_PRINT_PANEL_BROWSER_UP);
  // At the top folder ParentOf returns the path itself, which leaves the button visible but
  // disabled.
  EnableWindow(up, folder && ParentOf(folder_->GetRootPath()) != folder_->GetRootPath());
  ShowWindow(up, folder ? SW_SHOW : SW_HIDE);
  const HWND list = GetDlgItem(panel_, IDC_PRINT_PANEL_BROWSER_TYPE);
  const RECT upRect = ItemRectInParent(panel_, IDC_PRINT_PANEL_BROWSER_UP);
  const RECT listRect = ItemRectInParent(panel_, IDC_PRINT_PANEL_BROWSER_TYPE);
  if (list == nullptr || up == nullptr) return;
  // The height given is the field's and the open list's together. The open rectangle the
  // combo box reports holds the field on some systems and not on others, so a height taken
  // from it would shrink the list at every change; the list's own window holds just the list.
  RECT field{};
  RECT dropped{};
  COMBOBOXINFO parts{sizeof parts};
  GetWindowRect(list, &field);
  if (!GetComboBoxInfo(list, &parts) || !GetWindowRect(parts.hwndList, &dropped)) return;
  const LONG height = (field.bottom - field.top) + (dropped.bottom - dropped.top);
  // With the button spanning 180 to 200, the list ends at 175 beside it and at 200 when it is
  // hidden. The list's left edge does not move.
  const int right = folder ? upRect.left - kUpButtonGap : upRect.right;
  SetWindowPos(list, nullptr, 0, 0, right - listRect.left, height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Checks the source itself as well, since other sources leave the folder tree's root path in place
// and it would otherwise move unseen.
void SourceBrowser::GoUpOneLevel() {
  if (settings_.sourceKind != ImageSourceKind::kFolder) return;
  const std::string root = folder_->GetRootPath();
  const std::string parent = ParentOf(root);
  if (parent != root) ShowFolder(parent);
}

// Does nothing when the host offers no file dialog or the dialog yields no file. The chosen file
// takes the same placeFiles route as files picked in a tree.
void SourceBrowser::OpenImageFile() {
  const PrintLayoutHost& host = PrintLayoutHostOf();
  if (!host.askImageFile) return;
  const auto file = host.askImageFile(panel_);
  if (file && actions_.placeFiles) actions_.placeFiles({*file});
}

// The template tree is passed over, as in Files.
void SourceBrowser::MarkFiles(const std::vector<std::string>& paths) {
  if (current_ != nullptr && current_ != templates_.get()) current_->MarkNodesByPath(paths);
}

// Moving through folders does not touch lastFolder; this call records the current root, which Init
// reads as its first choice of start folder.
void SourceBrowser::StoreFolder() { settings_.lastFolder = folder_->GetRootPath(); }

}  // namespace vq
