#pragma once
// Alerts answered by the test in place of a box, their texts kept, while the object lives.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/shell_services.h"

namespace vq::testing {

struct AnsweredAlerts {
  static inline int answer = IDNO;
  static inline std::vector<std::string> texts;
  ShellServices previous = Shell();
  AnsweredAlerts() {
    texts.clear();
    ShellServices services = previous;
    services.answerAlert = [](const char*, const char* text, bool) {
      texts.emplace_back(text);
      return answer;
    };
    // In a message dialog yes presses the button that goes on: "Replace", the middle one.
    services.answerMessage = [](const char* text, int) {
      texts.emplace_back(text);
      return answer == IDYES ? 2 : 1;
    };
    SetShellServices(services);
  }
  ~AnsweredAlerts() { SetShellServices(previous); }
  AnsweredAlerts(const AnsweredAlerts&) = delete;
  AnsweredAlerts& operator=(const AnsweredAlerts&) = delete;
};

}  // namespace vq::testing
