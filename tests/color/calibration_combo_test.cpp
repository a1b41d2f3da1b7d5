#include "color/calibration_combo.h"

#include <doctest/doctest.h>

#include <fstream>

#include "color/colour_fixture.h"
#include "ui/dialog_items.h"

namespace vq {
namespace {

constexpr int kCombo = 1238;

TEST_CASE("the calibration combo lists the folder's files and drops a stale name") {
  test::TempFolder folder("calibration_combo");
  for (const char* name : {"Flatbed.itp", "QZprof_slides.itp"})
    std::ofstream(folder.File(name)) << "x";
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
  CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCombo)), nullptr, nullptr);
  ForgetCalibrationFiles();
  char stored[64] = "Flatbed";
  ListCalibrationFiles(parent, kCombo, folder.path() + "\\", stored, sizeof stored);
  REQUIRE(ComboGetCount(parent, kCombo) == 2);
  char text[256] = {};
  ComboGetItemText(parent, kCombo, 1, text);
  CHECK(std::string(text) == "QZprof_slides");
  CHECK(std::string(stored) == "Flatbed");
  CHECK(ComboGetSelection(parent, kCombo) == 2);

  char stale[64] = "Gone";
  ListCalibrationFiles(parent, kCombo, folder.path() + "\\", stale, sizeof stale);
  CHECK(stale[0] == '\0');
  CHECK(ComboGetSelection(parent, kCombo) == 1);
  DestroyWindow(parent);
  ForgetCalibrationFiles();
}

}  // namespace
}  // namespace vq
