// A proof print under the stand-in host with real input and the private spooler: with proof
// printing switched on in its settings and a printer profile chosen in the print layout, a
// printed picture leaves its CMYK copy in the proof folder, and the panel says where, naming
// the press's reference profile.
#include <doctest/doctest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "color/resource_ids.h"
#include "formats/byte_source.h"
#include "formats/sample_images.h"
#include "formats/tiff_reader.h"
#include "host/installed_profile.h"
#include "host/print_layout_windows.h"
#include "host/proof_material.h"
#include "print/resource_ids.h"

namespace {

using namespace vq::testhost;
using namespace std::chrono_literals;

bool IsPrintDialog(HWND w) {
  return Driver::ClassName(w) == "#32770" && Driver::Text(w) == "Print" && IsWindowVisible(w);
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

// A child's text that holds `part`; empty when none does.
struct TextSearch {
  const char* part;
  std::string found;
};

BOOL CALLBACK MatchText(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<TextSearch*>(data);
  const std::string text = Driver::Text(child);
  if (text.find(search->part) == std::string::npos) return TRUE;
  search->found = text;
  return FALSE;
}

std::string TextHolding(HWND window, const char* part) {
  TextSearch search{part, {}};
  EnumChildWindows(window, MatchText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

// Proof printing switched on with CMYK copies in the proof settings of the scan window's
// General page; the output folder they name.
std::string SwitchProofOn(Driver& driver) {
  HWND page = nullptr;
  REQUIRE(driver.WaitUntil([&] {
    for (HWND window : driver.HostThreadWindows()) {
      DescendantSearch search{IDC_GENERAL_PROOF_SETTINGS, nullptr};
      EnumChildWindows(window, MatchDescendant, reinterpret_cast<LPARAM>(&search));
      if (page == nullptr) page = search.found;
    }
    return page != nullptr;
  }));
  REQUIRE(driver.Command(page, IDC_GENERAL_PROOF_SETTINGS));
  HWND dialog = driver.WaitForWindow(
      [](HWND w) { return Driver::Text(w) == "Glossmarke Settings" && IsWindowVisible(w); });
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_PROOF_PROOFING)));
  REQUIRE(driver.WaitUntil([&] { return Checked(dialog, IDC_PROOF_PROOFING); }));
  if (!Checked(dialog, IDC_PROOF_SAVE_CMYK)) {
    REQUIRE(driver.Click(GetDlgItem(dialog, IDC_PROOF_SAVE_CMYK)));
    REQUIRE(driver.WaitUntil([&] { return Checked(dialog, IDC_PROOF_SAVE_CMYK); }));
  }
  const std::string folder = Driver::Text(GetDlgItem(dialog, IDC_PROOF_OUTPUT_FOLDER));
  REQUIRE(!folder.empty());
  SaveScreen("print_proof_settings");
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_PROOF_OK)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
  return folder;
}

}  // namespace

TEST_CASE("a proof print leaves its CMYK copies and says where, by the reference profile") {
  const ProofMaterial material;
  const InstalledProfile profile("VQ Test Printer", "vq-test-printer.icc", cmsSigOutputClass);
  Driver driver;
  const std::filesystem::path pictures = driver.SettingsRoot() / "Pictures";
  std::filesystem::create_directories(pictures);
  vq::test::TiffLayout picture;
  picture.width = 300;
  picture.height = 200;
  vq::test::WriteTiff(pictures / "a.tif", picture);
  SeedSettings(pictures);

  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  HWND main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  const std::filesystem::path copies =
      std::filesystem::path(SwitchProofOn(driver)) / "Glossmarke CMYK";
  // A file left from before goes once the print is confirmed, not before.
  std::filesystem::create_directories(copies);
  WriteBytes(copies / "earlier.tif", {1, 2, 3});

  REQUIRE(driver.Command(main, IDC_MAIN_BROWSER));
  HWND table = driver.WaitForWindow(IsLightTable, 10s);
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  const OpenLayout layout = OpenPrintLayout(driver, table);
  REQUIRE(driver.ClickAt(Driver::Control(layout.panel, IDC_PRINT_PANEL_BROWSER), {60, 8}));
  std::this_thread::sleep_for(300ms);
  REQUIRE(driver.Click(Driver::Control(layout.page, IDC_PRINT_PAGE_PLACE)));
  REQUIRE(driver.WaitUntilIdle(5s));

  // Without a printer profile the proof cannot be printed: said, and no print dialog.
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_PRINT)));
  const std::optional<std::string> refusal = driver.WaitForMessageBox(10s);
  REQUIRE_MESSAGE(refusal.has_value(), driver.Failure());
  CHECK(refusal->find("printer profile") != std::string::npos);
  CHECK(driver.WaitForWindow(IsPrintDialog, 2s) == nullptr);

  HWND profiles = Driver::Control(layout.panel, IDC_PRINT_PANEL_PRINTER_PROFILE);
  REQUIRE(Driver::ChooseEntry(profiles, Driver::ComboIndex(profiles, "VQ Test Printer")));

  // The print dialog cancelled: nothing printed, the folder as it was.
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_PRINT)));
  HWND dialog = driver.WaitForWindow(IsPrintDialog, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  REQUIRE(driver.Click(Driver::Control(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK(std::filesystem::exists(copies / "earlier.tif"));

  // Printed: the copy, and the message naming the reference profile and the folder.
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_PRINT)));
  dialog = driver.WaitForWindow(IsPrintDialog, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  REQUIRE(driver.Click(Driver::Control(dialog, IDOK)));
  std::string said;
  HWND message = driver.WaitForWindow(
      [&](HWND w) {
        if (!IsWindowVisible(w)) return false;
        said = TextHolding(w, "CMYK images");
        return !said.empty();
      },
      60s);
  REQUIRE_MESSAGE(message != nullptr, driver.Failure());
  SaveScreen("print_proof_saved");
  CHECK(GetWindow(message, GW_OWNER) == layout.panel);
  const std::string folder = copies.string();
  CHECK(said ==
        "Your Glossmarke CMYK images (with the Reference Proof Profile ISOpress.icc) "
        "have been saved to the folder " +
            folder + ".");
  // The copy is the picture in inks at its printed size, 15 cm long.
  vq::TiffReader copy(vq::ByteSource::OpenFile((copies / "a.tif CMYK.tif").string()));
  vq::ImageInfo info;
  REQUIRE(copy.ReadInfo(info).IsOk());
  CHECK(info.model == vq::PixelModel::Cmyk);
  CHECK(std::max(info.width, info.height) * 2.54 / info.xResolution ==
        doctest::Approx(15).epsilon(0.01));
  CHECK_FALSE(std::filesystem::exists(copies / "earlier.tif"));
  REQUIRE(driver.PressKey(VK_RETURN));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(message); }));

  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(layout.page) && IsWindowVisible(table); }));
  std::error_code ignored;
  std::filesystem::remove_all(copies, ignored);
}
