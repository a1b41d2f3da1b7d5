#pragma once
// The correction levels of the dust dialog: the working sets shown as tabs, the one being
// edited unpacked into the edit state, and the commands that add, delete, move and reset
// levels. The edit state is written back into its set before any command reads the sets, so
// no edit is lost by a tab change or a move.
#include <functional>
#include <optional>

#include "dust/descratch_edit_state.h"
#include "dust/descratch_params.h"

namespace vq {

struct DescratchBounds {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};
// The bounding box of a named mask's region, or none when it cannot be built.
using DescratchMaskBounds = std::function<std::optional<DescratchBounds>(const char* maskName)>;

class DescratchLevels {
 public:
  DescratchLevels(const DescratchWorkingSets& sets, bool infraredApplies);

  [[nodiscard]] const DescratchWorkingSets& Sets() const { return sets_; }
  [[nodiscard]] int Count() const { return sets_.count; }
  [[nodiscard]] int Current() const { return sets_.current; }
  [[nodiscard]] DescratchEditState& Edit() { return edit_; }
  [[nodiscard]] const DescratchEditState& Edit() const { return edit_; }

  // Writes the edit state into the current set (the dialog does so before it renders, at OK
  // and before each command below).
  void StoreEdit();
  // Makes level n current and loads it; false for n outside 1..count.
  bool Select(int n);
  // Each is false (nothing changed) when it cannot apply: a fifth level, deleting the last
  // one, moving past either end.
  bool Add();
  bool Delete();
  // Exchanges the current level with its neighbour (-1 left, +1 right); the edit state goes
  // with its level.
  bool Move(int direction);
  // The current level's defaults, keeping its mask.
  void Reset();
  // A preset's values for the current level, keeping its mask.
  void ApplyPreset(const DescratchParams& preset);
  // Puts the sets back whole (undo) and loads the current one.
  void Replace(const DescratchWorkingSets& sets);

 private:
  void Load();

  DescratchWorkingSets sets_;
  DescratchEditState edit_;
  bool infraredApplies_ = false;
};

// Whether the order of two sets can change the result: only when both remove dust or
// scratches, and then unless both have masks whose regions' bounding boxes are apart.
[[nodiscard]] bool DescratchSetsInteract(const DescratchParams& a, const DescratchParams& b,
                                         const DescratchMaskBounds& bounds);
[[nodiscard]] bool AnySetUsesInfrared(const DescratchWorkingSets& sets);

}  // namespace vq
