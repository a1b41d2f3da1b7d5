#pragma once
// The rows of a job dialog that follow the source device: a row whose feature the device
// lacks is hidden and the rows below it close up.
#include <windows.h>

#include <span>

namespace vq {

struct OptionRow {
  int itemId;
  bool offered;
};

// Hides the rows not offered, in order: each is parked and every item below it moves up by
// `pitch` pixels; the item `shrinking` (a group around the rows, or 0) loses as much height.
// Returns the total shift.
int HideOptionRows(HWND dialog, std::span<const OptionRow> rows, int pitch, int shrinking);

// The distance in pixels between the tops of two stacked rows.
[[nodiscard]] int RowPitch(HWND dialog, int firstId, int secondId);

}  // namespace vq
