#pragma once
// The layout as a document and back: every page's items, the grid and the guides in the
// form of the layout document, and the whole file read before anything of the open layout
// changes, so that a damaged or foreign file leaves the layout as it was.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/status.h"
#include "print/page/layout_pages.h"
#include "prefs/print_layout_document.h"

namespace vq {

// The document of the layout: pages 1..pageCount with their items in list order.
[[nodiscard]] PrintLayout LayoutDocumentOf(const LayoutPages& content);
// The layout of a document read. Items take the page number their page gives when it names
// a page of the document, else the page's place; the current page and the guides are kept
// to the pages there are (one at least), texts to their blocks, modes to their values.
[[nodiscard]] LayoutPages LayoutPagesOf(const PrintLayout& layout);

// The file's text. With `pictureExport`, pictures are named by the copies of `copies`
// (file names only) that belong to their paths in `sources`; NotFound when one has none.
[[nodiscard]] Result<std::string> LayoutDocumentText(const LayoutPages& content,
                                                     std::span<const std::string> sources,
                                                     std::span<const std::string> copies,
                                                     bool pictureExport);
// BadData for a file that does not parse whole, Unsupported for another kind of document.
// The pictures of an export are placed in `exportFolder`.
[[nodiscard]] Result<LayoutPages> ReadLayoutDocumentText(std::string_view text,
                                                         const PrintGrid& currentGrid,
                                                         const std::string& exportFolder);

// Layout files larger than this are not read: no layout comes near it.
inline constexpr std::uint64_t kMaxLayoutFileBytes = 64ull << 20;

// The layout of the file at `path`; the pictures of an export are placed in the file's own
// folder. NotFound or ReadFailed for a file that cannot be read, TooLarge above the limit,
// and the failures of ReadLayoutDocumentText: the caller's layout then stays as it is.
[[nodiscard]] Result<LayoutPages> LoadLayoutDocumentFile(const std::string& path,
                                                         const PrintGrid& currentGrid);
// Writes the layout's file aside and puts it in place: a failure keeps the old file.
Status SaveLayoutDocumentFile(const std::string& path, const LayoutPages& content,
                              std::span<const std::string> sources = {},
                              std::span<const std::string> copies = {}, bool pictureExport = false);

}  // namespace vq
