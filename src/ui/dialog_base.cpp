/*
 * Runs a modal dialog on behalf of an object. RunTemplate passes the object along as the initial
 * parameter, Route stores it with the new window, and later messages go through HandleMessage to
 * the virtual handlers. window_ ties both sides together: once it is null or names another window,
 * messages are dropped. The stored position follows the window as it moves, so the next run opens
 * there until CloseDialogWindow clears it. The link message dialog is built on these hooks.
 */
#include "ui/dialog_base.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "ui/dialog_items.h"
#include "ui/item_parking.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/number_field.h"
#include "ui/resource_ids.h"

namespace vq {

namespace {

constexpr int kStringCapacity = 256;  // 255 characters and the terminator

}  // namespace

// The first call of CloseDialogWindow sets up the fields and clears owner_, so the owner has to be
// stored after it.
DialogBase::DialogBase(HWND owner) {
  CloseDialogWindow();
  owner_ = owner;
}

DialogBase::~DialogBase() { CloseDialogWindow(); }

void DialogBase::Reset() { CloseDialogWindow(); }

// Serves both as first-time setup, while initialised_ is still 0, and as the reset of an object in
// use. A reset keeps the owner and the dialog id, so the object can run again.
void DialogBase::CloseDialogWindow() {
  if (!initialised_) {
    window_ = nullptr;
    owner_ = nullptr;
    dialogId_ = 0;
    initialised_ = 1;
    restorePosition_ = 1;
    running_ = 0;
  }
  if (window_) {
    HWND window = window_;
    // Clearing window_ first makes Route drop the messages sent during destruction, so OnDestroy
    // is not called on this path.
    window_ = nullptr;
    DestroyWindow(window);
  }
  top_ = left_ = height_ = width_ = 0;
  // The bitmaps go after the window, when no button shows them any more.
  bitmapCache_.clear();
}

// The window is moved before it is shown, so it does not jump on screen. A stored width of 0 keeps
// the size from the template.
bool DialogBase::OnInitDialog() {
  if (restorePosition_)
    SetWindowPos(window_, HWND_TOP, left_, top_, width_, height_, width_ == 0 ? SWP_NOSIZE : 0);
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
  return true;
}

// The default result 0 ends the dialog on any command; a class that wants to stay open must
// override this and return a negative value.
int DialogBase::OnCommand(WPARAM, WPARAM, LPARAM) { return 0; }
void DialogBase::OnNotify(WPARAM, LPARAM) {}
// Forgetting the window here lets ShowOrRun start a new dialog after this one has ended.
void DialogBase::OnDestroy() { window_ = nullptr; }
void DialogBase::OnDropFiles(HWND, WPARAM, LPARAM) {}

// Blocks until the dialog ends and returns the value given to EndDialog, which is what OnCommand
// returned. running_ is set only for that time.
INT_PTR DialogBase::RunTemplate(HWND owner) {
  if (dialogId_ == 0) return -1;
  running_ = 1;
  const INT_PTR result = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(dialogId_), owner,
                                         DialogProc<"DialogBaseProc", &DialogBase::Route>,
                                         reinterpret_cast<LPARAM>(this));
  running_ = 0;
  return result;
}

INT_PTR DialogBase::RunModal() { return RunTemplate(owner_); }

// An open dialog is only brought to the front, and the call returns 1 at once. Otherwise this runs
// modally until the end, and without the owner that RunModal uses.
INT_PTR DialogBase::ShowOrRun() {
  if (window_) {
    ShowWindow(window_, SW_SHOW);
    BringWindowToTop(window_);
    return 1;
  }
  return RunTemplate(nullptr);
}

// Coordinates are kept in 16 bits, so they have to lie within -32768..32767.
void DialogBase::SetStoredPosition(POINT topLeft) {
  top_ = static_cast<std::int16_t>(topLeft.y);
  left_ = static_cast<std::int16_t>(topLeft.x);
}

