#pragma once
#include <windows.h>

#include <cstdint>

namespace vq {

// True when the list box's item at `position` is selected; otherwise, with `advance`, moves
// `position` to the next selected item after it (true) or leaves it (false).
bool FindSelectedListItem(bool advance, std::int16_t* position, HWND dialog, int listId);

}  // namespace vq
