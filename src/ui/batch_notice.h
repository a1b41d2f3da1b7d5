#pragma once
// The end of a batch: the markers go, a sound plays unless the user turned it off, and the
// user is told, with the choice to keep the sound.
#include <windows.h>

#include "core/resource_file.h"

namespace vq {

// The notice alone; `playSound` in: the box's state, out: the user's choice.
void RunBatchEndDialog(HWND owner, bool* playSound);
// The caller clears the host's request for another acquisition and opens the stores.
void NotifyBatchFinished(HWND owner, ResourceFile preferences, ResourceFile device);

}  // namespace vq
