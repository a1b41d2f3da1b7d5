#include "print/panels/source_browser.h"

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
// The light table's overview, all its files: its folder is the strip's first folder.
constexpr int kOverviewAll = 2;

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

SourceBrowser::~SourceBrowser() = default;

void SourceBrowser::Init(HWND panel) {
  panel_ = panel;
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
  album_->SetAlbumCallbacks(
      [this](int album) {
        return sources_.getPrintSourceItemCount ? sources_.getPrintSourceItemCount(album)
                                                : std::nullopt;
      },
      [this](int album, int file) {
        return sources_.getPrintSourceItemPath ? sources_.getPrintSourceItemPath(album, file)
                                               : std::nullopt;
      });
  folder_->SetFolderCallbacks(
      [this](const std::string&) {
        UpdateUpButton();
        FillSourceList();
      },
      {});

  std::string folder = settings_.lastFolder;
  if (folder.empty() && sources_.getPrintSourceCount && sources_.getPrintSourceItemPath &&
      sources_.getPrintSourceCount() > kOverviewAll) {
    if (const auto first = sources_.getPrintSourceItemPath(kOverviewAll, 0)) {
      folder = first->substr(0, first->find_last_of('\\'));
    }
  }
  if (folder.empty()) (void)GetPicturesFolder(folder);
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  folder_->SetRootPath(folder, true);
  folder_->SetCurrentPath(folder, true, false);
  folder_->ReloadTree();

  // A stored album that is not there, or holds nothing, gives the folder.
  if (settings_.sourceKind == ImageSourceKind::kAlbum) {
    if (settings_.albumNumber < 1 || settings_.albumNumber > AlbumCount())
      settings_.albumNumber = 1;
    if (AlbumImageCount(settings_.albumNumber) < 1) settings_.sourceKind = ImageSourceKind::kFolder;
  }
  if (settings_.sourceKind == ImageSourceKind::kOpenFile)
    settings_.sourceKind = ImageSourceKind::kFolder;
  ApplySource();
  FillSourceList();
  UpdateUpButton();
}

int SourceBrowser::AlbumCount() const {
  if (!sources_.getPrintSourceCount || !sources_.getPrintSourceName) return 0;
  return std::max(sources_.getPrintSourceCount(), 0);
}

int SourceBrowser::AlbumImageCount(int album) const {
  if (album < 1 || album > AlbumCount() || !sources_.getPrintSourceItemCount) return 0;
  return sources_.getPrintSourceItemCount(album - 1).value_or(0);
}

std::vector<std::string> SourceBrowser::SelectedFiles() const {
  std::vector<std::string> files;
  if (current_ == nullptr || current_ == templates_.get()) return files;
  for (const FolderNode& node : current_->Nodes().Rows()) {
    if (node.selected && node.kind == FolderNodeKind::kFile) files.push_back(node.path);
  }
  return files;
}

void SourceBrowser::AfterPress() {
  if (current_ != templates_.get() || !actions_.chooseTemplate) return;
  if (const auto chosen = templates_->ChosenTemplate()) actions_.chooseTemplate(*chosen);
}

