/*
 * Reads, writes, moves and measures the controls of a dialog by their item ids. Geometry is read
 * in screen coordinates and mapped to the parent just before a child is moved. Combo selections
 * and search results are positions from 1, with 0 for none, while inserting and item data use the
 * control's indexes from 0. Several setters first compare with what is shown and write only on a
 * difference, which avoids flicker and needless change notifications; what they return when
 * nothing changed differs from one to the next.
 */
#include "ui/dialog_items.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/counted_number.h"
#include "core/platform_rect.h"
#include "core/win32_callbacks.h"
#include "ui/gdi_handles.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/shell_services.h"
#include "ui/window_state_records.h"

namespace vq {
namespace {

// The item itself, or the window for item id 0.
HWND ItemOrWindow(HWND window, int itemId) {
  // A handle that no longer names a window gives null, so the callers stop early.
  if (itemId == 0) return IsWindow(window) ? window : nullptr;
  return GetDlgItem(window, itemId);
}

HWND Combo(HWND dialog, int itemId) { return GetDlgItem(dialog, itemId); }

// A combo item's text, cut to the 256-byte buffer; empty when the index names no item.
int ReadComboItem(HWND combo, int index, char* buffer) {
  buffer[0] = '\0';
  const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR || length < 0) return 0;
  // CB_GETLBTEXT takes no buffer size, so the length has to be known first. A text of 255
  // characters still fits with its terminator; one of 256 takes the longer path below.
  if (length < kItemTextCapacity) {
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    buffer[length] = '\0';
    return static_cast<int>(length);
  }
  // Longer than the buffer: read it whole, then keep the first 255 characters.
  std::string whole(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(whole.data()));
  std::memcpy(buffer, whole.data(), kItemTextCapacity - 1);
  buffer[kItemTextCapacity - 1] = '\0';
  return kItemTextCapacity - 1;
}

bool IsMainWindow(HWND window) {
  return Shell().mainWindow && window != nullptr && window == Shell().mainWindow();
}

// Maps a screen rectangle into the client coordinates of the item's parent.
void ScreenToParent(HWND item, RECT* rect) {
  if (IsMainWindow(item)) return;
  HWND parent = GetParent(item);
  // For a popup window GetParent returns the owner, but such a window is placed in screen
  // coordinates. Only true children are mapped.
  if (!parent || (GetWindowLongPtrA(item, GWL_STYLE) & WS_CHILD) == 0) return;
  MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(rect), 2);
}

}  // namespace

bool GetDesktopRect(RECT* out) {
  HWND desktop = GetDesktopWindow();
  return desktop && GetWindowRect(desktop, out);
}

// The size is kept and only the position changes. False means that a rectangle could not be read
// or the move failed.
bool CenterOnDesktop(HWND window) {
  RECT desktop;
  RECT own;
  if (!GetDesktopRect(&desktop) || !GetWindowRect(window, &own)) return false;
  // On a desktop 1920 wide, a window 400 wide gets 960 - 200 = 760 as its left edge.
  const PositionSlot centre{desktop.left + RectWidth(desktop) / 2 - RectWidth(own) / 2,
                            desktop.top + RectHeight(desktop) / 2 - RectHeight(own) / 2};
  // It stays whole on the work area; one larger than that keeps its caption on screen.
  RECT work = desktop;
  // work already holds the desktop rectangle, which stays in use if the call fails.
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const PositionSlot p = KeepWindowOnArea(centre, RectWidth(own), RectHeight(own),
                                          {work.left, work.top, work.right, work.bottom});
  return MoveWindow(window, p.x, p.y, RectWidth(own), RectHeight(own), TRUE);
}

// Without another window this centres on the desktop. The result is kept within the desktop
// rectangle, not the work area, so a taskbar may cover part of it.
bool CenterOnParent(HWND window, HWND other) {
  if (!other) return CenterOnDesktop(window);
  RECT desktop;
  RECT own;
  RECT reference;
  if (!GetDesktopRect(&desktop) || !GetWindowRect(window, &own) ||
      !GetWindowRect(other, &reference))
    return false;
  const LONG width = RectWidth(own);
  const LONG height = RectHeight(own);
  LONG x = std::max<LONG>(reference.left + RectWidth(reference) / 2 - width / 2, 0);
  LONG y = std::max<LONG>(reference.top + RectHeight(reference) / 2 - height / 2, 0);
  // With the desktop ending at 1920, a width of 400 and x at 1600, 80 pixels would hang over, so x
  // becomes 1520. A window wider than the desktop ends up with a negative x and its right edge in
  // view.
  if (desktop.right - x - width < 1) x = desktop.right - width;
  if (desktop.bottom - y - height < 1) y = desktop.bottom - height;
  return MoveWindow(window, x, y, width, height, TRUE);
}

