#include "core/callback_guard.h"

#include <string>

#include "core/error_log.h"

namespace vq {

void LogCallbackFailure(std::string_view name, std::string_view what) noexcept {
  try {
    std::string line = "Callback ";
    line.append(name).append(" failed: ").append(what);
    WriteErrorLog(ErrorLogInstance(), line);
  } catch (...) {
    // Out of memory for the line itself: the error log stays silent, as it always may.
  }
}

}  // namespace vq
