#pragma once
// Alerts answered with 0 in place of a box while the fixture lives, and the last one's text
// kept; the other shell services stay as they were, and come back when it goes.
#include <string>

#include "ui/shell_services.h"

namespace vq::test {

class SilentAlerts {
 public:
  SilentAlerts() : previous_(Shell()) {
    shown_ = 0;
    lastText_.clear();
    ShellServices services = previous_;
    services.answerAlert = [](const char*, const char* text, bool) {
      ++shown_;
      lastText_ = text;
      return 0;
    };
    SetShellServices(services);
  }
  ~SilentAlerts() { SetShellServices(previous_); }
  SilentAlerts(const SilentAlerts&) = delete;
  SilentAlerts& operator=(const SilentAlerts&) = delete;

  [[nodiscard]] int Shown() const { return shown_; }
  [[nodiscard]] const std::string& LastText() const { return lastText_; }

 private:
  static inline int shown_ = 0;
  static inline std::string lastText_;
  ShellServices previous_;
};

}  // namespace vq::test
