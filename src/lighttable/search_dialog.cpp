/*
 * Runs a modal dialog that searches a folder for images by name and comment, lists the hits and
 * shows the chosen one's path and preview. One state object is shared by the dialog procedure, the
 * search callbacks, the message hook and the panel under the folder chooser. The search runs on
 * the dialog's own thread and handles waiting mouse messages from its abort callback, so commands
 * can arrive while it is still on the stack; the searching and stop flags tell them what to do. A
 * hook sees left presses before the lists do and turns them into drags to the light table.
 */
#include "lighttable/search_dialog.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "lighttable/drag_record.h"
#include "lighttable/file_search.h"
#include "lighttable/light_table_session.h"
#include "lighttable/list_drag_image.h"
#include "lighttable/resource_ids.h"
#include "lighttable/thumbnail_bitmap.h"
#include "ui/dialog_state.h"
#include "ui/file_dialogs.h"
#include "ui/help_line.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// The order matters: AddCondition turns the position in the combo box into a SearchOperator by
// adding 1, so the entry at position 1 becomes operator 2.
constexpr int kOperatorStrings[] = {IDS_SEARCH_CONTAINS,  IDS_SEARCH_BEGINS_WITH,
                                    IDS_SEARCH_ENDS_WITH, IDS_SEARCH_IS,
                                    IDS_SEARCH_IS_NOT,    IDS_SEARCH_CONTAINS_NOT};
constexpr int kIndentStep = 2;

struct SearchState {
  std::string folder;
  std::vector<std::string> albums;  // the names the chooser offers
  // The chooser's album choice: taken instead of the folder, an empty name for all albums.
  bool inAlbum = false;
  std::string album;
  std::vector<SearchHit> hits;         // in the order of list 1399
  std::vector<std::string> locations;  // the paths of the location list's lines, the file last
  GdiObject<HBITMAP> preview;
  // Set for the length of StartSearch. While it is set, browsing and drags are refused, and the
  // start button asks for a stop instead.
  bool searching = false;
  bool stop = false;
  UniqueHook hook;  // hands presses on the found files to the drag
};

std::string ItemText(HWND dialog, int item) {
  // Longer text is cut to what fits with its terminator, 259 bytes.
  char text[MAX_PATH] = {};
  GetDlgItemTextA(dialog, item, text, sizeof text);
  return text;
}

// The condition of a row of the dialog, when its text is not empty.
void AddCondition(HWND dialog, int combo, int edit, SearchField field,
                  std::vector<SearchCondition>& conditions) {
  const LRESULT chosen = SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0);
  const std::string text = ItemText(dialog, edit);
  // CB_GETCURSEL gives -1 when nothing is chosen, so the range is checked before the position
  // becomes an operator.
  if (chosen < 0 || chosen >= static_cast<LRESULT>(std::size(kOperatorStrings)) || text.empty()) {
    return;
  }
  conditions.push_back({field, static_cast<SearchOperator>(chosen + 1), text});
}

