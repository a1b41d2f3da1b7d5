#pragma once
// Requests of other programs sent to the scan-control window (WM_COPYDATA): open an image
// file and activate a listed source.
#include <windows.h>

namespace vq {

struct ScanWindowSession;

// Takes the request when it is whole and the run idle; TRUE when the source was activated.
[[nodiscard]] BOOL TakeCopyDataRequest(const ScanWindowSession& session,
                                       const COPYDATASTRUCT* data);

}  // namespace vq
