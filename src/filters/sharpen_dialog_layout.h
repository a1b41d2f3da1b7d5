#pragma once
// Which control groups the sharpening dialog shows for a filter type, in the simple and
// expert states, laid out on its layout table: hidden rows and groups give their height
// to the controls below them, and a group box shrinks by the rows it lost.
#include <cstdint>
#include <span>

#include "ui/frame_settings.h"
#include "ui/layout_table.h"

namespace vq {

struct SharpenGroups {
  bool descreen = false;
  bool tolv = false;
  bool usm = false;
  bool usmSwitch = false;  // the "Use Unsharp Masking" box
};
[[nodiscard]] SharpenGroups SharpenGroupsFor(FilterType type);

struct SharpenLayoutState {
  FilterType type = FilterType::UnsharpMask;
  bool usmSimple = true;
  bool tolvSimple = true;
  std::int32_t rowPitch = 0;  // from one row of a group to the next
};
// Starts again from the captured rectangles and hides what the state does not show.
void ApplySharpenGroupLayout(LayoutTable table, const SharpenLayoutState& state);

// Every control of the dialog that the layout table holds.
[[nodiscard]] std::span<const std::int32_t> SharpenDialogItems();

}  // namespace vq
