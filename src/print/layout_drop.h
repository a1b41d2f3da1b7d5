#pragma once
// What the print layout decides about images dragged over it and dropped on it.
#include <windows.h>
#include <objidl.h>

namespace vq {

inline constexpr int kLayoutPageControl = 1415;

// The id of the layout's control under a client point; 0 over none.
[[nodiscard]] int LayoutControlAt(int x, int y);
// Whether the layout takes the data at the (screen) point with the keys held, and its
// effect.
[[nodiscard]] bool LayoutDropEffect(IDataObject* data, POINTL point, DWORD keyState, DWORD* effect);
// The layout takes the dropped images; true on success.
[[nodiscard]] bool LayoutDrop(IDataObject* data, POINTL point, DWORD keyState);

}  // namespace vq