// One waiting mouse message of the dialog is handled (the Abort button among them); true
// when the search is to stop, by that button or by Ctrl+'.'.
bool PollAbort(HWND dialog, const SearchState& state) {
  MSG message{};
  for (const HWND window : {dialog, GetDlgItem(dialog, IDC_SEARCH_START)}) {
    // The filter takes mouse messages alone; key messages stay in the queue. A click on Abort
    // sends its command from within DispatchMessage, so state.stop can be set by the time it is
    // read below.
    if (PeekMessageA(&message, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
  const bool ctrlDot =
      (GetKeyState(VK_CONTROL) & 0x8000) != 0 && (GetKeyState(VK_OEM_PERIOD) & 0x8000) != 0;
  return ctrlDot || state.stop;
}

std::string ListLine(const SearchHit& hit) {
  std::string line = hit.path.filename().string();
  if (!hit.comment.empty()) {
    std::string comment = hit.comment;
    // Line breaks become blanks in a copy, which keeps the entry on one line while the hit keeps
    // its comment. The tab before the comment moves it to the column set in OnInitDialog.
    std::replace_if(
        comment.begin(), comment.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    line += '\t' + comment;
  }
  return line;
}

// Returns when the search has ended or was stopped. Until then the start button carries the Abort
// text and Close is disabled; both are put back at the end.
void StartSearch(HWND dialog, SearchState& state) {
  EnableWindow(GetDlgItem(dialog, IDC_SEARCH_CLOSE), FALSE);
  state.searching = true;
  state.stop = false;
  state.hits.clear();
  const HWND results = GetDlgItem(dialog, IDC_SEARCH_RESULTS);
  // The list is emptied together with the hits, since a line's number is used as an index into
  // them.
  SendMessageA(results, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(dialog, IDC_SEARCH_RESULT_FOLDER, LB_RESETCONTENT, 0, 0);
  SetDlgItemTextA(dialog, IDC_SEARCH_START, LoadModuleString(IDS_SEARCH_ABORT).c_str());
  std::vector<SearchCondition> conditions;
  AddCondition(dialog, IDC_SEARCH_NAME_MATCH, IDC_SEARCH_NAME_TEXT, SearchField::FileName,
               conditions);
  AddCondition(dialog, IDC_SEARCH_COMMENT_MATCH, IDC_SEARCH_COMMENT_TEXT, SearchField::Comment,
               conditions);
  SearchHooks hooks;
  hooks.abort = [&] { return PollAbort(dialog, state); };
  hooks.folder = [&](const fs::path& folder) {
    SetDlgItemTextA(dialog, IDC_SEARCH_FOLDER, folder.string().c_str());
  };
  (void)SearchImageFiles(state.folder, conditions, hooks, [&](const SearchHit& hit) {
    // The hit and its line are added in step, so line n of the list stands for hits[n]. ShowResult
    // and OnResultPress depend on that.
    state.hits.push_back(hit);
    SendMessageA(results, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ListLine(hit).c_str()));
    // The dialog's message loop does not run during the search and PollAbort takes no paint
    // messages, so the new line is painted at once.
    UpdateWindow(results);
  });
  SetDlgItemTextA(dialog, IDC_SEARCH_START, LoadModuleString(IDS_SEARCH_TITLE).c_str());
  // The folder hook wrote the folder being searched here; this brings back the one the search
  // started from.
  SetDlgItemTextA(dialog, IDC_SEARCH_FOLDER, state.folder.c_str());
  state.searching = false;
  state.stop = false;
  EnableWindow(GetDlgItem(dialog, IDC_SEARCH_CLOSE), TRUE);
}

// The chosen file's place, from its drive down to the file, and its preview.
void ShowResult(HWND dialog, SearchState& state) {
  const LRESULT chosen = SendDlgItemMessageA(dialog, IDC_SEARCH_RESULTS, LB_GETCURSEL, 0, 0);
  const HWND location = GetDlgItem(dialog, IDC_SEARCH_RESULT_FOLDER);
  SendMessageA(location, LB_RESETCONTENT, 0, 0);
  state.locations.clear();
  // With nothing chosen the path list stays empty and the preview is left as it was.
  if (chosen < 0 || static_cast<std::size_t>(chosen) >= state.hits.size()) return;
  const fs::path& file = state.hits[static_cast<std::size_t>(chosen)].path;
  for (fs::path p = file; !p.empty(); p = p.parent_path()) {
    state.locations.push_back(p.string());
    // A root is its own parent, so without this test the walk would never end at "C:\". A relative
    // path ends at the empty parent instead.
    if (p == p.parent_path()) break;
  }
  std::reverse(state.locations.begin(), state.locations.end());
  for (std::size_t i = 0; i < state.locations.size(); ++i) {
    const fs::path step(state.locations[i]);
    // A root has no file name and is shown whole. "C:\a\b.jpg" becomes "C:\", then "a" after two
    // blanks, then "b.jpg" after four.
    const std::string line = std::string(i * kIndentStep, ' ') +
                             (step.has_filename() ? step.filename().string() : step.string());
    SendMessageA(location, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  const HWND picture = GetDlgItem(dialog, IDC_SEARCH_PREVIEW);
  RECT box{};
  GetClientRect(picture, &box);
  ThumbnailRequest request;
  request.path = file.string();
  // Four pixels less than the control each way, so 100 by 80 gives 96 by 76; a tiny control still
  // asks for at least 1 by 1.
  request.box = {std::max<LONG>(1, box.right - 4), std::max<LONG>(1, box.bottom - 4)};
  request.minimum = request.box;
  GdiObject<HBITMAP> bitmap;
  RECT rect{};
  RenderedThumbnail rendered;
  // A failed rendering hands the control an empty image, so the picture of an earlier file does
  // not stay beside the new path.
  if (!RenderThumbnailBitmap(request, bitmap, rect, rendered)) bitmap = {};
  // The control is given the new bitmap before state.preview lets go of the old one; the other
  // order could leave it showing a bitmap that is gone.
  SendMessageA(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.Get()));
  state.preview = std::move(bitmap);  // the control shows it and does not own it
}

// Declared ahead because OnInitDialog installs it, while its body needs the press handlers further
// down.
LRESULT SearchFilter(int code, WPARAM wParam, LPARAM lParam);

void OnInitDialog(HWND dialog, SearchState& state) {
  SetWindowTextA(dialog, LoadModuleString(IDS_SEARCH_TITLE).c_str());
  AddDialogTooltips(IDD_SEARCH, dialog);
  for (const int combo : {IDC_SEARCH_NAME_MATCH, IDC_SEARCH_COMMENT_MATCH}) {
    for (const int text : kOperatorStrings) {
      SendDlgItemMessageA(dialog, combo, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(LoadModuleString(text).c_str()));
    }
    // The first operator is chosen from the start, so a row needs nothing but text to become a
    // condition.
    SendDlgItemMessageA(dialog, combo, CB_SETCURSEL, 0, 0);
  }
  // The comment column starts half way across the list (tab stops in dialog units).
  RECT list{};
  GetClientRect(GetDlgItem(dialog, IDC_SEARCH_RESULTS), &list);
  const LONG units = LOWORD(GetDialogBaseUnits());
  // The low word of the base units is the width in pixels of four horizontal dialog units. A list
  // 400 pixels wide with a base of 8 gives 200 * 4 / 8 = 100 units.
  int stop = units > 0 ? static_cast<int>(list.right / 2 * 4 / units) : 100;
  SendDlgItemMessageA(dialog, IDC_SEARCH_RESULTS, LB_SETTABSTOPS, 1,
                      reinterpret_cast<LPARAM>(&stop));
  SetDlgItemTextA(dialog, IDC_SEARCH_FOLDER, state.folder.c_str());
  SetTimer(dialog, kHelpLineTimer, kHelpLineTimerMs, nullptr);
  // Bound to this thread, the hook sees the messages of a dialog's loop before they are
  // dispatched, which lets SearchFilter keep a press from the list. It also sees those of other
  // dialogs on the thread.
  state.hook.Reset(SetWindowsHookExA(WH_MSGFILTER, HookProc<"SearchMessageFilter", SearchFilter>,
                                     nullptr, GetCurrentThreadId()));
}

// Declared ahead because its address is how SearchFilter and ChooserState recognise the search
// dialog.
INT_PTR SearchMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The lines chosen in the list: its selection, or the line of a list that selects one.
std::vector<int> ChosenLines(HWND list) {
  // LB_GETSELCOUNT and LB_GETSELITEMS fail on a list that selects a single line, so the style
  // decides which way to ask.
  if ((GetWindowLongA(list, GWL_STYLE) & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL)) == 0) {
    const LRESULT line = SendMessageA(list, LB_GETCURSEL, 0, 0);
    return line < 0 ? std::vector<int>{} : std::vector<int>{static_cast<int>(line)};
  }
  const auto count = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return {};
  std::vector<int> chosen(static_cast<std::size_t>(count));
  SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
               reinterpret_cast<LPARAM>(chosen.data()));
  return chosen;
}

// The files of the list's chosen lines (`paths` by line) dragged into the light table as
// files of a folder, each a little above and left of the one before; -1 when no drag took
// place.
int DragSelection(HWND dialog, int listId, const std::vector<std::string>& paths, POINT screen) {
  LightTableSession* const session = RunningLightTable();
  const HWND list = GetDlgItem(dialog, listId);
  const std::vector<int> chosen = ChosenLines(list);
  if (session == nullptr || chosen.empty()) return -1;
  std::vector<DraggedEntry> entries;
  for (const int index : chosen) {
    if (index < 0 || static_cast<std::size_t>(index) >= paths.size()) continue;
    // Counts the entries taken, not the lines passed, so a skipped line leaves no gap in the
    // offsets: the third file lies at (-20, -20).
    const auto k = static_cast<std::int32_t>(entries.size());
    entries.push_back(
        {kDragEntryPath, -10 * k, -10 * k, paths[static_cast<std::size_t>(index)], 0});
  }
  std::optional<std::vector<std::uint8_t>> record = EncodeDragRecord(entries);
  if (entries.empty() || !record) return -1;
  // The light table waits behind this dialog; for the drag it takes drops.
  const HWND table = GetWindow(dialog, GW_OWNER);
  // Remembered so that an owner that was already enabled is not disabled after the drag.
  const bool wasDisabled = table != nullptr && !IsWindowEnabled(table);
  if (wasDisabled) EnableWindow(table, TRUE);
  ListDragImage image = MakeListDragImage(list, chosen, screen);
  const int result =
      session->DragRecord(2, std::move(*record), std::move(image.bitmap), image.hotSpot, screen);
  // The dialog is still modal: its owner must stop taking input again, and the dialog becomes the
  // active window once more in case the drag changed that.
  if (wasDisabled) EnableWindow(table, FALSE);
  SetActiveWindow(dialog);
  return result;
}

POINT ScreenPointOf(const MSG& message) {
  // The coordinates are signed 16-bit values relative to the window: 0xFFFB means -5 and would be
  // read as 65531 without the cast.
  POINT screen{static_cast<short>(LOWORD(message.lParam)),
               static_cast<short>(HIWORD(message.lParam))};
  ClientToScreen(message.hwnd, &screen);
  return screen;
}

// The list's line under the press; none off the lines.
std::optional<int> PressedLine(const MSG& message, std::size_t lines) {
  // The low word is the nearest line, even for a point outside, which a nonzero high word reports.
  // Comparing with the number of lines also turns away an empty list.
  const LRESULT hit = SendMessageA(message.hwnd, LB_ITEMFROMPOINT, 0, message.lParam);
  const int index = LOWORD(hit);
  if (HIWORD(hit) != 0 || index < 0 || static_cast<std::size_t>(index) >= lines) return {};
  return index;
}

// A press on the location list's last line, the file, chooses it and offers it to a drag;
// the folders above it stay the list's own.
bool OnLocationPress(HWND dialog, const SearchState& state, const MSG& message) {
  const HWND list = GetDlgItem(dialog, IDC_SEARCH_RESULT_FOLDER);
  if (message.hwnd != list || state.searching) return false;
  const std::optional<int> index = PressedLine(message, state.locations.size());
  // ShowResult puts the file last, so of three lines only index 2 passes. Returning false leaves
  // the press to the list.
  if (!index || static_cast<std::size_t>(*index) + 1 != state.locations.size()) return false;
  // The press will not reach the list, so focus and selection are set here in its place.
  SetFocus(list);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(*index), 0);
  (void)DragSelection(dialog, IDC_SEARCH_RESULT_FOLDER, state.locations, ScreenPointOf(message));
  return true;
}

// A plain press on a found file selects it (when it was not) and offers a drag of the
// selection; Shift and Ctrl presses stay the list's own.
bool OnResultPress(HWND dialog, SearchState& state, const MSG& message) {
  const HWND list = GetDlgItem(dialog, IDC_SEARCH_RESULTS);
  if (message.hwnd != list || state.searching) return false;
  if ((GetKeyState(VK_SHIFT) & 0x8000) != 0 || (GetKeyState(VK_CONTROL) & 0x8000) != 0)
    return false;
  const std::optional<int> pressed = PressedLine(message, state.hits.size());
  if (!pressed) return false;
  const int index = *pressed;
  SetFocus(list);
  if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(index), 0) <= 0) {
    // An index of -1 addresses all lines at once.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, index);
  }
  // In a list with multiple selection LB_GETCURSEL gives the line with the focus rectangle, so the
  // caret must move before ShowResult asks for the chosen line.
  SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(index), FALSE);
  ShowResult(dialog, state);
  std::vector<std::string> paths;
  paths.reserve(state.hits.size());
  for (const SearchHit& hit : state.hits) paths.push_back(hit.path.string());
  if (DragSelection(dialog, IDC_SEARCH_RESULTS, paths, ScreenPointOf(message)) == -1) {
    // No drag: the press chose this file alone.
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    SendMessageA(list, LB_SETSEL, TRUE, index);
  }
  return true;
}