POINT DialogBase::GetStoredPosition() const { return {left_, top_}; }

// Unlike CloseDialogWindow, this keeps the stored place and the cached bitmaps, so the dialog can
// reopen where it was.
bool DialogBase::DestroyDialogWindow() {
  if (window_) {
    HWND window = window_;
    window_ = nullptr;
    DestroyWindow(window);
  }
  return true;
}

// Takes edges, not a size: left 100 and right 400 store a width of 300. Without a window the
// values are only stored, and OnInitDialog applies them at the next opening.
void DialogBase::MoveWindowTo(int left, int top, int right, int bottom) {
  if (window_) SetWindowPos(window_, nullptr, left, top, right - left, bottom - top, SWP_NOZORDER);
  top_ = static_cast<std::int16_t>(top);
  left_ = static_cast<std::int16_t>(left);
  height_ = static_cast<std::int16_t>(bottom - top);
  width_ = static_cast<std::int16_t>(right - left);
}

// The zero position and size are ignored because of the flags; only the stacking order changes.
bool DialogBase::PlaceAfter(bool activate, HWND after) {
  if (window_)
    SetWindowPos(window_, after, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOOWNERZORDER | (activate ? 0 : SWP_NOACTIVATE));
  return true;
}

bool DialogBase::IsItemChecked(int item) const {
  return SendDlgItemMessageA(window_, item, BM_GETCHECK, 0, 0) != 0;
}

void DialogBase::SetItemChecked(int item, bool checked) {
  SendDlgItemMessageA(window_, item, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

LRESULT DialogBase::SendItemUserMessage(int item) {
  return SendDlgItemMessageA(window_, item, WM_USER, 0, 0);
}

void DialogBase::SetTrackbarPos(int item, int position) {
  SendDlgItemMessageA(window_, item, TBM_SETPOS, TRUE, position);
}

// Both limits travel in one value with 16 bits each. The trackbar is not redrawn for the new
// range.
void DialogBase::SetTrackbarRange(int item, int minimum, int maximum) {
  SendDlgItemMessageA(window_, item, TBM_SETRANGE, FALSE, MAKELONG(minimum, maximum));
}

int DialogBase::ReadItemInteger(int item) const {
  char buffer[kStringCapacity] = {};
  GetDlgItemTextA(window_, item, buffer, sizeof buffer);
  // The cast drops the fraction, so a parsed 3.9 gives 3.
  return static_cast<int>(ParseNumberField(buffer, 0.0, false).value);
}

void DialogBase::SetItemInteger(int item, int value) {
  BOOL translated = FALSE;
  const int shown = static_cast<int>(GetDlgItemInt(window_, item, &translated, TRUE));
  // A field that shows no number reads as 0 with translated false, so the check of translated
  // makes sure that a 0 is still written into an empty field. An equal number is left alone, which
  // avoids flicker and a change notification.
  if (!translated || shown != value) SetDlgItemInt(window_, item, static_cast<UINT>(value), TRUE);
}

void DialogBase::SetItemTextFromId(int item, int, int stringId) {
  SetDlgItemTextA(window_, item, LoadModuleString(stringId).c_str());
}

void DialogBase::SetTitleFromId(int, int stringId) {
  SetWindowTextA(window_, LoadModuleString(stringId).c_str());
}

void DialogBase::EnableDialogItem(int item, bool enable) {
  EnableWindow(GetDlgItem(window_, item), enable);
}

void DialogBase::SetItemBitmap(int item, std::int16_t bitmapId) {
  auto found = bitmapCache_.find(bitmapId);
  if (found == bitmapCache_.end()) {
    GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
        LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(static_cast<WORD>(bitmapId)), IMAGE_BITMAP, 0,
                   0, LR_LOADMAP3DCOLORS)));
    found = bitmapCache_.emplace(bitmapId, std::move(bitmap)).first;
  }
  // The cache keeps ownership; the button only borrows the handle until CloseDialogWindow clears
  // the cache.
  HBITMAP wanted = found->second.Get();
  auto shown =
      reinterpret_cast<HBITMAP>(SendDlgItemMessageA(window_, item, BM_GETIMAGE, IMAGE_BITMAP, 0));
  if (shown == wanted) return;
  auto previous = reinterpret_cast<HBITMAP>(SendDlgItemMessageA(
      window_, item, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(wanted)));
  if (previous) {
    // A picture from the cache may still be shown by another button, so it must not be deleted
    // here.
    const bool cached =
        std::any_of(bitmapCache_.begin(), bitmapCache_.end(),
                    [&](const auto& entry) { return entry.second.Get() == previous; });
    // The button hands back the picture it showed; one not from the cache is deleted.
    if (!cached) GdiObject<HBITMAP>(previous).Reset();
  }
}

