#pragma once
// A tool button held down with real input for a second and a half, as a user holds it to be
// offered a menu of tools: the pop-up menu that opens meanwhile, if any.
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testhost/driver.h"
#include "ui/dialog_driver.h"

namespace vq::test {

struct HeldMenu {
  HWND window = nullptr;
  RECT rect{};
};

// The menu is looked for while the press lasts; its screenshot is saved as `shotName`.
inline std::optional<HeldMenu> HoldForMenu(testhost::Driver& driver, HWND button,
                                           const std::string& shotName) {
  RECT b{};
  GetWindowRect(button, &b);
  const std::vector<POINT> hold(30, POINT{(b.left + b.right) / 2, (b.top + b.bottom) / 2});
  std::optional<HeldMenu> menu;
  std::thread pressing(
      [&] { (void)driver.DragThroughScreen(hold, std::chrono::milliseconds(50)); });
  for (int k = 0; k < 60 && !menu; ++k) {
    Sleep(50);
    HWND found = FindWindowA("#32768", nullptr);
    if (found != nullptr && IsWindowVisible(found)) {
      menu = HeldMenu{found, {}};
      GetWindowRect(found, &menu->rect);
      (void)SaveWindowShot(GetDesktopWindow(), shotName);
    }
  }
  pressing.join();
  return menu;
}

}  // namespace vq::test
