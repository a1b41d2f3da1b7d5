#pragma once
// What the job list takes from a drag: one frame's settings, image files or one folder, and
// the light table's images. Only drops over the list are taken; each asks the batch options
// first, and Cancel adds nothing.
#include <windows.h>
#include <objidl.h>

namespace vq {

// Whether the data may be dropped at the screen point now.
[[nodiscard]] bool CanDropOnJobList(IDataObject* data, POINTL point);
// Adds the dropped entries; true when at least one was added.
[[nodiscard]] bool DropOnJobList(IDataObject* data, POINTL point);

}  // namespace vq
