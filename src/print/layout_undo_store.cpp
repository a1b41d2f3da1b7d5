/*
 * Keeps the layout and its page settings as record pairs in a resource file, one pair for undo and
 * one for swapping. Saving turns the state into bytes and writes the layout first, then the pages.
 * Restoring reads and checks the undo layout, parks the screen's state in the swap pair, then
 * moves that pair over the undo pair, so undo records must be read before the move that replaces
 * them.
 */
#include "print/layout_undo_store.h"

#include <cstdint>
#include <vector>

namespace vq {
namespace {

std::int32_t Id(LayoutRecordId id) { return static_cast<std::int32_t>(id); }

// Returns nothing both when the record is missing and when reading it fails; callers treat the two
// alike.
std::optional<std::vector<std::uint8_t>> ReadWhole(ResourceFile store, LayoutRecordId id) {
  std::uint32_t size = 0;
  if (!GetRecordSize(store, kLayoutUndoRecordType, Id(id), &size)) return std::nullopt;
  std::vector<std::uint8_t> data(size);
  if (!ReadRecord(store, kLayoutUndoRecordType, Id(id), data.data(), size)) return std::nullopt;
  return data;
}

Status Write(ResourceFile store, LayoutRecordId id, const std::vector<std::uint8_t>& data) {
  return AddRecord(store, kLayoutUndoRecordType, Id(id), data.data(),
                   static_cast<std::uint32_t>(data.size()), "", RecordPlacement::ReuseGaps);
}

// Copies a record to another id; the target goes when the source is missing.
void MoveSnapshotRecord(ResourceFile store, LayoutRecordId source, LayoutRecordId target) {
  const auto data = ReadWhole(store, source);
  if (data) {
    if (!Write(store, target, *data)) return;  // the source stays for the next try
  } else {
    (void)DeleteRecord(store, kLayoutUndoRecordType, Id(target));
  }
  (void)DeleteRecord(store, kLayoutUndoRecordType, Id(source));
}

}  // namespace

Status SaveLayoutSnapshot(ResourceFile store, const LayoutState& state, bool toUndoSlot) {
  const auto layout = WriteLayoutSnapshot(state.layout);
  if (!layout) return Status(StatusCode::TooLarge);
  const Status written =
      Write(store, toUndoSlot ? LayoutRecordId::kUndoLayout : LayoutRecordId::kSwapLayout, *layout);
  // When the layout cannot be written, the page settings record is left alone.
  if (!written) return written;
  return Write(store, toUndoSlot ? LayoutRecordId::kUndoPages : LayoutRecordId::kSwapPages,
               WritePageListSnapshot(state.pages));
}

std::optional<RestoredLayout> RestoreLayoutSnapshot(ResourceFile store,
                                                    const std::string& versionText,
                                                    const LayoutState* onScreen) {
  const auto data = ReadWhole(store, LayoutRecordId::kUndoLayout);
  if (!data) return std::nullopt;
  auto layout = ReadLayoutSnapshot(*data);
  if (!layout || !CanUndoTo(*layout, versionText)) return std::nullopt;
  // Saved to the swap slot, so a failure here leaves the undo records in place.
  if (onScreen && !SaveLayoutSnapshot(store, *onScreen, false)) return std::nullopt;

  RestoredLayout restored{std::move(*layout), std::nullopt, false};
  MoveSnapshotRecord(store, LayoutRecordId::kSwapLayout, LayoutRecordId::kUndoLayout);
  // Must run before the second move overwrites kUndoPages. A missing record leaves the screen's
  // settings alone; an unreadable one sets clearGuides.
  if (const auto pages = ReadWhole(store, LayoutRecordId::kUndoPages)) {
    restored.pages = ReadPageListSnapshot(*pages);
    restored.clearGuides = !restored.pages;
  }
  MoveSnapshotRecord(store, LayoutRecordId::kSwapPages, LayoutRecordId::kUndoPages);
  return restored;
}

void ClearLayoutUndo(ResourceFile store) {
  for (const LayoutRecordId id : {LayoutRecordId::kUndoLayout, LayoutRecordId::kUndoPages,
                                  LayoutRecordId::kSwapLayout, LayoutRecordId::kSwapPages}) {
    (void)DeleteRecord(store, kLayoutUndoRecordType, Id(id));
  }
}

}  // namespace vq
