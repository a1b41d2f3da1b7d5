#include "ui/message_dialogs.h"

#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstring>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/platform_rect.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_items.h"
#include "ui/dialog_state.h"
#include "ui/gdi_handles.h"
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
  const WindowFontDc dc(item);
  if (!dc) return SIZE{0, 0};
  DrawTextA(dc.Get(), text, -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void SetItemSize(HWND dialog, int itemId, SIZE size) {
  RECT rect = ItemRectInParent(dialog, itemId);
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  MoveItemToRect(dialog, itemId, rect, true, false);
}

void HideItem(HWND dialog, int itemId) { ShowWindow(GetDlgItem(dialog, itemId), SW_HIDE); }

// ----- Message dialog -----

struct MessageDialogState {
  MessageIcon icon = MessageIcon::None;
  char mainText[kTextCapacity] = {};
  char secondaryText[kTextCapacity] = {};
  MessageButtons buttons = MessageButtons::Ok;
  GdiObject<HBITMAP> bitmap;  // shown in the icon item; lives as long as the dialog
};

struct ButtonTexts {
  int right;
  int middle;
  int left;
};

ButtonTexts TextsOf(MessageButtons buttons) {
  switch (buttons) {
    case MessageButtons::Ok:
      return {IDS_BUTTON_OK, 0, 0};
    case MessageButtons::OkCancel:
      return {IDS_BUTTON_OK, IDS_BUTTON_CANCEL, 0};
    case MessageButtons::YesNo:
      return {IDS_BUTTON_YES, IDS_BUTTON_NO, 0};
    case MessageButtons::NewCancelOverlap:
      return {IDS_BUTTON_NEW, IDS_BUTTON_CANCEL, IDS_BUTTON_OVERLAP};
    case MessageButtons::YesCancelNo:
      return {IDS_BUTTON_YES, IDS_BUTTON_CANCEL, IDS_BUTTON_NO};
    case MessageButtons::RetryCancel:
      return {IDS_BUTTON_RETRY, IDS_BUTTON_CANCEL, 0};
    case MessageButtons::CancelReplace:
      return {IDS_BUTTON_CANCEL, IDS_BUTTON_REPLACE, 0};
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
    case MessageIcon::Stop:
      return IDB_MESSAGE_STOP;
    case MessageIcon::Caution:
      return IDB_MESSAGE_CAUTION;
    case MessageIcon::Note:
      return IDB_MESSAGE_NOTE;
    case MessageIcon::None:
      break;
  }
  return 0;
}

// The initialisation of the message dialog: icon, texts, fitted sizes and button texts.
void LayoutMessageDialog(HWND dialog, MessageDialogState& state) {
  if (const int bitmapId = MessageIconBitmap(state.icon)) {
    state.bitmap.Reset(static_cast<HBITMAP>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(bitmapId),
                                                       IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
    SendDlgItemMessageA(dialog, IDC_MESSAGE_ICON, STM_SETIMAGE, IMAGE_BITMAP,
                        reinterpret_cast<LPARAM>(state.bitmap.Get()));
  } else {
    HideItem(dialog, IDC_MESSAGE_ICON);
  }
  SetDlgItemTextA(dialog, IDC_MESSAGE_MAIN_TEXT, state.mainText);
  const bool secondary = state.secondaryText[0] != '\0';
  const RECT secondaryRect = ItemRectInParent(dialog, IDC_MESSAGE_SECONDARY_TEXT);
  if (!secondary) {
    // The buttons take the secondary text's place.
    HideItem(dialog, IDC_MESSAGE_SECONDARY_TEXT);
    const int lift = secondaryRect.top - ItemRectInParent(dialog, IDC_MESSAGE_RIGHT).top;
    for (const int id : {IDC_MESSAGE_RIGHT, IDC_MESSAGE_MIDDLE, IDC_MESSAGE_LEFT})
      MoveItemBy(dialog, id, 0, lift);
    GrowWindowBy(dialog, 0, lift);
  } else {
    SetDlgItemTextA(dialog, IDC_MESSAGE_SECONDARY_TEXT, state.secondaryText);
  }
  const RECT mainRect = ItemRectInParent(dialog, IDC_MESSAGE_MAIN_TEXT);
  SIZE mainSize =
      MeasureText(GetDlgItem(dialog, IDC_MESSAGE_MAIN_TEXT), state.mainText, kMessageWrapWidth);
  mainSize.cx = std::max<LONG>(mainSize.cx, kMessageMinWidth);
  SetItemSize(dialog, IDC_MESSAGE_MAIN_TEXT, mainSize);
  const int dx = mainSize.cx - RectWidth(mainRect);
  int dy = mainSize.cy - RectHeight(mainRect);
  if (secondary) {
    // Below the main text whatever its new height, ending where it ends.
    const int wrap =
        std::max<int>(mainRect.left + mainSize.cx - secondaryRect.left, kSecondaryMinWidth);
    SIZE size =
        MeasureText(GetDlgItem(dialog, IDC_MESSAGE_SECONDARY_TEXT), state.secondaryText, wrap);
    size.cx = std::max<LONG>(size.cx, kSecondaryMinWidth);
    MoveItemBy(dialog, IDC_MESSAGE_SECONDARY_TEXT, 0, dy);
    SetItemSize(dialog, IDC_MESSAGE_SECONDARY_TEXT, size);
    dy += size.cy - RectHeight(secondaryRect);
  }
  MoveItemBy(dialog, IDC_MESSAGE_RIGHT, dx, dy);
  MoveItemBy(dialog, IDC_MESSAGE_MIDDLE, dx, dy);
  const RECT left = ItemRectInParent(dialog, IDC_MESSAGE_LEFT);
  MoveItemBy(dialog, IDC_MESSAGE_LEFT, mainRect.left - left.left, dy);
  GrowWindowBy(dialog, dx, dy);
  const ButtonTexts texts = TextsOf(state.buttons);
  SetButtonText(dialog, IDC_MESSAGE_RIGHT, texts.right);
  SetButtonText(dialog, IDC_MESSAGE_MIDDLE, texts.middle);
  SetButtonText(dialog, IDC_MESSAGE_LEFT, texts.left);
  CenterOnParent(dialog, GetParent(dialog));
  ShowWindow(dialog, SW_SHOW);
  SoundBeep(MB_ICONEXCLAMATION);
}

INT_PTR MessageDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = DialogStateOf<MessageDialogState>(dialog, message, lParam);
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      LayoutMessageDialog(dialog, *state);
      SetFocus(GetDlgItem(dialog, IDC_MESSAGE_RIGHT));
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_MESSAGE_RIGHT:
          EndDialog(dialog, static_cast<INT_PTR>(MessageAnswer::Right));
          return TRUE;
        case IDC_MESSAGE_MIDDLE:
        case IDM_ACCEL_CLOSE:
          EndDialog(dialog, static_cast<INT_PTR>(MessageAnswer::Middle));
          return TRUE;
        case IDC_MESSAGE_LEFT:
          EndDialog(dialog, static_cast<INT_PTR>(MessageAnswer::Left));
          return TRUE;
        default:
          break;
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
  HICON icon = nullptr;  // a shared system icon: never destroyed
  GdiObject<HFONT> titleFont;
};

void LayoutNotice(HWND dialog, NoticeState& notice) {
  HMODULE module = ModuleInstance();
  char text[kTextCapacity];
  if (!notice.withCancel) {
    // OK alone takes the middle of the pair's place.
    HideItem(dialog, IDCANCEL);
    MoveItemBy(dialog, IDOK,
               (ItemRectInParent(dialog, IDCANCEL).left - ItemRectInParent(dialog, IDOK).left) / 2,
               0);
  }
  if (notice.checkboxTextId == -1) {
    HideItem(dialog, IDC_NOTICE_CHECKBOX);
  } else if (notice.checkboxTextId > 0) {
    LoadResourceText(module, notice.checkboxTextId, text, kTextCapacity);
    SetDlgItemTextA(dialog, IDC_NOTICE_CHECKBOX, text);
  }
  if (!notice.withCheckbox) {
    CenterOnParent(dialog, GetParent(dialog));
    LoadResourceText(module, IDS_NOTE, text, kTextCapacity);
    SetWindowTextA(dialog, text);
  }
  const bool titled = notice.withCheckbox && notice.titleId != 0;
  if (titled) {
    notice.icon = LoadIconA(nullptr, IDI_EXCLAMATION);
    SendDlgItemMessageA(dialog, IDC_NOTICE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(notice.icon),
                        0);
    LoadResourceText(module, notice.titleId, text, kTextCapacity);
    SetDlgItemTextA(dialog, IDC_NOTICE_TITLE, text);
    const int height =
        -MulDiv(kNoticeTitlePoints, GetDeviceCaps(TakeWindowDc(dialog).Get(), LOGPIXELSY), 72);
    notice.titleFont.Reset(CreateFontA(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial"));
    SendDlgItemMessageA(dialog, IDC_NOTICE_TITLE, WM_SETFONT,
                        reinterpret_cast<WPARAM>(notice.titleFont.Get()), TRUE);
  }
  LoadResourceText(module, notice.textId, text, kTextCapacity);
  SetDlgItemTextA(dialog, IDC_NOTICE_TEXT, text);
  if (notice.withCheckbox) {
    HWND item = GetDlgItem(dialog, IDC_NOTICE_TEXT);
    const RECT old = ItemRectInParent(dialog, IDC_NOTICE_TEXT);
    const int wrap = notice.keepWidth ? RectWidth(old) : kNoticeWrapWidth;
    SIZE size = MeasureText(item, text, wrap);
    if (notice.keepWidth) size.cx = RectWidth(old);
    SetItemSize(dialog, IDC_NOTICE_TEXT, size);
    int dy = size.cy - RectHeight(old);
    const int dx = size.cx - RectWidth(old);
    if (!titled) {
      HideItem(dialog, IDC_NOTICE_ICON);
      HideItem(dialog, IDC_NOTICE_TITLE);
      const RECT title = ItemRectInParent(dialog, IDC_NOTICE_TITLE);
      const int lift = title.top - old.top;
      MoveItemBy(dialog, IDC_NOTICE_TEXT, title.left - old.left, lift);
      dy += lift;
    }
    MoveItemBy(dialog, IDC_NOTICE_CHECKBOX, 0, dy);
    MoveItemBy(dialog, IDOK, dx / 2, dy);
    MoveItemBy(dialog, IDCANCEL, dx / 2, dy);
    GrowWindowBy(dialog, dx, dy);
    CenterOnDesktop(dialog);
  }
  CheckDlgButton(dialog, IDC_NOTICE_CHECKBOX, notice.checked ? BST_CHECKED : BST_UNCHECKED);
  SoundBeep(MB_OK);
}

INT_PTR NoticeMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* notice = DialogStateOf<NoticeState>(dialog, message, lParam);
  if (notice == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      LayoutNotice(dialog, *notice);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          EndDialog(dialog, 1);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, notice->withCancel ? 0 : 1);
          return TRUE;
        case IDC_NOTICE_CHECKBOX:
          notice->checked = IsDlgButtonChecked(dialog, IDC_NOTICE_CHECKBOX) == BST_CHECKED;
          return TRUE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;
}

}  // namespace

MessageAnswer RunMessageDialog(HWND owner, MessageIcon icon, const char* mainText,
                               const char* secondaryText, MessageButtons buttons) {
  if (const auto answer = Shell().answerMessage) {
    const int pressed = answer(mainText ? mainText : "", static_cast<int>(buttons));
    return pressed >= 1 && pressed <= 3 ? static_cast<MessageAnswer>(pressed)
                                        : MessageAnswer::Failed;
  }
  MessageDialogState state;
  state.icon = icon;
  state.buttons = buttons;
  std::snprintf(state.mainText, kTextCapacity, "%s", mainText ? mainText : "");
  std::snprintf(state.secondaryText, kTextCapacity, "%s", secondaryText ? secondaryText : "");
  const INT_PTR result =
      DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_MESSAGE), owner,
                      DialogProc<"MessageProc", MessageDialogMessage>, DialogStateParameter(state));
  if (result < 1 || result > 3) return MessageAnswer::Failed;
  return static_cast<MessageAnswer>(result);
}

