#pragma once
// The panel's "Options" page: the grid's settings, the welcome screen shown again and the
// default colour profile of pictures that carry none.
#include <windows.h>

#include "print/layout_services.h"
#include "print/panels/print_layout_settings.h"
#include "print/panels/profile_combo_rows.h"

namespace vq {

class PanelOptionsPage {
 public:
  PanelOptionsPage(LayoutServices& layout, PrintLayoutSettings& settings)
      : layout_(layout), settings_(settings) {}

  // Fills the profile list with the system's RGB profiles, the stored one chosen.
  void Init(HWND panel);
  void Show(bool show);
  // A command of one of the page's controls; false when it is not the page's.
  bool OnCommand(int id, int code);

 private:
  LayoutServices& layout_;
  PrintLayoutSettings& settings_;
  HWND panel_ = nullptr;
  ProfileComboRows profiles_;
};

}  // namespace vq
