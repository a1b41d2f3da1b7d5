#include <cstdio>

#include "core/key_state.h"
#include "ui/dialog_items.h"
#include "core/module_instance.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

struct NamePromptState {
  char name[kItemTextCapacity] = {};
  int promptId = 0;
  HWND foreground = nullptr;
};
NamePromptState g_prompt;

INT_PTR CALLBACK NamePromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      if (g_prompt.promptId != 0) {
        char text[kItemTextCapacity];
        LoadResourceText(ModuleInstance(), g_prompt.promptId, text, kItemTextCapacity);
        SetDlgItemTextA(dialog, IDC_NAME_PROMPT_TEXT, text);
      }
      SetDlgItemTextA(dialog, IDC_NAME_PROMPT_FIELD, g_prompt.name);
      FocusAndSelectItem(dialog, IDC_NAME_PROMPT_FIELD, 0, -1);
      CenterOnParent(dialog, g_prompt.foreground);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        GetItemText(dialog, IDC_NAME_PROMPT_FIELD, g_prompt.name);
        if (g_prompt.name[0] == '\0') {
          SoundBeep(MB_OK);
          return TRUE;
        }
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

bool PromptForName(char* name, HWND owner, int promptId) {
  g_prompt = NamePromptState{};
  std::snprintf(g_prompt.name, sizeof g_prompt.name, "%s", name ? name : "");
  g_prompt.promptId = promptId;
  g_prompt.foreground = GetForegroundWindow();
  INT_PTR result = 0;
  {
    OwnWindowsDisabled bracket;
    result = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_NAME_PROMPT), owner,
                             NamePromptProc, 0);
  }
  if (result != IDOK) return false;
  if (name) std::snprintf(name, kItemTextCapacity, "%s", g_prompt.name);
  return true;
}

}  // namespace vq