bool RunNoticeDialog(HWND owner, int textId, bool* checked, bool withCheckbox, int titleId,
                     bool keepWidth, int checkboxTextId, bool withCancel) {
  NoticeState notice;
  notice.textId = textId;
  notice.titleId = titleId;
  notice.checkboxTextId = checkboxTextId;
  notice.withCheckbox = withCheckbox;
  notice.keepWidth = keepWidth;
  notice.withCancel = withCancel;
  notice.checked = checked && *checked;
  INT_PTR result = 0;
  {
    OwnWindowsDisabled bracket;
    result = DialogBoxParamA(
        ModuleInstance(), MAKEINTRESOURCEA(withCheckbox ? IDD_NOTICE_CHECKBOX : IDD_NOTICE), owner,
        DialogProc<"NoticeProc", NoticeMessage>, DialogStateParameter(notice));
  }
  if (checked) *checked = notice.checked;
  return result == 1;
}

int ShowEntryPopupMenu(const PopupMenuEntry* entries, int count, int x, int y, HWND window) {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return 0;
  char text[kTextCapacity];
  for (int i = 0; i < count; ++i) {
    if (entries[i].kind == 1 || entries[i].kind == 2)
      LoadResourceText(ModuleInstance(), entries[i].stringId, text, kTextCapacity);
    else
      std::snprintf(text, sizeof text, "???");
    AppendMenuA(menu.Get(), MF_STRING, static_cast<UINT_PTR>(kPopupFirstItem + i), text);
  }
  const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, x, y,
                                    0, window, nullptr);
  return chosen >= kPopupFirstItem && chosen < kPopupFirstItem + count
             ? chosen - kPopupFirstItem + 1
             : 0;
}

}  // namespace vq
