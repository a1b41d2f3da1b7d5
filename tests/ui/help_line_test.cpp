// Help texts in a real window: lookups with hidden controls, the control under a point, the
// main window's information line, tooltips shown by the tooltip window, and owner-drawn
// combo entries; with visual styles off and on. With VQ_UI_HOLD_MS set the window stays up
// that long with its tooltip and the dropped-down combo, so that it can be looked at.
#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "core/win32_handles.h"
#include "ui/help_line.h"
#include "ui/help_string_ids.h"
#include "ui/owner_drawn_combos.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"
#include "ui/visual_styles.h"

using namespace vq;

namespace {

constexpr std::int32_t kMainDialogId = 7110;
constexpr int kAboutButton = 10;
constexpr int kQuickHelpButton = 11;
constexpr int kCalibrationButton = 12;  // kept hidden
constexpr int kInfoLine = 13;
constexpr int kComboId = 900;

constexpr HelpRow kMainRows[] = {
    {kAboutButton, IDS_HELP_MAIN_ABOUT},
    {kQuickHelpButton, IDS_HELP_MAIN_QUICK_HELP},
    {kCalibrationButton, IDS_HELP_MAIN_IT8},
    {kComboId, IDS_HELP_MAIN_ABOUT},
};
constexpr DialogHelp kDialogs[] = {{kMainDialogId, kMainRows}};

HWND g_main = nullptr;

LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_NOTIFY:
      SupplyTooltipText(kMainDialogId, w, reinterpret_cast<NMHDR*>(lp));
      return 0;
    case WM_MEASUREITEM:
      MeasureListComboItem(w, reinterpret_cast<MEASUREITEMSTRUCT*>(lp));
      return TRUE;
    case WM_DRAWITEM:
      DrawListComboItem(reinterpret_cast<DRAWITEMSTRUCT*>(lp));
      return TRUE;
    default:
      return DefWindowProcA(w, m, wp, lp);
  }
}

HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int id, int x, int y, int w,
           int h) {
  return CreateWindowExA(0, cls, text, WS_CHILD | style, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

HWND MakeMainWindow() {
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VqHelpLineTest";
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    registered = true;
  }
  HWND w =
      CreateWindowExA(0, "VqHelpLineTest", "Help line", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                      100, 100, 520, 320, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  Child(w, "Button", "About", WS_VISIBLE, kAboutButton, 10, 10, 100, 26);
  Child(w, "Button", "Quick help", WS_VISIBLE, kQuickHelpButton, 120, 10, 100, 26);
  Child(w, "Button", "Calibrate", 0, kCalibrationButton, 230, 10, 100, 26);
  Child(w, "Static", "", WS_VISIBLE | SS_SUNKEN, kInfoLine, 10, 260, 490, 20);
  HWND combo =
      Child(w, "ComboBox", "",
            WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
            kComboId, 10, 50, 200, 160);
  struct Entry {
    const char* text;
    std::uint32_t data;
  };
  using namespace ListComboBits;
  const Entry entries[] = {
      {"Plain preset", 0},
      {"Stored preset", kDrawBitmap | (0u << kBitmapShift)},
      {"Built-in preset", kDrawBitmap | (1u << kBitmapShift) | kItalic},
      {"", kSeparatorItemData},
      {"Bold preset", kBold | kDrawPrefix | 1u},
      {"Greyed preset", kGrey},
  };
  for (const Entry& e : entries) {
    const LRESULT i = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.text));
    SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), e.data);
  }
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
    SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return w;
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Pumps messages until the condition holds or twenty seconds have passed; a window manager
// that has just started can take seconds to map and activate a window.
constexpr DWORD kWaitLimitMs = 20000;

template <typename F>
bool PumpUntil(F&& condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > kWaitLimitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  return true;
}

std::string HelpText(HWND w, int item) {
  char text[kHelpTextCapacity];
  GetItemHelpText(kMainDialogId, w, item, text);
  return text;
}

std::string ItemText(HWND w, int item) {
  char text[256] = {};
  GetDlgItemTextA(w, item, text, sizeof text);
  return text;
}

