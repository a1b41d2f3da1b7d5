#pragma once
// Earlier versions kept the settings stores beside the module: first in its product folder,
// then in the "Prefs\" folder there. Before a store opens it moves to the preferences folder
// in the user's data folder, with the jobs, captions and preview caches that belong to it.
// Nothing here is reported: a file that cannot move stays where it was and the store is
// made anew.
#include <windows.h>

namespace vq {

// The preferences store; a store found in the older folder is announced to the user first
// (`owner` owns the notice).
void RelocatePreferencesStore(HWND owner);
// The device store of the selected source and its preview caches.
void RelocateDeviceStore();

}  // namespace vq
