#include "ui/list_selection.h"

namespace vq {

bool FindSelectedListItem(bool advance, std::int16_t* position, HWND dialog, int listId) {
  HWND list = GetDlgItem(dialog, listId);
  if (!list || !position) return false;
  if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(*position), 0) > 0) return true;
  if (!advance) return false;
  const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = *position + 1; i < count; ++i) {
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) {
      *position = static_cast<std::int16_t>(i);
      return true;
    }
  }
  return false;
}

}  // namespace vq
