/*
 * Closes up dialog rows by parking each row not offered and moving what lies beneath it.
 */
#include "jobs/option_rows.h"

#include "ui/dialog_items.h"
#include "ui/item_parking.h"

namespace vq {

int HideOptionRows(HWND dialog, std::span<const OptionRow> rows, int pitch, int shrinking) {
  int shift = 0;
  for (const OptionRow& row : rows) {
    const HWND item = GetDlgItem(dialog, row.itemId);
    // Missing or already parked items add nothing, so a second call does not shift the dialog
    // twice; two rows hidden at pitch 20 return 40.
    if (row.offered || item == nullptr || IsItemParked(item, dialog)) continue;
    (void)ParkItem(item, dialog, false);
    ShiftItemsBelow(dialog, row.itemId, pitch);
    if (shrinking != 0) GrowWindowBy(GetDlgItem(dialog, shrinking), 0, -pitch);
    shift += pitch;
  }
  return shift;
}

int RowPitch(HWND dialog, int firstId, int secondId) {
  return ItemRectInParent(dialog, secondId).top - ItemRectInParent(dialog, firstId).top;
}

}  // namespace vq
