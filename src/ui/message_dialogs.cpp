#include "ui/message_dialogs.h"

#include <shellapi.h>

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstring>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/owner_window.h"
#include "ui/shell_services.h"

namespace vq {
namespace {

constexpr int kTextCapacity = 256;
constexpr int kMessageWrapWidth = 600;
constexpr int kMessageMinWidth = 250;
constexpr int kSecondaryMinWidth = 200;
constexpr int kNoticeWrapWidth = 800;
constexpr int kNoticeTitlePoints = 12;
constexpr int kPopupFirstItem = 10651;

// The size that `text` takes in the item's font, wrapped at `wrapWidth` pixels.
SIZE MeasureText(HWND item, const char* text, int wrapWidth) {
  RECT rect{0, 0, wrapWidth, 0};
  HDC dc = GetDC(item);
  if (!dc) return SIZE{0, 0};
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(item, WM_GETFONT, 0, 0)));
  DrawTextA(dc, text, -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(item, dc);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

RECT ClientRectOf(HWND dialog, int itemId) {
  RECT rect{};
  if (ItemWindowRect(dialog, itemId, &rect))
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void MoveItemBy(HWND dialog, int itemId, int dx, int dy) {
  RECT rect = ClientRectOf(dialog, itemId);
  OffsetRect(&rect, dx, dy);
  MoveItemToRect(dialog, itemId, rect, true, false);
}

void SetItemSize(HWND dialog, int itemId, SIZE size) {
  RECT rect = ClientRectOf(dialog, itemId);
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  MoveItemToRect(dialog, itemId, rect, true, false);
}

void GrowWindow(HWND window, int dx, int dy) {
  RECT rect;
  GetWindowRect(window, &rect);
  SetWindowPos(window, nullptr, 0, 0, RectWidth(rect) + dx, RectHeight(rect) + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void HideItem(HWND dialog, int itemId) { ShowWindow(GetDlgItem(dialog, itemId), SW_HIDE); }

// ----- Message dialog -----

struct MessageDialogState {
  MessageIcon icon = MessageIcon::None;
  char mainText[kTextCapacity] = {};
  char secondaryText[kTextCapacity] = {};
  MessageButtons buttons = MessageButtons::Ok;
  HBITMAP bitmap = nullptr;
};
MessageDialogState g_message;

struct ButtonTexts {
  int right;
  int middle;
  int left;
};

ButtonTexts TextsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok: return {IDS_BUTTON_OK, 0, 0};
    case MessageButtons::OkCancel: return {IDS_BUTTON_OK, IDS_BUTTON_CANCEL, 0};
    case MessageButtons::YesNo: return {IDS_BUTTON_YES, IDS_BUTTON_NO, 0};
    case MessageButtons::NewCancelOverlap: return {IDS_BUTTON_NEW, IDS_BUTTON_CANCEL, IDS_BUTTON_OVERLAP};
    case MessageButtons::YesCancelNo: return {IDS_BUTTON_YES, IDS_BUTTON_CANCEL, IDS_BUTTON_NO};
    case MessageButtons::RetryCancel: return {IDS_BUTTON_RETRY, IDS_BUTTON_CANCEL, 0};
    case MessageButtons::CancelReplace: return {IDS_BUTTON_CANCEL, IDS_BUTTON_REPLACE, 0};
  }
  return {0, 0, 0};
}

void SetButtonText(HWND dialog, int itemId, int stringId) {
  char text[kTextCapacity];
  LoadResourceText(ModuleInstance(), stringId, text, kTextCapacity);
  SetDlgItemTextA(dialog, itemId, text);
  if (text[0] == '\0') HideItem(dialog, itemId);
}

int MessageIconBitmap(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Stop: return IDB_MESSAGE_STOP;
    case MessageIcon::Caution: return IDB_MESSAGE_CAUTION;
    case MessageIcon::Note: return IDB_MESSAGE_NOTE;
    case MessageIcon::None: break;
  }
  return 0;
}

INT_PTR CALLBACK MessageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      LayoutMessageDialog(dialog);
      SetFocus(GetDlgItem(dialog, IDC_MESSAGE_RIGHT));
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_MESSAGE_RIGHT: EndDialog(dialog, static_cast<INT_PTR>(MessageAnswer::Right)); return TRUE;
        case IDC_MESSAGE_MIDDLE:
        case IDM_ACCEL_CLOSE: EndDialog(dialog, static_cast<INT_PTR>(MessageAnswer::Middle)); return TRUE;
        case IDC_MESSAGE_LEFT: EndDialog(dialog, static_cast<INT_PTR>(MessageAnswer::Left)); return TRUE;
        default: break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// ----- Notice dialogs -----

struct NoticeState {
  int textId = 0;
  int titleId = 0;
  int checkboxTextId = 0;
  bool withCheckbox = false;
  bool keepWidth = false;
  bool withCancel = false;
  bool checked = false;
  HICON icon = nullptr;
  HFONT titleFont = nullptr;
};
NoticeState g_notice;

void LayoutNotice(HWND dialog) {
  HMODULE module = ModuleInstance();
  char text[kTextCapacity];
  if (!g_notice.withCancel) {
    // OK alone takes the middle of the pair's place.
    HideItem(dialog, IDCANCEL);
    MoveItemBy(dialog, IDOK, (ClientRectOf(dialog, IDCANCEL).left - ClientRectOf(dialog, IDOK).left) / 2, 0);
  }
  if (g_notice.checkboxTextId == -1) {
    HideItem(dialog, IDC_NOTICE_CHECKBOX);
  } else if (g_notice.checkboxTextId > 0) {
    LoadResourceText(module, g_notice.checkboxTextId, text, kTextCapacity);
    SetDlgItemTextA(dialog, IDC_NOTICE_CHECKBOX, text);
  }
  if (!g_notice.withCheckbox) {
    CenterOnParent(dialog, GetParent(dialog));
    LoadResourceText(module, IDS_NOTE, text, kTextCapacity);
    SetWindowTextA(dialog, text);
  }
  const bool titled = g_notice.withCheckbox && g_notice.titleId != 0;
  if (titled) {
    g_notice.icon = LoadIconA(nullptr, MAKEINTRESOURCEA(32515));  // the exclamation icon
    SendDlgItemMessageA(dialog, IDC_NOTICE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(g_notice.icon), 0);
    LoadResourceText(module, g_notice.titleId, text, kTextCapacity);
    SetDlgItemTextA(dialog, IDC_NOTICE_TITLE, text);
    HDC dc = GetDC(dialog);
    const int height = -MulDiv(kNoticeTitlePoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(dialog, dc);
    g_notice.titleFont = CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, "Arial");
    SendDlgItemMessageA(dialog, IDC_NOTICE_TITLE, WM_SETFONT,
                        reinterpret_cast<WPARAM>(g_notice.titleFont), TRUE);
  }
  LoadResourceText(module, g_notice.textId, text, kTextCapacity);
  SetDlgItemTextA(dialog, IDC_NOTICE_TEXT, text);
  if (g_notice.withCheckbox) {
    HWND item = GetDlgItem(dialog, IDC_NOTICE_TEXT);
    const RECT old = ClientRectOf(dialog, IDC_NOTICE_TEXT);
    const int wrap = g_notice.keepWidth ? RectWidth(old) : kNoticeWrapWidth;
    SIZE size = MeasureText(item, text, wrap);
    if (g_notice.keepWidth) size.cx = RectWidth(old);
    SetItemSize(dialog, IDC_NOTICE_TEXT, size);
    int dy = size.cy - RectHeight(old);
    const int dx = size.cx - RectWidth(old);
    if (!titled) {
      HideItem(dialog, IDC_NOTICE_ICON);
      HideItem(dialog, IDC_NOTICE_TITLE);
      const RECT title = ClientRectOf(dialog, IDC_NOTICE_TITLE);
      const int lift = title.top - old.top;
      MoveItemBy(dialog, IDC_NOTICE_TEXT, title.left - old.left, lift);
      dy += lift;
    }
    MoveItemBy(dialog, IDC_NOTICE_CHECKBOX, 0, dy);
    MoveItemBy(dialog, IDOK, dx / 2, dy);
    MoveItemBy(dialog, IDCANCEL, dx / 2, dy);
    GrowWindow(dialog, dx, dy);
    CenterOnDesktop(dialog);
  }
  CheckDlgButton(dialog, IDC_NOTICE_CHECKBOX, g_notice.checked ? BST_CHECKED : BST_UNCHECKED);
  SoundBeep(MB_OK);
}

INT_PTR CALLBACK NoticeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      LayoutNotice(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, g_notice.withCancel ? 0 : 1); return TRUE;
        case IDC_NOTICE_CHECKBOX:
          g_notice.checked = IsDlgButtonChecked(dialog, IDC_NOTICE_CHECKBOX) == BST_CHECKED;
          return TRUE;
        default: break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// ----- Batch-end notice -----

bool g_playSound = false;

INT_PTR CALLBACK BatchEndProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      CheckDlgButton(dialog, IDC_BATCH_END_SOUND, g_playSound ? BST_CHECKED : BST_UNCHECKED);
      CenterOnParent(dialog, GetParent(dialog));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_BATCH_END_OK:
        case IDOK:
        case IDCANCEL:
          g_playSound = IsDlgButtonChecked(dialog, IDC_BATCH_END_SOUND) == BST_CHECKED;
          EndDialog(dialog, 1);
          return TRUE;
        default: break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

// ----- Text dialog -----

struct TextDialogState {
  RECT target{};
  char text[kTextCapacity] = {};
  bool enterToField = false;
  HWND dialog = nullptr;
  HHOOK hook = nullptr;
};
TextDialogState g_textDialog;

LRESULT CALLBACK TextDialogFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  if (code >= 0 && message) {
    HACCEL accelerators = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
    HWND main = Shell().mainWindow ? Shell().mainWindow() : nullptr;
    if (accelerators && main && TranslateAcceleratorA(main, accelerators, message)) return 1;
    if (message->message == WM_KEYDOWN && message->wParam == VK_RETURN && g_textDialog.dialog) {
      const bool keypad = (message->lParam & (1L << 24)) != 0;
      PostMessageA(g_textDialog.dialog, WM_COMMAND, IDC_TEXT_EDIT_OK, 0);
      if (!keypad && !g_textDialog.enterToField) return 1;
    }
  }
  return CallNextHookEx(g_textDialog.hook, code, wParam, lParam);
}

// The desktop less the taskbar, on whichever edge the shell reports it.
RECT WorkArea() {
  RECT desktop{};
  GetDesktopRect(&desktop);
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  if (!SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) return desktop;
  switch (bar.uEdge) {
    case ABE_LEFT: desktop.left = std::max(desktop.left, bar.rc.right); break;
    case ABE_TOP: desktop.top = std::max(desktop.top, bar.rc.bottom); break;
    case ABE_RIGHT: desktop.right = std::min(desktop.right, bar.rc.left); break;
    case ABE_BOTTOM: desktop.bottom = std::min(desktop.bottom, bar.rc.top); break;
    default: break;
  }
  return desktop;
}

void LayoutTextDialog(HWND dialog) {
  const RECT& target = g_textDialog.target;
  if (RectWidth(target) > 0 && RectHeight(target) > 0) {
    const RECT field = ClientRectOf(dialog, IDC_TEXT_EDIT_FIELD);
    const RECT ok = ClientRectOf(dialog, IDC_TEXT_EDIT_OK);
    const RECT cancel = ClientRectOf(dialog, IDC_TEXT_EDIT_CANCEL);
    const LONG buttonSpan = std::max(ok.right, cancel.right) - std::min(ok.left, cancel.left);
    RECT newField = field;
    newField.right = field.left + std::max(RectWidth(target), buttonSpan);
    newField.bottom = field.top + RectHeight(target);
    MoveItemToRect(dialog, IDC_TEXT_EDIT_FIELD, newField, true, false);
    const int dx = newField.right - field.right;
    const int dy = newField.bottom - field.bottom;
    MoveItemBy(dialog, IDC_TEXT_EDIT_OK, dx, dy);
    RECT newCancel = cancel;
    OffsetRect(&newCancel, dx, 0);
    OffsetRect(&newCancel, 0, ok.top + dy - cancel.top);
    MoveItemToRect(dialog, IDC_TEXT_EDIT_CANCEL, newCancel, true, false);
    GrowWindow(dialog, dx, dy);
    // Put the field's top-left corner on the target's.
    POINT fieldCorner{newField.left, newField.top};
    ClientToScreen(dialog, &fieldCorner);
    RECT window;
    GetWindowRect(dialog, &window);
    OffsetRect(&window, target.left - fieldCorner.x, target.top - fieldCorner.y);
    const RECT work = WorkArea();
    if (window.left < work.left) OffsetRect(&window, work.left - window.left, 0);
    if (window.right > work.right) OffsetRect(&window, work.right - window.right, 0);
    if (window.bottom > work.bottom) OffsetRect(&window, 0, work.bottom - window.bottom);
    if (window.top < work.top) OffsetRect(&window, 0, work.top - window.top);
    SetWindowPos(dialog, nullptr, window.left, window.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  } else {
    CenterOnParent(dialog, GetParent(dialog));
  }
  SetDlgItemTextA(dialog, IDC_TEXT_EDIT_FIELD, g_textDialog.text);
  FocusAndSelectItem(dialog, IDC_TEXT_EDIT_FIELD, 0, -1);
}

INT_PTR CALLBACK TextDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      g_textDialog.dialog = dialog;
      LayoutTextDialog(dialog);
      return FALSE;  // the focus is set
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_TEXT_EDIT_OK:
        case IDOK:
          GetDlgItemTextA(dialog, IDC_TEXT_EDIT_FIELD, g_textDialog.text, kTextCapacity);
          EndDialog(dialog, 1);
          return TRUE;
        case IDC_TEXT_EDIT_CANCEL:
        case IDCANCEL:
        case IDM_ACCEL_CLOSE:
          EndDialog(dialog, 0);
          return TRUE;
        default: break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

void LayoutMessageDialog(HWND dialog) {
  if (const int bitmapId = MessageIconBitmap(g_message.icon)) {
    g_message.bitmap = static_cast<HBITMAP>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(bitmapId),
                                                       IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS));
    SendDlgItemMessageA(dialog, IDC_MESSAGE_ICON, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(g_message.bitmap));
  } else {
    HideItem(dialog, IDC_MESSAGE_ICON);
  }
  SetDlgItemTextA(dialog, IDC_MESSAGE_MAIN_TEXT, g_message.mainText);
  const bool secondary = g_message.secondaryText[0] != '\0';
  const RECT secondaryRect = ClientRectOf(dialog, IDC_MESSAGE_SECONDARY_TEXT);
  if (!secondary) {
    // The buttons take the secondary text's place.
    HideItem(dialog, IDC_MESSAGE_SECONDARY_TEXT);
    const int lift = secondaryRect.top - ClientRectOf(dialog, IDC_MESSAGE_RIGHT).top;
    for (const int id : {IDC_MESSAGE_RIGHT, IDC_MESSAGE_MIDDLE, IDC_MESSAGE_LEFT})
      MoveItemBy(dialog, id, 0, lift);
    GrowWindow(dialog, 0, lift);
  } else {
    SetDlgItemTextA(dialog, IDC_MESSAGE_SECONDARY_TEXT, g_message.secondaryText);
  }
  const RECT mainRect = ClientRectOf(dialog, IDC_MESSAGE_MAIN_TEXT);
  SIZE mainSize = MeasureText(GetDlgItem(dialog, IDC_MESSAGE_MAIN_TEXT), g_message.mainText,
                              kMessageWrapWidth);
  mainSize.cx = std::max<LONG>(mainSize.cx, kMessageMinWidth);
  SetItemSize(dialog, IDC_MESSAGE_MAIN_TEXT, mainSize);
  const int dx = mainSize.cx - RectWidth(mainRect);
  int dy = mainSize.cy - RectHeight(mainRect);
  if (secondary) {
    // Below the main text whatever its new height, ending where it ends.
    const int wrap = std::max<int>(mainRect.left + mainSize.cx - secondaryRect.left, kSecondaryMinWidth);
    SIZE size = MeasureText(GetDlgItem(dialog, IDC_MESSAGE_SECONDARY_TEXT), g_message.secondaryText, wrap);
    size.cx = std::max<LONG>(size.cx, kSecondaryMinWidth);
    MoveItemBy(dialog, IDC_MESSAGE_SECONDARY_TEXT, 0, dy);
    SetItemSize(dialog, IDC_MESSAGE_SECONDARY_TEXT, size);
    dy += size.cy - RectHeight(secondaryRect);
  }
  MoveItemBy(dialog, IDC_MESSAGE_RIGHT, dx, dy);
  MoveItemBy(dialog, IDC_MESSAGE_MIDDLE, dx, dy);
  const RECT left = ClientRectOf(dialog, IDC_MESSAGE_LEFT);
  MoveItemBy(dialog, IDC_MESSAGE_LEFT, mainRect.left - left.left, dy);
  GrowWindow(dialog, dx, dy);
  const ButtonTexts texts = TextsOf(g_message.buttons);
  SetButtonText(dialog, IDC_MESSAGE_RIGHT, texts.right);
  SetButtonText(dialog, IDC_MESSAGE_MIDDLE, texts.middle);
  SetButtonText(dialog, IDC_MESSAGE_LEFT, texts.left);
  CenterOnParent(dialog, GetParent(dialog));
  ShowWindow(dialog, SW_SHOW);
  SoundBeep(MB_ICONEXCLAMATION);
}

