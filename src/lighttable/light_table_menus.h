#pragma once
// The light table's popup menus, built from rows of ids and texts.
#include <windows.h>

#include <vector>

namespace vq {

// One row of a popup menu; id 0 is a separator.
struct MenuRow {
  int id;
  int text;  // string id
  bool checked;
  bool enabled;
};

// Shows the menu below the rectangle (screen coordinates); the chosen id, 0 for none.
int RunMenu(HWND owner, const std::vector<MenuRow>& rows, const RECT& below);

}  // namespace vq
