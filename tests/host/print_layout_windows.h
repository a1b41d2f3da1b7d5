#pragma once
// The print layout's windows as the host tests find them, and their screenshots.
#include <windows.h>
#include <commctrl.h>

#include <doctest/doctest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "core/file_handle.h"
#include "core/resource_file.h"
#include "host/resource_ids.h"
#include "lighttable/resource_ids.h"
#include "pipeline/store_names.h"
#include "print/layout_undo_store.h"
#include "print/page/grid_guides.h"
#include "print/panels/print_layout_settings.h"
#include "testhost/driver.h"
#include "host/screen_capture.h"

namespace vq::testhost {

using test::SaveScreen;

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

// The popup menu shown now, or null.
inline HWND ShownMenu() {
  HWND menu = FindWindowA("#32768", nullptr);
  return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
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

// The plug-in's version text, which a stored layout must carry to be restored.
inline std::string PluginVersionText() {
  const std::string path = DefaultPluginPath().string();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
  REQUIRE(size > 0);
  std::vector<char> data(size);
  REQUIRE(GetFileVersionInfoA(path.c_str(), 0, size, data.data()));
  const auto value = [&](const char* name) {
    char* text = nullptr;
    UINT length = 0;
    const std::string key = std::string("\\StringFileInfo\\080904b0\\") + name;
    if (!VerQueryValueA(data.data(), key.c_str(), reinterpret_cast<void**>(&text), &length)) {
      return std::string();
    }
    return std::string(text, strnlen(text, length));
  };
  return value("FileDescription") + " v" + value("FileVersion");
}

// A client point of the page view at paper millimetres, an A4 page shown whole.
inline POINT AtMm(HWND view, double xMm, double yMm) {
  RECT r{};
  GetClientRect(view, &r);
  return {static_cast<LONG>(r.right * xMm / 210), static_cast<LONG>(r.bottom * yMm / 297)};
}

// A picture of the file on the page, for a seeded layout; its unique id the page's number
// unless one is given.
inline vq::PlacedImageState SeededPicture(const std::filesystem::path& path, std::int16_t page,
                                          vq::RectD mm, std::uint32_t id = 0) {
  vq::PlacedImageState item;
  item.uniqueId = id != 0 ? id : static_cast<std::uint32_t>(page);
  item.page = page;
  item.base.isPicture = 1;
  item.base.path = path.string();
  item.originId = path.string();
  item.positionMm = mm;
  return item;
}

// A layout of `pages` pages with the items (and the grid and guides), left in the undo slot as
// closing the print layout leaves it, so that the next opening shows it.
inline void SaveSeededLayout(const std::vector<vq::PlacedImageState>& items, std::int16_t pages,
                             const vq::PrintGrid* grid = nullptr,
                             const std::vector<vq::LayoutGuide>& guides = {}) {
  const vq::UniqueResourceFile store = OpenPluginPreferences();
  REQUIRE(static_cast<bool>(store));
  vq::LayoutState state;
  state.layout.versionText = PluginVersionText();
  state.layout.pageCount = pages;
  state.layout.currentPage = 1;
  state.layout.items = items;
  // Templates and guides shown, the grid not, unless the test gives its own.
  state.pages.grid = grid != nullptr ? *grid : vq::DefaultLayoutGrid();
  state.pages.guides = guides;
  REQUIRE(vq::SaveLayoutSnapshot(store.Get(), state, true));
}

// The panel's source browser opens on `folder`; new pictures take the size mode, when one
// is given.
inline void SeedSettings(const std::filesystem::path& folder,
                         std::optional<vq::PlacementSize> sizeMode = std::nullopt) {
  const vq::UniqueResourceFile store = OpenPluginPreferences();
  REQUIRE(static_cast<bool>(store));
  vq::PrintLayoutSettings settings = vq::DefaultPrintLayoutSettings(true, "");
  settings.lastFolder = folder.string();
  if (sizeMode) settings.sizeMode = *sizeMode;
  REQUIRE(vq::SavePrintLayoutSettings(store.Get(), settings));
}

}  // namespace vq::testhost
