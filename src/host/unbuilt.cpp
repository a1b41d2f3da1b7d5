// Operations of this folder that are not built yet, each off in the plainest honest way: a
// failure for the host, or nothing where "absent" is the operation's own result. Each goes
// when its feature is built.
#include <windows.h>

#include "host/about_box.h"
#include "host/companion_bridge.h"
#include "host/platform_data.h"
#include "host/plugin_state_block.h"

namespace vq {

std::int16_t ShowAboutBox(bool, HWND, bool) { return kResultCancelled; }
void SetSplashText(int) {}

int LoadCompanionLibrary() { return 0; }
void StartCompanionThread() {}
void StopCompanionThread() {}

}  // namespace vq
