#pragma once
// The copies a picture export makes: each picture of the layout once, under a name made of
// its page and place with its own extension, in the folder of the exported document. A
// copy never takes the name of a picture the layout shows, so that exporting a loaded
// export into its own folder keeps its files.
#include <functional>
#include <string>
#include <vector>

#include "core/status.h"
#include "print/documents/layout_document.h"

namespace vq {

struct PictureExportPlan {
  std::vector<std::string> sources;  // picture paths, each once
  std::vector<std::string> copies;   // the path of each one's copy
  std::vector<bool> needsCopy;       // false where the copy is the source itself
};

// "PictureExport_%04d%04d" of the page and place (from 0) and the extension of `source`,
// its dot included.
[[nodiscard]] std::string PictureExportName(std::size_t pageIndex, std::size_t itemIndex,
                                            const std::string& source);

// `folder` ends in a backslash.
[[nodiscard]] PictureExportPlan PlanPictureExport(const LayoutPages& content,
                                                  const std::string& folder);

// Copies what needs copying with `copy` (source, target); a copy that fails is reported
// as WriteFailed once all were tried.
using PictureCopy = std::function<bool(const std::string& source, const std::string& target)>;
Status RunPictureExport(const PictureExportPlan& plan, const PictureCopy& copy);

}  // namespace vq
