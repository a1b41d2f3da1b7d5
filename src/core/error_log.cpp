#include "core/error_log.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "core/app_folders.h"

namespace vq {

ErrorLogger& ErrorLogInstance() {
  static ErrorLogger* const logger = new ErrorLogger();  // lives until the process ends
  return *logger;
}

void WriteErrorLog(ErrorLogger& /*logger*/, std::string_view message) noexcept {
  try {
    std::string folder;
    if (!GetMakerDataFolder(folder)) return;
    FILE* file = std::fopen((folder + kErrorLogFileName).c_str(), "a+");
    if (file == nullptr) return;
    const std::time_t now = std::time(nullptr);
    const char* date = std::ctime(&now);  // 24 characters and a line end
    std::fprintf(file, "\nFailure date and time: %s\n%.*s\n", date != nullptr ? date : "\n",
                 static_cast<int>(message.size()), message.data());
    std::fclose(file);
  } catch (...) {
    // The error log never reports a failure of its own.
  }
}

}  // namespace vq
