// The proof settings under the stand-in host: with a wedge and a reference profile in the
// proof folder, switching the proof on shows the press's gamut on the preview; Cancel gives
// the preview and the settings back.
#include <doctest/doctest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "color/resource_ids.h"
#include "core/app_folders.h"
#include "core/win32_handles.h"
#include "host/resource_ids.h"
#include "pipeline/source_image.h"
#include "testhost/driver.h"
#include "host/proof_material.h"

namespace {

using vq::testhost::Driver;
using vq::testhost::ProofMaterial;
using vq::testhost::WriteBytes;

constexpr int kWidth = 256;
constexpr int kHeight = 120;

bool IsMainWindow(HWND w) { return Driver::ClassName(w) == "QZDialog" && IsWindowVisible(w); }

// Saturated red, a colour the test press cannot print.
std::filesystem::path WriteRed(const std::filesystem::path& folder) {
  std::vector<std::uint8_t> data;
  vq::WritePsdHeader(&data, 3, kHeight, kWidth, 8);
  for (int plane = 0; plane < 3; ++plane)
    data.insert(data.end(), kWidth * kHeight, plane == 0 ? 230 : 0);
  const std::filesystem::path path = folder / "red.psd";
  WriteBytes(path, data);
  return path;
}

// The green level shown near the preview's top left corner, inside the frame and clear of
// the dialog.
int ShownGreen(HWND preview) {
  RECT client{};
  GetClientRect(preview, &client);
  const POINT at{client.right / 10, client.bottom / 10};
  return GetGValue(GetPixel(vq::TakeWindowDc(preview).Get(), at.x, at.y));
}

// The window that holds a control of the id, among all descendants.
struct DescendantSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchDescendant(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<DescendantSearch*>(data);
  if (GetDlgCtrlID(child) != search->id) return TRUE;
  search->found = GetParent(child);
  return FALSE;
}

HWND ParentOfDescendant(HWND root, int id) {
  DescendantSearch search{id, nullptr};
  EnumChildWindows(root, MatchDescendant, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void SelectInCombo(HWND dialog, int id, int index) {
  SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

bool IsChecked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

TEST_CASE(
    "proof settings: the proof needs a wedge and a reference, shows on the preview, and "
    "Cancel restores") {
  const ProofMaterial material;
  Driver driver;
  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  HWND preview = Driver::Control(main, IDC_MAIN_PREVIEW);
  REQUIRE(driver.DropFile(main, WriteRed(driver.SettingsRoot())));
  // The red shows without green; the press cannot print it and adds some.
  constexpr int kRedGreen = 20;
  constexpr int kPressGreen = 50;
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShownGreen(preview) < kRedGreen; }),
                  driver.Failure());

  // The General page of the scan window holds the proof settings' button, parked.
  HWND page = nullptr;
  REQUIRE(driver.WaitUntil([&] {
    for (HWND window : driver.HostThreadWindows()) {
      if (page == nullptr) page = ParentOfDescendant(window, IDC_GENERAL_PROOF_SETTINGS);
    }
    return page != nullptr;
  }));
  REQUIRE(driver.Command(page, IDC_GENERAL_PROOF_SETTINGS));
  HWND dialog = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Glossmarke Settings" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  HWND active = GetDlgItem(dialog, IDC_PROOF_PROOFING);
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_PROOF_MEDIA_WEDGE)) == "MKtest.tif");
  CHECK(Driver::Text(GetDlgItem(dialog, IDC_PROOF_REFERENCE)) == "ISOpress.icc");
  REQUIRE_MESSAGE(IsWindowEnabled(active), "no proof transforms were built");
  CHECK_FALSE(IsChecked(dialog, IDC_PROOF_PROOFING));

  // Without a wedge, or without a reference, there is no proof to switch on.
  for (int combo : {IDC_PROOF_MEDIA_WEDGE, IDC_PROOF_REFERENCE}) {
    SelectInCombo(dialog, combo, 0);
    CHECK_FALSE(IsWindowEnabled(active));
    SelectInCombo(dialog, combo, 1);
    CHECK(IsWindowEnabled(active));
  }

  REQUIRE(driver.Click(active));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return IsChecked(dialog, IDC_PROOF_PROOFING); }),
                  driver.Failure());
  CHECK(IsWindowEnabled(GetDlgItem(dialog, IDC_PROOF_SAVE_CMYK)));
  const bool proofShown = driver.WaitUntil([&] { return ShownGreen(preview) > kPressGreen; });
  REQUIRE_MESSAGE(proofShown, "the preview did not show the proof: green ", ShownGreen(preview));

  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_PROOF_CANCEL)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  REQUIRE_MESSAGE(driver.WaitUntil([&] { return ShownGreen(preview) < kRedGreen; }),
                  driver.Failure());

  // Opened again, the dialog shows the proof off as it was before.
  REQUIRE(driver.Command(page, IDC_GENERAL_PROOF_SETTINGS));
  dialog = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Glossmarke Settings" && IsWindowVisible(w); });
  REQUIRE(dialog != nullptr);
  CHECK_FALSE(IsChecked(dialog, IDC_PROOF_PROOFING));
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_PROOF_OK)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
}
