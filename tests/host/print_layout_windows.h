#pragma once
// The print layout's windows as the host tests find them, and their screenshots.
#include <windows.h>
#include <commctrl.h>

#include <doctest/doctest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <string>

#include "core/app_folders.h"
#include "core/file_handle.h"
#include "core/resource_file.h"
#include "host/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "pipeline/store_names.h"
#include "testhost/driver.h"

namespace vq::testhost {

inline bool IsMainWindow(HWND w) {
  return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w);
}
inline bool IsLightTable(HWND w) {
  return Driver::Text(w).rfind("Light Table", 0) == 0 && IsWindowVisible(w);
}
inline bool IsPageWindow(HWND w) {
  return Driver::Text(w) == "Print Preview" && IsWindowVisible(w);
}
inline bool IsPanel(HWND w) { return Driver::Text(w) == "Pagolin" && IsWindowVisible(w); }

// The whole screen into VQ_SCREENSHOTS/<name>.png when that folder is given.
inline void SaveScreen(const char* name) {
  if (const char* dir = std::getenv("VQ_SCREENSHOTS")) {
    const std::string command =
        std::string("start /wait /unix /usr/bin/import -window root ") + dir + "/" + name + ".png";
    (void)std::system(command.c_str());
  }
}

// The light table opened from the main window under the stand-in host.
inline HWND StartLightTable(Driver& driver) {
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  REQUIRE(driver.Command(main, IDC_MAIN_BROWSER));
  HWND table = driver.WaitForWindow(IsLightTable, std::chrono::seconds(10));
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  return table;
}

// The print layout opened from the light table's print menu, its windows up and idle.
struct OpenLayout {
  HWND page = nullptr;
  HWND panel = nullptr;
};

inline OpenLayout OpenPrintLayout(Driver& driver, HWND table) {
  REQUIRE(driver.Command(table, IDC_LIGHT_TABLE_PRINT));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  REQUIRE(driver.PressKey(VK_UP));  // the last entry: the print layout
  REQUIRE(driver.PressKey(VK_RETURN));
  OpenLayout layout;
  layout.page = driver.WaitForWindow(IsPageWindow, std::chrono::seconds(15));
  REQUIRE_MESSAGE(layout.page != nullptr, driver.Failure());
  layout.panel = driver.WaitForWindow(IsPanel, std::chrono::seconds(5));
  REQUIRE_MESSAGE(layout.panel != nullptr, driver.Failure());
  REQUIRE(driver.WaitUntilIdle(std::chrono::seconds(10)));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return layout;
}

// A click on the middle of a tab of the panel's tab control.
inline bool ClickTab(Driver& driver, HWND tabs, int index) {
  RECT r{};
  if (!TabCtrl_GetItemRect(tabs, index, &r)) return false;
  return driver.ClickAt(tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// The plug-in's preferences store of the test's settings folder, opened for seeding it
// before the plug-in starts; empty when it cannot be opened.
inline vq::UniqueResourceFile OpenPluginPreferences() {
  std::string folder;
  if (!GetPrefsFolder(folder, FolderBase::ApplicationData)) return {};
  const std::string path = folder + AppPreferenceFileName();
  return vq::UniqueResourceFile(OpenOrCreateFile(path.c_str()), StoreKind::Own);
}

}  // namespace vq::testhost
