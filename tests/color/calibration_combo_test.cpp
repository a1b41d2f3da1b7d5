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
  CalibrationFileList files;
  char stored[64] = "Flatbed";
  ListCalibrationFiles(parent, kCombo, files, folder.path() + "\\", stored, sizeof stored);
  REQUIRE(ComboGetCount(parent, kCombo) == 2);
  char text[256] = {};
  ComboGetItemText(parent, kCombo, 1, text);
  CHECK(std::string(text) == "QZprof_slides");
  CHECK(std::string(stored) == "Flatbed");
  CHECK(ComboGetSelection(parent, kCombo) == 2);

  // The list is read once: a file added later shows only in a new list.
  std::ofstream(folder.File("Added.itp")) << "x";
  char stale[64] = "Gone";
  ListCalibrationFiles(parent, kCombo, files, folder.path() + "\\", stale, sizeof stale);
  CHECK(stale[0] == '\0');
  CHECK(ComboGetSelection(parent, kCombo) == 1);
  CHECK(ComboGetCount(parent, kCombo) == 2);
  CalibrationFileList fresh;
  ListCalibrationFiles(parent, kCombo, fresh, folder.path() + "\\", stale, sizeof stale);
  CHECK(ComboGetCount(parent, kCombo) == 3);
  DestroyWindow(parent);
}

}  // namespace
}  // namespace vq
