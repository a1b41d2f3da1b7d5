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

}  // namespace vq
