/*
 * Opens the profile dialog on temporary images and checks both what it shows and what it leaves
 * behind. Each case fills an OptionsRecord and an ImageColourSettings, builds a DialogDriver, and
 * only then calls RunAssignProfile, because the driver has to be waiting when the dialog appears.
 * The driver's callback inspects the open dialog, and its last argument names the button that ends
 * it. Once RunAssignProfile returns, the assignment, the options and the settings file are
 * compared with what that button should have caused.
 */
#include "pipeline/assign_profile_dialog.h"

#include <doctest/doctest.h>

#include <fstream>

#include "color/colour_fixture.h"
#include "pipeline/resource_ids.h"
#include "prefs/options_record.h"
#include "ui/dialog_driver.h"

namespace vq {
namespace {

// The stream is a temporary that dies at the end of its statement, so the file is flushed and
// closed before the path is returned. Binary mode matters on Windows, where text mode would expand
// newline bytes inside the profile.
std::string WriteSrgb(const test::TempFolder& folder, const char* name) {
  const std::string path = folder.File(name);
  const auto bytes = test::SrgbProfileBytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

// IsWindowVisible also needs every parent to be visible, so a true result implies that the dialog
// itself is on screen. A control that doesn't exist gives a null handle and counts as hidden.
bool Shown(HWND dialog, int item) { return IsWindowVisible(GetDlgItem(dialog, item)) != FALSE; }

// Text beyond 511 characters is cut. The buffer starts zeroed, so a control without text gives an
// empty string.
std::string ItemText(HWND dialog, int item) {
  char text[512] = {};
  GetDlgItemTextA(dialog, item, text, sizeof text);
  return text;
}

TEST_CASE("a missing embedded profile: no embedded choice, the input profile offered") {
  LoadColorSystem();
  test::TempFolder folder("assign_missing");
  ImageColourSettings image(folder.File("Holiday.jpg"));
  OptionsRecord options{};
  std::snprintf(options.CMS_Profile_Scan_R, sizeof options.CMS_Profile_Scan_R, "%s",
                WriteSrgb(folder, "scanner.icc").c_str());
  SetInputMode(options, InputColourMode::EmbeddedProfile);
  options.Special_cmPolicies_askMissing = 1;
  options.Special_preferredProfileKind_missing = 2;
  std::snprintf(options.Special_preferredProfile_path, sizeof options.Special_preferredProfile_path,
                "%s", options.CMS_Profile_Scan_R);

  test::DialogDriver driver(
      [](HWND dialog) {
        CHECK(ItemText(dialog, IDC_ASSIGN_MESSAGE).find("Holiday.jpg does not contain") !=
              std::string::npos);
        CHECK_FALSE(Shown(dialog, IDC_ASSIGN_EMBEDDED));
        CHECK_FALSE(Shown(dialog, IDC_ASSIGN_CANCEL));
        CHECK(Shown(dialog, IDC_ASSIGN_INPUT));
        CHECK(ItemText(dialog, IDC_ASSIGN_INPUT_NAME) != "---");
        // The remembered profile is the input profile, so that choice is preselected.
        CHECK(IsDlgButtonChecked(dialog, IDC_ASSIGN_INPUT) == BST_CHECKED);
        RECT input{}, ok{};
        // Both rectangles are in screen coordinates, so they can be compared without conversion.
        GetWindowRect(GetDlgItem(dialog, IDC_ASSIGN_INPUT), &input);
        GetWindowRect(GetDlgItem(dialog, IDC_ASSIGN_OK), &ok);
        CHECK(input.bottom < ok.top);
        CHECK_FALSE(test::WindowsOverlap(GetDlgItem(dialog, IDC_ASSIGN_OTHER_LIST),
                                         GetDlgItem(dialog, IDC_ASSIGN_OK)));
        (void)test::SaveWindowShot(dialog, "assign_profile_missing");
        return true;
      },
      IDC_ASSIGN_OK);
  RunAssignProfile(nullptr, &image, options, folder.File("CurrentImage.xml"));
  // Guards the checks inside the callback: if the dialog never opened, none of them would run and
  // the case would otherwise pass unnoticed.
  CHECK(driver.finished);
  CHECK(image.Assignment() == ProfileAssignment::File);
  CHECK(options.Special_preferredProfileKind_missing == 2);
  CHECK(std::filesystem::exists(folder.File("CurrentImage.xml")));
}

TEST_CASE("a differing embedded profile: closing without OK keeps the decision") {
  LoadColorSystem();
  test::TempFolder folder("assign_mismatch");
  ImageColourSettings image(folder.File("Portrait.tif"));
  // An embedded profile of another description than the input profile.
  image.SetEmbeddedProfile(test::GreyProfileBytes(2.2));
  OptionsRecord options{};
  std::snprintf(options.CMS_Profile_Scan_R, sizeof options.CMS_Profile_Scan_R, "%s",
                WriteSrgb(folder, "scanner.icc").c_str());
  SetInputMode(options, InputColourMode::InputProfile);
  options.Special_cmPolicies_askMismatch = 1;
  options.Special_preferredProfileKind_mismatch = 1;
  // Sets the decision that the last checks expect to find again. It has to be made before the
  // dialog opens, and it differs from the embedded choice preselected there.
  image.AssignImageProfiles(InputColourMode::InputProfile, options.CMS_Profile_Scan_R, "", 0);

  test::DialogDriver driver(
      [](HWND dialog) {
        CHECK(ItemText(dialog, IDC_ASSIGN_MESSAGE)
                  .find("Portrait.tif contains an embedded profile") != std::string::npos);
        CHECK(Shown(dialog, IDC_ASSIGN_EMBEDDED));
        CHECK(IsDlgButtonChecked(dialog, IDC_ASSIGN_EMBEDDED) == BST_CHECKED);
        (void)test::SaveWindowShot(dialog, "assign_profile_mismatch");
        return true;
      },
      IDCANCEL);
  RunAssignProfile(nullptr, &image, options, folder.File("CurrentImage.xml"));
  CHECK(driver.finished);
  CHECK(image.Assignment() == ProfileAssignment::File);  // unchanged
  // The settings file is written on this path too, although the dialog was cancelled.
  CHECK(std::filesystem::exists(folder.File("CurrentImage.xml")));
}

}  // namespace
}  // namespace vq
