#pragma once
// The start pass: opens the settings stores, chooses the image source, runs the main window
// (or the next frame of a multi-frame run) and prepares the final image. Its outcome is the
// state block's resultCode.

namespace vq {

void AcquireStart();

// Opens or creates the application-wide settings store (null in the state block when it
// cannot be opened); closing sets it back to null.
void OpenPreferencesStore();
void ClosePreferencesStore();

}  // namespace vq
