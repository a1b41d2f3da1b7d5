/*
 * Runs the hot-folder dialog: a list of folders to edit, start and stop buttons, and the progress
 * and picture of the current file. OpenHotFolderWindow creates the window and gives it a
 * HotFolderSession, which the message handler finds through the window data and deletes on
 * WM_DESTROY. User actions go out as command blocks through the callback in the session's state,
 * and an edited queue is sent whole. Replies come the other way through the application's inbox,
 * which the window empties when kCompanionInboxMessage arrives. All of this belongs on the
 * application's thread, because the open window and its session are used without a lock.
 */
#include "companion/hot_folder_window.h"

#include <cstring>
#include <string>
#include <vector>

#include "companion/companion_application.h"
#include "companion/hot_folder_edit.h"
#include "companion/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

// One open dialog: the state it was opened with, the queue as edited here, and the
// picture of the file the system is working on.
struct HotFolderSession {
  // Kept for the life of the dialog: it holds the callback and the presets shown by the edit page.
  std::unique_ptr<HotFolderState> state;
  std::vector<HotFolderRecord> queue;
  // Set by the Start and Stop buttons; a status signal changes only the text on the dialog.
  bool running = false;
  std::vector<std::uint8_t> picture;  // HotFolderPictureHead and its pixels, or empty
  // Points at a local variable of Edit, and is null when no edit page is open.
  HotFolderEditing* editing = nullptr;
};

// The list's name column: in dialog units for the tab stop, and about as wide in pixels
// for the width of a row.
constexpr int kNameColumnUnits = 60;
constexpr int kNameColumn = 100;

// The one open dialog, or null. WM_DESTROY clears it, so it does not keep the handle of a
// destroyed window.
HWND& OpenWindow() {
  static HWND window = nullptr;
  return window;
}

// Null before WM_INITDIALOG and again after WM_DESTROY, so message handling has to allow for both.
HotFolderSession* SessionOf(HWND window) {
  return reinterpret_cast<HotFolderSession*>(GetWindowLongPtrA(window, DWLP_USER));
}

// Reads at most the size of the field, so a completely filled one needs no terminator.
std::string FieldText(const char* field, std::size_t bytes) {
  return std::string(field, strnlen(field, bytes));
}

// Puts the payload directly behind the head in one zeroed heap block; a null payload leaves its
// part zero. The block is freed when the callback returns, so the receiver must copy what it wants
// to keep. Without a callback nothing is sent.
template <class Payload>
void SendCommand(const HotFolderSession& session, HotFolderCommandCode code,
                 const Payload* payload) {
  if (session.state->callback == nullptr) return;
  struct Block {
    HotFolderCommand head;
    Payload payload;
  };
  auto block = std::make_unique<Block>();
  block->head.code = static_cast<std::int32_t>(code);
  if (payload != nullptr) block->payload = *payload;
  session.state->callback(block.get());
}

// HotFolderCommand only serves as a payload type here; the receiver sees a code followed by zeros.
void SendPlain(const HotFolderSession& session, HotFolderCommandCode code) {
  SendCommand<HotFolderCommand>(session, code, nullptr);
}

// The queue as it is here becomes the system's.
void SendQueue(const HotFolderSession& session) {
  auto queue = std::make_unique<HotFolderQueue>();
  queue->count = static_cast<std::int32_t>(session.queue.size());
  // Copies the records as raw bytes, so HotFolderRecord must stay trivially copyable. The
  // session's queue must not hold more records than the folders array.
  std::memcpy(queue->folders, session.queue.data(), session.queue.size() * sizeof(HotFolderRecord));
  SendCommand(session, HotFolderCommandCode::TakeQueue, queue.get());
}

std::string RowText(const HotFolderRecord& r) {
  std::string row = FieldText(r.name, sizeof r.name);
  if (r.isActive == 0) row += " " + LoadCompanionString(IDS_HF_INACTIVE);
  // The tab separates the name from the folders and lines up with the list's tab stop. ShowQueue
  // measures this same text, so both uses must share this function.
  row += "\t" + FieldText(r.inputFolder, sizeof r.inputFolder) + "  >  " +
         FieldText(r.outputFolder, sizeof r.outputFolder);
  return row;
}

