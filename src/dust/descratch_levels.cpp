/*
 * Keeps two copies of the current level: its stored set and the unpacked edit state that the
 * dialog changes. Switching, adding and moving first pack the edit state into its set, then change
 * the sets, then unpack the set that is now current. Deleting, resetting and replacing skip the
 * packing, so pending edits are dropped there. The free functions at the end look only at the
 * stored sets passed to them.
 */
#include "dust/descratch_levels.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vq {

DescratchLevels::DescratchLevels(const DescratchWorkingSets& sets, bool infraredApplies)
    : sets_(sets), infraredApplies_(infraredApplies) {
  // Count is clamped before current because it is current's upper bound: count 0 with current 3
  // becomes 1 and 1.
  sets_.count = static_cast<std::int16_t>(std::clamp<int>(sets_.count, 1, kDescratchSets));
  sets_.current = static_cast<std::int16_t>(std::clamp<int>(sets_.current, 1, sets_.count));
  // A level the frame counts but never filled has no values to keep: it starts as new.
  for (int k = 1; k <= sets_.count; ++k)
    if (sets_.Set(k).used == 0) ApplyDescratchDefaults(&sets_.Set(k), k, infraredApplies_);
  Load();
}

void DescratchLevels::Load() { edit_ = EditStateOf(sets_.Set(sets_.current)); }

void DescratchLevels::StoreEdit() { StoreEditState(edit_, &sets_.Set(sets_.current)); }

bool DescratchLevels::Select(int n) {
  if (n < 1 || n > sets_.count) return false;
  StoreEdit();
  sets_.current = static_cast<std::int16_t>(n);
  Load();
  return true;
}

bool DescratchLevels::Add() {
  if (sets_.count >= kDescratchSets) return false;
  StoreEdit();
  ++sets_.count;
  sets_.current = sets_.count;
  ApplyDescratchDefaults(&sets_.Set(sets_.count), sets_.count, infraredApplies_);
  Load();
  return true;
}

bool DescratchLevels::Delete() {
  if (sets_.count < 2) return false;
  // The deleted level's edits go with it.
  for (int k = sets_.current; k < sets_.count; ++k) sets_.Set(k) = sets_.Set(k + 1);
  --sets_.count;
  sets_.current = std::min(sets_.current, sets_.count);
  Load();
  return true;
}

bool DescratchLevels::Move(int direction) {
  const int other = sets_.current + direction;
  if (direction == 0 || other < 1 || other > sets_.count) return false;
  StoreEdit();
  // Current follows the swapped set, so the reload shows the same level in its new place.
  std::swap(sets_.Set(sets_.current), sets_.Set(other));
  sets_.current = static_cast<std::int16_t>(other);
  Load();
  return true;
}

void DescratchLevels::Reset() {
  DescratchParams& set = sets_.Set(sets_.current);
  char mask[kDescratchMaskNameBytes];
  // The mask comes from the edit state, which may hold a choice not yet stored, and must be copied
  // before Load overwrites it.
  std::memcpy(mask, edit_.maskName, sizeof mask);
  ApplyDescratchDefaults(&set, sets_.current, infraredApplies_);
  std::memcpy(set.maskName, mask, sizeof mask);
  Load();
}

void DescratchLevels::ApplyPreset(const DescratchParams& preset) {
  DescratchParams& set = sets_.Set(sets_.current);
  const std::uint8_t used = set.used;
  char mask[kDescratchMaskNameBytes];
  std::memcpy(mask, edit_.maskName, sizeof mask);
  set = preset;
  // The slot keeps its own used mark, whatever the preset carries.
  set.used = used;
  std::memcpy(set.maskName, mask, sizeof mask);
  Load();
}

void DescratchLevels::Replace(const DescratchWorkingSets& sets) {
  sets_ = sets;
  Load();
}

bool DescratchSetsInteract(const DescratchParams& a, const DescratchParams& b,
                           const DescratchMaskBounds& bounds) {
  const auto removes = [](const DescratchParams& s) { return s.dustOn != 0 || s.scratchOn != 0; };
  if (!removes(a) || !removes(b)) return false;
  // Without two masks and a way to measure them, separation can't be shown, so the answer is true.
  if (a.maskName[0] == '\0' || b.maskName[0] == '\0' || !bounds) return true;
  const std::optional<DescratchBounds> ra = bounds(a.maskName);
  const std::optional<DescratchBounds> rb = bounds(b.maskName);
  if (!ra || !rb) return true;
  // The comparisons are strict, so boxes that only touch, one ending at 10 and the other starting
  // at 10, count as apart.
  return ra->left < rb->right && rb->left < ra->right && ra->top < rb->bottom &&
         rb->top < ra->bottom;
}

bool AnySetUsesInfrared(const DescratchWorkingSets& sets) {
  for (int k = 1; k <= std::clamp<int>(sets.count, 0, kDescratchSets); ++k)
    if (sets.Set(k).infraredOn != 0) return true;
  return false;
}

}  // namespace vq
