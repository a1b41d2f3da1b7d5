/*
 * Plans and runs the copying of a layout's pictures into one folder. PlanPictureExport picks a
 * name for each distinct picture and fills three parallel lists, which RunPictureExport then walks
 * by index. Paths are compared in folded form, while the plan holds them as spelled.
 */
#include "print/documents/picture_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace vq {
namespace {

// A key for comparing only: "c:/a.jpg" and "C:\A.JPG" both give "C:\A.JPG".
std::string Folded(const std::string& path) {
  std::string key = path;
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) {
    return c == '/' ? '\\' : static_cast<char>(std::toupper(c));
  });
  return key;
}

// A dot before the last separator belongs to a folder: "a.b\c" has no extension, and the path's
// length is returned so that substr gives an empty one.
std::size_t ExtensionStart(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t separator = path.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) {
    return path.size();
  }
  return dot;
}

}  // namespace

std::string PictureExportName(std::size_t pageIndex, std::size_t itemIndex,
                              const std::string& source) {
  char name[40];
  std::snprintf(name, sizeof name, "PictureExport_%04u%04u", static_cast<unsigned>(pageIndex),
                static_cast<unsigned>(itemIndex));
  return name + source.substr(ExtensionStart(source));
}

PictureExportPlan PlanPictureExport(const LayoutPages& content, const std::string& folder) {
  std::set<std::string> shown;  // every picture the layout shows: no copy may replace one
  for (const PlacedImageState& item : content.items)
    if (!item.base.path.empty()) shown.insert(Folded(item.base.path));

  PictureExportPlan plan;
  std::set<std::string> listed, taken;
  for (std::int16_t page = 1; page <= content.pageCount; ++page) {
    std::size_t place = 0;
    for (const PlacedImageState& item : content.items) {
      if (item.page != page) continue;
      // Counted before empty and repeated pictures are skipped, so the number is the item's place
      // on its page and names may leave gaps.
      const std::size_t index = place++;
      const std::string& source = item.base.path;
      if (source.empty() || !listed.insert(Folded(source)).second) continue;
      const std::string name = PictureExportName(page - 1u, index, source);
      const std::size_t dot = ExtensionStart(name);
      std::string copy = folder + name;
      bool needsCopy = Folded(copy) != Folded(source);
      // A picture already at its export path keeps it. Otherwise a name in use gets "_1", "_2" and
      // so on before the extension until it is free.
      for (int n = 1; needsCopy && (shown.count(Folded(copy)) > 0 || taken.count(Folded(copy)) > 0);
           ++n) {
        copy = folder + name.substr(0, dot) + '_' + std::to_string(n) + name.substr(dot);
      }
      taken.insert(Folded(copy));
      plan.sources.push_back(source);
      plan.copies.push_back(copy);
      plan.needsCopy.push_back(needsCopy);
    }
  }
  return plan;
}

Status RunPictureExport(const PictureExportPlan& plan, const PictureCopy& copy) {
  bool failed = false;
  for (std::size_t k = 0; k < plan.sources.size(); ++k) {
    // A failure does not stop the loop, so the remaining pictures are still copied.
    if (plan.needsCopy[k] && !copy(plan.sources[k], plan.copies[k])) failed = true;
  }
  return failed ? Status(StatusCode::WriteFailed) : Status::Ok();
}

}  // namespace vq
