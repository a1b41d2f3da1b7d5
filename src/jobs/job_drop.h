#pragma once
// What the job manager decides about frames and files dragged over it and dropped on it.
#include <windows.h>
#include <objidl.h>

namespace vq {

[[nodiscard]] bool JobDropAccepts(IDataObject* data, POINTL point);
// The job manager takes the dropped frames or files; true on success.
[[nodiscard]] bool JobDrop(IDataObject* data, POINTL point);

}  // namespace vq
