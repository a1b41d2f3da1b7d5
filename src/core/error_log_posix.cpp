// The error log of the portable build, whose tests run without the per-user data folder:
// the entries go to the standard error stream in the same form.
#include <cstdio>
#include <ctime>

#include "core/error_log.h"

namespace vq {

ErrorLogger& ErrorLogInstance() {
  static ErrorLogger* const logger = new ErrorLogger();  // lives until the process ends
  return *logger;
}

void WriteErrorLog(ErrorLogger& /*logger*/, std::string_view message) noexcept {
  const std::time_t now = std::time(nullptr);
  const char* date = std::ctime(&now);  // 24 characters and a line end
  std::fprintf(stderr, "\nFailure date and time: %s\n%.*s\n", date != nullptr ? date : "\n",
               static_cast<int>(message.size()), message.data());
}

}  // namespace vq
