#pragma once
// The layout's one level of undo, kept in the preferences store: an undo slot (the layout
// to return to and its page settings) and a swap slot used while undo exchanges the layout
// on screen with it, so that undoing again redoes. The same slot carries the layout from
// one opening of the print layout to the next.
#include <optional>
#include <string>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/status.h"
#include "print/layout_undo_record.h"

namespace vq {

inline constexpr FourCC kLayoutUndoRecordType = MakeFourCC("PDUR");

struct LayoutState {
  LayoutSnapshot layout;
  PageListSnapshot pages;
};

// Writes the layout and its page settings into the undo slot (or the swap slot). A record
// is replaced in place of deleting it first, so a failed write keeps the previous one.
Status SaveLayoutSnapshot(ResourceFile store, const LayoutState& state, bool toUndoSlot);

struct RestoredLayout {
  LayoutSnapshot layout;
  // The grid, flags and guides to show; nothing keeps those on screen. With
  // `clearGuides` the guides go while the grid and flags stay.
  std::optional<PageListSnapshot> pages;
  bool clearGuides = false;
};

// Undo: the layout of the undo slot when this program version wrote it and it is not a
// final one. With `onScreen`, the layout on screen takes its place in the undo slot;
// without it (the first restore on opening) the undo slot is emptied.
[[nodiscard]] std::optional<RestoredLayout> RestoreLayoutSnapshot(ResourceFile store,
                                                                  const std::string& versionText,
                                                                  const LayoutState* onScreen);

// Empties both slots, as loading a layout document does.
void ClearLayoutUndo(ResourceFile store);

}  // namespace vq
