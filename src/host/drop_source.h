#pragma once
// The drop source of the system's drags, with the shell's drag image where one is given.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

namespace vq {

// A new source with one reference, or null without memory.
[[nodiscard]] IDropSource* CreateDropSource();
// A source that also shows the image through the shell's drag-image helper. The helper
// owns the bitmap; when it cannot be had or refuses the bitmap, the bitmap is deleted and
// the drag goes without an image.
[[nodiscard]] IDropSource* CreateDragImageHelper(SHDRAGIMAGE* image, IDataObject* data);

}  // namespace vq
