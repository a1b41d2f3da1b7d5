#pragma once
// The panel's "Options" page: the grid's settings, the welcome screen shown again and the
// default colour profile of pictures that carry none.
#include <windows.h>

#include <string>
#include <vector>

#include "print/layout_services.h"
#include "print/panels/print_layout_settings.h"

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
  [[nodiscard]] const std::string* PathOfRow(LRESULT row) const;

  LayoutServices& layout_;
  PrintLayoutSettings& settings_;
  HWND panel_ = nullptr;
  std::vector<std::string> paths_;  // of the profile list's rows
};

}  // namespace vq
