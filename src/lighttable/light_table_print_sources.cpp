// The light table's images offered to the print layout: the album's and the overview's,
// all files or the selected ones.
#include <array>

#include "core/module_instance.h"
#include "lighttable/album_pane.h"
#include "lighttable/light_table_session.h"
#include "lighttable/overview_pane.h"
#include "lighttable/print_layout_launch.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_item.h"

namespace vq {
namespace {

struct PrintSource {
  int nameId;
  bool album;
  bool selectedOnly;
};

constexpr std::array<PrintSource, 4> kPrintSources = {{
    {IDS_LT_PRINT_ALBUM_ALL, true, false},
    {IDS_LT_PRINT_ALBUM_SELECTED, true, true},
    {IDS_LT_PRINT_OVERVIEW_ALL, false, false},
    {IDS_LT_PRINT_OVERVIEW_SELECTED, false, true},
}};

const PrintSource* SourceAt(int source) {
  if (source < 0 || source >= static_cast<int>(kPrintSources.size())) return nullptr;
  return &kPrintSources[static_cast<std::size_t>(source)];
}

}  // namespace

PrintSourceCallbacks LightTableSession::PrintSources() {
  const auto pane = [this](int source) -> const ThumbnailGridPane* {
    const PrintSource* s = SourceAt(source);
    if (s == nullptr) return nullptr;
    return s->album ? static_cast<const ThumbnailGridPane*>(album.get())
                    : static_cast<const ThumbnailGridPane*>(overview.get());
  };
  const auto item = [pane](int source, int index) -> const ThumbnailItem* {
    const ThumbnailGridPane* p = pane(source);
    if (p == nullptr || index < 0) return nullptr;
    return SourceAt(source)->selectedOnly ? p->SelectedItemAt(index + 1) : p->ItemAt(index + 1);
  };
  const auto fileSize = [this](const std::string& path) -> std::optional<ImageFileSize> {
    ImageFileSize size;
    const bool read = callbacks_.getImageFileSize ? callbacks_.getImageFileSize(path, size)
                                                  : GetImageFileSize(path, size);
    if (!read) return std::nullopt;
    return size;
  };

  PrintSourceCallbacks sources;
  sources.getPrintSourceCount = [] { return static_cast<int>(kPrintSources.size()); };
  sources.getPrintSourceName = [](int source) -> std::optional<std::string> {
    const PrintSource* s = SourceAt(source);
    if (s == nullptr) return std::nullopt;
    char name[256] = {};
    LoadStringA(ModuleInstance(), s->nameId, name, sizeof name);
    return std::string(name);
  };
  sources.getPrintSourceItemCount = [pane](int source) -> std::optional<int> {
    const ThumbnailGridPane* p = pane(source);
    if (p == nullptr) return std::nullopt;
    return SourceAt(source)->selectedOnly ? p->CountSelected() : p->CountItems();
  };
  sources.getPrintSourceItemPath = [item](int source, int index) -> std::optional<std::string> {
    const ThumbnailItem* found = item(source, index);
    if (found == nullptr) return std::nullopt;
    return found->Path();
  };
  sources.getPrintSourceItem = item;
  sources.getPrintSourceItemSize = [item, fileSize](int source,
                                                    int index) -> std::optional<ImageFileSize> {
    const ThumbnailItem* found = item(source, index);
    if (found == nullptr) return std::nullopt;
    return fileSize(found->Path());
  };
  sources.getPrintFileSize = fileSize;
  if (callbacks_.deleteCachedThumbnail) {
    sources.deleteCachedThumbnailOfFile = [this](const std::string& path) {
      callbacks_.deleteCachedThumbnail(path);
      return true;
    };
  }
  return sources;
}

}  // namespace vq
