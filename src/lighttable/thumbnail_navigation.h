#pragma once
// Which thumbnail the arrow keys move the selection to: from the outermost selected item in
// the key's direction to the nearest visible item beyond it, looking first in its own row
// (or column) and then in the bands above and below (or left and right) of it.
#include <cstddef>
#include <optional>
#include <span>

#include "pipeline/orientation.h"

namespace vq {

enum class ArrowKey { Left, Up, Right, Down };

struct NavigationItem {
  IntRect rect;  // the thumbnail's rectangle in the pane
  bool visible = true;
  bool selected = false;
};

// Among visible (and, when asked, selected) items, the one whose edge lies furthest in the
// key's direction; the first wins ties.
[[nodiscard]] std::optional<std::size_t> ExtremeItem(std::span<const NavigationItem> items,
                                                     bool selectedOnly, ArrowKey key);
// The item to select next from the outermost selected one; none at the border.
[[nodiscard]] std::optional<std::size_t> NeighbourOfSelection(std::span<const NavigationItem> items,
                                                              ArrowKey key);

}  // namespace vq
