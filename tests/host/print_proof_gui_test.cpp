// A proof print under the stand-in host with real input and the private spooler: with proof
// printing switched on in its settings and a printer profile chosen in the print layout, the
// print is confirmed first (No prints nothing; "don't ask again" holds into the next start),
// then a printed picture leaves its CMYK copy in the proof folder, and the panel says where,
// naming the press's reference profile.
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

// The proof settings opened from the scan window's General page.
HWND OpenProofSettings(Driver& driver) {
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
  return dialog;
}

void CloseProofSettings(Driver& driver, HWND dialog) {
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_PROOF_OK)));
  REQUIRE(driver.WaitUntil([&] { return IsWindow(dialog) == FALSE; }));
}

// Proof printing switched on with CMYK copies in the proof settings; the output folder they
// name.
std::string SwitchProofOn(Driver& driver) {
  HWND dialog = OpenProofSettings(driver);
  REQUIRE(driver.Click(GetDlgItem(dialog, IDC_PROOF_PROOFING)));
  REQUIRE(driver.WaitUntil([&] { return Checked(dialog, IDC_PROOF_PROOFING); }));
  if (!Checked(dialog, IDC_PROOF_SAVE_CMYK)) {
    REQUIRE(driver.Click(GetDlgItem(dialog, IDC_PROOF_SAVE_CMYK)));
    REQUIRE(driver.WaitUntil([&] { return Checked(dialog, IDC_PROOF_SAVE_CMYK); }));
  }
  const std::string folder = Driver::Text(GetDlgItem(dialog, IDC_PROOF_OUTPUT_FOLDER));
  REQUIRE(!folder.empty());
  SaveScreen("print_proof_settings");
  CloseProofSettings(driver, dialog);
  return folder;
}

bool IsConfirmation(HWND w) { return Driver::Text(w) == "Confirm Printing" && IsWindowVisible(w); }

// Print pressed while proof printing is on: the confirmation, owned by the panel.
HWND PrintAndConfirmation(Driver& driver, const OpenLayout& layout) {
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_PRINT)));
  HWND confirm = driver.WaitForWindow(IsConfirmation, 10s);
  REQUIRE_MESSAGE(confirm != nullptr, driver.Failure());
  CHECK(GetWindow(confirm, GW_OWNER) == layout.panel);
  return confirm;
}

void Answer(Driver& driver, HWND confirm, int button) {
  REQUIRE(driver.Click(GetDlgItem(confirm, button)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(confirm); }));
}

// Print pressed with the confirmation not asked: straight to the print dialog, cancelled.
void PrintWithoutConfirmation(Driver& driver, const OpenLayout& layout) {
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_PRINT)));
  HWND dialog = driver.WaitForWindow(IsPrintDialog, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  CHECK(driver.FindHostThreadWindow(IsConfirmation) == nullptr);
  REQUIRE(driver.Click(Driver::Control(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.WaitUntilIdle(5s));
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

  // Asked first, with the box; No prints nothing: no print dialog, the folder as it was.
  HWND confirm = PrintAndConfirmation(driver, layout);
  CHECK(IsWindowVisible(GetDlgItem(confirm, IDC_PROOF_CONFIRM_DONT_ASK)));
  CHECK_FALSE(Checked(confirm, IDC_PROOF_CONFIRM_DONT_ASK));
  CHECK(Driver::ChildWithText(confirm, "Please confirm that you would like to continue:") !=
        nullptr);
  SaveScreen("print_proof_confirm");
  Answer(driver, confirm, IDC_PROOF_CONFIRM_NO);
  CHECK(driver.WaitForWindow(IsPrintDialog, 2s) == nullptr);
  CHECK(std::filesystem::exists(copies / "earlier.tif"));

  // Yes, then the print dialog cancelled: nothing printed, the folder as it was.
  Answer(driver, PrintAndConfirmation(driver, layout), IDC_PROOF_CONFIRM_YES);
  HWND dialog = driver.WaitForWindow(IsPrintDialog, 10s);
  REQUIRE_MESSAGE(dialog != nullptr, driver.Failure());
  REQUIRE(driver.Click(Driver::Control(dialog, IDCANCEL)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(dialog); }));
  REQUIRE(driver.WaitUntilIdle(5s));
  CHECK(std::filesystem::exists(copies / "earlier.tif"));

  // "don't ask again" ticked and Yes; printed: the copy, and the message naming the
  // reference profile and the folder.
  confirm = PrintAndConfirmation(driver, layout);
  REQUIRE(driver.Click(GetDlgItem(confirm, IDC_PROOF_CONFIRM_DONT_ASK)));
  REQUIRE(driver.WaitUntil([&] { return Checked(confirm, IDC_PROOF_CONFIRM_DONT_ASK); }));
  Answer(driver, confirm, IDC_PROOF_CONFIRM_YES);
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

  // Not asked again, in this run or the next.
  PrintWithoutConfirmation(driver, layout);
  REQUIRE(driver.Click(Driver::Control(layout.panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(layout.page) && IsWindowVisible(table); }));
  // The light table's close ends the run, or hands back to the main window, which ends it.
  REQUIRE(driver.Command(table, IDCANCEL));
  REQUIRE(driver.WaitUntil([&] { return driver.Ended() || IsWindowVisible(main); }, 20s));
  if (!driver.Ended()) REQUIRE(driver.Command(main, IDCANCEL));
  REQUIRE_MESSAGE(driver.WaitForEnd(), driver.Failure());

  REQUIRE_MESSAGE(driver.Start(), driver.Failure());
  main = driver.WaitForWindow(IsMainWindow);
  REQUIRE_MESSAGE(main != nullptr, driver.Failure());
  // Proof printing is still on, so only the option stands between Print and the question.
  HWND settings = OpenProofSettings(driver);
  CHECK(Checked(settings, IDC_PROOF_PROOFING));
  CloseProofSettings(driver, settings);
  REQUIRE(driver.Command(main, IDC_MAIN_BROWSER));
  table = driver.WaitForWindow(IsLightTable, 10s);
  REQUIRE_MESSAGE(table != nullptr, driver.Failure());
  const OpenLayout again = OpenPrintLayout(driver, table);
  profiles = Driver::Control(again.panel, IDC_PRINT_PANEL_PRINTER_PROFILE);
  REQUIRE(Driver::ChooseEntry(profiles, Driver::ComboIndex(profiles, "VQ Test Printer")));
  PrintWithoutConfirmation(driver, again);
  REQUIRE(driver.Click(Driver::Control(again.panel, IDC_PRINT_PANEL_CLOSE)));
  REQUIRE(driver.WaitUntil([&] { return !IsWindow(again.page) && IsWindowVisible(table); }));
  std::error_code ignored;
  std::filesystem::remove_all(copies, ignored);
}
