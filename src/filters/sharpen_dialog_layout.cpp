/*
 * Decides which control groups a filter type shows and removes the others from the layout table.
 * Each run starts from the reset table and works from the bottom of the dialog to the top, hiding
 * single rows of a shown group or a whole group and closing the gap each time. The static id lists
 * drive this: their order tells which control a gap is measured from, and they are also joined
 * into the list of all controls. No state is kept here between runs.
 */
#include "filters/sharpen_dialog_layout.h"

#include <array>

#include "filters/resource_ids.h"

namespace vq {
namespace {

using Row = std::array<std::int32_t, 4>;  // 0 ends a shorter row

// Listed from top to bottom, since the layout walks them in reverse. The first id of each row must
// be a real control, as the collapse starts from it.
constexpr Row kUsmExpertRows[] = {
    {IDC_SHARPEN_OVERSHARPENING_LABEL, IDC_SHARPEN_OVERSHARPENING_SLIDER,
     IDC_SHARPEN_OVERSHARPENING, IDC_SHARPEN_OVERSHARPENING_UNIT},
    {IDC_SHARPEN_TONE_LIMIT_LABEL, IDC_SHARPEN_TONE_LIMIT_SLIDER, IDC_SHARPEN_TONE_LIMIT,
     IDC_SHARPEN_TONE_LIMIT_UNIT},
    {IDC_SHARPEN_LIGHT_CONTOURS_LABEL, IDC_SHARPEN_LIGHT_CONTOURS_SLIDER,
     IDC_SHARPEN_LIGHT_CONTOURS, IDC_SHARPEN_LIGHT_CONTOURS_UNIT},
    {IDC_SHARPEN_DARK_CONTOURS_LABEL, IDC_SHARPEN_DARK_CONTOURS_SLIDER, IDC_SHARPEN_DARK_CONTOURS,
     IDC_SHARPEN_DARK_CONTOURS_UNIT},
    {IDC_SHARPEN_PROTECT_SHADOWS_LABEL, IDC_SHARPEN_PROTECT_SHADOWS, 0, 0},
};
// Hidden in every state: singly when the unsharp group is shown, otherwise with the whole group.
constexpr Row kAutoRow{IDC_SHARPEN_AUTO_LABEL, IDC_SHARPEN_AUTO, 0, 0};
constexpr Row kTolvExpertRows[] = {
    {IDC_SHARPEN_TOLV_INTENSITY_LABEL, IDC_SHARPEN_TOLV_INTENSITY_SLIDER,
     IDC_SHARPEN_TOLV_INTENSITY, 0},
    {IDC_SHARPEN_TOLV_THRESHOLD_LABEL, IDC_SHARPEN_TOLV_THRESHOLD_SLIDER,
     IDC_SHARPEN_TOLV_THRESHOLD, 0},
};

// The group box has to come first in this list and in the two group lists below, because HideGroup
// collapses from the first entry.
constexpr std::int32_t kDescreenItems[] = {
    IDC_SHARPEN_DESCREEN_GROUP,     IDC_SHARPEN_DESCREEN_GUIDE,
    IDC_SHARPEN_SCREEN_LABEL,       IDC_SHARPEN_SCREEN,
    IDC_SHARPEN_SCREEN_RULING,      IDC_SHARPEN_RULING_UNIT,
    IDC_SHARPEN_ADAPTATION_LABEL,   IDC_SHARPEN_ADAPTATION_SLIDER,
    IDC_SHARPEN_KEEP_EDGES,         IDC_SHARPEN_SENSITIVITY_LABEL,
    IDC_SHARPEN_SENSITIVITY_SLIDER, IDC_SHARPEN_KEEP_TEXT,
};
constexpr std::int32_t kTolvItems[] = {
    IDC_SHARPEN_TOLV_GROUP,
    IDC_SHARPEN_TOLV_MORE,
    IDC_SHARPEN_TOLV_PRESETS_LABEL,
    IDC_SHARPEN_TOLV_PRESETS,
    IDC_SHARPEN_TOLV_INTENSITY_LABEL,
    IDC_SHARPEN_TOLV_INTENSITY_SLIDER,
    IDC_SHARPEN_TOLV_INTENSITY,
    IDC_SHARPEN_TOLV_THRESHOLD_LABEL,
    IDC_SHARPEN_TOLV_THRESHOLD_SLIDER,
    IDC_SHARPEN_TOLV_THRESHOLD,
};
// Repeats the ids of the expert rows and the automatic row, because hiding the group must hide
// them as well. A control added to a row belongs in both places.
constexpr std::int32_t kUsmItems[] = {
    IDC_SHARPEN_USM_GROUP,
    IDC_SHARPEN_INTENSITY_LABEL,
    IDC_SHARPEN_INTENSITY_SLIDER,
    IDC_SHARPEN_INTENSITY,
    IDC_SHARPEN_INTENSITY_UNIT,
    IDC_SHARPEN_THRESHOLD_LABEL,
    IDC_SHARPEN_THRESHOLD_SLIDER,
    IDC_SHARPEN_THRESHOLD,
    IDC_SHARPEN_THRESHOLD_UNIT,
    IDC_SHARPEN_OVERSHARPENING_LABEL,
    IDC_SHARPEN_OVERSHARPENING_SLIDER,
    IDC_SHARPEN_OVERSHARPENING,
    IDC_SHARPEN_OVERSHARPENING_UNIT,
    IDC_SHARPEN_TONE_LIMIT_LABEL,
    IDC_SHARPEN_TONE_LIMIT_SLIDER,
    IDC_SHARPEN_TONE_LIMIT,
    IDC_SHARPEN_TONE_LIMIT_UNIT,
    IDC_SHARPEN_LIGHT_CONTOURS_LABEL,
    IDC_SHARPEN_LIGHT_CONTOURS_SLIDER,
    IDC_SHARPEN_LIGHT_CONTOURS,
    IDC_SHARPEN_LIGHT_CONTOURS_UNIT,
    IDC_SHARPEN_DARK_CONTOURS_LABEL,
    IDC_SHARPEN_DARK_CONTOURS_SLIDER,
    IDC_SHARPEN_DARK_CONTOURS,
    IDC_SHARPEN_DARK_CONTOURS_UNIT,
    IDC_SHARPEN_PROTECT_SHADOWS_LABEL,
    IDC_SHARPEN_PROTECT_SHADOWS,
    IDC_SHARPEN_MATRIX_LABEL,
    IDC_SHARPEN_MATRIX_SIZE,
    IDC_SHARPEN_MORE,
    IDC_SHARPEN_PRESETS_LABEL,
    IDC_SHARPEN_PRESETS,
    IDC_SHARPEN_AUTO_LABEL,
    IDC_SHARPEN_AUTO,
};
constexpr std::int32_t kTopItems[] = {
    IDC_SHARPEN_BEFORE_CAPTION, IDC_SHARPEN_AFTER_CAPTION, IDC_SHARPEN_BEFORE,
    IDC_SHARPEN_AFTER,          IDC_SHARPEN_SHOW_MOIRE,    IDC_SHARPEN_READ_PREVIEW,
    IDC_SHARPEN_MONOCHROME,     IDC_SHARPEN_ZOOM_OUT,      IDC_SHARPEN_ZOOM_FACTOR,
    IDC_SHARPEN_ZOOM_IN,
};
constexpr std::int32_t kBottomItems[] = {IDC_SHARPEN_MOVIE, IDC_SHARPEN_OK, IDC_SHARPEN_RESET,
                                         IDC_SHARPEN_CANCEL};

// From the top of the dialog down.
constexpr auto kAllItems = [] {
  // The extra 1 is the unsharp masking switch, which is in none of the lists. A list added below
  // must be counted here too; as the array is built at compile time, writing past its end does not
  // compile, but a size too large would leave zero ids at the end.
  std::array<std::int32_t, std::size(kTopItems) + std::size(kDescreenItems) +
                               std::size(kTolvItems) + 1 + std::size(kUsmItems) +
                               std::size(kBottomItems)>
      all{};
  std::size_t n = 0;
  for (const std::int32_t id : kTopItems) all[n++] = id;
  for (const std::int32_t id : kDescreenItems) all[n++] = id;
  for (const std::int32_t id : kTolvItems) all[n++] = id;
  all[n++] = IDC_SHARPEN_DESCREEN_USM;
  for (const std::int32_t id : kUsmItems) all[n++] = id;
  for (const std::int32_t id : kBottomItems) all[n++] = id;
  return all;
}();

// A row of a shown group: its items go and everything below moves up by a row, the group
// box losing that height.
void HideRow(LayoutTable table, const Row& row, std::int32_t group, std::int32_t pitch) {
  // Zeros only fill up short rows and name no control.
  for (const std::int32_t id : row)
    if (id > 0) HideLayoutItem(id, table);
  (void)CollapseLayoutBelow(row[0], table, static_cast<std::int16_t>(pitch));
  // Only the height changes, so the box keeps its top edge while its bottom follows the rows that
  // moved up.
  MoveLayoutItem(group, 0, 0, 0, -pitch, table);
}

// A whole group: its items go and what follows moves up to the group's top.
void HideGroup(LayoutTable table, std::span<const std::int32_t> items) {
  // The list must not be empty, since its first entry is used after the loop.
  for (const std::int32_t id : items) HideLayoutItem(id, table);
  (void)CollapseLayoutBelow(items.front(), table, 0);
}

}  // namespace

// The flags stand in the order descreen, tolv, usm, usmSwitch. Plain descreening shows the switch
// without the unsharp group, and descreening with sharpening shows both. Any type not named here
// gets the unsharp group alone.
SharpenGroups SharpenGroupsFor(FilterType type) {
  switch (type) {
    case FilterType::Descreen:
      return {true, false, false, true};
    case FilterType::DescreenAndSharpen:
      return {true, false, true, true};
    case FilterType::AdaptiveFilter:
    case FilterType::AdaptiveFilterVariant:
      return {false, true, false, false};
    default:
      return {false, false, true, false};
  }
}

void ApplySharpenGroupLayout(LayoutTable table, const SharpenLayoutState& state) {
  // The moves below are relative, so without the reset a second call would shift the controls
  // again.
  ResetItemLayout(table);
  const SharpenGroups groups = SharpenGroupsFor(state.type);
  // From the bottom up, so that each collapse sees the rows above it where they were.
  if (groups.usm) {
    // With the simple state and a pitch of 20, this row and the five expert rows go, and the group
    // box loses 6 x 20 = 120 in height.
    HideRow(table, kAutoRow, IDC_SHARPEN_USM_GROUP, state.rowPitch);
    if (state.usmSimple) {
      for (auto row = std::rbegin(kUsmExpertRows); row != std::rend(kUsmExpertRows); ++row)
        HideRow(table, *row, IDC_SHARPEN_USM_GROUP, state.rowPitch);
    }
  } else {
    HideGroup(table, kUsmItems);
  }
  // The switch lies between the tolv and unsharp groups, so its turn comes after the one below it
  // and before the one above.
  if (!groups.usmSwitch) {
    HideLayoutItem(IDC_SHARPEN_DESCREEN_USM, table);
    (void)CollapseLayoutBelow(IDC_SHARPEN_DESCREEN_USM, table, 0);
  }
  // The simple state removes two rows here, so the box shrinks by twice the pitch.
  if (groups.tolv) {
    if (state.tolvSimple) {
      for (auto row = std::rbegin(kTolvExpertRows); row != std::rend(kTolvExpertRows); ++row)
        HideRow(table, *row, IDC_SHARPEN_TOLV_GROUP, state.rowPitch);
    }
  } else {
    HideGroup(table, kTolvItems);
  }
  // The topmost group goes last; by then all gaps below it are closed.
  if (!groups.descreen) HideGroup(table, kDescreenItems);
  // The button is hidden without a collapse, so the other bottom controls keep their places. The
  // adaptive variant type keeps it.
  if (state.type == FilterType::AdaptiveFilter) HideLayoutItem(IDC_SHARPEN_MOVIE, table);
}

std::span<const std::int32_t> SharpenDialogItems() { return kAllItems; }

}  // namespace vq
