/*
 * Fills the printer profile and rendering intent lists, keeps the choices in the shared settings
 * and turns them into the colour match for a print. Init must run before the other methods that
 * touch the panel, since it stores the window and fills the profile rows. The settings hold just a
 * file name, which PrinterProfilePath looks up again among the listed paths; Match and
 * ShareWithProof both build on that lookup, so a profile that can't be found gives no match.
 */
#include "print/panels/printer_profile_rows.h"

#include "color/colour_service.h"
#include "color/proof_profile_manager.h"
#include "core/module_instance.h"
#include "core/paths.h"
#include "core/resource_ids.h"
#include "prefs/resource_ids.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

std::string FileNameOf(const std::string& path) {
  std::string name;
  GetFileNamePart(path, name);
  return name;
}

// A stored printer profile is kept by its file name, in any case.
bool NamesProfile(const std::string& path, const std::string& name) {
  // Photo.icm also matches PHOTO.ICM in another folder; an empty stored name stands for none and
  // matches no path.
  return !name.empty() && _stricmp(FileNameOf(path).c_str(), name.c_str()) == 0;
}

constexpr std::uint32_t kPrinterClass = 0x70727472;  // 'prtr'
constexpr std::uint32_t kRgbSpace = 0x52474220;      // 'RGB '
// PathOfRow gives null for negative row data, which is how this row is told from the profiles.
constexpr LRESULT kNoneRow = -1;                     // the "None" row's data

// In the order of RenderingIntentRow, because a row's index is stored as the intent and cast back.
const int kIntentTexts[] = {IDS_INTENT_PERCEPTUAL, IDS_INTENT_RELATIVE, IDS_INTENT_SATURATION,
                            IDS_INTENT_ABSOLUTE};

}  // namespace

void PrinterProfileRows::Init(HWND panel) {
  panel_ = panel;
  const HWND list = GetDlgItem(panel, IDC_PRINT_PANEL_PRINTER_PROFILE);
  profiles_.Reset(list);
  // A stored name no longer found shows (and prints) as none, never as another profile.
  const std::string none = LoadModuleString(IDS_PRINT_PROFILE_NONE);
  SendMessageA(list, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(none.c_str()));
  SendMessageA(list, CB_SETITEMDATA, 0, kNoneRow);
  if (IsColorSystemLoaded())
    profiles_.AddProfiles(kPrinterClass, kRgbSpace, kFilterDeviceClass | kFilterColourSpace);
  // The sorted list may have put a profile above "None": it is found by its data.
  const LRESULT chosen = profiles_.FindRow(
      [&](const std::string* path) {
        return path == nullptr ? settings_.printerProfile.empty()
                               : NamesProfile(*path, settings_.printerProfile);
      },
      0);
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  // Clearing the name here keeps the settings in step with the row shown, so a later print doesn't
  // use a name that isn't in the list.
  if (profiles_.PathOfRow(chosen) == nullptr) settings_.printerProfile.clear();

  const HWND intents = GetDlgItem(panel, IDC_PRINT_PANEL_INTENT);
  SendMessageA(intents, CB_RESETCONTENT, 0, 0);
  for (const int text : kIntentTexts) {
    const std::string name = LoadModuleString(text);
    SendMessageA(intents, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  const auto intent = static_cast<WPARAM>(settings_.intent);
  // A negative stored intent turns into a huge WPARAM, so this one comparison sends values on both
  // sides of 0 to 3 to the first row.
  SendMessageA(intents, CB_SETCURSEL, intent < std::size(kIntentTexts) ? intent : 0, 0);
  ShareWithProof();
  ShowState();
}

void PrinterProfileRows::ShowState() {
  const bool colour = IsColorSystemLoaded();
  EnableItem(panel_, IDC_PRINT_PANEL_PRINTER_PROFILE, colour && !profiles_.Paths().empty());
  EnableItem(panel_, IDC_PRINT_PANEL_INTENT, colour && !IsProofActive());
}

bool PrinterProfileRows::OnCommand(int id, int code) {
  if (id != IDC_PRINT_PANEL_PRINTER_PROFILE && id != IDC_PRINT_PANEL_INTENT) return false;
  // Other notices of the two lists are claimed without effect, so the caller stops offering them
  // to its other handlers.
  if (code != CBN_SELCHANGE) return true;
  const LRESULT row = SendDlgItemMessageA(panel_, id, CB_GETCURSEL, 0, 0);
  if (row < 0) return true;
  if (id == IDC_PRINT_PANEL_INTENT) {
    settings_.intent = static_cast<RenderingIntentRow>(row);
    return true;
  }
  const std::string* path = profiles_.PathOfRow(row);
  settings_.printerProfile = path != nullptr ? FileNameOf(*path) : std::string();
  WarnIfNoInternalProfile();
  ShareWithProof();
  return true;
}

void PrinterProfileRows::ShareWithProof() const {
  ProofProfileManager* proof = InstalledProofProfileManager();
  if (proof == nullptr) return;
  if (const std::optional<std::string> printer = PrinterProfilePath()) {
    proof->SetPrinterProfilePath(*printer);
  }
  (void)proof->RefreshProofLut(true);
}

void PrinterProfileRows::WarnIfNoInternalProfile() {
  if (warned_ || settings_.printerProfile.empty() || !IsColorSystemLoaded()) return;
  const PrintLayoutHost& host = PrintLayoutHostOf();
  // A host without the callback counts the same as one whose internal profile is empty: both get
  // the warning.
  if (host.internalProfile && !host.internalProfile().empty()) return;
  warned_ = true;
  ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_PRINT_PROFILE_NEEDS_INTERNAL, false, panel_);
}

std::optional<std::string> PrinterProfileRows::PrinterProfilePath() const {
  if (settings_.printerProfile.empty() || !IsColorSystemLoaded()) return std::nullopt;
  for (const std::string& path : profiles_.Paths()) {
    if (NamesProfile(path, settings_.printerProfile)) return path;
  }
  return std::nullopt;
}

std::optional<PrintColourMatch> PrinterProfileRows::Match() const {
  const std::optional<std::string> printer = PrinterProfilePath();
  if (!printer) return std::nullopt;
  const PrintLayoutHost& host = PrintLayoutHostOf();
  const std::string working = host.internalProfile ? host.internalProfile() : std::string();
  if (working.empty()) return std::nullopt;
  return PrintColourMatch{working, *printer, static_cast<std::uint32_t>(settings_.intent)};
}

}  // namespace vq
