#pragma once
// Switching the image source: what belongs to the old source is stored, the new entry is
// made the source in use with its own device store, the run starts afresh on it (its stored
// frames, or the old frame's settings when the options keep them) and every window follows.
#include <string>

#include "host/device_entry.h"
#include "host/requested_orientation.h"

namespace vq {

// False, with the previous source and its store back in use, when the entry cannot be
// made the source. `prescanPosted` (may be null) tells whether the start-prescan command
// was posted; without it the preview is read at once. `resetStore` deletes the new
// source's stored frames and settings first.
bool ActivateDeviceEntry(const DeviceEntry& entry, bool* prescanPosted, bool resetStore,
                         const RequestedOrientation& orientation = {});

// Another program's request: the file becomes the current source without a prompt and the
// listed entry `selector` is activated for it. False when either fails.
bool OpenRequestedImage(const std::string& path, int selector);

// The scan window's source command: the listed entry at `position`, unless it is the one in
// use already.
void ActivateListedSource(int position);

}  // namespace vq