MessageAnswer RunMessageDialog(HWND owner, MessageIcon icon, const char* mainText,
                               const char* secondaryText, MessageButtons buttons) {
  g_message = MessageDialogState{};
  g_message.icon = icon;
  g_message.buttons = buttons;
  std::snprintf(g_message.mainText, kTextCapacity, "%s", mainText ? mainText : "");
  std::snprintf(g_message.secondaryText, kTextCapacity, "%s", secondaryText ? secondaryText : "");
  const INT_PTR result =
      DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_MESSAGE), owner, MessageProc, 0);
  if (g_message.bitmap) DeleteObject(g_message.bitmap);
  g_message.bitmap = nullptr;
  if (result < 1 || result > 3) return MessageAnswer::Failed;
  return static_cast<MessageAnswer>(result);
}

bool RunNoticeDialog(HWND owner, int textId, bool* checked, bool withCheckbox, int titleId,
                     bool keepWidth, int checkboxTextId, bool withCancel) {
  g_notice = NoticeState{};
  g_notice.textId = textId;
  g_notice.titleId = titleId;
  g_notice.checkboxTextId = checkboxTextId;
  g_notice.withCheckbox = withCheckbox;
  g_notice.keepWidth = keepWidth;
  g_notice.withCancel = withCancel;
  g_notice.checked = checked && *checked;
  INT_PTR result = 0;
  {
    OwnWindowsDisabled bracket;
    result = DialogBoxParamA(ModuleInstance(),
                             MAKEINTRESOURCEA(withCheckbox ? IDD_NOTICE_CHECKBOX : IDD_NOTICE), owner,
                             NoticeProc, 0);
  }
  if (g_notice.titleFont) DeleteObject(g_notice.titleFont);
  g_notice.titleFont = nullptr;
  if (checked) *checked = g_notice.checked;
  return result == 1;
}