void SourceBrowser::FillSourceList() {
  const HWND list = GetDlgItem(panel_, IDC_PRINT_PANEL_BROWSER_TYPE);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  rows_.clear();
  const auto add = [&](ListRow row, const std::string& text) {
    rows_.push_back(std::move(row));
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  };
  int chosen = -1;
  if (settings_.sourceKind == ImageSourceKind::kFolder) {
    // The current folder's levels from the top down, each indented below its parent.
    std::vector<std::string> chain;
    for (std::string path = folder_->GetRootPath(); !path.empty(); path = ParentOf(path)) {
      chain.push_back(path);
      if (ParentOf(path) == path) break;
    }
    std::reverse(chain.begin(), chain.end());
    for (std::size_t level = 0; level < chain.size(); ++level) {
      const std::string& path = chain[level];
      const std::size_t cut = path.size() > 3 ? path.find_last_of('\\') : std::string::npos;
      const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
      add({Row::kPath, path}, std::string(2 * level, ' ') + name);
    }
    add({Row::kSeparator}, " ");
  }
  const auto addTitled = [&](Row kind, int textId, ImageSourceKind shows) {
    if (settings_.sourceKind == shows && chosen < 0) chosen = static_cast<int>(rows_.size());
    add({kind}, LoadModuleString(textId));
  };
  addTitled(Row::kFolder, IDS_PRINT_SOURCE_FOLDER, ImageSourceKind::kFolder);
  addTitled(Row::kAlbums, IDS_PRINT_SOURCE_ALBUMS, ImageSourceKind::kAlbums);
  for (int album = 1; album <= AlbumCount(); ++album) {
    if (settings_.sourceKind == ImageSourceKind::kAlbum && settings_.albumNumber == album)
      chosen = static_cast<int>(rows_.size());
    add({Row::kAlbum, {}, album}, sources_.getPrintSourceName(album - 1).value_or(""));
  }
  addTitled(Row::kTemplates, IDS_PRINT_SOURCE_TEMPLATES, ImageSourceKind::kTemplates);
  add({Row::kOpenFile}, LoadModuleString(IDS_PRINT_SOURCE_OPEN_FILE));
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void SourceBrowser::OnSourceSelected() {
  const LRESULT at = SendDlgItemMessageA(panel_, IDC_PRINT_PANEL_BROWSER_TYPE, CB_GETCURSEL, 0, 0);
  if (at < 0 || static_cast<std::size_t>(at) >= rows_.size()) return;
  if (actions_.snapshot) actions_.snapshot();
  const ListRow row = rows_[static_cast<std::size_t>(at)];
  ImageSourceKind kind = settings_.sourceKind;
  std::int16_t album = settings_.albumNumber;
  switch (row.kind) {
    case Row::kPath:
      if (lstrcmpiA(row.path.c_str(), folder_->GetRootPath().c_str()) != 0) {
        folder_->SetRootPath(row.path, false);
        folder_->SetCurrentPath(row.path, true, false);
        folder_->ReloadTree();
      }
      break;
    case Row::kFolder:
      kind = ImageSourceKind::kFolder;
      break;
    case Row::kAlbums:
      kind = ImageSourceKind::kAlbums;
      break;
    case Row::kAlbum:
      // An album without pictures cannot be chosen.
      if (AlbumImageCount(row.album) > 0) {
        kind = ImageSourceKind::kAlbum;
        album = static_cast<std::int16_t>(row.album);
      }
      break;
    case Row::kTemplates:
      kind = ImageSourceKind::kTemplates;
      break;
    case Row::kOpenFile:
      OpenImageFile();
      break;
    case Row::kSeparator:
      break;
  }
  const bool changed = kind != settings_.sourceKind ||
                       (kind == ImageSourceKind::kAlbum && album != settings_.albumNumber);
  settings_.sourceKind = kind;
  settings_.albumNumber = album;
  if (changed || row.kind == Row::kPath) ApplySource();
  FillSourceList();
  UpdateUpButton();
  if (actions_.sourceChanged) actions_.sourceChanged();
}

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

void SourceBrowser::UpdateUpButton() {
  const bool folder = settings_.sourceKind == ImageSourceKind::kFolder;
  EnableItem(panel_, IDC_PRINT_PANEL_BROWSER_UP,
             folder && ParentOf(folder_->GetRootPath()) != folder_->GetRootPath());
}

void SourceBrowser::GoUpOneLevel() {
  if (settings_.sourceKind != ImageSourceKind::kFolder) return;
  const std::string root = folder_->GetRootPath();
  const std::string parent = ParentOf(root);
  if (parent == root) return;
  folder_->SetRootPath(parent, false);
  folder_->SetCurrentPath(parent, true, false);
  folder_->ReloadTree();
  FillSourceList();
  UpdateUpButton();
  if (actions_.sourceChanged) actions_.sourceChanged();
}

void SourceBrowser::OpenImageFile() {
  const PrintLayoutHost& host = PrintLayoutHostOf();
  if (!host.askImageFile) return;
  const auto file = host.askImageFile(panel_);
  if (file && actions_.placeFiles) actions_.placeFiles({*file});
}

void SourceBrowser::MarkFiles(const std::vector<std::string>& paths) {
  if (current_ != nullptr && current_ != templates_.get()) current_->MarkNodesByPath(paths);
}

void SourceBrowser::StoreFolder() { settings_.lastFolder = folder_->GetRootPath(); }

}  // namespace vq
