#pragma once
// The page's right-button menu: its entries in order, each with its text and whether the
// layout as it stands lets it be chosen. A command's id is the first id plus its position.
#include <cstdint>
#include <optional>
#include <vector>

#include "print/page/layout_pages.h"
#include "print/resource_ids.h"

namespace vq {

enum class PageMenuCommand : std::uint8_t {
  kSeparator,
  kSelectAllOnPage,
  kDeleteItemsOnPage,
  kDeleteSelectedOnPage,
  kDeleteAllItems,
  kInsertPage,
  kDeletePage,
  kDeleteAllPages,
  kRotateClockwise,
  kRotateCounterClockwise,
  kFlipHorizontal,
  kFlipVertical,
  kCentre,
  kFitToPage,
  kCropMode,
  kTextOfSelected,
  kTextOfSeveral,
  kTextBoxes,
  kTemplates,
  kGrid,
  kGuides,
  kDeleteGuidesOnPage,
  kDeleteAllGuides,
  kSnap,
};

struct PageMenuEntry {
  PageMenuCommand command = PageMenuCommand::kSeparator;
  int textId = 0;  // 0 for a separator
  bool enabled = false;
};

inline constexpr std::size_t kPageMenuEntryCount = 28;

[[nodiscard]] std::vector<PageMenuEntry> PageMenuEntries(const LayoutPages& pages);
// The command of a chosen id; nothing for an id outside the menu.
[[nodiscard]] std::optional<PageMenuCommand> PageMenuCommandOf(int id);

}  // namespace vq
