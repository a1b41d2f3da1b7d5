#include "ui/tooltips.h"

#include <memory>

#include "core/file_copy.h"
#include "core/module_instance.h"
#include "ui/help_line.h"
#include "ui/shell_services.h"

namespace vq {

namespace {

// What the window the tooltip belongs to keeps of it, under kStateProperty.
struct TooltipState {
  HWND window = nullptr;
  char text[kHelpTextCapacity] = {};  // the text handed to the tooltip window last
};

constexpr const char* kStateProperty = "Vornaquill.Tooltip";
constexpr int kOwnerChainLimit = 32;  // windows nest far less deeply; guards against a loop

// Only this thread's windows hold one: another's property would not be our pointer.
TooltipState* StateOn(HWND window) {
  if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
    return nullptr;
  return static_cast<TooltipState*>(GetPropA(window, kStateProperty));
}

// The tooltip of the window, of a parent or owner of it, or else of the main window.
TooltipState* StateFor(HWND window) {
  for (int depth = 0; window != nullptr && depth < kOwnerChainLimit; ++depth) {
    if (TooltipState* state = StateOn(window)) return state;
    window = GetParent(window);
  }
  return StateOn(Shell().mainWindow ? Shell().mainWindow() : nullptr);
}

HWND TooltipFor(HWND window) {
  const TooltipState* state = StateFor(window);
  return state ? state->window : nullptr;
}

// Common controls 4.70, as major << 16 | minor.
constexpr unsigned long kTooltipMinimumVersion = (4ul << 16) | 70ul;

// The size the tooltip window of every common-controls version accepts.
TTTOOLINFOA NewToolInfo(UINT flags, HWND owner, UINT_PTR id) {
  TTTOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V2_SIZE;
  info.uFlags = flags;
  info.hwnd = owner;
  info.uId = id;
  info.hinst = ModuleInstance();
  return info;
}

UINT_PTR HandleId(HWND window) { return reinterpret_cast<UINT_PTR>(window); }

void Send(HWND tooltip, UINT message, WPARAM wParam, const TTTOOLINFOA& info) {
  SendMessageA(tooltip, message, wParam, reinterpret_cast<LPARAM>(&info));
}

void SetMaxWidth(HWND tooltip, int width) { SendMessageA(tooltip, TTM_SETMAXTIPWIDTH, 0, width); }

void AddCallbackTool(HWND tooltip, HWND dialog, HWND item, UINT extraFlags) {
  TTTOOLINFOA info = NewToolInfo(TTF_IDISHWND | TTF_SUBCLASS | extraFlags, dialog, HandleId(item));
  info.lpszText = LPSTR_TEXTCALLBACKA;
  Send(tooltip, TTM_ADDTOOLA, 0, info);
}

// The control of a row, once per control: substitution codes have none, and a control
// with several rows gets its tool from the first.
HWND ToolWindowOf(std::int32_t dialogId, HWND dialog, const HelpRow& row) {
  if (IsHelpCode(row.item) || FindHelpRow(dialogId, row.item) != &row) return nullptr;
  return GetDlgItem(dialog, row.item);
}

}  // namespace

HWND CreateTooltipWindow(HWND owner) {
  if (const TooltipState* state = StateOn(owner)) return state->window;
  if (owner == nullptr || GetDllVersion("comctl32.dll") < kTooltipMinimumVersion) return nullptr;
  auto state = std::make_unique<TooltipState>();
  state->window =
      CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                      WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, ModuleInstance(), nullptr);
  if (state->window == nullptr) return nullptr;
  SetWindowPos(state->window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!SetPropA(owner, kStateProperty, state.get())) {
    DestroyWindow(state->window);
    return nullptr;
  }
  return state.release()->window;
}

void DestroyTooltipWindow(HWND owner) {
  const std::unique_ptr<TooltipState> state(StateOn(owner));
  if (!state) return;
  RemovePropA(owner, kStateProperty);
  DestroyWindow(state->window);
}

HWND TooltipWindow(HWND window) { return TooltipFor(window); }

void AddDialogTooltips(std::int32_t dialogId, HWND dialog) {
  HWND tooltip = TooltipFor(dialog);
  if (tooltip == nullptr) return;
  for (const HelpRow& row : HelpRowsOf(dialogId))
    if (HWND item = ToolWindowOf(dialogId, dialog, row); item != nullptr)
      AddCallbackTool(tooltip, dialog, item, 0);
}

void RemoveDialogTooltips(std::int32_t dialogId, HWND dialog) {
  if (TooltipFor(dialog) == nullptr) return;
  for (const HelpRow& row : HelpRowsOf(dialogId))
    if (ToolWindowOf(dialogId, dialog, row) != nullptr) RemoveItemTooltip(dialog, row.item);
}

