#pragma once
// The start pass: opens the settings stores, chooses the image source, runs the main window
// (or the next frame of a multi-frame run) and prepares the final image. Its outcome is the
// state block's resultCode.

namespace vq {

void AcquireStart();

}  // namespace vq
