#pragma once
// What the light table decides about data dragged over it and dropped on it.
#include <windows.h>
#include <objidl.h>

namespace vq {

// Whether the light table takes the dragged data at the screen point; on true the effect,
// the target control and its rectangle.
[[nodiscard]] bool LightTableDropHit(IDataObject* data, POINTL point, DWORD* effect, RECT* rect,
                                     int* controlId);
// The light table takes the dropped data; true on success.
[[nodiscard]] bool LightTableDrop(IDataObject* data, POINTL point);

}  // namespace vq
