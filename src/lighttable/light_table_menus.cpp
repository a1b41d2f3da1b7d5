/*
 * Turns rows into a popup menu, runs it below a rectangle and hands the chosen id straight back to
 * the caller, which therefore needs no menu handle of its own.
 */
#include "lighttable/light_table_menus.h"

#include <string>

#include "core/win32_handles.h"
#include "ui/module_resources.h"

namespace vq {

int RunMenu(HWND owner, const std::vector<MenuRow>& rows, const RECT& below) {
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return 0;
  for (const MenuRow& row : rows) {
    if (row.id == 0) {
      AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const std::string text = LoadModuleString(row.text);
    UINT flags = MF_STRING;
    if (row.checked) flags |= MF_CHECKED;
    if (!row.enabled) flags |= MF_GRAYED;
    AppendMenuA(menu.Get(), flags, static_cast<UINT_PTR>(row.id), text.c_str());
  }
  // TPM_RETURNCMD makes the result the chosen id instead of a success flag, and TPM_NONOTIFY keeps
  // the choice from reaching the owner as a message. A dismissed menu gives 0, which no selectable
  // row can have.
  return static_cast<int>(TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN,
                                         below.left, below.bottom, 0, owner, nullptr));
}

}  // namespace vq