void ShowQueue(HWND window, const HotFolderSession& session, int selected) {
  const HWND list = GetDlgItem(window, IDC_HF_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const HotFolderRecord& r : session.queue) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(RowText(r).c_str()));
  }
  // Long folder names scroll sideways rather than being cut.
  const UniqueWindowDc dc = TakeWindowDc(list);
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
  // A window's device context starts with the default font, so the list's own font is selected
  // before measuring; otherwise the widths would be wrong.
  const UniqueSelection selection = SelectInto(dc.Get(), font);
  int tabStops[] = {kNameColumn};
  int widest = 0;
  for (const HotFolderRecord& r : session.queue) {
    const std::string text = RowText(r);
    const DWORD extent =
        GetTabbedTextExtentA(dc.Get(), text.c_str(), static_cast<int>(text.size()), 1, tabStops);
    // The low word of the extent is the width in pixels. One more name column is added as room, so
    // a row measured at 420 asks for 520.
    widest = std::max(widest, static_cast<int>(LOWORD(extent)) + kNameColumn);
  }
  SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  const int count = static_cast<int>(session.queue.size());
  // Keeps the selection inside the list: after deleting row 4 of five, four rows remain and row 3
  // is selected. LB_SETCURSEL sends no LBN_SELCHANGE, so a caller that changes the number of rows
  // must call UpdateButtons itself.
  if (count > 0) SendMessageA(list, LB_SETCURSEL, std::min(std::max(selected, 0), count - 1), 0);
}

int SelectedRow(HWND window) {
  return static_cast<int>(SendDlgItemMessageA(window, IDC_HF_LIST, LB_GETCURSEL, 0, 0));
}

// The queue can be changed only while stopped. Add is also disabled at kHotFolderCapacity, and
// Start needs at least one folder. Call this after a change to the selection, the queue length or
// the running state.
void UpdateButtons(HWND window, const HotFolderSession& session) {
  const bool selected = SelectedRow(window) != LB_ERR;
  const bool stopped = !session.running;
  EnableWindow(GetDlgItem(window, IDC_HF_ADD),
               stopped && session.queue.size() < static_cast<std::size_t>(kHotFolderCapacity));
  EnableWindow(GetDlgItem(window, IDC_HF_EDIT), stopped && selected);
  EnableWindow(GetDlgItem(window, IDC_HF_DELETE), stopped && selected);
  EnableWindow(GetDlgItem(window, IDC_HF_START), stopped && !session.queue.empty());
  EnableWindow(GetDlgItem(window, IDC_HF_STOP), session.running);
}

void SetRunning(HWND window, HotFolderSession& session, bool running) {
  session.running = running;
  SetDlgItemTextA(window, IDC_HF_STATUS,
                  LoadCompanionString(running ? IDS_HF_RUNNING : IDS_HF_STOPPED).c_str());
  // Stopping also clears the file name and both progress fields, so nothing of the last file
  // remains on show.
  if (!running) {
    SetDlgItemTextA(window, IDC_HF_FILE, "");
    SetDlgItemTextA(window, IDC_HF_PROGRESS_TEXT, "");
    SetDlgItemTextA(window, IDC_HF_PROGRESS, "");
  }
  UpdateButtons(window, session);
}

HotFolderRecord NewFolder(const HotFolderSession& session) {
  HotFolderRecord r{};
  // The resource text must contain "%d", because replace throws when find has no match. With three
  // folders in the queue the marker becomes 4.
  const std::string name = LoadCompanionString(IDS_HF_NEW_NAME)
                               .replace(LoadCompanionString(IDS_HF_NEW_NAME).find("%d"), 2,
                                        std::to_string(session.queue.size() + 1));
  // The record starts zeroed and one byte is held back, so the name stays terminated.
  std::memcpy(r.name, name.data(), std::min(name.size(), sizeof r.name - 1));
  r.isActive = 1;
  r.imageSizeMode = 3;
  // A new folder starts with the default member values of JpegOptions.
  const JpegOptions jpeg;
  r.jpegVersion = jpeg.version;
  r.jpegQuality = jpeg.quality;
  r.jpegBaseline = jpeg.baseline;
  r.jpegOptimizeCoding = jpeg.optimised;
  r.jpegProgressive = jpeg.progressive;
  r.jpeg2000Version = 1;
  return r;
}

// A negative row adds a folder, any other row edits that one. The page works on a copy, so Cancel
// leaves the queue untouched, including any JPEG options received meanwhile.
void Edit(HWND window, HotFolderSession& session, int row) {
  HotFolderEditing editing;
  editing.state = session.state.get();
  editing.record = row < 0 ? NewFolder(session) : session.queue[static_cast<std::size_t>(row)];
  // Set before the page opens, since the page's message loop can deliver a JPEG answer to
  // TakeSignal while EditHotFolder is still running.
  session.editing = &editing;
  const bool taken = EditHotFolder(window, editing);
  session.editing = nullptr;
  if (!taken) return;
  if (row < 0) {
    session.queue.push_back(editing.record);
    row = static_cast<int>(session.queue.size()) - 1;
  } else {
    session.queue[static_cast<std::size_t>(row)] = editing.record;
  }
  ShowQueue(window, session, row);
  SendQueue(session);
}