bool ItemWindowRect(HWND window, int itemId, RECT* out) {
  HWND item = ItemOrWindow(window, itemId);
  return item && GetWindowRect(item, out);
}

bool ItemClientRect(HWND window, int itemId, RECT* out) {
  HWND item = ItemOrWindow(window, itemId);
  return item && GetClientRect(item, out);
}

// The rectangle is written even when the client area is too large; false then warns that a side
// exceeds 65535. It is left untouched when the item has no client rectangle.
bool ItemClientSize(HWND window, int itemId, ShortRect* out) {
  RECT client;
  if (!ItemClientRect(window, itemId, &client)) return false;
  const bool fits = client.bottom <= 65535 && client.right <= 65535;
  MakeShortRect(out, 0, 0, client.bottom, client.right);
  return fits;
}

// With fromScreen the rectangle is in screen coordinates and is mapped first; otherwise it must
// already be in the parent's client coordinates, as MoveWindow expects for a child.
bool MoveItemToRect(HWND window, int itemId, const RECT& rect, bool repaint, bool fromScreen) {
  HWND item = ItemOrWindow(window, itemId);
  if (!item) return false;
  RECT target = rect;
  if (fromScreen) ScreenToParent(item, &target);
  return MoveWindow(item, target.left, target.top, RectWidth(target), RectHeight(target), repaint);
}

// A missing item gives an empty rectangle at 0, 0, which looks the same as a real empty one.
RECT ItemRectInParent(HWND window, int itemId) {
  RECT rect{};
  if (ItemWindowRect(window, itemId, &rect)) ScreenToParent(ItemOrWindow(window, itemId), &rect);
  return rect;
}

bool MoveItemBy(HWND window, int itemId, int dx, int dy) {
  RECT rect{};
  if (!ItemWindowRect(window, itemId, &rect)) return false;
  // The shift is applied in screen coordinates, and MoveItemToRect maps the result back for a
  // child.
  OffsetRect(&rect, dx, dy);
  return MoveItemToRect(window, itemId, rect, true, true);
}

