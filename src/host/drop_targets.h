#pragma once
// The drop targets of the light table, the print layout and the job manager. Each
// registers its window at creation. The registration holds a reference of its own: the
// owner ends it with RevokeDragDrop before its window goes, and the target is freed with
// its last reference.
#include <windows.h>
#include <ole2.h>

namespace vq {

// Each returns the registered target with one reference, or null when it cannot be made.
[[nodiscard]] IDropTarget* CreateFileDropTarget(HWND window);
[[nodiscard]] IDropTarget* CreateLayoutDropTarget(HWND window);
[[nodiscard]] IDropTarget* CreateJobDropTarget(HWND window);

// The print layout's own drag image: begins showing `bitmap` (24 bits, with `mask`) at the
// hot spot, and ends it.
void BeginLayoutDragImage(IDropTarget* layoutTarget, SIZE size, HBITMAP bitmap, HBITMAP mask,
                          POINT hotSpot);
void EndLayoutDragImage(IDropTarget* layoutTarget);

}  // namespace vq