LRESULT SearchFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* const message = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && message != nullptr && message->message == WM_LBUTTONDOWN) {
    // The press arrives with the list as its window; the root above it is the dialog. Another
    // dialog on this thread yields no state, and its press goes on untouched.
    const HWND dialog = GetAncestor(message->hwnd, GA_ROOT);
    SearchState* const state =
        DialogStateIfRunBy<SearchState>(dialog, DialogProc<"SearchDialog", SearchMessage>);
    if (state != nullptr &&
        (OnResultPress(dialog, *state, *message) || OnLocationPress(dialog, *state, *message))) {
      // A nonzero result marks the message as handled, so it is not dispatched to the list.
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The search dialog's state, seen from the panel below its folder chooser.
SearchState* ChooserState(HWND panel) {
  // The panel is a child of the chooser, and Browse made the search dialog the chooser's owner:
  // one step up by parent, one by owner.
  const HWND chooser = GetParent(panel);
  const HWND search = chooser != nullptr ? GetWindow(chooser, GW_OWNER) : nullptr;
  return DialogStateIfRunBy<SearchState>(search, DialogProc<"SearchDialog", SearchMessage>);
}

void EnableAlbumChoice(HWND panel, const SearchState& state) {
  const bool any = !state.albums.empty();
  EnableWindow(GetDlgItem(panel, IDC_LT_SEARCH_IN_ALBUM), any ? TRUE : FALSE);
  // The list of albums needs both: albums to offer and the box checked.
  const bool on = any && IsDlgButtonChecked(panel, IDC_LT_SEARCH_IN_ALBUM) == BST_CHECKED;
  EnableWindow(GetDlgItem(panel, IDC_LT_SEARCH_ALBUM), on ? TRUE : FALSE);
}

// The panel: a check box that searches an album instead of the folder, and which album
// ("all Albums" first, then the names in order).
INT_PTR AlbumChoiceMessage(HWND panel, UINT message, WPARAM wParam, LPARAM) {
  SearchState* const state = ChooserState(panel);
  if (state == nullptr) return FALSE;
  const HWND list = GetDlgItem(panel, IDC_LT_SEARCH_ALBUM);
  switch (message) {
    case WM_INITDIALOG: {
      // A copy is sorted, so the state's own list keeps its order.
      std::vector<std::string> names = state->albums;
      std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return lstrcmpiA(a.c_str(), b.c_str()) < 0;
      });
      SendMessageA(list, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(LoadModuleString(IDS_LT_ALL_ALBUMS).c_str()));
      int chosen = 0;
      for (const std::string& name : names) {
        // The position the combo box reports is used, not a count kept here, so the match is right
        // wherever the name was put. Without a match the choice stays 0, all albums.
        const auto at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (lstrcmpiA(name.c_str(), state->album.c_str()) == 0) chosen = static_cast<int>(at);
      }
      SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
      CheckDlgButton(panel, IDC_LT_SEARCH_IN_ALBUM, state->inAlbum ? BST_CHECKED : BST_UNCHECKED);
      EnableAlbumChoice(panel, *state);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_LT_SEARCH_IN_ALBUM) EnableAlbumChoice(panel, *state);
      return FALSE;
    case WM_DESTROY: {
      // Read while the controls still exist: WM_DESTROY reaches the panel before its child windows
      // are destroyed, and they are gone once the chooser has closed.
      state->inAlbum = !state->albums.empty() &&
                       IsDlgButtonChecked(panel, IDC_LT_SEARCH_IN_ALBUM) == BST_CHECKED;
      const LRESULT chosen = SendMessageA(list, CB_GETCURSEL, 0, 0);
      char name[MAX_PATH] = {};
      // Position 0 is the entry for all albums and stays an empty name. CB_GETLBTEXT takes no
      // buffer size, so the length is checked first, with room left for the terminator.
      if (chosen > 0 && SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0) <
                            static_cast<LRESULT>(sizeof name)) {
        SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
                     reinterpret_cast<LPARAM>(name));
      }
      state->album = name;
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void Browse(HWND dialog, SearchState& state) {
  char chosen[MAX_PATH] = {};
  const std::string title = LoadModuleString(IDS_SEARCH_CHOOSE_FOLDER);
  if (!BrowseForFolder(dialog, title.c_str(), state.folder.c_str(), chosen, sizeof chosen,
                       IDD_LT_SEARCH_ALBUM_CHOICE,
                       DialogProc<"SearchAlbumChoice", AlbumChoiceMessage>)) {
    return;
  }
  state.folder = chosen;
  std::string albums;
  // The album replaces the folder picked in the chooser; an empty name leaves the albums folder
  // itself. The loop below then drops closing backslashes, but stops at three characters so that
  // "C:\" stays a root.
  if (state.inAlbum && MakeAlbumsFolder(albums)) state.folder = albums + state.album;
  while (state.folder.size() > 3 && state.folder.back() == '\\') state.folder.pop_back();
  SetDlgItemTextA(dialog, IDC_SEARCH_FOLDER, state.folder.c_str());
}

bool OnCommand(HWND dialog, SearchState& state, int command, int code) {
  switch (command) {
    case IDC_SEARCH_CLOSE:
    case IDCANCEL:
      if (state.searching) {
        state.stop = true;  // the dialog ends once the search has stopped
        return true;
      }
      EndDialog(dialog, 1);
      return true;
    case IDC_SEARCH_START:
      // One button starts and aborts. During a search this command arrives from within PollAbort,
      // so it must not start a second one.
      if (state.searching) {
        state.stop = true;
      } else {
        StartSearch(dialog, state);
      }
      return true;
    case IDC_SEARCH_BROWSE:
      if (!state.searching) Browse(dialog, state);
      return true;
    case IDC_SEARCH_RESULTS:
      if (code == LBN_SELCHANGE) ShowResult(dialog, state);
      return true;
    default:
      return false;
  }
}

INT_PTR SearchMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  SearchState* const state = DialogStateOf<SearchState>(dialog, message, lParam);
  // Windows sends a dialog some messages, WM_SETFONT among them, before WM_INITDIALOG; without a
  // state they get the default handling.
  if (state == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(dialog, *state);
      return TRUE;
    case WM_COMMAND:
      return OnCommand(dialog, *state, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_NOTIFY:
      SupplyTooltipText(IDD_SEARCH, dialog, reinterpret_cast<NMHDR*>(lParam));
      return FALSE;
    case WM_TIMER:
      // The timer keeps running while another window, such as the folder chooser, is in front; the
      // help line then stays as it is.
      if (wParam == kHelpLineTimer && GetActiveWindow() == dialog) {
        ShowHelpUnderCursor(dialog, IDD_SEARCH, nullptr);
      }
      return TRUE;
    case WM_DESTROY:
      // Undoes what OnInitDialog set up: the hook, the timer and the tooltips.
      state->hook.Reset();
      KillTimer(dialog, kHelpLineTimer);
      RemoveDialogTooltips(IDD_SEARCH, dialog);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunSearchDialog(HWND owner, const std::string& folder, std::vector<std::string> albums) {
  SearchState state;
  state.folder = folder;
  state.albums = std::move(albums);
  // Starting in an album (or all of them) keeps the album chosen in the chooser.
  std::string albumsFolder;
  if (MakeAlbumsFolder(albumsFolder)) {
    // The albums folder ends in a separator, which is cut for the comparison. With "D:\Albums\",
    // the folder "D:\Albums" means all albums and "D:\Albums\Rome" the album "Rome", while
    // "D:\Albums\Rome\May" has a further backslash and counts as a plain folder.
    const std::string base = albumsFolder.substr(0, albumsFolder.size() - 1);
    if (lstrcmpiA(folder.c_str(), base.c_str()) == 0) {
      state.inAlbum = true;
    } else if (folder.size() > albumsFolder.size() &&
               lstrcmpiA(folder.substr(0, albumsFolder.size()).c_str(), albumsFolder.c_str()) ==
                   0 &&
               folder.find('\\', albumsFolder.size()) == std::string::npos) {
      state.inAlbum = true;
      state.album = folder.substr(albumsFolder.size());
    }
  }
  // The call returns when the dialog has closed, so the state on this stack frame outlives every
  // use the dialog makes of it.
  DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_SEARCH), owner,
                  DialogProc<"SearchDialog", SearchMessage>, DialogStateParameter(state));
}

}  // namespace vq
