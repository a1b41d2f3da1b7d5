#include <cstdio>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "ui/dialog_items.h"
#include "ui/dialog_state.h"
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

INT_PTR NamePromptMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* prompt = DialogStateOf<NamePromptState>(dialog, message, lParam);
  if (prompt == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      if (prompt->promptId != 0) {
        char text[kItemTextCapacity];
        LoadResourceText(ModuleInstance(), prompt->promptId, text, kItemTextCapacity);
        SetDlgItemTextA(dialog, IDC_NAME_PROMPT_TEXT, text);
      }
      SetDlgItemTextA(dialog, IDC_NAME_PROMPT_FIELD, prompt->name);
      FocusAndSelectItem(dialog, IDC_NAME_PROMPT_FIELD, 0, -1);
      CenterOnParent(dialog, prompt->foreground);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        GetItemText(dialog, IDC_NAME_PROMPT_FIELD, prompt->name);
        if (prompt->name[0] == '\0') {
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
  NamePromptState prompt;
  std::snprintf(prompt.name, sizeof prompt.name, "%s", name ? name : "");
  prompt.promptId = promptId;
  prompt.foreground = GetForegroundWindow();
  INT_PTR result = 0;
  {
    OwnWindowsDisabled bracket;
    result = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_NAME_PROMPT), owner,
                             DialogProc<"NamePromptProc", NamePromptMessage>,
                             DialogStateParameter(prompt));
  }
  if (result != IDOK) return false;
  if (name) std::snprintf(name, kItemTextCapacity, "%s", prompt.name);
  return true;
}

}  // namespace vq