void RunBatchEndDialog(HWND owner, bool* playSound) {
  g_playSound = playSound && *playSound;
  {
    OwnWindowsDisabled bracket;
    DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_BATCH_END), owner, BatchEndProc, 0);
  }
  if (playSound) *playSound = g_playSound;
}

bool RunTextDialog(HWND owner, const RECT& target, char* text, bool enterToField) {
  g_textDialog = TextDialogState{};
  g_textDialog.target = target;
  g_textDialog.enterToField = enterToField;
  std::snprintf(g_textDialog.text, kTextCapacity, "%s", text ? text : "");
  g_textDialog.hook = SetWindowsHookExA(WH_MSGFILTER, TextDialogFilter, nullptr, GetCurrentThreadId());
  const INT_PTR result =
      DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_TEXT_EDIT), owner, TextDialogProc, 0);
  if (g_textDialog.hook) UnhookWindowsHookEx(g_textDialog.hook);
  g_textDialog.hook = nullptr;
  g_textDialog.dialog = nullptr;
  if (result != 1) return false;
  if (text) std::snprintf(text, kTextCapacity, "%s", g_textDialog.text);
  return true;
}

int ShowEntryPopupMenu(const PopupMenuEntry* entries, int count, int x, int y, HWND window) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return 0;
  char text[kTextCapacity];
  for (int i = 0; i < count; ++i) {
    if (entries[i].kind == 1 || entries[i].kind == 2)
      LoadResourceText(ModuleInstance(), entries[i].stringId, text, kTextCapacity);
    else
      std::snprintf(text, sizeof text, "???");
    AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(kPopupFirstItem + i), text);
  }
  const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, x, y, 0, window, nullptr);
  DestroyMenu(menu);
  return chosen >= kPopupFirstItem && chosen < kPopupFirstItem + count ? chosen - kPopupFirstItem + 1 : 0;
}

void SetItemUserData(HWND dialog, int itemId, LONG_PTR value) {
  HWND item = GetDlgItem(dialog, itemId);
  if (!item) return;
  SetWindowLongPtrA(item, GWLP_USERDATA, value);
  RedrawItem(dialog, itemId);
}

}  // namespace vq
