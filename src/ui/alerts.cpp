#include "ui/alerts.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "ui/module_resources.h"

namespace vq {
namespace {

std::int16_t g_suppressed = 0;

constexpr int kAlertTextCapacity = 256;  // 255 characters and the terminator

int ShowBox(HWND owner, const char* caption, const char* text, bool yesNo) {
  if (g_suppressed != 0) return 0;
  if (!owner) owner = GetActiveWindow();
  const UINT buttons = yesNo ? MB_YESNO : MB_OK;
  return MessageBoxA(owner, text, caption, buttons | MB_ICONERROR);
}

}  // namespace

void SuppressAlerts(bool raise) {
  g_suppressed = static_cast<std::int16_t>(g_suppressed + (raise ? 1 : -1));
}

bool AlertsSuppressed() { return g_suppressed != 0; }

int ShowAlert(HMODULE module, int captionId, int textId, bool yesNo, HWND owner) {
  if (g_suppressed != 0) return 0;
  char caption[kAlertTextCapacity];
  char text[kAlertTextCapacity];
  LoadResourceText(module, captionId, caption, kAlertTextCapacity);
  LoadResourceText(module, textId, text, kAlertTextCapacity);
  return ShowBox(owner, caption, text, yesNo);
}

int ShowComposedAlert(HMODULE module, int captionId, int textId1, int textId2, int textId3,
                      int textId4) {
  if (g_suppressed != 0) return 0;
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
  if (g_suppressed != 0) return 0;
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
