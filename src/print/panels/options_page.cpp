#include "print/panels/options_page.h"

#include <string>

#include "color/colour_service.h"
#include "core/string_list.h"
#include "print/layout_panel.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "print/window/grid_dialog.h"
#include "ui/dialog_items.h"

namespace vq {
namespace {

constexpr std::uint32_t kAnyDeviceClass = 0;
constexpr std::uint32_t kRgbSpace = 0x52474220;  // 'RGB '

const int kOptionsPageControls[] = {
    IDC_PRINT_PANEL_GRID_GROUP,   IDC_PRINT_PANEL_GRID_SETTINGS, IDC_PRINT_PANEL_WELCOME_GROUP,
    IDC_PRINT_PANEL_WELCOME_OPEN, IDC_PRINT_PANEL_PROFILE_GROUP, IDC_PRINT_PANEL_DEFAULT_PROFILE,
};

}  // namespace

void PanelOptionsPage::Init(HWND panel) {
  panel_ = panel;
  const HWND list = GetDlgItem(panel, IDC_PRINT_PANEL_DEFAULT_PROFILE);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  const NamePairListPtr profiles(
      ListColorDirectoryProfiles(kAnyDeviceClass, kRgbSpace, kFilterColourSpace, nullptr));
  // Each row carries the position of its profile's path in paths_.
  paths_.clear();
  int chosen = -1;
  for (const NamePairList* p = profiles.get(); p != nullptr; p = p->next) {
    const LRESULT row = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p->name));
    if (row < 0) continue;
    SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(row), paths_.size());
    paths_.emplace_back(p->path);
  }
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  for (LRESULT row = 0; row < count; ++row) {
    const std::string* path = PathOfRow(row);
    if (path != nullptr && _stricmp(path->c_str(), settings_.defaultColourProfile.c_str()) == 0)
      chosen = static_cast<int>(row);
  }
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  EnableItem(panel, IDC_PRINT_PANEL_DEFAULT_PROFILE, count > 0);
  EnableItem(panel, IDC_PRINT_PANEL_WELCOME_OPEN,
             static_cast<bool>(PrintLayoutHostOf().showWelcome));
}

const std::string* PanelOptionsPage::PathOfRow(LRESULT row) const {
  if (row < 0) return nullptr;
  const LRESULT at =
      SendDlgItemMessageA(panel_, IDC_PRINT_PANEL_DEFAULT_PROFILE, CB_GETITEMDATA, row, 0);
  return at >= 0 && static_cast<std::size_t>(at) < paths_.size() ? &paths_[at] : nullptr;
}

void PanelOptionsPage::Show(bool show) {
  for (const int id : kOptionsPageControls)
    ShowWindow(GetDlgItem(panel_, id), show ? SW_SHOW : SW_HIDE);
}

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
      const std::string* path = PathOfRow(SendDlgItemMessageA(panel_, id, CB_GETCURSEL, 0, 0));
      if (path == nullptr) return true;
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
