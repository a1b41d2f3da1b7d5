#pragma once
// The finish and finalize selectors.

namespace vq {

// Releases the processing run, hands the output profile to the host and settles whether
// the host acquires again.
void AcquireFinish();

// Removes the frame-count record of a multi-frame run when the host's acquireAgain is set.
void AcquireFinalize();

}  // namespace vq
