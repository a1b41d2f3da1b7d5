#include "ui/in_place_edit.h"

#include <vector>

namespace vq {

namespace {

// Ends the edit's own loop; everything else goes its usual way.
enum class EditEnd { Running, Kept, Dropped };

EditEnd EndOf(const MSG& message, HWND edit) {
  if (message.message == WM_KEYDOWN && message.hwnd == edit) {
    if (message.wParam == VK_RETURN) return EditEnd::Kept;
    if (message.wParam == VK_ESCAPE) return EditEnd::Dropped;
  }
  const bool press = message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN ||
                     message.message == WM_NCLBUTTONDOWN;
  if (press && message.hwnd != edit) return EditEnd::Kept;
  return EditEnd::Running;
}

}  // namespace

std::optional<std::string> EditTextInPlace(HWND parent, const RECT& rect, const std::string& text,
                                           int maxLength) {
  HWND edit =
      CreateWindowExA(0, "EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                      nullptr, GetModuleHandleA(nullptr), nullptr);
  if (edit == nullptr) return std::nullopt;
  SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(maxLength), 0);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  EditEnd end = EditEnd::Running;
  MSG message{};
  while (end == EditEnd::Running) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the loop above this one
      end = EditEnd::Dropped;
      break;
    }
    if (got == -1) break;
    end = EndOf(message, edit);
    if (end != EditEnd::Running && message.message == WM_KEYDOWN) break;  // the key is ours
    TranslateMessage(&message);
    DispatchMessageA(&message);
    if (end == EditEnd::Running && GetFocus() != edit) end = EditEnd::Kept;
  }
  std::optional<std::string> result;
  if (end == EditEnd::Kept) {
    std::vector<char> typed(static_cast<std::size_t>(GetWindowTextLengthA(edit)) + 1);
    GetWindowTextA(edit, typed.data(), static_cast<int>(typed.size()));
    result = std::string(typed.data());
  }
  DestroyWindow(edit);
  return result;
}

}  // namespace vq
