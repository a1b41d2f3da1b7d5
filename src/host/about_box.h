#pragma once
// The about box, which also serves as the splash while the plug-in loads.
#include <windows.h>

#include <cstdint>

namespace vq {

// Modeless: shows the splash. Modal: runs the about box. Returns 0 when it was shown.
std::int16_t ShowAboutBox(bool modeless, HWND owner, bool about);

// Draws a string-table text into the splash; nothing when no splash is shown.
void SetSplashText(int stringId);

inline constexpr int kSplashInitializingText = 16202;  // "Initializing..."

}  // namespace vq