INT_PTR DialogBase::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog() ? TRUE : FALSE;
    case WM_COMMAND: {
      const int r = OnCommand(wParam, wParam, lParam);
      // A result of 1 closes the dialog and makes RunTemplate return 1; -1 leaves it open.
      if (r >= 0) EndDialog(window, r);
      break;
    }
    case WM_HSCROLL:
      // A trackbar sends its own handle in lParam, while a standard scroll bar of the window sends
      // null and is skipped. The id looked up here takes the place of the command, and wParam
      // still carries the scroll code.
      if (lParam)
        static_cast<void>(OnCommand(
            static_cast<WPARAM>(GetDlgCtrlID(reinterpret_cast<HWND>(lParam))), wParam, lParam));
      break;
    case WM_NOTIFY:
      OnNotify(wParam, lParam);
      break;
    // Only the position is followed here; the size is stored by MoveWindowTo.
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      top_ = static_cast<std::int16_t>(pos->y);
      left_ = static_cast<std::int16_t>(pos->x);
      break;
    }
    case WM_DESTROY:
      OnDestroy();
      break;
    case WM_DROPFILES:
      OnDropFiles(window, wParam, lParam);
      break;
    default:
      break;
  }
  return 0;
}

INT_PTR DialogBase::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The object that runs the dialog passes itself as the initial parameter; only that
  // object binds to the new window, never another one that has no window yet. An object
  // that lets its window go forgets it first (CloseDialogWindow), so a window never reaches
  // an object that is gone.
  if (message == WM_INITDIALOG) {
    auto* object = reinterpret_cast<DialogBase*>(lParam);
    if (!object) return FALSE;
    // An object that already has a window keeps it; later messages of the second window then fail
    // the comparison below.
    if (!object->window_) object->window_ = window;
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(object));
    return object->HandleMessage(window, message, wParam, lParam);
  }
  auto* object = reinterpret_cast<DialogBase*>(GetWindowLongPtrA(window, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG find no object yet and get the default handling.
  if (!object || object->window_ != window) return 0;
  object->HandleMessage(window, message, wParam, lParam);
  return 0;
}

// The id is set in the body because the base constructor has just cleared it.
LinkMessageDialog::LinkMessageDialog() : DialogBase(nullptr) { SetDialogId(IDD_LINK_MESSAGE); }

LinkMessageDialog::~LinkMessageDialog() = default;

// The link targets are left as they are; only the message, the captions and the window go.
void LinkMessageDialog::Reset() {
  messageId = 0;
  firstCaptionId_ = 0;
  secondCaptionId_ = 0;
  CloseDialogWindow();
}

bool LinkMessageDialog::OnInitDialog() {
  HWND window = WindowHandle();
  firstLink_.Attach(GetDlgItem(window, IDC_LINK_MESSAGE_FIRST_LINK), firstTarget.c_str());
  secondLink_.Attach(GetDlgItem(window, IDC_LINK_MESSAGE_SECOND_LINK), secondTarget.c_str());
  SetDlgItemTextA(window, IDC_LINK_MESSAGE_FIRST_LINK, firstTarget.c_str());
  SetDlgItemTextA(window, IDC_LINK_MESSAGE_SECOND_LINK, secondTarget.c_str());
  const std::string ok = LoadModuleString(IDS_BUTTON_OK);
  // If the string cannot be loaded, the button keeps the text from its template.
  if (!ok.empty()) SetDlgItemTextA(window, IDC_LINK_MESSAGE_OK, ok.c_str());
  SetDlgItemTextA(window, IDC_LINK_MESSAGE_TEXT, LoadModuleString(messageId).c_str());
  SetDlgItemTextA(window, IDC_LINK_MESSAGE_FIRST_CAPTION,
                  LoadModuleString(firstCaptionId_).c_str());
  SetDlgItemTextA(window, IDC_LINK_MESSAGE_SECOND_CAPTION,
                  LoadModuleString(secondCaptionId_).c_str());
  // The first link goes only when both its target and its caption are missing. This has to happen
  // before centring, because it changes the window's height.
  if (firstTarget.empty() && firstCaptionId_ == 0) DropFirstLink(window);
  UpdateControls();
  // It has no owner to stand over: it opens in the middle of the screen.
  CenterOnDesktop(window);
  // Centring has moved the window, and WM_WINDOWPOSCHANGED has stored the new place in top_ and
  // left_. The base call then positions the window there, so it stays centred.
  DialogBase::OnInitDialog();
  return true;
}

void LinkMessageDialog::DropFirstLink(HWND window) {
  const auto rectOf = [window](int item) {
    RECT r{};
    GetWindowRect(GetDlgItem(window, item), &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  RECT client{};
  GetClientRect(window, &client);
  // The margin and the gap are measured while the items still stand at their template places;
  // after the shift they would be wrong.
  const int bottomMargin = client.bottom - rectOf(IDC_LINK_MESSAGE_OK).bottom;
  // The gap is the distance from one caption to the next: with captions at 40 and 90, the rest
  // moves by 50.
  const int gap =
      rectOf(IDC_LINK_MESSAGE_SECOND_CAPTION).top - rectOf(IDC_LINK_MESSAGE_FIRST_CAPTION).top;
  (void)ParkItem(GetDlgItem(window, IDC_LINK_MESSAGE_FIRST_CAPTION), window, false);
  (void)ParkItem(GetDlgItem(window, IDC_LINK_MESSAGE_FIRST_LINK), window, false);
  ShiftItemsBelow(window, IDC_LINK_MESSAGE_FIRST_CAPTION, gap);
  FitWindowToItems(window, false, true, bottomMargin, nullptr);
}

// Following a link ends the dialog just as OK and Cancel do, all with 1; other commands leave it
// open.
int LinkMessageDialog::OnCommand(WPARAM itemOrWParam, WPARAM, LPARAM) {
  UpdateControls();
  switch (LOWORD(itemOrWParam)) {
    case IDOK:
    case IDCANCEL:
    case IDC_LINK_MESSAGE_FIRST_LINK:
    case IDC_LINK_MESSAGE_SECOND_LINK:
      return 1;
    default:
      return -1;
  }
}

// The id is kept for the next opening and shown at once if the window is already there.
void LinkMessageDialog::SetFirstCaptionId(std::int16_t id) {
  firstCaptionId_ = id;
  if (WindowHandle())
    SetDlgItemTextA(WindowHandle(), IDC_LINK_MESSAGE_FIRST_CAPTION, LoadModuleString(id).c_str());
}

void LinkMessageDialog::SetSecondCaptionId(std::int16_t id) {
  secondCaptionId_ = id;
  if (WindowHandle())
    SetDlgItemTextA(WindowHandle(), IDC_LINK_MESSAGE_SECOND_CAPTION, LoadModuleString(id).c_str());
}

}  // namespace vq
