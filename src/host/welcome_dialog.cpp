/*
 * Shows the welcome dialog when it is forced or due, and moves the reminder on after an unforced
 * showing. ShowWelcome keeps the dialog's state on its stack and passes its address through
 * WM_INITDIALOG into DWLP_USER, where the dialog and background procedures find it. InitWelcome
 * places the pictures, records the text rectangles and then replaces the background's procedure,
 * which draws the texts over the picture at each paint. The sound loops while the dialog waits and
 * is silent during web requests.
 */
#include "host/welcome_dialog.h"

#include <windows.h>
#include <mmsystem.h>

#include <array>
#include <cstdio>
#include <string>

#include "core/module_instance.h"
#include "core/system_library.h"
#include "core/win32_callbacks.h"
#include "host/module_version.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/update_reminder.h"
#include "host/web_services.h"
#include "ui/dialog_items.h"
#include "ui/gdi_handles.h"
#include "ui/module_resources.h"
#include "ui/shell_services.h"

namespace vq {

namespace {

// Used for the space between pictures, between picture and text, at the text's right edge, and for
// lifting the whole stack above the middle.
constexpr int kItemGap = 30;
constexpr int kHeadingPoints = 24;
constexpr COLORREF kHeadingColour = RGB(101, 101, 101);
constexpr int kMonthsBetweenReminders = 1;

// The picture's control id is also the command id that WelcomeMessage handles. The position in
// kItems selects the matching entry of textRects.
struct WelcomeItem {
  int picture;
  int text;
};
constexpr std::array<WelcomeItem, 2> kItems = {{
    {IDC_WELCOME_UPDATES, IDS_WELCOME_UPDATES},
    {IDC_WELCOME_FUNCTIONS, IDS_WELCOME_FUNCTIONS},
}};

// The sound is played through the multimedia library bound only while it is needed.
using PlaySoundProc = BOOL(WINAPI*)(LPCSTR, HMODULE, DWORD);

// The dialog's state while it runs, reached through its DWLP_USER: where each item's text
// goes, in the background picture's coordinates, the picture's own procedure and the
// library that plays the sound.
struct WelcomeState {
  bool forced = false;
  std::array<RECT, kItems.size()> textRects{};
  WNDPROC backgroundProc = nullptr;
  SystemLibrary soundLibrary;
};

// Valid only once WM_INITDIALOG has stored the pointer; before that it would dereference null.
WelcomeState& WelcomeOf(HWND dialog) {
  return *reinterpret_cast<WelcomeState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Local time, so a reminder falls due at the user's own midnight.
CalendarTime Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CalendarTime time{};
  time.year = now.wYear;
  time.month = now.wMonth;
  time.dayOfWeek = now.wDayOfWeek;
  time.day = now.wDay;
  time.hour = now.wHour;
  time.minute = now.wMinute;
  time.second = now.wSecond;
  time.millisecond = now.wMilliseconds;
  return time;
}

// The library is loaded on the first call and kept in the dialog's state, because asynchronous
// playback goes on after this function returns. If the function can't be found, the dialog simply
// runs without sound.
void StartSound(SystemLibrary& soundLibrary) {
  if (!soundLibrary) soundLibrary = SystemLibrary("winmm.dll");
  if (const auto play = soundLibrary.Find<PlaySoundProc>("PlaySoundA")) {
    play(MAKEINTRESOURCEA(IDR_WELCOME_SOUND), ModuleInstance(),
         SND_RESOURCE | SND_ASYNC | SND_LOOP | SND_NODEFAULT);
  }
}

// A null sound name ends the loop. This has to happen before the state, and the library in it, is
// destroyed.
void StopSound(const SystemLibrary& soundLibrary) {
  if (const auto play = soundLibrary.Find<PlaySoundProc>("PlaySoundA")) play(nullptr, nullptr, 0);
}

void DrawWrapped(HDC dc, const std::string& text, RECT rect) {
  DrawTextA(dc, text.c_str(), -1, &rect, DT_WORDBREAK | DT_NOPREFIX);
}

void PaintTexts(HWND background) {
  const WindowDc dc(background, nullptr);
  if (!dc) return;
  HWND dialog = GetParent(background);
  // The same font that LayOutItems measured with; another one would wrap differently and no longer
  // fit the stored rectangles.
  const UniqueSelection dialogFont =
      SelectInto(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
  SetBkMode(dc.Get(), TRANSPARENT);
  SetTextColor(dc.Get(), RGB(0, 0, 0));
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    if (IsWindowVisible(GetDlgItem(dialog, kItems[i].picture))) {
      DrawWrapped(dc.Get(), LoadModuleString(kItems[i].text), WelcomeOf(dialog).textRects[i]);
    }
  }
  RECT client;
  GetClientRect(background, &client);
  RECT heading = {client.left + 20, client.top + 15, client.right - 20, client.top + 15 + 40};
  // A negative height asks for character height rather than cell height. At 96 dots per inch, 24
  // points become -32.
  const int height = -MulDiv(kHeadingPoints, GetDeviceCaps(dc.Get(), LOGPIXELSY), 72);
  const GdiObject<HFONT> font(CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial"));
  // Declared after font, so it is destroyed first and the font is no longer selected when it is
  // deleted.
  const UniqueSelection headingFont = SelectInto(dc.Get(), font.Get());
  SetTextColor(dc.Get(), kHeadingColour);
  const std::string title = LoadModuleString(IDS_WELCOME_HEADING);
  DrawTextA(dc.Get(), title.c_str(), -1, &heading,
            DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
}

LRESULT BackgroundMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC previous = WelcomeOf(GetParent(window)).backgroundProc;
  // The picture's own procedure runs first, since its painting would otherwise cover the texts.
  const LRESULT result = CallWindowProcA(previous, window, message, wParam, lParam);
  if (message == WM_PAINT) PaintTexts(window);
  return result;
}

// An item's rectangle in the dialog's client coordinates.
RECT ItemRectInDialog(HWND dialog, int item) {
  RECT rect{};
  GetWindowRect(GetDlgItem(dialog, item), &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Stacks the item pictures around the background's middle and puts each text beside its
// picture, measured as it will be drawn.
void LayOutItems(HWND dialog, WelcomeState& welcome) {
  HWND background = GetDlgItem(dialog, IDC_WELCOME_BACKGROUND);
  const RECT area = ItemRectInDialog(dialog, IDC_WELCOME_BACKGROUND);
  int total = 0;
  for (const WelcomeItem& item : kItems) {
    const RECT r = ItemRectInDialog(dialog, item.picture);
    total += r.bottom - r.top;
  }
  total += kItemGap * static_cast<int>(kItems.size() - 1);
  // With an area from 0 to 400 and two pictures 80 high, total is 190 and the first top is 200 -
  // 95 - 30 = 75; the second follows at 185.
  int top = (area.top + area.bottom) / 2 - total / 2 - kItemGap;
  const WindowDc dc(dialog, nullptr);
  const UniqueSelection font =
      SelectInto(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
  for (std::size_t i = 0; i < kItems.size(); ++i) {
    const RECT r = ItemRectInDialog(dialog, kItems[i].picture);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    SetWindowPos(GetDlgItem(dialog, kItems[i].picture), nullptr, r.left, top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(GetDlgItem(dialog, kItems[i].picture), SW_SHOW);
    RECT text = {r.left + width + kItemGap, 0, area.right - kItemGap, 0};
    const std::string body = LoadModuleString(kItems[i].text);
    // With DT_CALCRECT nothing is drawn: the width is kept for wrapping and the bottom is set to
    // the height needed. The wrapping flags have to match those in DrawWrapped.
    RECT measured = text;
    measured.bottom = 10000;
    DrawTextA(dc.Get(), body.c_str(), -1, &measured, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    const int textHeight = measured.bottom - measured.top;
    // Centres the text on its picture: 50 high beside 80 starts 15 lower. A text taller than the
    // picture starts above it by the same rule.
    text.top = top + (height - textHeight) / 2;
    text.bottom = text.top + textHeight;
    // Drawn in the background picture's own coordinates.
    OffsetRect(&text, -area.left, -area.top);
    welcome.textRects[i] = text;
    top += height + kItemGap;
  }
  ShowWindow(GetDlgItem(dialog, IDC_WELCOME_HIDDEN_ITEM), SW_HIDE);
  // Replaced after the loop, so the rectangles are filled in before the new procedure can paint
  // with them.
  welcome.backgroundProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      background, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(&WindowProc<"WelcomeBackgroundProc", BackgroundMessage>)));
}

void InitWelcome(HWND dialog) {
  WelcomeState& welcome = WelcomeOf(dialog);
  LayOutItems(dialog, welcome);
  SetDlgItemTextA(dialog, IDC_WELCOME_VERSION, GetModuleVersionText().c_str());
  if (welcome.forced) {
    ShowWindow(GetDlgItem(dialog, IDC_WELCOME_REMINDER), SW_HIDE);
  } else {
    char text[kResourceTextCapacity];
    // The resource text serves as the format, so it has to contain exactly one integer
    // placeholder. Longer results are cut to the buffer.
    std::snprintf(text, sizeof text, LoadModuleString(IDS_WELCOME_REMINDER).c_str(),
                  kMonthsBetweenReminders);
    SetDlgItemTextA(dialog, IDC_WELCOME_REMINDER, text);
  }
  (void)CenterOnDesktop(dialog);
  // Shown and painted at once, so the finished dialog is on screen before the sound starts.
  ShowWindow(dialog, SW_SHOW);
  UpdateWindow(dialog);
  StartSound(welcome.soundLibrary);
}

INT_PTR WelcomeMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    InitWelcome(dialog);
    return TRUE;
  }
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG, while there is no state to use
  // yet.
  if (GetWindowLongPtrA(dialog, DWLP_USER) == 0) return FALSE;
  WelcomeState& welcome = WelcomeOf(dialog);
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_WELCOME_CLOSE:
        case IDCANCEL:
          StopSound(welcome.soundLibrary);
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDC_WELCOME_UPDATES:
          // The request blocks until the library returns, so the sound is stopped around it and
          // begins again from the start.
          StopSound(welcome.soundLibrary);
          RunUpdateCheck();
          StartSound(welcome.soundLibrary);
          return TRUE;
        case IDC_WELCOME_FUNCTIONS:
          StopSound(welcome.soundLibrary);
          ShowProductInfo(NetcourierCommand::AdditionalFunctions);
          StartSound(welcome.soundLibrary);
          return TRUE;
        default:
          break;
      }
      break;
    case WM_DESTROY:
      // Also covers a dialog that ends without the close command; after a normal close there is
      // nothing left to stop.
      StopSound(welcome.soundLibrary);
      if (welcome.backgroundProc) {
        // Child windows are destroyed after the dialog receives this message, so the background
        // gets its own procedure back and its last messages don't need the dialog's state.
        SetWindowLongPtrA(GetDlgItem(dialog, IDC_WELCOME_BACKGROUND), GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(welcome.backgroundProc));
        welcome.backgroundProc = nullptr;
      }
      return FALSE;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void ShowWelcome(bool forced) {
  const ResourceFile preferences = PluginState().preferencesStore;
  // Asked even when forced, because the check also creates a missing reminder record.
  const bool due = IsReminderDue(preferences, Today());
  if (!forced && !due) return;
  {
    // The dialog is modal, so this local outlives every use of its address. The block ends before
    // the reminder is written, by which time the program's windows are released and the sound
    // library is gone.
    WelcomeState welcome;
    welcome.forced = forced;
    const OwnWindowsDisabled disabled;
    (void)DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_WELCOME), PluginState().mainWindow,
                          DialogProc<"WelcomeProc", WelcomeMessage>,
                          reinterpret_cast<LPARAM>(&welcome));
  }
  // Counted from the day the dialog closes. A forced showing leaves an existing schedule as it is.
  if (!forced) (void)SetReminder(preferences, Today(), 0, false, kMonthsBetweenReminders);
}

}  // namespace vq
