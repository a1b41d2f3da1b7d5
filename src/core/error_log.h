#pragma once
// The error log "QZ_ErrorLog.txt" in the per-user maker data folder: one dated entry per
// failed image operation ("ImageOps DescreenAdap step1 failed"). Appending never fails
// visibly and never throws; each call opens, appends and closes the file.
#include <string_view>

namespace vq {

inline constexpr char kErrorLogFileName[] = "QZ_ErrorLog.txt";

// The single error-log object, created on first use and never freed.
class ErrorLogger {
 public:
  ErrorLogger(const ErrorLogger&) = delete;
  ErrorLogger& operator=(const ErrorLogger&) = delete;

 private:
  ErrorLogger() = default;
  friend ErrorLogger& ErrorLogInstance();
};
[[nodiscard]] ErrorLogger& ErrorLogInstance();

// Appends an empty line, "Failure date and time: " with the runtime's 24-character date,
// an empty line and the message.
void WriteErrorLog(ErrorLogger& logger, std::string_view message) noexcept;

}  // namespace vq