void Delete(HWND window, HotFolderSession& session, int row) {
  // Also covers an empty selection, because LB_ERR is -1.
  if (row < 0 || row >= static_cast<int>(session.queue.size())) return;
  session.queue.erase(session.queue.begin() + row);
  ShowQueue(window, session, row);
  SendQueue(session);
}

// The payload may fill its array without a terminator, so the read is bounded by the array's size.
std::string PayloadText(const CompanionMessage& message) {
  return std::string(
      reinterpret_cast<const char*>(message.payload),
      strnlen(reinterpret_cast<const char*>(message.payload), sizeof message.payload));
}

void TakeSignal(HWND window, HotFolderSession& session, const CompanionMessage& message) {
  switch (static_cast<HotFolderSignal>(message.code)) {
    case HotFolderSignal::Close:
      // Destroying the window deletes the session before this call returns. Nothing here or in the
      // caller may use the session afterwards.
      DestroyWindow(window);
      return;
    case HotFolderSignal::Status:
      SetDlgItemTextA(window, IDC_HF_STATUS, PayloadText(message).c_str());
      return;
    case HotFolderSignal::FileName:
      SetDlgItemTextA(window, IDC_HF_FILE, PayloadText(message).c_str());
      return;
    case HotFolderSignal::ProgressText:
      SetDlgItemTextA(window, IDC_HF_PROGRESS_TEXT, PayloadText(message).c_str());
      return;
    case HotFolderSignal::Progress: {
      double fraction = 0;
      std::memcpy(&fraction, message.payload, sizeof fraction);
      // Limits the fraction to 0 to 1 and rounds to a whole percent: 0.456 gives 45.6 + 0.5, shown
      // as "46 %". A fraction of 0 or less shows no text at all.
      const int percent = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 100.0 + 0.5);
      SetDlgItemTextA(window, IDC_HF_PROGRESS,
                      fraction > 0 ? (std::to_string(percent) + " %").c_str() : "");
      return;
    }
    case HotFolderSignal::JpegOptions:
      // An answer that arrives after the edit page has closed is dropped.
      if (session.editing != nullptr) {
        JpegOptions options;
        std::memcpy(&options, message.payload, sizeof options);
        TakeJpegOptions(*session.editing, options);
      }
      return;
  }
}

void TakeInbox(HWND window, HotFolderSession& session) {
  CompanionInbox inbox = Companion().TakeInbox();
  // A present but empty picture is a real change: it clears the control. Only a missing one leaves
  // the drawing alone.
  if (inbox.picture) {
    session.picture = std::move(*inbox.picture);
    InvalidateRect(GetDlgItem(window, IDC_HF_PICTURE), nullptr, TRUE);
  }
  for (const CompanionMessage& message : inbox.signals) {
    TakeSignal(window, session, message);
    // A Close signal has deleted the session by now, so the remaining signals are given up. The
    // inbox is a local object and outlives the window.
    if (!IsWindow(window)) return;
  }
}

void DrawPicture(const DRAWITEMSTRUCT& item, const HotFolderSession& session) {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  // With no picture only the background is painted. A stored picture has a width and height above
  // zero, checked by CompanionApplication::Picture, and the divisions below depend on that.
  if (session.picture.size() < sizeof(HotFolderPictureHead)) return;
  HotFolderPictureHead head;
  std::memcpy(&head, session.picture.data(), sizeof head);
  BITMAPINFO info = TopDownBitmapInfo(head.width, head.height);
  // The picture keeps its proportions inside the control.
  const int boxW = item.rcItem.right - item.rcItem.left;
  const int boxH = item.rcItem.bottom - item.rcItem.top;
  int w = boxW;
  // Fits the width first and falls back to the height. A 400 x 300 picture in a 200 x 100 box
  // gives h = 150, which is too tall, so h = 100 and w = 133, drawn 33 pixels from the left. The
  // 64-bit product avoids overflow.
  int h = static_cast<int>(std::int64_t{boxW} * head.height / head.width);
  if (h > boxH) {
    h = boxH;
    w = static_cast<int>(std::int64_t{boxH} * head.width / head.height);
  }
  SetStretchBltMode(item.hDC, HALFTONE);
  StretchDIBits(item.hDC, item.rcItem.left + (boxW - w) / 2, item.rcItem.top + (boxH - h) / 2, w, h,
                0, 0, head.width, head.height, session.picture.data() + sizeof head, &info,
                DIB_RGB_COLORS, SRCCOPY);
}

