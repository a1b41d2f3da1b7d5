/*
 * Runs the options page of the layout panel, linking its controls to the shared settings and the
 * layout. Init must come first, as it stores the panel window and fills the profile list that Show
 * and OnCommand use. A newly chosen profile is written straight to the settings and the page view
 * refreshed.
 */
#include "print/panels/options_page.h"

#include <string>

#include "color/colour_service.h"
#include "print/layout_panel.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "print/window/grid_dialog.h"
#include "ui/dialog_items.h"

namespace vq {
namespace {

constexpr std::uint32_t kAnyDeviceClass = 0;
constexpr std::uint32_t kRgbSpace = 0x52474220;  // 'RGB '

// Show goes through this list, so a control missing from it would not be shown or hidden with the
// page.
const int kOptionsPageControls[] = {
    IDC_PRINT_PANEL_GRID_GROUP,   IDC_PRINT_PANEL_GRID_SETTINGS, IDC_PRINT_PANEL_WELCOME_GROUP,
    IDC_PRINT_PANEL_WELCOME_OPEN, IDC_PRINT_PANEL_PROFILE_GROUP, IDC_PRINT_PANEL_DEFAULT_PROFILE,
};

}  // namespace

void PanelOptionsPage::Init(HWND panel) {
  panel_ = panel;
  profiles_.Reset(GetDlgItem(panel, IDC_PRINT_PANEL_DEFAULT_PROFILE));
  profiles_.AddProfiles(kAnyDeviceClass, kRgbSpace, kFilterColourSpace);
  // Needs the rows added above. Paths are compared without regard to case, and a row without a
  // path never matches. If nothing matches, -1 leaves the combo box with no selection.
  const LRESULT chosen = profiles_.FindRow(
      [&](const std::string* path) {
        return path != nullptr &&
               _stricmp(path->c_str(), settings_.defaultColourProfile.c_str()) == 0;
      },
      -1);
  SendDlgItemMessageA(panel, IDC_PRINT_PANEL_DEFAULT_PROFILE, CB_SETCURSEL,
                      static_cast<WPARAM>(chosen), 0);
  EnableItem(panel, IDC_PRINT_PANEL_DEFAULT_PROFILE, !profiles_.Paths().empty());
  EnableItem(panel, IDC_PRINT_PANEL_WELCOME_OPEN,
             static_cast<bool>(PrintLayoutHostOf().showWelcome));
}

void PanelOptionsPage::Show(bool show) {
  for (const int id : kOptionsPageControls)
    ShowWindow(GetDlgItem(panel_, id), show ? SW_SHOW : SW_HIDE);
}

// The page's own ids return true even for notifications it ignores; false is kept for ids that
// belong elsewhere.
bool PanelOptionsPage::OnCommand(int id, int code) {
  switch (id) {
    case IDC_PRINT_PANEL_GRID_SETTINGS:
      if (code == BN_CLICKED) (void)RunGridDialog(layout_.PageWindow(), layout_);
      return true;
    case IDC_PRINT_PANEL_WELCOME_OPEN:
      if (code == BN_CLICKED && PrintLayoutHostOf().showWelcome) PrintLayoutHostOf().showWelcome();
      return true;
    case IDC_PRINT_PANEL_DEFAULT_PROFILE: {
      if (code != CBN_SELCHANGE) return true;
      const std::string* path =
          profiles_.PathOfRow(SendDlgItemMessageA(panel_, id, CB_GETCURSEL, 0, 0));
      if (path == nullptr) return true;
      // Taken before the setting changes, so the snapshot precedes the new profile.
      layout_.SaveUndoSnapshot(SnapshotKind::kFinal);
      settings_.defaultColourProfile = *path;
      layout_.RefreshPageView();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace vq
