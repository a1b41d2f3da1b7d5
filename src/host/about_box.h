#pragma once
// The about box, which also serves as the splash while the plug-in loads.
#include <windows.h>

#include <cstdint>

#include "host/resource_ids.h"

namespace vq {

// Destroys a splash first. Modeless: shows the splash (not in the 'MXAp' host). Modal: runs
// the about box between the own windows' disable and enable. Returns 0.
std::int16_t ShowAboutBox(bool modeless, HWND owner, bool about);

// Draws a string-table text into the splash; nothing when no splash is shown.
void SetSplashText(int stringId);

// Destroys the splash and forgets it; false when there was none.
bool DestroySplash();

inline constexpr int kSplashInitializingText = IDS_SPLASH_INITIALIZING;

}  // namespace vq
