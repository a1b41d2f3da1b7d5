#pragma once
// The page saver behind the companion library's file-saving entry: the collected pages
// become one PDF file, a page of the paper's size for each, its picture a losslessly
// compressed image that fills it. Pages are taken one at a time, so a long layout never
// sits whole in memory.
#include <span>
#include <string>

#include "core/status.h"
#include "print/printing/page_collection.h"

namespace vq {

// Writes `pages` to `path`: beside it first, renamed over it only when complete. BadData
// when a page file is not the size its entry gives, WriteFailed when the file cannot be
// written; an old file of that name is then left as it was.
[[nodiscard]] Status WritePagesAsPdf(std::span<const PageFileEntry> pages, const std::string& path);

}  // namespace vq
