#include <cstdio>

#include "core/callback_guard.h"

namespace vq {

// Builds without the Windows error log (the sanitized tests) report on the standard error.
void LogCallbackFailure(std::string_view name, std::string_view what) noexcept {
  std::fprintf(stderr, "Callback %.*s failed: %.*s\n", static_cast<int>(name.size()), name.data(),
               static_cast<int>(what.size()), what.data());
}

}  // namespace vq
