#pragma once
// The status word that the workers of one infrared-guided dust-removal run share with the
// thread that waits for them: any of them may store a failure or a cancel, and every kernel
// stops at its next row when it reads a non-zero value.
#include <atomic>
#include <new>

namespace vq {

enum class EqzIwpxErrorCode : int {
  kOk = 0,
  kFailure = 1,      // any other failure: "iWPX failure."
  kOutOfMemory = 2,  // an allocation failed
  kCancelled = 3,    // the user cancelled in the progress display
};

using DescratchStatus = std::atomic<EqzIwpxErrorCode>;

// Thrown by a kernel that finds the status non-zero, carrying the value it read.
inline void ThrowIfStopped(const DescratchStatus& status) {
  const EqzIwpxErrorCode code = status.load(std::memory_order_relaxed);
  if (code != EqzIwpxErrorCode::kOk) throw code;
}

// Runs `body` with the kernels' handler: a carried status is stored back unchanged, an
// allocation failure stores "out of memory" and anything else "failure". Never throws.
template <typename Body>
void RunGuarded(DescratchStatus& status, Body&& body) noexcept {
  try {
    ThrowIfStopped(status);
    body();
  } catch (EqzIwpxErrorCode code) {
    status.store(code);
  } catch (const std::bad_alloc&) {
    status.store(EqzIwpxErrorCode::kOutOfMemory);
  } catch (...) {
    status.store(EqzIwpxErrorCode::kFailure);
  }
}

}  // namespace vq