INT_PTR HotFolderMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HotFolderSession* session = SessionOf(window);
  switch (message) {
    case WM_INITDIALOG: {
      session = reinterpret_cast<HotFolderSession*>(lParam);
      SetWindowLongPtrA(window, DWLP_USER, lParam);
      const HotFolderState& state = *session->state;
      SetWindowTextA(window, FieldText(state.title, sizeof state.title).c_str());
      // The count comes from outside and is clamped before it is used as an array range: -1 gives
      // an empty queue.
      const int count = std::clamp(state.count, 0, kHotFolderCapacity);
      session->queue.assign(state.folders, state.folders + count);
      const int tabs[] = {100};
      SendDlgItemMessageA(window, IDC_HF_LIST, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(tabs));
      ShowQueue(window, *session, 0);
      // Also sets the buttons through UpdateButtons, so it has to follow ShowQueue, which makes
      // the selection.
      SetRunning(window, *session, false);
      return TRUE;
    }
    case WM_COMMAND:
      if (session == nullptr) return FALSE;
      switch (LOWORD(wParam)) {
        case IDC_HF_LIST:
          if (HIWORD(wParam) == LBN_SELCHANGE) UpdateButtons(window, *session);
          if (HIWORD(wParam) == LBN_DBLCLK && !session->running)
            Edit(window, *session, SelectedRow(window));
          return TRUE;
        case IDC_HF_ADD:
          Edit(window, *session, -1);
          // Needed after adding because the queue may now be full, or no longer empty.
          UpdateButtons(window, *session);
          return TRUE;
        case IDC_HF_EDIT:
          if (SelectedRow(window) != LB_ERR) Edit(window, *session, SelectedRow(window));
          return TRUE;
        case IDC_HF_DELETE:
          Delete(window, *session, SelectedRow(window));
          UpdateButtons(window, *session);
          return TRUE;
        case IDC_HF_START:
          SendPlain(*session, HotFolderCommandCode::Start);
          SetRunning(window, *session, true);
          return TRUE;
        case IDC_HF_STOP:
          SendPlain(*session, HotFolderCommandCode::Stop);
          SetRunning(window, *session, false);
          return TRUE;
        case IDC_HF_HELP:
          SendPlain(*session, HotFolderCommandCode::Help);
          return TRUE;
        case IDCANCEL:
          // The system closes its side and then tells us to close.
          SendPlain(*session, HotFolderCommandCode::Close);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_DRAWITEM:
      if (session != nullptr && wParam == IDC_HF_PICTURE) {
        DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *session);
        return TRUE;
      }
      return FALSE;
    case kCompanionInboxMessage:
      if (session != nullptr) TakeInbox(window, *session);
      return TRUE;
    case WM_DESTROY:
      // First stops other threads from posting to this window. The window data is then cleared
      // before the delete, so messages that follow WM_DESTROY find no session.
      Companion().SetHotFolderWindow(nullptr);
      if (OpenWindow() == window) OpenWindow() = nullptr;
      SetWindowLongPtrA(window, DWLP_USER, 0);
      delete session;
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void RegisterHotFolderWindowClass() {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  // Registering is skipped when the class already exists, so this can be called again. The failed
  // query may have written to the structure, so its size is set once more.
  if (GetClassInfoExA(CompanionInstance(), kCompanionWindowClass, &windowClass)) return;
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = DefDlgProcA;
  // A class that uses DefDlgProcA must reserve these extra bytes, because the dialog manager keeps
  // its own data there.
  windowClass.cbWndExtra = DLGWINDOWEXTRA;
  windowClass.hInstance = CompanionInstance();
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = kCompanionWindowClass;
  RegisterClassExA(&windowClass);
}

void OpenHotFolderWindow(std::unique_ptr<HotFolderState> state) {
  // Allows one dialog at a time. The old one must go first, since its WM_DESTROY resets the
  // application's window handle and would otherwise wipe out the new one.
  CloseHotFolderWindow();
  auto session = std::make_unique<HotFolderSession>();
  session->state = std::move(state);
  // WM_INITDIALOG runs inside this call, so the session must be complete before it.
  const HWND window = CreateDialogParamA(CompanionInstance(), MAKEINTRESOURCEA(IDD_HOT_FOLDERS),
                                         nullptr, DialogProc<"HotFolderWindow", HotFolderMessage>,
                                         reinterpret_cast<LPARAM>(session.get()));
  if (window == nullptr) return;
  (void)session.release();  // the window owns it now
  OpenWindow() = window;
  // Signals and pictures are accepted only from here on; earlier ones are dropped by the
  // application.
  Companion().SetHotFolderWindow(window);
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
}

// Does nothing when no dialog is open. WM_DESTROY does the cleaning up before this returns.
void CloseHotFolderWindow() {
  if (const HWND window = OpenWindow()) DestroyWindow(window);
}

}  // namespace vq