POINT CentreOf(HWND w, int item) {
  RECT r;
  GetWindowRect(GetDlgItem(w, item), &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Moves the real cursor to `p` once the control is what lies there (the window manager may
// still be placing the window), and waits until the system has the cursor there.
bool MoveCursorOnto(HWND control, POINT p) {
  if (!PumpUntil([&] { return WindowFromPoint(p) == control; })) return false;
  SetCursorPos(p.x, p.y);
  return PumpUntil([&] {
    POINT at{};
    return GetCursorPos(&at) && at.x == p.x && at.y == p.y;
  });
}

// The tip the dialog's item gets now, as the tooltip would ask for it.
std::string TipFor(int item) {
  NMTTDISPINFOA info{};
  info.hdr.code = TTN_NEEDTEXTA;
  SupplyTooltipTextById(kMainDialogId, g_main, item, &info.hdr);
  return std::string(info.lpszText != nullptr ? info.lpszText : "");
}

constexpr UINT_PTR kMenuTimer = 77;
std::string g_tipInMenu = "not asked";

// Runs inside the popup menu's own loop: asks for a tip, then closes the menu.
void CALLBACK AskTipInMenu(HWND window, UINT, UINT_PTR timer, DWORD) {
  KillTimer(window, timer);
  g_tipInMenu = TipFor(kAboutButton);
  EndMenu();
}

}  // namespace

TEST_CASE("help texts, the information line and tooltips") {
  for (const bool styles : {false, true}) {
    CAPTURE(styles);
    std::unique_ptr<VisualStyleScope> scope(styles ? new VisualStyleScope : nullptr);
    g_main = MakeMainWindow();
    ShellServices services;
    services.mainWindow = [] { return g_main; };
    SetShellServices(services);
    InstallHelpTable(kDialogs);
    SetHelpLineItem(kInfoLine);
    SetForegroundWindow(g_main);
    Pump();

    CHECK(HelpText(g_main, kAboutButton) == "Information about Release-Version, etc.");
    CHECK(GetRValue(HelpLineColour()) == 0);
    CHECK(HelpText(g_main, kCalibrationButton).empty());  // a hidden control has none
    CHECK(HelpText(g_main, 4321).empty());

    const POINT overHidden = CentreOf(g_main, kCalibrationButton);
    CHECK(ChildItemAtPoint(g_main, overHidden.x, overHidden.y, 0, 0) == 0);
    const POINT overAbout = CentreOf(g_main, kAboutButton);
    CHECK(ChildItemAtPoint(g_main, overAbout.x, overAbout.y, 0, 0) == kAboutButton);
    CHECK(ChildItemAtPoint(g_main, overAbout.x, overAbout.y, kAboutButton, 0) == 0);

    const POINT overHelp = CentreOf(g_main, kQuickHelpButton);
    HWND helpButton = GetDlgItem(g_main, kQuickHelpButton);
    REQUIRE(MoveCursorOnto(helpButton, overHelp));
    REQUIRE(PumpUntil([] { return GetActiveWindow() == g_main; }));
    ShowHelpUnderCursor(g_main, kMainDialogId, nullptr);
    CHECK(ItemText(g_main, kInfoLine) == "Quickhelp. Opens a brief help document.");

    REQUIRE(CreateTooltipWindow(g_main) != nullptr);
    AddDialogTooltips(kMainDialogId, g_main);
    // A move over the tool starts its timer. A move the system drops (one made while the
    // window manager was still busy with the window) starts nothing, so the cursor moves
    // again within the button each second until the tip shows.
    DWORD lastMove = 0;
    int step = 0;
    CHECK(PumpUntil([&] {
      if (IsWindowVisible(TooltipWindow(g_main)) != FALSE) return true;
      if (lastMove == 0 || GetTickCount() - lastMove > 1000) {
        const POINT p{overHelp.x + 2 + (step++ % 2), overHelp.y + 1};
        if (WindowFromPoint(p) == helpButton) SetCursorPos(p.x, p.y);
        lastMove = GetTickCount();
      }
      return false;
    }));
    char tip[256] = {};
    GetWindowTextA(TooltipWindow(g_main), tip, sizeof tip);
    CHECK(std::string(tip) == "Quickhelp. Opens a brief help document.");

    // While the combo's list is open its tip would cover the list: it gets no text then.
    CHECK(TipFor(kComboId) == "Information about Release-Version, etc.");
    SendDlgItemMessageA(g_main, kComboId, CB_SHOWDROPDOWN, TRUE, 0);
    CHECK(TipFor(kComboId).empty());
    CHECK_FALSE(TipFor(kAboutButton).empty());
    SendDlgItemMessageA(g_main, kComboId, CB_SHOWDROPDOWN, FALSE, 0);
    CHECK_FALSE(TipFor(kComboId).empty());
    // Nor while a popup menu is open.
    const UniqueMenu menu(CreatePopupMenu());
    AppendMenuA(menu.Get(), MF_STRING, 1, "Entry");
    SetTimer(g_main, kMenuTimer, 100, AskTipInMenu);
    (void)TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY, overAbout.x, overAbout.y, 0,
                         g_main, nullptr);
    CHECK(g_tipInMenu.empty());
    CHECK_FALSE(TipFor(kAboutButton).empty());

    if (const char* hold = std::getenv("VQ_UI_HOLD_MS")) {
      SendDlgItemMessageA(g_main, kComboId, CB_SHOWDROPDOWN, TRUE, 0);
      const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(hold));
      PumpUntil([&] { return GetTickCount() > until; });
      SendDlgItemMessageA(g_main, kComboId, CB_SHOWDROPDOWN, FALSE, 0);
    }
    HideTooltip(g_main);
    RemoveDialogTooltips(kMainDialogId, g_main);
    DestroyTooltipWindow(g_main);
    SetShellServices(ShellServices{});
    SetHelpLineItem(0);
    InstallHelpTable({});
    DestroyWindow(g_main);
    g_main = nullptr;
    Pump();
  }
}

TEST_CASE("a tooltip belongs to its owner: the windows it owns find it, others do not") {
  const auto popup = [](HWND owner) {
    return CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 50, 50, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  };
  HWND owner = popup(nullptr);
  HWND owned = popup(owner);
  HWND child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, owned, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  HWND stranger = popup(nullptr);
  HWND tooltip = CreateTooltipWindow(owner);
  REQUIRE(tooltip != nullptr);
  CHECK(CreateTooltipWindow(owner) == tooltip);  // one per owner
  CHECK(TooltipWindow(child) == tooltip);
  CHECK(TooltipWindow(owned) == tooltip);
  CHECK(TooltipWindow(stranger) == nullptr);
  DestroyTooltipWindow(owner);
  CHECK_FALSE(IsWindow(tooltip));
  CHECK(TooltipWindow(child) == nullptr);
  for (HWND window : {stranger, owned, owner}) DestroyWindow(window);
}
