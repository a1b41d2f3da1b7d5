#pragma once
// The rows of a folder tree in display order: folders (which open to show what they hold,
// one level deeper), image files, separators; with their selection, band marks and the
// parts of each row as last drawn, for hit tests.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/orientation.h"

namespace vq {

enum class FolderNodeKind : std::int32_t { kFolder = 1, kFile = 2, kSeparator = 3, kFavourite = 4 };

struct FolderNode {
  std::string path;  // a folder's without trailing backslash
  std::string name;  // as shown
  FolderNodeKind kind = FolderNodeKind::kFolder;
  std::int16_t depth = 0;
  bool expanded = false;
  bool selected = false;
  bool bandMarked = false;
  bool nameTruncated = false;
  IntRect expanderRect{};
  IntRect iconRect{};
  IntRect textRect{};
};

// The bytes of a stored shell item-id list: each item's 16-bit length (little-endian, at
// least 2, counting itself) must lie inside the block, and a zero length ends the list. Its
// size with the end, or nothing for a list that is damaged or unterminated.
[[nodiscard]] std::optional<std::size_t> ItemIdListSize(std::span<const std::uint8_t> bytes);

// The name with every "&" doubled, so that it shows as it is in controls.
[[nodiscard]] std::string EscapedNodeName(std::string_view name);

// What a folder holds, as rows one level below `depth`; the tree's owner lists the disk.
using FolderLister = std::function<std::vector<FolderNode>(const std::string& folder, int depth)>;

class FolderNodeList {
 public:
  [[nodiscard]] const std::vector<FolderNode>& Rows() const { return rows_; }
  [[nodiscard]] std::vector<FolderNode>& Rows() { return rows_; }
  [[nodiscard]] int RowCount() const { return static_cast<int>(rows_.size()); }
  void Assign(std::vector<FolderNode> rows) { rows_ = std::move(rows); }
  // 0-based; nothing for a path without a row (compared ignoring ASCII case).
  [[nodiscard]] std::optional<std::size_t> RowOfPath(std::string_view path) const;
  [[nodiscard]] bool HasNodeNamed(std::string_view name) const;
  [[nodiscard]] std::vector<std::string> NodeNames() const;

  // Opens a closed folder row (its children listed below it) or closes an open one (the
  // deeper rows after it go). False for a row that is no folder.
  bool Toggle(std::size_t row, const FolderLister& list);
  // Lists the root anew and opens again what was open before.
  void Rebuild(const std::string& root, const FolderLister& list);
  // Removes the row and, for an open folder, its children.
  void RemoveRow(std::size_t row);

  void SelectOnly(std::optional<std::size_t> row);
  [[nodiscard]] std::optional<std::size_t> FirstSelected() const;
  [[nodiscard]] int CountSelected(bool files, bool folders) const;
  // An Up or Down key over the selection (rows of files and folders only): the row it moves
  // to, selected (alone without Shift; with Shift the range grows, or shrinks at `cursor`,
  // the row the last key moved to). Without a selection it starts at `firstVisible` when
  // given. Nothing when no row is reached; the rows stay as they were then.
  [[nodiscard]] std::optional<std::size_t> StepSelection(bool down, bool shift,
                                                         std::optional<std::size_t> cursor,
                                                         std::optional<std::size_t> firstVisible);
  // The folder row to select after the row goes: the next folder row below it that is not
  // its child, else the nearest folder row above it.
  [[nodiscard]] std::optional<std::size_t> NeighbourFolder(std::size_t row) const;

 private:
  std::vector<FolderNode> rows_;
};

}  // namespace vq
