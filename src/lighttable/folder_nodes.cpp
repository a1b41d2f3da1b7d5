/*
 * Keeps a folder tree as one flat vector in display order, where nesting is told by depth alone: a
 * row's children are the deeper rows right after it. Opening, closing and removing rows insert or
 * erase such a run, so row numbers held by a caller go stale after them. Rows come from a lister
 * passed in, which keeps disk access out of this code. The selection is a flag on each row, and
 * the key stepping works out its range from those flags.
 */
#include "lighttable/folder_nodes.h"

#include <algorithm>
#include <set>

namespace vq {

namespace {

// Only ASCII letters change; bytes above 127 pass through, so accented letters must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string LowerText(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

// The rows after `row` that lie deeper than it: its open children.
std::size_t ChildrenEnd(const std::vector<FolderNode>& rows, std::size_t row) {
  // Starting at row + 1 makes the range empty for a row without open children, and erasing [row,
  // end) then takes the row alone.
  std::size_t end = row + 1;
  while (end < rows.size() && rows[end].depth > rows[row].depth) ++end;
  return end;
}

}  // namespace

std::optional<std::size_t> ItemIdListSize(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at + 2 <= bytes.size()) {
    // Low byte first: 14 00 gives 20. For the bytes 04 00 AA BB 00 00 the walk reads 4, moves to
    // offset 4, reads 0 and returns 6.
    const std::size_t length = bytes[at] | static_cast<std::size_t>(bytes[at + 1]) << 8;
    if (length == 0) return at + 2;
    // A length of 1 could not hold its own two bytes. The subtraction cannot wrap, because the
    // loop condition keeps `at` below the size.
    if (length < 2 || length > bytes.size() - at) return std::nullopt;
    at += length;
  }
  return std::nullopt;
}

std::string EscapedNodeName(std::string_view name) {
  std::string escaped;
  for (const char c : name) {
    escaped += c;
    if (c == '&') escaped += '&';
  }
  return escaped;
}

std::optional<std::size_t> FolderNodeList::RowOfPath(std::string_view path) const {
  // The first match wins when two rows share a path. Separators are passed over because their path
  // is empty and would match an empty argument.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].kind != FolderNodeKind::kSeparator && SameText(rows_[i].path, path)) return i;
  return std::nullopt;
}

bool FolderNodeList::HasNodeNamed(std::string_view name) const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [&](const FolderNode& node) { return SameText(node.name, name); });
}

std::vector<std::string> FolderNodeList::NodeNames() const {
  std::vector<std::string> names;
  for (const FolderNode& node : rows_)
    if (node.kind == FolderNodeKind::kFolder) names.push_back(node.name);
  return names;
}

bool FolderNodeList::Toggle(std::size_t row, const FolderLister& list) {
  if (row >= rows_.size() || rows_[row].kind != FolderNodeKind::kFolder) return false;
  FolderNode& node = rows_[row];
  if (node.expanded) {
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row + 1),
                rows_.begin() + static_cast<std::ptrdiff_t>(ChildrenEnd(rows_, row)));
    node.expanded = false;
    return true;
  }
  std::vector<FolderNode> children = list(node.path, node.depth + 1);
  // Set before the insert, which may reallocate the vector and leave `node` dangling.
  node.expanded = true;
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row + 1), children.begin(),
               children.end());
  return true;
}

void FolderNodeList::Rebuild(const std::string& root, const FolderLister& list) {
  // Both sets hold lowered paths, so open and selected rows are found again even if the listing
  // returns them in another case.
  std::set<std::string> open;
  std::set<std::string> selected;
  for (const FolderNode& node : rows_) {
    if (node.expanded) open.insert(LowerText(node.path));
    if (node.selected) selected.insert(LowerText(node.path));
  }
  rows_ = list(root, 0);
  // Opening a row inserts its children right after it, so the walk meets them next.
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (selected.contains(LowerText(rows_[i].path))) rows_[i].selected = true;
    if (rows_[i].kind == FolderNodeKind::kFolder && open.contains(LowerText(rows_[i].path)))
      (void)Toggle(i, list);
  }
}

void FolderNodeList::RemoveRow(std::size_t row) {
  if (row >= rows_.size()) return;
  rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row),
              rows_.begin() + static_cast<std::ptrdiff_t>(ChildrenEnd(rows_, row)));
}

// An empty `row` clears the whole selection.
void FolderNodeList::SelectOnly(std::optional<std::size_t> row) {
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].selected = row && *row == i;
}

std::optional<std::size_t> FolderNodeList::FirstSelected() const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].selected) return i;
  return std::nullopt;
}

int FolderNodeList::CountSelected(bool files, bool folders) const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [&](const FolderNode& node) {
    return node.selected && ((files && node.kind == FolderNodeKind::kFile) ||
                             (folders && node.kind == FolderNodeKind::kFolder));
  }));
}

std::optional<std::size_t> FolderNodeList::StepSelection(bool down, bool shift,
                                                         std::optional<std::size_t> cursor,
                                                         std::optional<std::size_t> firstVisible) {
  const auto counted = [&](std::size_t i) {
    return rows_[i].kind == FolderNodeKind::kFolder || rows_[i].kind == FolderNodeKind::kFile;
  };
  std::vector<std::size_t> selected;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].selected && counted(i)) selected.push_back(i);
  // The first counted row from `from` on in the key's direction.
  const auto search = [&](std::ptrdiff_t from) -> std::optional<std::size_t> {
    for (std::ptrdiff_t i = from; i >= 0 && i < static_cast<std::ptrdiff_t>(rows_.size());
         i += down ? 1 : -1) {
      if (counted(static_cast<std::size_t>(i))) return static_cast<std::size_t>(i);
    }
    return std::nullopt;
  };
  std::optional<std::size_t> target;
  std::optional<std::size_t> released;
  if (selected.empty()) {
    if (firstVisible) target = search(static_cast<std::ptrdiff_t>(*firstVisible));
  } else {
    const auto first = static_cast<std::ptrdiff_t>(selected.front());
    const auto last = static_cast<std::ptrdiff_t>(selected.back());
    // With rows 2 to 5 selected and the cursor on 2, Shift+Down releases row 2 and lands on 3,
    // leaving 3 to 5. With the cursor on 5 the range grows to 6 instead.
    const auto near = down ? first : last;  // the end a Shift step gives back
    if (shift && selected.size() > 1 && cursor && static_cast<std::ptrdiff_t>(*cursor) == near) {
      released = *cursor;
      target = search(near + (down ? 1 : -1));
    } else if (shift) {
      target = search(down ? last + 1 : first - 1);
    } else {
      // Up from row 0 is held at 0 and finds that row again, whereas Down past the end finds
      // nothing.
      target = search(down ? last + 1 : std::max<std::ptrdiff_t>(first - 1, 0));
    }
  }
  // Leaving before the flags are touched keeps the selection when no row is reached.
  if (!target) return std::nullopt;
  if (!shift) {
    for (FolderNode& node : rows_) node.selected = false;
  }
  if (released) rows_[*released].selected = false;
  rows_[*target].selected = true;
  return target;
}

std::optional<std::size_t> FolderNodeList::NeighbourFolder(std::size_t row) const {
  if (row >= rows_.size()) return std::nullopt;
  // Starting behind the children matters, since they disappear together with the row.
  for (std::size_t i = ChildrenEnd(rows_, row); i < rows_.size(); ++i)
    if (rows_[i].kind == FolderNodeKind::kFolder) return i;
  for (std::size_t i = row; i-- > 0;)
    if (rows_[i].kind == FolderNodeKind::kFolder) return i;
  return std::nullopt;
}

}  // namespace vq
