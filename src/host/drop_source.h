#pragma once
// The drop source of the system's drags, with the shell's drag image where one is given.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdint>
#include <span>

namespace vq {

// A new source with one reference, or null without memory.
[[nodiscard]] IDropSource* CreateDropSource();
// A source that also shows the image through the shell's drag-image helper. The helper
// owns the bitmap; when it cannot be had or refuses the bitmap, the bitmap is deleted and
// the drag goes without an image.
[[nodiscard]] IDropSource* CreateDragImageHelper(SHDRAGIMAGE* image, IDataObject* data);

// Runs an OLE drag of a "QZ_MultiImage" record with the effects allowed, shown by the
// shell's drag image when one is given (taken; its hot spot given); whether it was dropped.
bool DragMultiImageRecord(std::span<const std::uint8_t> record, DWORD allowed, HBITMAP image,
                          POINT hotSpot);

}  // namespace vq
