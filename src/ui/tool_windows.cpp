/*
 * Lists the tool windows by slot, hides the visible ones and later shows them again. The flags
 * array links the steps: GetToolWindows clears it, HideToolWindows marks what it hid, and
 * ShowToolWindows brings back just those.
 */
#include "ui/tool_windows.h"

#include "ui/shell_services.h"

namespace vq {
namespace {
constexpr int kGuideSlot = 6;
}

int GetToolWindows(std::int16_t capacity, HWND* windows, std::uint8_t* flags) {
  if (!windows || capacity < 1) return 0;
  for (int i = 0; i < capacity; ++i) {
    windows[i] = nullptr;
    if (flags) flags[i] = 0;
  }
  const bool guide = Shell().guideExists && Shell().guideExists();
  const int slots = guide ? kToolWindowSlots : kToolWindowSlots - 1;
  int filled = 0;
  for (int slot = 0; slot < slots && slot < capacity; ++slot, ++filled) {
    if (slot == kGuideSlot && !guide) break;
    windows[slot] = Shell().toolWindow ? Shell().toolWindow(slot) : nullptr;
  }
  // Counts slots, not windows: a slot whose window is null is included, and the other two
  // functions skip it.
  return filled;
}

void HideToolWindows(int count, const HWND* windows, std::uint8_t* flags) {
  for (int i = 0; windows && i < count; ++i) {
    if (!windows[i] || !IsWindowVisible(windows[i])) continue;
    ShowWindow(windows[i], SW_HIDE);
    if (flags) flags[i] = 1;
  }
}

void ShowToolWindows(int count, const HWND* windows, const std::uint8_t* flags) {
  for (int i = 0; windows && i < count; ++i) {
    // Without flags each window in the list is shown. SW_SHOWNA leaves the activation where it is.
    if (windows[i] && (!flags || flags[i])) ShowWindow(windows[i], SW_SHOWNA);
  }
}

}  // namespace vq