namespace {

// A tip shown now would cover an open menu, or the open list of the combo box it explains.
bool TipWouldCoverList(HWND window, int item) {
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  if (GetGUIThreadInfo(GetCurrentThreadId(), &gui) &&
      (gui.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0)
    return true;
  HWND control = GetDlgItem(window, item);
  char cls[16] = {};
  return control != nullptr && GetClassNameA(control, cls, sizeof cls) > 0 &&
         lstrcmpiA(cls, WC_COMBOBOXA) == 0 && SendMessageA(control, CB_GETDROPPEDSTATE, 0, 0);
}

}  // namespace

void SupplyTooltipTextById(std::int32_t dialogId, HWND window, int item, NMHDR* notify) {
  if (notify == nullptr || notify->code != TTN_NEEDTEXTA) return;
  TooltipState* state = StateFor(window);
  if (state == nullptr) return;
  state->text[0] = '\0';
  if (!TipWouldCoverList(window, item)) GetItemHelpText(dialogId, window, item, state->text);
  SetMaxWidth(state->window, kTooltipMaxWidth);
  reinterpret_cast<NMTTDISPINFOA*>(notify)->lpszText = state->text;
}

void SupplyTooltipText(std::int32_t dialogId, HWND dialog, NMHDR* notify) {
  if (notify == nullptr) return;
  const auto* info = reinterpret_cast<const NMTTDISPINFOA*>(notify);
  const int item = (info->uFlags & TTF_IDISHWND) != 0
                       ? GetDlgCtrlID(reinterpret_cast<HWND>(notify->idFrom))
                       : static_cast<int>(notify->idFrom);
  SupplyTooltipTextById(dialogId, dialog, item, notify);
}

void AddItemTooltip(std::int32_t dialogId, HWND dialog, int item) {
  HWND window = GetDlgItem(dialog, item);
  TooltipState* state = StateFor(dialog);
  if (state == nullptr || window == nullptr) return;
  GetItemHelpText(dialogId, dialog, item, state->text);
  TTTOOLINFOA info = NewToolInfo(TTF_SUBCLASS, dialog, static_cast<UINT_PTR>(item));
  GetWindowRect(window, &info.rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&info.rect), 2);
  info.lpszText = state->text;
  Send(state->window, TTM_ADDTOOLA, 0, info);
  SetMaxWidth(state->window, kTooltipMaxWidth);
}

void AddItemToolByHandle(HWND dialog, int item) {
  HWND tooltip = TooltipFor(dialog);
  if (HWND window = GetDlgItem(dialog, item); tooltip != nullptr && window != nullptr)
    AddCallbackTool(tooltip, dialog, window, 0);
}

void AddCentredItemTool(std::int32_t, HWND dialog, int item) {
  HWND tooltip = TooltipFor(dialog);
  if (HWND window = GetDlgItem(dialog, item); tooltip != nullptr && window != nullptr) {
    AddCallbackTool(tooltip, dialog, window, TTF_CENTERTIP);
    SetMaxWidth(tooltip, kTooltipMaxWidth);
  }
}

void AddItemRectTool(std::int32_t, HWND dialog, int item, int left, int top, int right,
                     int bottom) {
  HWND window = GetDlgItem(dialog, item);
  HWND tooltip = TooltipFor(dialog);
  if (tooltip == nullptr || window == nullptr) return;
  TTTOOLINFOA info = NewToolInfo(TTF_SUBCLASS, window, static_cast<UINT_PTR>(item));
  info.rect = {left, top, right, bottom};
  info.lpszText = LPSTR_TEXTCALLBACKA;
  Send(tooltip, TTM_ADDTOOLA, 0, info);
  SetMaxWidth(tooltip, kTooltipMaxWidth);
}

void AddRectTooltip(const RectTooltip& tool) {
  HWND tooltip = TooltipFor(tool.owner);
  if (tooltip == nullptr) return;
  TTTOOLINFOA info =
      NewToolInfo(TTF_SUBCLASS | (tool.track ? TTF_TRACK | TTF_ABSOLUTE : 0), tool.owner, tool.id);
  if (tool.owner != nullptr) GetClientRect(tool.owner, &info.rect);
  info.lpszText = const_cast<char*>(tool.text);
  Send(tooltip, TTM_ADDTOOLA, 0, info);
  SetMaxWidth(tooltip, tool.maxWidth);
}

void RemoveRectTooltip(HWND owner, UINT_PTR id) {
  if (HWND tooltip = TooltipFor(owner)) Send(tooltip, TTM_DELTOOLA, 0, NewToolInfo(0, owner, id));
}

void RemoveItemTooltip(HWND dialog, int item) {
  HWND tooltip = TooltipFor(dialog);
  if (HWND window = GetDlgItem(dialog, item); tooltip != nullptr && window != nullptr)
    Send(tooltip, TTM_DELTOOLA, 0, NewToolInfo(TTF_IDISHWND, dialog, HandleId(window)));
}

void ActivateTrackingTool(HWND tooltip, HWND owner, UINT_PTR id, bool on) {
  if (tooltip == nullptr) return;
  const TTTOOLINFOA info = NewToolInfo(0, owner, id);
  SendMessageA(tooltip, TTM_TRACKACTIVATE, on ? TRUE : FALSE, reinterpret_cast<LPARAM>(&info));
}

void MoveTrackingTool(HWND tooltip, int x, int y) {
  if (tooltip != nullptr) SendMessageA(tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
}

void SetToolRect(HWND tooltip, HWND owner, UINT_PTR id, const RECT& rect) {
  if (tooltip == nullptr) return;
  TTTOOLINFOA info = NewToolInfo(0, owner, id);
  info.rect = rect;
  SendMessageA(tooltip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&info));
}

void HideTooltip(HWND window) {
  if (HWND tooltip = TooltipFor(window)) SendMessageA(tooltip, TTM_POP, 0, 0);
}

}  // namespace vq
