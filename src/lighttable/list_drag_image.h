#pragma once
// The picture a drag of list-box lines shows under the cursor: the lines' texts on the
// highlight colour where the list shows them, on the grey that the drag image takes as
// transparent.
#include <windows.h>

#include <span>

#include "core/win32_handles.h"

namespace vq {

struct ListDragImage {
  GdiObject<HBITMAP> bitmap;  // a 24-bit section; null when no line could be drawn
  POINT hotSpot{};            // the cursor's place in it
};

// The lines (their indices) of the list, and the cursor's screen position.
[[nodiscard]] ListDragImage MakeListDragImage(HWND list, std::span<const int> lines,
                                              POINT screenCursor);

}  // namespace vq
