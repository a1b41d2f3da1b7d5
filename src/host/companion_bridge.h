#pragma once
// The companion dialog library beside the plug-in and its user-interface thread. When the
// library is absent every feature that needs it is unavailable, without a message.

namespace vq {

// Loads and binds the library; 0 when nothing was bound.
int LoadCompanionLibrary();

// Runs the library's user-interface loop on its own thread; nothing when it is not bound or
// the thread already runs.
void StartCompanionThread();

// Asks the library's loop to end and waits for its thread; nothing without a thread.
void StopCompanionThread();

}  // namespace vq