// Negative values shrink the window; its top left corner stays in place.
void GrowWindowBy(HWND window, int dx, int dy) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return;
  SetWindowPos(window, nullptr, 0, 0, RectWidth(rect) + dx, RectHeight(rect) + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The rectangle is read in screen coordinates, so a child keeps its place only when fromScreen is
// true.
bool ResizeItem(HWND window, int itemId, int width, int height, bool repaint, bool fromScreen) {
  RECT rect;
  if (!ItemWindowRect(window, itemId, &rect)) return false;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
  return MoveItemToRect(window, itemId, rect, repaint, fromScreen);
}

// The new width is that of the text alone, without room for borders or a check mark. The height
// stays, and a text beyond 255 characters is measured by its first 255.
bool FitItemWidthToText(HWND window, int itemId) {
  HWND item = ItemOrWindow(window, itemId);
  RECT rect;
  if (!item || !GetWindowRect(item, &rect)) return false;
  char text[kItemTextCapacity];
  const int length = GetWindowTextA(item, text, kItemTextCapacity);
  SIZE size{};
  {
    // The device context has the item's font, which the measured width depends on, and is released
    // before the item moves.
    const WindowFontDc dc(item);
    if (!dc) return false;
    GetTextExtentPoint32A(dc.Get(), text, length, &size);
  }
  rect.right = rect.left + size.cx;
  return MoveItemToRect(window, itemId, rect, true, true);
}

bool PointInItem(HWND window, int itemId, POINT screenPoint) {
  RECT rect;
  return ItemWindowRect(window, itemId, &rect) && PtInRect(&rect, screenPoint);
}

// Both ends of the id range are included. Ids without a string are skipped, so an item's index
// need not equal its id minus firstId.
void ComboAddStringIds(HWND dialog, int itemId, int firstId, int lastId) {
  HMODULE module = reinterpret_cast<HMODULE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  char text[kItemTextCapacity];
  for (int id = firstId; id <= lastId; ++id) {
    if (LoadStringA(module, static_cast<UINT>(id), text, kItemTextCapacity) > 0)
      ComboAddString(dialog, itemId, text);
  }
}

// Returns the new item's index from 0, which in a sorted list need not be the last one, or a
// negative value on failure.
int ComboAddString(HWND dialog, int itemId, const char* text) {
  return static_cast<int>(
      SendMessageA(Combo(dialog, itemId), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

// The index counts from 0, and -1 adds the item at the end. A result of -1 can also mean that the
// string does not exist.
int ComboInsertStringId(HWND dialog, int itemId, int index, int stringId) {
  HMODULE module = reinterpret_cast<HMODULE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  char text[kItemTextCapacity];
  if (LoadStringA(module, static_cast<UINT>(stringId), text, kItemTextCapacity) <= 0) return -1;
  return ComboInsertString(dialog, itemId, index, text);
}

int ComboInsertString(HWND dialog, int itemId, int index, const char* text) {
  return static_cast<int>(SendMessageA(Combo(dialog, itemId), CB_INSERTSTRING,
                                       static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

// An index that names no item reads as -1, the same as an item that stores -1.
std::int32_t ComboGetItemData(HWND dialog, int itemId, int index) {
  return static_cast<std::int32_t>(
      SendMessageA(Combo(dialog, itemId), CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void ComboSetItemData(HWND dialog, int itemId, int index, std::int32_t value) {
  SendMessageA(Combo(dialog, itemId), CB_SETITEMDATA, static_cast<WPARAM>(index),
               static_cast<LPARAM>(value));
}

// The drop-down list becomes as wide as its longest text plus 20 pixels: a widest text of 130
// gives 150, and an empty list gives 20.
void FitComboDropWidth(HWND dialog, int itemId) {
  HWND combo = Combo(dialog, itemId);
  if (!combo) return;
  LONG widest = 0;
  {
    const WindowFontDc dc(combo);
    if (!dc) return;
    const int count = ComboGetCount(dialog, itemId);
    char text[kItemTextCapacity];
    for (int i = 0; i < count; ++i) {
      const int length = ReadComboItem(combo, i, text);
      SIZE size{};
      if (GetTextExtentPoint32A(dc.Get(), text, length, &size)) widest = std::max(widest, size.cx);
    }
  }
  SendMessageA(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(widest + 20), 0);
}

int ComboGetItemText(HWND dialog, int itemId, int position, char* buffer) {
  buffer[0] = '\0';
  // Position 0, which ComboGetSelection returns for no selection, gives an empty text, so its
  // result can be passed on unchecked.
  if (position < 1) return 0;
  return ReadComboItem(Combo(dialog, itemId), position - 1, buffer);
}

int ComboGetCount(HWND dialog, int itemId) {
  const LRESULT count = SendMessageA(Combo(dialog, itemId), CB_GETCOUNT, 0, 0);
  // A failure counts as an empty list, so loops over the items simply do not run.
  return count == CB_ERR ? 0 : static_cast<int>(count);
}

void ComboReset(HWND dialog, int itemId) {
  SendMessageA(Combo(dialog, itemId), CB_RESETCONTENT, 0, 0);
}

int ComboGetSelection(HWND dialog, int itemId) {
  const LRESULT index = SendMessageA(Combo(dialog, itemId), CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL counts from 0: the third item comes back as 3, and no selection as 0.
  return index == CB_ERR ? 0 : static_cast<int>(index) + 1;
}

void ComboSetSelection(HWND dialog, int itemId, int position) {
  // Positions below 1 leave the selection as it is; this method cannot clear it.
  if (position < 1) return;
  SendMessageA(Combo(dialog, itemId), CB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
}

// The comparison is exact and respects case, which the combo box's own search messages do not.
// Items are cut to 255 characters, so a longer text never matches.
int ComboFindText(HWND dialog, int itemId, const char* text) {
  HWND combo = Combo(dialog, itemId);
  const int count = ComboGetCount(dialog, itemId);
  char item[kItemTextCapacity];
  for (int i = 0; i < count; ++i) {
    ReadComboItem(combo, i, item);
    if (std::strcmp(item, text) == 0) return i + 1;
  }
  return 0;
}

bool ComboSelectText(HWND dialog, int itemId, const char* text) {
  const int position = ComboFindText(dialog, itemId, text);
  if (position == 0) return false;
  if (ComboGetSelection(dialog, itemId) != position) ComboSetSelection(dialog, itemId, position);
  return true;
}

// When several items hold the same value, the first one is selected. The whole item data is
// compared, so an item flagged by ComboFlagItemData is not found by its plain value.
bool ComboSelectByData(HWND dialog, int itemId, std::int32_t value) {
  const int count = ComboGetCount(dialog, itemId);
  for (int i = 0; i < count; ++i) {
    if (ComboGetItemData(dialog, itemId, i) != value) continue;
    if (ComboGetSelection(dialog, itemId) != i + 1) ComboSetSelection(dialog, itemId, i + 1);
    return true;
  }
  return false;
}

bool ComboFlagItemData(HWND dialog, int itemId, std::int32_t value, bool clear) {
  const int count = ComboGetCount(dialog, itemId);
  for (int i = 0; i < count; ++i) {
    const std::int32_t data = ComboGetItemData(dialog, itemId, i);
    // The flag is masked out before comparing, so an item is found whether or not it is greyed
    // already. The value must be passed without the flag, or nothing can match.
    if ((data & ~kComboItemGreyed) != value) continue;
    ComboSetItemData(dialog, itemId, i,
                     clear ? (data & ~kComboItemGreyed) : (data | kComboItemGreyed));
    return true;
  }
  return false;
}

// The result tells whether the item exists, not whether it was enabled before.
bool EnableItem(HWND dialog, int itemId, bool enable) {
  HWND item = GetDlgItem(dialog, itemId);
  if (!item) return false;
  EnableWindow(item, enable);
  return true;
}

// The button's previous bitmap is neither returned nor deleted, so both bitmaps stay with the
// caller. DialogBase::SetItemBitmap, in contrast, deletes a replaced picture that is not in its
// cache.
void SetButtonBitmap(HWND dialog, int itemId, HBITMAP bitmap) {
  HWND button = GetDlgItem(dialog, itemId);
  if (!button) return;
  if (reinterpret_cast<HBITMAP>(SendMessageA(button, BM_GETIMAGE, IMAGE_BITMAP, 0)) != bitmap)
    SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

double GetSliderFraction(HWND dialog, int itemId) {
  HWND slider = GetDlgItem(dialog, itemId);
  const LRESULT minimum = SendMessageA(slider, TBM_GETRANGEMIN, 0, 0);
  const LRESULT maximum = SendMessageA(slider, TBM_GETRANGEMAX, 0, 0);
  // An empty range would divide by zero below. A missing slider answers 0 for both limits and ends
  // here too.
  if (minimum >= maximum) return 0.0;
  const LRESULT position = SendMessageA(slider, TBM_GETPOS, 0, 0);
  // In a range of 100 to 300, position 150 gives 50 / 200 = 0.25.
  return static_cast<double>(position - minimum) / static_cast<double>(maximum - minimum);
}

void SetSliderFraction(HWND dialog, int itemId, double fraction) {
  HWND slider = GetDlgItem(dialog, itemId);
  const auto minimum = static_cast<long>(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0));
  const auto maximum = static_cast<long>(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0));
  // The added half rounds to the nearest step: 0.26 of a range of 10 gives 2.6 + 0.5 = 3.1, cut to
  // 3.
  const double step = static_cast<double>(maximum - minimum) * fraction + 0.5;
  // Far outside values would not fit the conversion; they end at the range's edges anyway.
  const double bounded = std::clamp(step, -65536.0, 65536.0);
  long position = minimum + static_cast<std::int16_t>(static_cast<long>(bounded));
  // The upper limit is never taken below the minimum, because std::clamp needs its limits in
  // order.
  position = std::clamp(position, minimum, std::max(minimum, maximum));
  SendMessageA(slider, TBM_SETPOS, TRUE, position);
}

bool SetItemInt(HWND dialog, int itemId, UINT value, bool isSigned) {
  const BOOL written = SetDlgItemInt(dialog, itemId, value, isSigned);
  // Painting at once shows the number even while the caller is busy and handles no messages.
  if (HWND item = GetDlgItem(dialog, itemId)) UpdateWindow(item);
  return written != FALSE;
}

bool SetItemIntIfChanged(HWND dialog, int itemId, UINT value, bool isSigned) {
  BOOL translated = FALSE;
  const UINT shown = GetDlgItemInt(dialog, itemId, &translated, isSigned);
  // A field without a readable number is written in any case, since its 0 says nothing about what
  // it shows.
  if (translated && shown == value) return true;
  return SetItemInt(dialog, itemId, value, isSigned);
}

bool UpdateItemInt(HWND dialog, int itemId, UINT value, bool isSigned, bool force) {
  if (force) return SetItemInt(dialog, itemId, value, isSigned);
  BOOL translated = FALSE;
  const UINT shown = GetDlgItemInt(dialog, itemId, &translated, isSigned);
  // Unlike SetItemIntIfChanged, this leaves a field without a readable number alone, for instance
  // one that is empty while the user types. Only force overwrites it.
  if (!translated) return false;
  if (shown == value) return true;
  return SetItemInt(dialog, itemId, value, isSigned);
}

bool SetItemLongIfChanged(HWND dialog, int itemId, std::int32_t value, bool isSigned) {
  BOOL translated = FALSE;
  const UINT shown = GetDlgItemInt(dialog, itemId, &translated, isSigned);
  if (translated && shown == static_cast<UINT>(value)) return true;
  char text[32];
  // The flag only chooses how the 32 bits are printed: -1 becomes "-1 " when signed and
  // "4294967295 " when not, each with a blank at the end.
  if (isSigned)
    std::snprintf(text, sizeof text, "%ld ", static_cast<long>(value));
  else
    std::snprintf(text, sizeof text, "%lu ",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(value)));
  return SetDlgItemTextA(dialog, itemId, text) != FALSE;
}

// The buffer must hold kItemTextCapacity bytes, as that size is passed on regardless of the real
// one. A missing item leaves it empty.
int GetItemText(HWND dialog, int itemId, char* buffer) {
  buffer[0] = '\0';
  return static_cast<int>(GetDlgItemTextA(dialog, itemId, buffer, kItemTextCapacity));
}

bool SetItemTextIfChanged(HWND dialog, int itemId, const char* text) {
  char shown[kItemTextCapacity];
  GetItemText(dialog, itemId, shown);
  // An equal text counts as success, so false means that the write failed.
  if (std::strcmp(shown, text) == 0) return true;
  const BOOL written = SetDlgItemTextA(dialog, itemId, text);
  if (HWND item = GetDlgItem(dialog, itemId)) UpdateWindow(item);
  return written != FALSE;
}

// The text is read as a C string and converted in the same buffer, so out needs kItemTextCapacity
// bytes: "abc" becomes the length 3 followed by the letters.
int GetItemPString(HWND dialog, int itemId, unsigned char* out) {
  const int length = GetItemText(dialog, itemId, reinterpret_cast<char*>(out));
  ToCountedString(out);
  return length;
}

bool SetItemPString(HWND dialog, int itemId, const unsigned char* text) {
  char plain[kItemTextCapacity];
  // The first byte is the length and is at most 255, so the text and its terminator fit.
  std::memcpy(plain, text + 1, text[0]);
  plain[text[0]] = '\0';
  return SetDlgItemTextA(dialog, itemId, plain) != FALSE;
}

bool SetItemPStringIfChanged(HWND dialog, int itemId, const unsigned char* text) {
  CountedString shown{};
  // False here means that nothing had to change, and the same value also reports a failed write.
  // An empty field is always written, even with an empty text.
  if (GetItemPString(dialog, itemId, shown) != 0 && CompareCounted(shown, text) == 0) return false;
  const bool written = SetItemPString(dialog, itemId, text);
  if (HWND item = GetDlgItem(dialog, itemId)) UpdateWindow(item);
  return written;
}

namespace {

// The value as the dialogs show it: `decimals` decimals, as a C string in `text`.
void FormatItemFloat(char* text, double value, int decimals) {
  // One buffer holds both forms: the number is first written as a counted string and then turned
  // into a C string in place.
  auto* counted = reinterpret_cast<unsigned char*>(text);
  FixedToCounted(counted, value, static_cast<std::int16_t>(decimals));
  ToCString(counted);
}

}  // namespace

bool SetItemFloat(HWND dialog, int itemId, double value, int decimals) {
  char text[kItemTextCapacity];
  FormatItemFloat(text, value, decimals);
  return SetItemTextIfChanged(dialog, itemId, text);
}

// Compares numbers where SetItemFloat compares texts, so a value typed in another notation, such
// as 1.5 for 1.50, is not rewritten.
bool SetItemFloatIfChanged(HWND dialog, int itemId, double value, int decimals) {
  CountedString shown{};
  if (GetItemPString(dialog, itemId, shown) != 0) {
    const double parsed = static_cast<float>(CountedToDouble(shown));
    // The formatter takes 0..9 decimals; the tolerance follows the digits actually shown.
    const double tolerance = std::pow(10.0, -std::clamp(decimals, 0, 9));
    // With 2 decimals the tolerance is 0.01: a field showing 1.50 stays for 1.505 and is rewritten
    // for 1.52. False also stands for nothing to do.
    if (std::fabs(parsed - value) < tolerance) return false;
  }
  char text[kItemTextCapacity];
  FormatItemFloat(text, value, decimals);
  const BOOL written = SetDlgItemTextA(dialog, itemId, text);
  if (HWND item = GetDlgItem(dialog, itemId)) UpdateWindow(item);
  return written != FALSE;
}

void FocusAndSelectItem(HWND dialog, int itemId, std::int16_t start, std::int16_t end) {
  HWND item = GetDlgItem(dialog, itemId);
  if (!item) return;
  SetFocus(item);
  // The sign is kept by the casts, so a start of 0 and an end of -1 select the whole text.
  SendMessageA(item, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void RedrawItem(HWND dialog, int itemId) {
  RECT rect;
  if (!ItemWindowRect(dialog, itemId, &rect)) return;
  // The dialog itself is invalidated, so the item's screen rectangle has to be in the dialog's
  // client coordinates.
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  InvalidateRect(dialog, &rect, FALSE);
  UpdateWindow(dialog);
}

void SetItemUserData(HWND dialog, int itemId, LONG_PTR value) {
  HWND item = GetDlgItem(dialog, itemId);
  if (!item) return;
  SetWindowLongPtrA(item, GWLP_USERDATA, value);
  // Painting that depends on the stored value shows the new one at once.
  RedrawItem(dialog, itemId);
}

// Copies the class, styles, size, font and up to 255 characters of text, but not list contents or
// user data. The clone belongs to the dialog and is destroyed with it.
HWND CloneItem(HWND dialog, int itemId, int newId, int dx, int dy) {
  HWND item = GetDlgItem(dialog, itemId);
  RECT rect;
  if (!item || !GetWindowRect(item, &rect)) return nullptr;
  MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
  char className[64];
  char text[kItemTextCapacity];
  GetClassNameA(item, className, sizeof className);
  GetWindowTextA(item, text, sizeof text);
  const auto style = static_cast<DWORD>(GetWindowLongPtrA(item, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(item, GWL_EXSTYLE));
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  HWND clone =
      CreateWindowExA(exStyle, className, text, style, rect.left + dx, rect.top + dy,
                      RectWidth(rect), RectHeight(rect), dialog,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(newId)), instance, nullptr);
  // A new control starts with the system font. The clone shares the item's font handle, so that
  // font must stay alive for both.
  if (clone) SendMessageA(clone, WM_SETFONT, SendMessageA(item, WM_GETFONT, 0, 0), FALSE);
  return clone;
}

namespace {

// Returning FALSE ends the enumeration at the first combo box whose list is open. A class name too
// long for the buffer is cut and does not match.
BOOL FindOpenList(HWND child, LPARAM found) {
  char cls[16] = {};
  if (GetClassNameA(child, cls, sizeof cls) > 0 && lstrcmpiA(cls, WC_COMBOBOXA) == 0 &&
      SendMessageA(child, CB_GETDROPPEDSTATE, 0, 0) != 0) {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND OpenDropDownList(HWND window) {
  HWND found = nullptr;
  // With a null window EnumChildWindows would walk the top-level windows of the desktop instead.
  // For a real one it also descends into nested children.
  if (window != nullptr)
    EnumChildWindows(window, Guarded<"FindOpenList", FindOpenList, FALSE>::Proc,
                     reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace vq
