/*
 * Builds and runs the job manager's window: its layout, list, buttons, menus, keys and mouse, and
 * the calls by which the rest of the program opens, refreshes and closes it. The state sits in the
 * one session that the installed host points to, and the functions reach the window through the
 * session's handle. Opening makes the window parts first, then the dialog, whose WM_INITDIALOG
 * fills the controls, and then the message hook; closing undoes this in reverse. Input passes the
 * hook, which may turn it into a command, and commands end in one switch that checks the state
 * before acting. After a change, the list and buttons are brought into line with the job. List
 * items count from 0 and job positions from 1, so crossing between them takes a shift by one.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/callback_guard.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "formats/output_naming.h"
#include "jobs/job_clipboard.h"
#include "jobs/job_commands.h"
#include "jobs/job_editing.h"
#include "jobs/job_entry_row_drawing.h"
#include "jobs/job_format_options.h"
#include "jobs/job_manager.h"
#include "jobs/job_manager_host.h"
#include "jobs/job_output_choice.h"
#include "jobs/job_thumbnail_thread.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_items.h"
#include "ui/help_line.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"
#include "ui/window_state_records.h"
#include "ui/window_state_store.h"

namespace vq {

// The pictures of the seven bitmap buttons, enabled and disabled, and the key hook.
struct JobManagerWindowParts {
  // Indexed by the button's place in kBitmapButtons, then 0 for enabled and 1 for disabled. The
  // controls borrow these handles, so the pictures must outlive the window.
  std::array<std::array<GdiObject<HBITMAP>, 2>, 7> bitmaps;
  UniqueHook hook;
  // Held from registration to WM_DESTROY, together with the external lock that RegisterDropTarget
  // puts on it.
  ComPtr<IDropTarget> dropTarget;
  // The window whose registration is still to be revoked; null when nothing was registered or it
  // has already been revoked.
  HWND dropWindow = nullptr;
  JobRowResources rows;
};

// Both are defined here and not in the header because the session's unique_ptr can only delete
// JobManagerWindowParts where that type is complete.
JobManagerSession::JobManagerSession() = default;
JobManagerSession::~JobManagerSession() = default;

namespace {

constexpr int kEntryRowHeight = 62;

// The host is built empty on first use, so code that asks before SetJobManagerHost ran gets a null
// session and unset functions, not a dangling reference.
JobManagerHost& InstalledHost() {
  static JobManagerHost host;
  return host;
}

// A bitmap button with its two pictures.
struct BitmapButton {
  int id;
  int enabledBitmap;
  int disabledBitmap;
};
// The order is shared with JobManagerWindowParts::bitmaps: an entry's index here picks its
// pictures there, so both arrays must keep the same length.
constexpr std::array<BitmapButton, 7> kBitmapButtons{{
    {IDC_JOBS_ADD_FRAME, IDB_JOBS_ADD_FRAME, IDB_JOBS_ADD_FRAME_OFF},
    {IDC_JOBS_ADD_ALL, IDB_JOBS_ADD_ALL, IDB_JOBS_ADD_ALL_OFF},
    {IDC_JOBS_LIGHT_TABLE, IDB_JOBS_LIGHT_TABLE, IDB_JOBS_LIGHT_TABLE_OFF},
    {IDC_JOBS_DELETE, IDB_JOBS_DELETE, IDB_JOBS_DELETE_OFF},
    {IDC_JOBS_EDIT, IDB_JOBS_EDIT, IDB_JOBS_EDIT_OFF},
    {IDC_JOBS_COPY_PARAMETERS, IDB_JOBS_COPY_PARAMETERS, IDB_JOBS_COPY_PARAMETERS_OFF},
    {IDC_JOBS_SELECT_ALL, IDB_JOBS_SELECT_ALL, IDB_JOBS_SELECT_ALL_OFF},
}};

HWND Item(const JobManagerSession& session, int id) { return GetDlgItem(session.window, id); }

// Changes the picture only. The control itself stays enabled, and ButtonAllowed decides at the
// press whether anything happens. Needs windowParts to exist.
void ShowButtonImage(const JobManagerSession& session, std::size_t button, bool enabled) {
  const HBITMAP bitmap = session.windowParts->bitmaps[button][enabled ? 0 : 1].Get();
  const HWND control = Item(session, kBitmapButtons[button].id);
  // A picture already in place is not set again, which spares the button a needless repaint each
  // time the selection changes.
  if (control != nullptr &&
      reinterpret_cast<HBITMAP>(SendMessageA(control, BM_GETIMAGE, IMAGE_BITMAP, 0)) != bitmap) {
    SendMessageA(control, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  }
}

// The selected items in ascending order, counted from 0: with the first and third rows selected
// this gives 0 and 2, which are the job positions 1 and 3.
std::vector<int> SelectedItems(const JobManagerSession& session) {
  const HWND list = Item(session, IDC_JOBS_ENTRIES);
  const auto count = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
  // A list box reports an error as -1; the clamp turns that into an empty result instead of a huge
  // size.
  std::vector<int> items(static_cast<std::size_t>(count > 0 ? count : 0));
  if (!items.empty()) {
    SendMessageA(list, LB_GETSELITEMS, static_cast<WPARAM>(items.size()),
                 reinterpret_cast<LPARAM>(items.data()));
  }
  return items;
}

std::string LoadedText(int id) {
  // The zeroed buffer makes a missing string resource come back as an empty text.
  char text[kItemTextCapacity] = {};
  LoadStringA(ModuleInstance(), static_cast<UINT>(id), text, sizeof text);
  return text;
}

// The drive and folder of the output location (the location itself when it is a folder),
// without a trailing separator.
std::string OutputFolderText(const std::string& location) {
  // The error code keeps the folder test from throwing. A location that does not exist counts as a
  // file name, so its parent is shown: "C:\scans\plate.tif" gives "C:\scans", and an existing
  // "C:\" ends as "C:".
  std::error_code error;
  const std::filesystem::path path(location);
  std::string folder =
      std::filesystem::is_directory(path, error) ? location : path.parent_path().string();
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

void SetAvailability(const JobManagerSession& session, int id, bool enabled) {
  if (const HWND control = Item(session, id)) EnableWindow(control, enabled ? TRUE : FALSE);
}

// A bitmap button that is off (its work is not built yet, or the state forbids it) does
// nothing however it is pressed.
bool ButtonAllowed(const JobManagerSession& session, int id) {
  // The one rule for whether a bitmap button may act. It chooses the pictures, and it is asked
  // again when a press or a command arrives, because the state can change in between.
  if (session.executing || !session.job) return false;
  const std::size_t selected = SelectedItems(session).size();
  switch (id) {
    case IDC_JOBS_DELETE:
      return !session.editing && selected > 0;
    case IDC_JOBS_EDIT:
      // While editing, this button is the way out, so it must stay usable whatever is selected.
      // Starting an edit needs exactly one entry.
      return session.editing || selected == 1;
    case IDC_JOBS_COPY_PARAMETERS:
      // The edited entry is itself part of the selection, so one more selected entry is the least
      // that gives the copy a target.
      return session.editing && selected > 1;
    case IDC_JOBS_ADD_FRAME:
    case IDC_JOBS_ADD_ALL:
    case IDC_JOBS_LIGHT_TABLE:
      return !session.editing;
    // Of the bitmap buttons only Select All arrives here; it needs no more than an open job and no
    // run.
    default:
      return true;
  }
}

void CopySelectedJobEntries(JobManagerSession& session, bool cut) {
  if (!session.job) return;
  const std::vector<int> items = SelectedItems(session);
  if (items.empty()) return;
  std::vector<const JobItem*> entries;
  // These pointers are borrowed from the job, so the block must be built before anything removes
  // an entry.
  for (int item : items) entries.push_back(session.job->EntryAt(item + 1));
  Result<std::vector<std::uint8_t>> block = BuildJobClipboard(
      session.job->Description(), static_cast<std::int32_t>(entries.size()), entries);
  // A cut deletes only after the clipboard has taken the block; if building or placing it fails,
  // the entries stay in the job.
  if (!block || !PutJobClipboard(session.window, *block)) return;
  if (cut) DeleteSelectedJobEntries(session);
}

void PasteJobEntriesAtSelection(JobManagerSession& session) {
  if (!session.job || session.editing || session.executing) return;
  // The clipboard is read before the thumbnail thread is stopped, so an empty one leaves the
  // thread undisturbed.
  const std::vector<std::uint8_t> block = TakeJobClipboard(session.window);
  if (block.empty()) return;
  const std::vector<int> items = SelectedItems(session);
  // The paste goes behind the last selected entry. With items 1 and 3 selected out of six, this is
  // 3 + 1 = 4. If that entry is the job's last one, the value becomes 0, the same as with no
  // selection.
  std::int32_t after = items.empty() ? 0 : items.back() + 1;
  if (after >= session.job->Count()) after = 0;
  StopThumbnailThread(session);
  const std::array<std::uint8_t, 64> device = session.job->DeviceName();
  const FrameCopyPrefixes prefixes{};
  (void)PasteJobEntries(block, device.data(), [&](std::unique_ptr<JobItem> entry) {
    // The name is settled just before the insertion, one entry at a time, so entries pasted
    // earlier from the same block are already in the job when the next name is compared.
    session.job->MakeFrameNameUnique(entry->settings, prefixes);
    session.job->InsertEntry(after, std::move(entry));
    // Moves the insertion point along so that the block keeps its order: three entries pasted at 4
    // are inserted with 4, 5 and 6. The value 0 is kept for the whole block.
    if (after != 0) ++after;
    return true;
  });
  // The list must have one item per entry again before the thumbnail thread goes back to work on
  // the job.
  SyncJobEntryList(session);
  StartThumbnailThread(session);
}

void ResetJobEntryStatus(JobManagerSession& session) {
  // The entry menu offers this command in any state, so the refusal during a run has to be made
  // here.
  if (!session.job || session.executing) return;
  for (int item : SelectedItems(session)) session.job->ResetStatus(item + 1);
  SyncJobEntryList(session);
}

void SelectAllJobEntries(JobManagerSession& session) {
  // The item number -1 addresses the whole list. A selection set by message brings no
  // LBN_SELCHANGE, so the buttons have to be updated by hand afterwards.
  SendDlgItemMessageA(session.window, IDC_JOBS_ENTRIES, LB_SETSEL, TRUE, static_cast<LPARAM>(-1));
  UpdateWorkrosterButtons(session);
}

// While an entry is edited it stays in the selection: a Ctrl-click on it is swallowed, and a
// Shift-click unless the range starts at it. A plain click on another entry is noted.
bool EditingClickAllowed(JobManagerSession& session, int item, WPARAM keys) {
  const HWND list = Item(session, IDC_JOBS_ENTRIES);
  // With editedPosition 3 the edited item is 2: a Ctrl-click on item 2 is refused, one on item 5
  // is let through, and a plain click on item 5 sets clickedPosition to 6. Ctrl is tested first,
  // so it also decides when Shift is held with it.
  const int edited = session.editedPosition - 1;
  if ((keys & MK_CONTROL) != 0) return item != edited;
  if ((keys & MK_SHIFT) != 0) {
    // The caret item stands for the start of the range here; the clicked item plays no part in the
    // Shift rule.
    return static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0)) == edited;
  }
  if (item != edited) session.clickedPosition = item + 1;
  return true;
}

// The items carry the same command ids as the buttons, and the menu reports to the session's
// window, so a choice takes the same path through HandleCommand as a button. The enabling
// conditions repeat those of ButtonAllowed and must change with them, or an item would look usable
// and do nothing.
void ShowJobEntryMenu(JobManagerSession& session) {
  const bool available = !session.executing && session.job;
  const std::size_t selected = SelectedItems(session).size();
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  const auto add = [&](int textId, UINT id, bool enabled, bool checked = false) {
    char text[kItemTextCapacity] = {};
    LoadStringA(ModuleInstance(), static_cast<UINT>(textId), text, sizeof text);
    AppendMenuA(menu.Get(), MF_STRING | (enabled ? 0U : MF_GRAYED) | (checked ? MF_CHECKED : 0U),
                id, text);
  };
  add(IDS_JOBS_ENTRY_DELETE, IDC_JOBS_DELETE, available && !session.editing && selected > 0);
  AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
  add(IDS_JOBS_ENTRY_EDIT, IDC_JOBS_EDIT, available && (session.editing || selected == 1),
      session.editing);
  add(IDS_JOBS_ENTRY_COPY_PARAMETERS, IDC_JOBS_COPY_PARAMETERS,
      available && session.editing && selected > 1);
  AppendMenuA(menu.Get(), MF_SEPARATOR, 0, nullptr);
  add(IDS_JOBS_ENTRY_RESET_STATUS, IDM_JOBS_RESET_STATUS, true);
  POINT at{};
  // The menu opens where the cursor is now, in screen coordinates, which TrackPopupMenu expects.
  GetCursorPos(&at);
  TrackPopupMenu(menu.Get(), TPM_RIGHTBUTTON, at.x, at.y, 0, session.window, nullptr);
}

void UpdateJobMenu(const JobManagerSession& session) {
  // The items are addressed by their place in the first menu, so moving one in the menu resource
  // means changing the positions below. The first group depends on editing alone, the second also
  // needs an open job. A run is not tested, because EnableWorkrosterControls greys the whole menu
  // for it.
  const HMENU job = GetSubMenu(GetMenu(session.window), 0);
  if (job == nullptr) return;
  const auto set = [job](UINT position, bool enabled) {
    EnableMenuItem(job, position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
  };
  for (UINT position : {0U, 1U, 7U}) set(position, !session.editing);
  for (UINT position : {3U, 4U, 5U}) set(position, !session.editing && session.job != nullptr);
}

void OnTimer(JobManagerSession& session) {
  // The timer rests while its work is done and is armed again at the end, so a slow round is
  // followed by a full interval. Menu and caption are polled this way and can lag behind a change
  // by about one interval.
  KillTimer(session.window, kHelpLineTimer);
  ShowHelpUnderCursor(session.window, IDD_JOB_MANAGER, nullptr, IDC_JOBS_CAPTION, IDC_JOBS_FOLDER);
  UpdateJobMenu(session);
  ShowJobCaption(session);
  SetTimer(session.window, kHelpLineTimer, kHelpLineTimerMs, nullptr);
}

// Runs a command that changes the job with the thumbnail thread stopped.
template <class Change>
void WithThumbnailsStopped(JobManagerSession& session, Change&& change) {
  StopThumbnailThread(session);
  change();
  // Tested after the change, not before: the change may have left no job or a run under way, and
  // then the thread stays stopped.
  if (session.job && !session.executing) StartThumbnailThread(session);
}

bool HandleCommand(JobManagerSession& session, int id, int notification) {
  // Each file in the menu has its own id, and the distance from the first id is the file's number:
  // the first id plus 2 means number 2. Both ends of the range belong to it.
  if (id >= IDM_JOBS_OPEN_FIRST && id <= IDM_JOBS_OPEN_FIRST + IDM_JOBS_LAST_FILE) {
    WithThumbnailsStopped(session, [&] { OpenJobFile(session, id - IDM_JOBS_OPEN_FIRST); });
    return true;
  }
  if (id >= IDM_JOBS_DELETE_FIRST && id <= IDM_JOBS_DELETE_FIRST + IDM_JOBS_LAST_FILE) {
    WithThumbnailsStopped(session, [&] { DeleteJobFiles(session, id - IDM_JOBS_DELETE_FIRST); });
    return true;
  }
  switch (id) {
    case IDCANCEL:
      // Escape and the close box arrive as IDCANCEL. They are taken but ignored while an entry is
      // edited or a job runs, so neither state loses its window this way.
      if (session.editing || session.executing) return true;
      // The thread reads the job's entries, so it must have stopped before the job is closed.
      StopThumbnailThread(session);
      (void)CloseJob(session, true);
      CloseWorkroster();
      return true;
    case IDM_JOBS_RESET_STATUS:
      ResetJobEntryStatus(session);
      return true;
    case IDC_JOBS_ADD_FRAME:
      // Checked here as well as at the press, since the command also comes from menus and keys,
      // and a posted one may find the state changed.
      if (ButtonAllowed(session, id)) AddCurrentFrameToJob(session);
      return true;
    case IDC_JOBS_ADD_ALL:
      if (ButtonAllowed(session, id)) AddAllFramesToJob(session);
      return true;
    case IDC_JOBS_STOP:
      StopJobRun(session);
      return true;
    case IDC_JOBS_START:
      if (session.job && !session.executing && !session.editing) StartJobRun(session);
      return true;
    case IDC_JOBS_DELETE:
      if (ButtonAllowed(session, id)) DeleteSelectedJobEntries(session);
      return true;
    case IDC_JOBS_ENTRIES:
      // Other notifications of the list are taken without effect; double-clicks are handled in
      // FilterMessage.
      if (notification == LBN_SELCHANGE) {
        UpdateWorkrosterButtons(session);
        if (session.editing) FollowJobSelectionWhileEditing(session);
      }
      return true;
    case IDC_JOBS_EDIT:
      if (ButtonAllowed(session, id)) ToggleJobEntryEditing(session);
      // The press may have been refused or the toggle may have failed, so the check mark is set
      // from the session and not from what the button did by itself.
      CheckDlgButton(session.window, IDC_JOBS_EDIT, session.editing ? BST_CHECKED : BST_UNCHECKED);
      return true;
    case IDC_JOBS_COPY_PARAMETERS:
      if (ButtonAllowed(session, id)) CopyScanParametersToSelection(session);
      return true;
    case IDC_JOBS_OUTPUT:
      // The tests come first so that the choice is offered only with an open job and no run; the
      // labels are rewritten only when the choice reports success.
      if (session.job && !session.executing && ChooseJobOutput(session)) {
        ShowJobOutputLabels(session);
      }
      return true;
    case IDC_JOBS_SELECT_ALL:
      if (ButtonAllowed(session, id)) SelectAllJobEntries(session);
      return true;
    case IDM_ACCEL_UNDO:
    case IDM_ACCEL_SELECT_ALL:
      // TranslateAcceleratorA sends this command before it returns, so FilterMessage finds the
      // flag set right after the call and lets the key travel on to the focused control.
      session.passOnKey = true;
      return true;
    case IDM_JOBS_CLOSE:
      // Closes the job under the same conditions as IDCANCEL, but the window stays open.
      if (session.editing || session.executing) return true;
      StopThumbnailThread(session);
      (void)CloseJob(session, true);
      return true;
    case IDM_JOB_CUT:
      // A cut removes entries, so it follows the rule of the Delete button. A plain copy changes
      // nothing and is also allowed while editing or running.
      if (ButtonAllowed(session, IDC_JOBS_DELETE)) CopySelectedJobEntries(session, true);
      return true;
    case IDM_JOB_PASTE:
      PasteJobEntriesAtSelection(session);
      return true;
    case IDM_JOB_COPY:
      CopySelectedJobEntries(session, false);
      return true;
    case IDM_JOB_NEW:
      if (!session.editing && !session.executing)
        WithThumbnailsStopped(session, [&] { NewJob(session); });
      return true;
    case IDM_JOB_SAVE:
    case IDM_JOBS_SAVE_AS:
      if (!session.editing && !session.executing) {
        WithThumbnailsStopped(session, [&] { SaveJob(session, id == IDM_JOBS_SAVE_AS); });
      }
      return true;
    case IDC_JOBS_MULTI_JOB:
      if (!session.editing && !session.executing)
        WithThumbnailsStopped(session, [&] { RunMultiJob(session); });
      return true;
    default:
      return false;
  }
}

void LoadButtonBitmaps(JobManagerWindowParts& parts) {
  for (std::size_t i = 0; i < kBitmapButtons.size(); ++i) {
    for (int state = 0; state < 2; ++state) {
      const int id =
          state == 0 ? kBitmapButtons[i].enabledBitmap : kBitmapButtons[i].disabledBitmap;
      // The colour mapping replaces the greys of the picture with the system's button colours of
      // the moment, so the background blends in with the buttons.
      parts.bitmaps[i][static_cast<std::size_t>(state)].Reset(static_cast<HBITMAP>(LoadImageA(
          ModuleInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
    }
  }
}

// Widens the output button for its new label and adds the two lines under the folder.
void LayOutOutputArea(const JobManagerSession& session) {
  const HWND output = Item(session, IDC_JOBS_OUTPUT);
  std::string label(kItemTextCapacity, '\0');
  // LoadStringA returns the number of characters it wrote, which cuts the buffer to the text; 0 on
  // failure leaves just the dots as the label.
  label.resize(static_cast<std::size_t>(
      LoadStringA(ModuleInstance(), IDS_JOBS_OUTPUT_SETTINGS, label.data(), kItemTextCapacity)));
  SetWindowTextA(output, (label + "...").c_str());
  const RECT folder = ItemRectInParent(session.window, IDC_JOBS_OUTPUT_FOLDER);
  // One text line plus a gap of 2 pixels. A folder text 13 pixels high gives 15: the name preview
  // lands 15 lower, the format 30 lower, and everything below has to make room for 30.
  const int line = folder.bottom - folder.top + 2;
  (void)CloneItem(session.window, IDC_JOBS_OUTPUT_FOLDER, IDC_JOBS_NAME_PREVIEW, 0, line);
  (void)CloneItem(session.window, IDC_JOBS_OUTPUT_FOLDER, IDC_JOBS_FORMAT, 0, 2 * line);
  // The boxes grow by the two lines, what lies below them moves down, and the window
  // follows.
  const int grown = 2 * line;
  for (int id : {IDC_JOBS_CAPTION, IDC_JOBS_FOLDER}) {
    GrowWindowBy(GetDlgItem(session.window, id), 0, grown);
  }
  for (int id : {IDC_JOBS_START, IDC_JOBS_STOP, IDC_JOBS_MOVIE}) {
    (void)MoveItemBy(session.window, id, 0, grown);
  }
  // The window grows by the same amount as its contents moved, so the lowest row keeps its
  // distance from the edge.
  GrowWindowBy(session.window, 0, grown);
}

// Dragged frames and files are taken by the whole window. The host's target registers the
// window as it is made; the window revokes that one registration before it goes.
void RegisterDropTarget(JobManagerSession& session) {
  const JobManagerHost& host = JobManagerHostOf();
  JobManagerWindowParts& parts = *session.windowParts;
  if (!host.createDropTarget) return;
  parts.dropTarget = ComPtr<IDropTarget>(host.createDropTarget(session.window));
  if (!parts.dropTarget) return;
  // The external lock keeps the object connected while the window is registered; RevokeDropTarget
  // must release it exactly once.
  CoLockObjectExternal(parts.dropTarget.Get(), TRUE, FALSE);
  // Set only once a target exists, so the teardown does not revoke a registration that was not
  // made.
  parts.dropWindow = session.window;
}

void RevokeDropTarget(JobManagerWindowParts& parts) {
  // The registration goes first, then the lock, then the reference, so that nothing can still call
  // the target when it is released. Clearing both members makes a second call do nothing.
  if (parts.dropWindow != nullptr) RevokeDragDrop(parts.dropWindow);
  parts.dropWindow = nullptr;
  if (parts.dropTarget) {
    CoLockObjectExternal(parts.dropTarget.Get(), FALSE, TRUE);
    parts.dropTarget.Reset();
  }
}

// Without the light table its button goes, and the other six bitmap buttons are spread
// evenly between the first and the last. The help picture has no help to show here.
void ArrangeBitmapButtons(const JobManagerSession& session) {
  ShowWindow(Item(session, IDC_JOBS_MOVIE), SW_HIDE);
  const JobManagerHost& host = JobManagerHostOf();
  // An unset function counts as no light table. When there is one, the layout of the dialog
  // template is kept as it is.
  if (host.lightTableAvailable && host.lightTableAvailable()) return;
  ShowWindow(Item(session, IDC_JOBS_LIGHT_TABLE), SW_HIDE);
  const RECT first = ItemRectInParent(session.window, IDC_JOBS_ADD_FRAME);
  const RECT last = ItemRectInParent(session.window, IDC_JOBS_SELECT_ALL);
  constexpr int kShown[] = {IDC_JOBS_ADD_FRAME, IDC_JOBS_ADD_ALL,         IDC_JOBS_DELETE,
                            IDC_JOBS_EDIT,      IDC_JOBS_COPY_PARAMETERS, IDC_JOBS_SELECT_ALL};
  constexpr int kGaps = static_cast<int>(std::size(kShown)) - 1;
  const int span = last.left - first.left;
  // The first and last buttons stay put. With left edges 10 and 210 the span is 200 over 5 gaps,
  // so the four between go to 50, 90, 130 and 170. Multiplying before dividing keeps rounding from
  // adding up, and the current left edge is subtracted because MoveItemBy takes a distance.
  for (int i = 1; i < kGaps; ++i) {
    const RECT now = ItemRectInParent(session.window, kShown[i]);
    (void)MoveItemBy(session.window, kShown[i], first.left + span * i / kGaps - now.left, 0);
  }
}

void InitWindow(JobManagerSession& session) {
  // The order matters. A job left open earlier is kept, and a new one is made first because the
  // later steps show its data. The cloned labels and the button pictures must exist before
  // SyncJobEntryList, which writes the labels and sets the pictures.
  if (!session.job) NewJob(session);
  LayOutOutputArea(session);
  ArrangeBitmapButtons(session);
  LoadButtonBitmaps(*session.windowParts);
  LoadJobRowResources(session.windowParts->rows, Item(session, IDC_JOBS_ENTRIES));
  RebuildJobFileMenus(session);
  SyncJobEntryList(session);
  StartThumbnailThread(session);
  // Without a job the list, the output and start buttons and the menu are turned off; with one the
  // controls are turned on and the menu is left alone.
  EnableWorkrosterControls(session, session.job != nullptr, session.job == nullptr);
  RegisterDropTarget(session);
  AddDialogTooltips(IDD_JOB_MANAGER, session.window);
  SetTimer(session.window, kHelpLineTimer, kHelpLineTimerMs, nullptr);
  MoveToSavedPosition(session.window, static_cast<int>(PositionSlotId::JobManager));
}

INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  JobManagerSession* const session = JobManager();
  // The parts exist from before the dialog is created until after it is destroyed, so messages
  // sent during both find them. FALSE leaves a message to the dialog's default handling.
  if (session == nullptr || !session->windowParts) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      // CreateDialogParamA has not returned yet, and everything InitWindow calls reaches the
      // controls through this handle.
      session->window = window;
      InitWindow(*session);
      return TRUE;
    case WM_COMMAND:
      return HandleCommand(*session, LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    case WM_TIMER:
      if (wParam == kHelpLineTimer) OnTimer(*session);
      return TRUE;
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Windows can ask for a fixed row height while it creates the controls, before
      // WM_INITDIALOG, so this case must not rely on session->window.
      if (measure->CtlID != IDC_JOBS_ENTRIES) return FALSE;
      measure->itemHeight = kEntryRowHeight;
      return TRUE;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // An item number of -1 means an empty list that only wants its focus drawn; there is no
      // entry to look up.
      if (draw->CtlID != IDC_JOBS_ENTRIES || draw->itemID == static_cast<UINT>(-1)) return FALSE;
      JobItem* entry = session->job
                           ? session->job->EntryAt(static_cast<std::int32_t>(draw->itemID) + 1)
                           : nullptr;
      DrawJobEntryRow(*draw, entry, session->windowParts->rows);
      return TRUE;
    }
    case kJobThumbnailMadeMessage: {
      TakeMadeJobThumbnail(*session, lParam);
      return TRUE;
    }
    // The items hold nothing but empty strings, so there is nothing to free with them.
    case WM_DELETEITEM:
      return TRUE;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->code != TTN_NEEDTEXTA) return FALSE;
      SupplyTooltipText(IDD_JOB_MANAGER, window, header);
      return TRUE;
    }
    case WM_WINDOWPOSCHANGING: {
      // The job manager stays above the main window and the host's window.
      auto* place = reinterpret_cast<WINDOWPOS*>(lParam);
      const HWND main = Shell().mainWindow ? Shell().mainWindow() : nullptr;
      const HWND host = Shell().hostWindow ? Shell().hostWindow() : nullptr;
      // A placement directly behind one of the two windows loses its change of order but keeps its
      // move and size. The null test matters because HWND_TOP is null too and would otherwise
      // match a main or host window that does not exist.
      if ((place->flags & SWP_NOZORDER) == 0 && place->hwndInsertAfter != nullptr &&
          (place->hwndInsertAfter == main || place->hwndInsertAfter == host)) {
        place->flags |= SWP_NOZORDER;
      }
      return FALSE;
    }
    case WM_WINDOWPOSCHANGED:
      // Moves made while the window is being set up happen before it is shown and are therefore
      // not saved.
      if (IsWindowVisible(window)) {
        SavePositionIfMoved(static_cast<int>(PositionSlotId::JobManager), lParam);
      }
      return FALSE;
    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, GetSysColor(COLOR_MENU));
      // For this message a dialog procedure returns the brush itself. It is a system brush and
      // must not be deleted.
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_MENU));
    }
    case WM_DESTROY:
      // The window gets this message before its controls are destroyed, so the tooltips and the
      // list can still be reached. The parameter is used because CloseWorkroster has already
      // cleared session->window.
      KillTimer(window, kHelpLineTimer);
      RevokeDropTarget(*session->windowParts);
      RemoveDialogTooltips(IDD_JOB_MANAGER, window);
      SendDlgItemMessageA(window, IDC_JOBS_ENTRIES, LB_RESETCONTENT, 0, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

constexpr DLGPROC kWindowProcedure = DialogProc<"WorkrosterDialogProc", HandleMessage>;

// The bitmap buttons act on the press: the command goes at once and the button never
// takes the click. A press that the state forbids is swallowed; while an entry is edited the
// add and light-table buttons keep their own click.
bool PressBitmapButton(const JobManagerSession& session, const MSG& message) {
  // True means the press is used up. During a run it goes on to the button, whose command
  // ButtonAllowed then refuses.
  if (message.message != WM_LBUTTONDOWN || session.executing) return false;
  const int id = GetDlgCtrlID(message.hwnd);
  // The parent is compared too, since a window deeper inside or in another dialog may carry the
  // same id.
  if (GetParent(message.hwnd) != session.window ||
      std::none_of(kBitmapButtons.begin(), kBitmapButtons.end(),
                   [id](const BitmapButton& button) { return button.id == id; })) {
    return false;
  }
  const bool ownClick =
      id == IDC_JOBS_ADD_FRAME || id == IDC_JOBS_ADD_ALL || id == IDC_JOBS_LIGHT_TABLE;
  if (ownClick && session.editing) return false;
  // Posted, not sent, so the command runs after the hook has returned and not inside it.
  if (ButtonAllowed(session, id)) PostMessageA(session.window, WM_COMMAND, id, 0);
  return true;
}

// The window's keys through the application's accelerator tables, and its mouse rules.
LRESULT FilterMessage(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  JobManagerSession* const session = JobManager();
  const JobManagerHost& host = JobManagerHostOf();
  // The hook sees the dialog messages of the whole thread, so those for other windows are handed
  // on untouched.
  if (code != MSGF_DIALOGBOX || session == nullptr || session->window == nullptr ||
      message == nullptr ||
      (message->hwnd != session->window && !IsChild(session->window, message->hwnd))) {
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  const HACCEL first = host.mainAccelerators ? host.mainAccelerators() : nullptr;
  const HACCEL second = host.toolAccelerators ? host.toolAccelerators() : nullptr;
  // The tables work only as a pair: if either is missing, no key is translated. The first has
  // precedence, and a key it takes is not offered to the second.
  if (first != nullptr && second != nullptr) {
    if (TranslateAcceleratorA(session->window, first, message) != 0) {
      if (!session->passOnKey) return 1;
      // The flag holds for one key, so it is cleared before the key is passed on.
      session->passOnKey = false;
      return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    if (TranslateAcceleratorA(session->window, second, message) != 0) return 1;
  }
  if (PressBitmapButton(*session, *message)) return 1;
  const HWND list = Item(*session, IDC_JOBS_ENTRIES);
  if (message->hwnd == list) {
    // For mouse messages lParam already holds a point in the list's own coordinates. The low word
    // of the answer is the nearest item, and a high word other than 0 says the point lies outside
    // the list.
    const auto item =
        static_cast<int>(LOWORD(SendMessageA(list, LB_ITEMFROMPOINT, 0, message->lParam)));
    const bool onItem = HIWORD(SendMessageA(list, LB_ITEMFROMPOINT, 0, message->lParam)) == 0;
    const bool selected = onItem && SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(item), 0) > 0;
    if (message->message == WM_LBUTTONDOWN && onItem && session->editing &&
        !EditingClickAllowed(*session, item, message->wParam)) {
      return 1;
    }
    if (message->message == WM_LBUTTONDBLCLK && onItem) {
      // Whether an edit may start is decided when the command arrives; the double-click itself
      // still reaches the list.
      PostMessageA(session->window, WM_COMMAND, IDC_JOBS_EDIT, 0);
    } else if (message->message == WM_RBUTTONDOWN && onItem && !selected) {
      // A right press on an unselected row makes it the sole selection. One on a selected row
      // changes nothing here, so the menu that opens on release can act on several entries.
      SendMessageA(list, LB_SETSEL, FALSE, static_cast<LPARAM>(-1));
      SendMessageA(list, LB_SETSEL, TRUE, item);
      UpdateWorkrosterButtons(*session);
      return 1;
    } else if (message->message == WM_RBUTTONUP && selected) {
      ShowJobEntryMenu(*session);
      return 1;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

void SetJobManagerHost(JobManagerHost host) { InstalledHost() = std::move(host); }
const JobManagerHost& JobManagerHostOf() { return InstalledHost(); }

JobManagerSession* JobManager() { return InstalledHost().session; }

bool IsEditingJob() {
  const JobManagerSession* session = JobManager();
  return session != nullptr && session->editing;
}

bool IsExecutingJobs() {
  const JobManagerSession* session = JobManager();
  return session != nullptr && session->executing;
}

bool IsWorkrosterOpen() {
  const JobManagerSession* session = JobManager();
  // IsWindow catches a handle whose window was destroyed by other means, for example along with
  // its owner, and counts it as closed.
  return session != nullptr && session->window != nullptr && IsWindow(session->window);
}

bool OpenWorkroster() {
  JobManagerSession* const session = JobManager();
  if (session == nullptr) return false;
  if (IsWorkrosterOpen()) return true;
  const JobManagerHost& host = JobManagerHostOf();
  const HWND owner = host.owner ? host.owner() : nullptr;
  // Must precede the creation, because WM_INITDIALOG arrives inside that call and HandleMessage
  // ignores messages while there are no parts.
  session->windowParts = std::make_unique<JobManagerWindowParts>();
  const HWND window = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_JOB_MANAGER), owner,
                                         kWindowProcedure, 0);
  if (window == nullptr) {
    // WM_INITDIALOG may already have stored a handle before the creation failed, so it is cleared
    // with the parts.
    session->window = nullptr;
    session->windowParts.reset();
    return false;
  }
  session->windowParts->hook.Reset(
      SetWindowsHookExA(WH_MSGFILTER, HookProc<"WorkrosterMessageHook", FilterMessage>, nullptr,
                        GetCurrentThreadId()));
  if (host.windowChanged) host.windowChanged(window);
  ShowWindow(window, SW_SHOWNORMAL);
  return true;
}

void ShowWorkroster() {
  if (!OpenWorkroster()) return;
  SetForegroundWindow(JobManager()->window);
}

void ReattachWorkroster() {
  if (!IsWorkrosterOpen()) return;
  const JobManagerHost& host = JobManagerHostOf();
  const HWND owner = host.owner ? host.owner() : nullptr;
  // For a top-level window this value sets the owner, not a parent; an owned window stays above
  // its owner.
  SetWindowLongPtrA(JobManager()->window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  SetWindowPos(JobManager()->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CloseWorkroster() {
  JobManagerSession* const session = JobManager();
  if (session == nullptr || session->window == nullptr) return;
  // The run and the thumbnail thread end while the window still exists, and the hook goes before
  // the window it serves.
  if (session->executing) StopJobRun(*session);
  session->executing = false;
  StopThumbnailThread(*session);
  session->windowParts->hook.Reset();
  const HWND window = session->window;
  // Cleared before the destruction, so that calls made meanwhile take the window for closed and
  // leave the controls alone. It also makes a second close return at once.
  session->window = nullptr;
  DestroyWindow(window);
  // The buttons are gone with the window; their pictures go after them.
  session->windowParts.reset();
  if (const JobManagerHost& host = JobManagerHostOf(); host.windowChanged)
    host.windowChanged(nullptr);
}

void ShutdownWorkroster() {
  CloseWorkroster();
  JobManagerSession* const session = JobManager();
  if (session == nullptr) return;
  // The window is gone by now, so closing the job has no controls left to update.
  session->jobFiles.clear();
  (void)CloseJob(*session, false);
}

void RefreshWorkroster() {
  if (JobManagerSession* session = JobManager(); session != nullptr && session->window != nullptr) {
    UpdateWorkrosterButtons(*session);
  }
}

void RefreshJobThumbnails() {
  JobManagerSession* const session = JobManager();
  if (session == nullptr || session->window == nullptr || !session->job) return;
  for (std::int32_t position = 1; position <= session->job->Count(); ++position) {
    // An entry that cannot compute keeps the sizes it had.
    if (JobItem* entry = session->job->EntryAt(position)) (void)entry->RecomputeAfterCopy({});
  }
  // The number of rows is unchanged, so redrawing is enough, and the old background need not be
  // erased first.
  InvalidateRect(Item(*session, IDC_JOBS_ENTRIES), nullptr, FALSE);
}

bool ConfirmJobSaved() {
  JobManagerSession* const session = JobManager();
  if (session == nullptr || !session->job) return true;
  if (!session->job->Modified()) return true;
  // The window is opened so that the user sees the job in question; if that fails, the question is
  // asked all the same.
  if (!IsWorkrosterOpen()) (void)OpenWorkroster();
  return ConfirmSaveJob(*session);
}

std::vector<std::int32_t> SelectedJobPositions(const JobManagerSession& session) {
  std::vector<std::int32_t> positions;
  // Callers may ask while the window is closed and get an empty selection.
  if (session.window == nullptr) return positions;
  for (int item : SelectedItems(session)) positions.push_back(item + 1);
  return positions;
}

void SyncJobEntryList(JobManagerSession& session) {
  if (session.window == nullptr) return;
  const HWND list = Item(session, IDC_JOBS_ENTRIES);
  const std::int32_t count = session.job ? session.job->Count() : 0;
  auto items = static_cast<std::int32_t>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  // The strings are empty because WM_DRAWITEM takes a row's content from the job; only the number
  // of items counts.
  for (; items < count; ++items) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
  // Surplus items go from the end: with 5 items and 3 entries, items 4 and 3 are deleted.
  // Selection belongs to the item number, so it does not move along with an entry that changed its
  // position.
  for (; items > count; --items)
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(items - 1), 0);
  InvalidateRect(list, nullptr, TRUE);
  UpdateWorkrosterButtons(session);
  ShowJobCaption(session);
  ShowJobOutputLabels(session);
}

void UpdateWorkrosterButtons(const JobManagerSession& session) {
  if (session.window == nullptr) return;
  for (std::size_t i = 0; i < kBitmapButtons.size(); ++i) {
    ShowButtonImage(session, i, ButtonAllowed(session, kBitmapButtons[i].id));
  }
  // Keeps the check mark in step with editing that began or ended without a press on this button.
  CheckDlgButton(session.window, IDC_JOBS_EDIT, session.editing ? BST_CHECKED : BST_UNCHECKED);
}

// Three uses. For a run, enable is false and withMenu true: list and menu go off and Stop comes
// on. For editing both are false: the list stays usable and Stop is off. With enable true, the
// list, output and start controls come back and Stop goes off.
void EnableWorkrosterControls(const JobManagerSession& session, bool enable, bool withMenu) {
  if (session.window == nullptr) return;
  if (withMenu) {
    EnableMenuItem(GetMenu(session.window), 0, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
    // A changed item of the menu bar is not repainted until the bar is drawn again.
    DrawMenuBar(session.window);
  }
  SetAvailability(session, IDC_JOBS_ENTRIES, enable || !withMenu);
  SetAvailability(session, IDC_JOBS_OUTPUT, enable);
  // While editing, the buttons follow their own rules instead of all going off, since the Edit
  // button has to stay available to end the edit.
  if (!enable && !session.editing) {
    for (std::size_t i = 0; i < kBitmapButtons.size(); ++i) ShowButtonImage(session, i, false);
  } else {
    UpdateWorkrosterButtons(session);
  }
  SetAvailability(session, IDC_JOBS_START, enable);
  SetAvailability(session, IDC_JOBS_STOP, !enable && withMenu);
}

void ShowJobOutputLabels(const JobManagerSession& session) {
  if (session.window == nullptr) return;
  // With no job the texts are emptied, so that nothing of a closed job stays on show.
  if (!session.job) {
    for (int id : {IDC_JOBS_OUTPUT_FOLDER, IDC_JOBS_NAME_PREVIEW, IDC_JOBS_FORMAT}) {
      SetDlgItemTextA(session.window, id, "");
    }
    return;
  }
  const JobDescription& description = session.job->Description();
  SetDlgItemTextA(session.window, IDC_JOBS_OUTPUT_FOLDER,
                  OutputFolderText(description.outputLocation).c_str());
  // The name of the first file the job writes.
  const JobOutputOptions& options = description.outputOptions;
  OutputNamingOptions naming;
  naming.startIndex = options.startIndex;
  naming.zeroPadding = options.padIndexWithZeros != 0;
  naming.appendImageNumber = options.useImageNumber != 0;
  // The preview is built from the job's output settings alone, so it also works for a job without
  // entries and takes no frame name into account.
  naming.ignoreFrameNames = true;
  std::string first = description.outputLocation;
  // The second text goes in as the output location and comes back as the full name of the file, of
  // which the preview shows the last part.
  BuildOutputFileName(description.outputFormat, first, kCompositePlate, {}, 1, 1, naming);
  const std::string preview =
      LoadedText(IDS_JOBS_NAME_PREVIEW) + " " + std::filesystem::path(first).filename().string();
  SetDlgItemTextA(session.window, IDC_JOBS_NAME_PREVIEW, preview.c_str());
  SetDlgItemTextA(
      session.window, IDC_JOBS_FORMAT,
      FormatDescription(description.outputFormat, FormatBytesOf(options), LoadedText).c_str());
}

}  // namespace vq
