#include "ui/alerts.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "core/plain_text.h"

#include "ui/module_resources.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr int kAlertTextCapacity = 256;  // 255 characters and the terminator
// A box that wraps a long line itself may cut its last letter; lines of this many
// characters fit it whole.
constexpr std::size_t kAlertLineWidth = 52;

// How many AlertsSilenced live; only the user-interface thread shows alerts.
int& SilencedDepth() {
  static int depth = 0;
  return depth;
}

int ShowBox(HWND owner, const char* caption, const char* text, bool yesNo) {
  if (SilencedDepth() > 0) return yesNo ? IDNO : IDOK;
  if (Shell().answerAlert) return Shell().answerAlert(caption, text, yesNo);
  if (!owner) owner = GetActiveWindow();
  const UINT buttons = yesNo ? MB_YESNO : MB_OK;
  const std::string lines = BreakLongLines(text, kAlertLineWidth);
  return MessageBoxA(owner, lines.c_str(), caption, buttons | MB_ICONERROR);
}

}  // namespace

AlertsSilenced::AlertsSilenced() { ++SilencedDepth(); }
AlertsSilenced::~AlertsSilenced() { --SilencedDepth(); }

int ShowAlert(HMODULE module, int captionId, int textId, bool yesNo, HWND owner) {
  char caption[kAlertTextCapacity];
  char text[kAlertTextCapacity];
  LoadResourceText(module, captionId, caption, kAlertTextCapacity);
  LoadResourceText(module, textId, text, kAlertTextCapacity);
  return ShowBox(owner, caption, text, yesNo);
}

int ShowComposedAlert(HMODULE module, int captionId, int textId1, int textId2, int textId3,
                      int textId4) {
  char caption[kAlertTextCapacity];
  LoadResourceText(module, captionId, caption, kAlertTextCapacity);
  // The parts are joined into one buffer; what would not fit is cut.
  char message[kAlertTextCapacity] = {};
  int used = 0;
  for (const int id : {textId1, textId2, textId3, textId4}) {
    if (id == 0 || used >= kAlertTextCapacity - 1) continue;
    used += LoadResourceText(module, id, message + used, kAlertTextCapacity - used);
  }
  return ShowBox(nullptr, caption, message, false);
}

int ShowTextAlert(HMODULE module, int captionId, const char* text, bool yesNo) {
  char caption[kAlertTextCapacity];
  char message[kAlertTextCapacity] = {};
  LoadResourceText(module, captionId, caption, kAlertTextCapacity);
  if (text) {
    std::strncpy(message, text, kAlertTextCapacity - 1);
  }
  return ShowBox(nullptr, caption, message, yesNo);
}

bool IsWindowsNt5OrLater() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL known = GetVersionExA(&info);
#pragma GCC diagnostic pop
  return known && info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion > 4;
}

}  // namespace vq
