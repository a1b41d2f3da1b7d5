#include "ui/help_line.h"

#include <cstdio>

#include "core/key_state.h"
#include "ui/dialog_items.h"
#include "ui/module_resources.h"
#include "ui/owner_window.h"
#include "ui/resource_ids.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"

namespace vq {

namespace {

// The application's help line, one per process like the other services tables: where the
// shell shows it and learns its context, and the colour of the text looked up last.
struct HelpLine {
  HelpContextSource contextSource = nullptr;
  int item = 0;
  COLORREF colour = RGB(0, 0, 0);
};
HelpLine g_helpLine;

COLORREF ColourOf(HelpColour colour) {
  switch (colour) {
    case HelpColour::Black:
      return RGB(0, 0, 0);
    case HelpColour::Red:
      return RGB(255, 0, 0);
    case HelpColour::WindowText:
      break;
  }
  return GetSysColor(COLOR_WINDOWTEXT);
}

HelpContext ContextFor(std::int32_t dialogId, HWND window, std::int32_t item) {
  HelpContext c =
      g_helpLine.contextSource != nullptr ? g_helpLine.contextSource(dialogId) : HelpContext{};
  c.shiftDown = IsKeyDown(VK_SHIFT);
  c.altDown = IsKeyDown(VK_MENU);
  c.cursorInRightHalf = false;
  RECT r;
  POINT p;
  if (!IsHelpCode(item) && GetCursorPos(&p) && ItemWindowRect(window, item, &r))
    c.cursorInRightHalf = p.x >= r.left + (r.right - r.left) / 2;
  return c;
}

// "Profile (RGB): <description>   Filename: <name>" for the output profile.
void ComposeProfileLine(const HelpContext& c, char* text) {
  char format[kHelpTextCapacity];
  char fileFormat[kHelpTextCapacity];
  LoadResourceText(ModuleInstance(), IDS_HELP_PROFILE_LINE, format, sizeof format);
  LoadResourceText(ModuleInstance(), IDS_HELP_PROFILE_FILE, fileFormat, sizeof fileFormat);
  const char* description = c.profileDescription.empty() ? "???" : c.profileDescription.c_str();
  int n = std::snprintf(text, kHelpTextCapacity, format, c.rgbModel ? "RGB" : "CMYK", description);
  if (n < 0 || n >= kHelpTextCapacity) return;  // cut: snprintf already terminated it
  if (!c.profileFileName.empty()) {
    char file[kHelpTextCapacity];
    std::snprintf(file, sizeof file, fileFormat, c.profileFileName.c_str());
    std::snprintf(text + n, static_cast<size_t>(kHelpTextCapacity - n), "   %s", file);
  }
}

bool IsHiddenDirectChild(HWND window, std::int32_t item) {
  if (IsHelpCode(item)) return false;
  HWND child = GetDlgItem(window, item);
  return child != nullptr && GetParent(child) == window && !IsWindowVisible(child);
}

}  // namespace

void SetHelpContextSource(HelpContextSource source) { g_helpLine.contextSource = source; }

void SetHelpLineItem(int item) { g_helpLine.item = item; }

COLORREF HelpLineColour() { return g_helpLine.colour; }

void GetItemHelpText(std::int32_t dialogId, HWND window, std::int32_t item, char* text) {
  text[0] = '\0';
  g_helpLine.colour = RGB(0, 0, 0);
  const HelpContext c = ContextFor(dialogId, window, item);
  const std::int32_t looked = SubstituteHelpItem(dialogId, item, c);
  if (const HelpRow* row = FindHelpRow(dialogId, looked);
      row != nullptr && !IsHiddenDirectChild(window, looked)) {
    LoadResourceText(ModuleInstance(), row->stringId, text, kHelpTextCapacity);
    g_helpLine.colour = ColourOf(row->colour);
  }
  if (text[0] == '\0' && WantsProfileLine(dialogId, c)) ComposeProfileLine(c, text);
  if (c.guiding) {
    LoadResourceText(ModuleInstance(), IDS_HELP_GUIDED_FRAME, text, kHelpTextCapacity);
    g_helpLine.colour = RGB(255, 0, 0);
  }
}

namespace {

struct PointSearch {
  POINT point;
  int skipA;
  int skipB;
  int found;
};

BOOL SearchChildAtPoint(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<PointSearch*>(param);
  const int id = GetDlgCtrlID(child);
  if (!IsWindowVisible(child) || (s->skipA != 0 && id == s->skipA) ||
      (s->skipB != 0 && id == s->skipB))
    return TRUE;
  RECT r;
  GetClientRect(child, &r);
  MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&r), 2);
  if (!PtInRect(&r, s->point)) return TRUE;
  s->found = id;
  return FALSE;
}

}  // namespace

int ChildItemAtPoint(HWND parent, int x, int y, int skipA, int skipB) {
  PointSearch search{{x, y}, skipA, skipB, 0};
  EnumChildWindows(parent, Guarded<"SearchChildAtPoint", SearchChildAtPoint, FALSE>::Proc,
                   reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void ShowHelpUnderCursor(HWND window, std::int32_t dialogId, HWND page, int skipA, int skipB) {
  if (window == nullptr || GetActiveWindow() != window) return;
  HWND inside = page != nullptr ? page : window;
  POINT p;
  if (!GetCursorPos(&p)) return;
  const int item = ChildItemAtPoint(inside, p.x, p.y, skipA, skipB);
  char text[kHelpTextCapacity];
  GetItemHelpText(dialogId, window, item, text);
  HWND main = MainWindowHandle();
  if (main != nullptr && g_helpLine.item != 0) SetItemTextIfChanged(main, g_helpLine.item, text);
}

}  // namespace vq
