#pragma once
// What the light table's GUI tests share: the screenshot of the whole screen, the albums'
// folder, the light table opened over a picture, the choice from a toolbar button's menu,
// and the check that nothing of a dialog is clipped.
#include <doctest/doctest.h>
#include <windows.h>

#include <shlobj.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "testhost/driver.h"
#include "host/screen_capture.h"

namespace vq::test {

// The albums live in the user's pictures folder unless the options name another.
inline std::filesystem::path AlbumsFolder() {
  char pictures[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, 0, pictures))) return {};
  return std::filesystem::path(pictures) / "Vornaquill" / "Albums";
}

// The main window with the picture dropped on it, and the light table its browser button
// opened; null windows when either did not come.
struct LightTableWindows {
  HWND main = nullptr;
  HWND table = nullptr;
};
inline LightTableWindows OpenLightTable(vq::testhost::Driver& driver,
                                        const std::filesystem::path& picture) {
  using namespace std::chrono_literals;
  using vq::testhost::Driver;
  LightTableWindows w;
  if (!driver.Start()) return w;
  w.main = driver.WaitForWindow(
      [](HWND h) { return Driver::ClassName(h) == "QZDialog" && IsWindowVisible(h); });
  if (w.main == nullptr || !driver.DropFile(w.main, picture) || !driver.WaitUntilIdle(20s) ||
      !driver.Command(w.main, IDC_MAIN_BROWSER)) {
    return w;
  }
  w.table = driver.WaitForWindow(
      [](HWND h) { return Driver::Text(h).rfind("Light Table", 0) == 0 && IsWindowVisible(h); },
      10s);
  return w;
}

// Chooses the n-th entry (from 1) of a toolbar button's menu with the keys.
inline void ChooseFromMenu(vq::testhost::Driver& driver, HWND table, int command, int entry) {
  using namespace std::chrono_literals;
  REQUIRE(driver.Command(table, command));
  std::this_thread::sleep_for(500ms);
  for (int i = 0; i < entry; ++i) REQUIRE(driver.PressKey(VK_DOWN));
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE(driver.WaitUntilIdle(10s));
  std::this_thread::sleep_for(700ms);  // the place the menu covered is drawn again
}

// Every child lies inside the dialog, and the text of every label, box and button fits
// its control.
inline void CheckNothingClipped(HWND dialog) {
  RECT client{};
  GetClientRect(dialog, &client);
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  const vq::UniqueWindowDc windowDc = vq::TakeWindowDc(dialog);
  const HDC dc = windowDc.Get();
  const vq::UniqueSelection selected = vq::SelectInto(dc, font);
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    CAPTURE(GetDlgCtrlID(child));
    CHECK(r.left >= 0);
    CHECK(r.top >= 0);
    CHECK(r.right <= client.right);
    CHECK(r.bottom <= client.bottom);
    const std::string kind = vq::testhost::Driver::ClassName(child);
    const std::string text = vq::testhost::Driver::Text(child);
    if (text.empty() || (kind != "Button" && kind != "Static")) continue;
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    if ((style & 0xF) == BS_GROUPBOX && kind == "Button") continue;
    CAPTURE(text);
    // A wrapping label may take several lines: they must all fit its height.
    const bool wraps = kind == "Static" && (style & SS_TYPEMASK) <= SS_RIGHT;
    if (wraps && r.bottom - r.top >= 2 * 13) {
      RECT needed{0, 0, r.right - r.left, 0};
      DrawTextA(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
      CHECK(needed.bottom <= r.bottom - r.top);
      continue;
    }
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    const bool box =
        kind == "Button" && (style & 0xF) != BS_PUSHBUTTON && (style & 0xF) != BS_DEFPUSHBUTTON;
    CHECK(size.cx + (box ? 16 : 0) <= r.right - r.left);
  }
}

}  // namespace vq::test
