#include "ui/record_lists.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/dialog_state.h"
#include "ui/help_line.h"
#include "ui/owner_drawn_combos.h"
#include "ui/resource_ids.h"
#include "ui/shell_services.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "ui/window_state_store.h"
#include "core/resource_ids.h"

namespace vq {

namespace {

struct StoredRecord {
  std::int32_t id;
  std::uint32_t dataSize;
  std::string name;
};

// The records of a type in directory order, from one read of the directory.
std::vector<StoredRecord> RecordsOfType(ResourceFile store, FourCC type) {
  std::vector<StoredRecord> records;
  auto directory = std::make_unique<StoreDirectory>();
  if (!ReadDirectory(store, directory.get())) return records;
  for (const StoreDirEntry& e : directory->entries) {
    if (e.used == 0 || e.type != type || e.size < kRecordNameFieldBytes) continue;
    char name[kRecordNameFieldBytes + 1] = {};
    if (!ReadStoreBytes(store, e.offset, name, kRecordNameFieldBytes)) continue;
    records.push_back({e.id, e.size - kRecordNameFieldBytes,
                       std::string(name, strnlen(name, kRecordNameCapacity))});
  }
  return records;
}

bool StartsWith(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return text.size() >= n && text.compare(0, n, prefix) == 0;
}

LRESULT Send(HWND dialog, int item, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessageA(dialog, item, message, wParam, lParam);
}

std::string EntryText(HWND dialog, int item, int index) {
  char text[kItemTextCapacity] = {};
  ComboGetItemText(dialog, item, index + 1, text);
  return text;
}

void ClearBetween(HWND dialog, int item, int firstPosition, int keptTail) {
  while (ComboGetCount(dialog, item) > firstPosition + keptTail)
    Send(dialog, item, CB_DELETESTRING, static_cast<WPARAM>(firstPosition));
}

// A group of entries: its first index and its length.
struct Group {
  int first;
  int count = 0;
};

// Inserts the text into the group, sorted by bytes or at its end; returns the index.
int InsertInGroup(HWND dialog, int item, Group& group, const std::string& text, bool sorted) {
  int at = group.first + group.count;
  if (sorted) {
    for (int i = group.first; i < group.first + group.count; ++i) {
      const std::string other = EntryText(dialog, item, i);
      if (std::strcmp(other.c_str(), text.c_str()) > 0) {  // byte by byte, unsigned
        at = i;
        break;
      }
    }
  }
  const int index = static_cast<int>(Send(dialog, item, CB_INSERTSTRING, static_cast<WPARAM>(at),
                                          reinterpret_cast<LPARAM>(text.c_str())));
  ++group.count;
  return index;
}

int InsertSeparator(HWND dialog, int item, int at) {
  const int index = static_cast<int>(
      Send(dialog, item, CB_INSERTSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>("")));
  if (index >= 0)
    Send(dialog, item, CB_SETITEMDATA, static_cast<WPARAM>(index), kSeparatorItemData);
  return index;
}

}  // namespace

void FillComboWithRecords(HWND dialog, int item, int firstPosition, int keptTail,
                          ResourceFile store, const RecordComboFill& fill) {
  ClearBetween(dialog, item, firstPosition, keptTail);
  Group first{firstPosition};
  Group second{firstPosition};
  bool separator = false;
  for (const StoredRecord& record : RecordsOfType(store, fill.type)) {
    std::string shown = record.name;
    if (fill.prefixes != nullptr) {
      const StringList* match = fill.prefixes;
      while (match != nullptr && !StartsWith(record.name, match->text)) match = match->next;
      if (match == nullptr) continue;
      if (std::strlen(match->text) < record.name.size())
        shown = record.name.substr(std::strlen(match->text));
    }
    bool skip = false;
    for (const StringList* e = fill.excluded; e != nullptr && !skip; e = e->next)
      skip = StartsWith(record.name, e->text);
    if (skip || static_cast<std::uint16_t>(record.id) < fill.lowestId ||
        (fill.size != -1 && record.dataSize != static_cast<std::uint32_t>(fill.size)))
      continue;
    const bool inSecond = fill.splitId != 0 && record.id >= fill.splitId;
    if (inSecond && !separator) {
      InsertSeparator(dialog, item, first.first + first.count);
      separator = true;
    }
    Group& group = inSecond ? second : first;
    if (inSecond) second.first = first.first + first.count + 1;
    const int index = InsertInGroup(dialog, item, group, shown, fill.sorted);
    if (fill.sorted && index >= 0)
      Send(dialog, item, CB_SETITEMDATA, static_cast<WPARAM>(index), record.id);
  }
  FitComboDropWidth(dialog, item);
}

void FillComboWithNames(HWND dialog, int item, int firstPosition, int keptTail,
                        const StringList* names, bool sorted) {
  ClearBetween(dialog, item, firstPosition, keptTail);
  Group group{firstPosition};
  for (const StringList* n = names; n != nullptr; n = n->next) {
    if (std::strcmp(n->text, "-") == 0) {
      InsertSeparator(dialog, item, group.first + group.count);
      ++group.count;
      continue;
    }
    InsertInGroup(dialog, item, group, n->text, sorted);
  }
  FitComboDropWidth(dialog, item);
}

// ----- The delete dialog -----

namespace {

constexpr int kDeleteRecordsSlot = static_cast<int>(PositionSlotId::DeleteResources);
constexpr WORD kCloseCommand = 40007;      // Ctrl+W
constexpr WORD kSelectAllCommand = 40008;  // Ctrl+A

struct DeleteDialogRun {
  const DeleteRecordsRequest* request = nullptr;
  HWND dialog = nullptr;
};

// A hook procedure has no user data: the filter finds the thread's running dialog here (and
// a second dialog is refused while one runs).
thread_local DeleteDialogRun* t_run = nullptr;

bool IsProtected(const DeleteRecordsRequest& r, std::int32_t id) {
  for (int i = 0; i < r.protectedCount && r.protectedIds != nullptr; ++i)
    if (r.protectedIds[i] == id) return true;
  return false;
}

void UpdateDeleteButton(HWND dialog) {
  const LRESULT selected = Send(dialog, IDC_DELETE_RECORDS_LIST, LB_GETSELCOUNT);
  EnableItem(dialog, IDC_DELETE_RECORDS_DELETE, selected > 0);
}

int CompareIgnoringCase(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) -
         CSTR_EQUAL;
}

// Each entry carries its own record's id, so that of two presets with one name the one
// chosen is the one deleted.
void FillDeleteList(HWND dialog, const DeleteRecordsRequest& r) {
  Send(dialog, IDC_DELETE_RECORDS_LIST, LB_RESETCONTENT);
  for (const StoredRecord& record : RecordsOfType(r.store, r.type)) {
    if (static_cast<std::uint16_t>(record.id) < r.lowestId) continue;
    char shown[kItemTextCapacity] = {};
    if (r.mapper != nullptr) {
      if (!r.mapper(record.name.c_str(), shown, true, r.mapperParameter)) continue;
      shown[kItemTextCapacity - 1] = '\0';
    } else {
      lstrcpynA(shown, record.name.c_str(), sizeof shown);
    }
    const int count = static_cast<int>(Send(dialog, IDC_DELETE_RECORDS_LIST, LB_GETCOUNT));
    int at = count;
    if (r.sorted) {
      for (int i = 0; i < count; ++i) {
        char other[kItemTextCapacity] = {};
        if (Send(dialog, IDC_DELETE_RECORDS_LIST, LB_GETTEXTLEN, static_cast<WPARAM>(i)) <
            static_cast<LRESULT>(sizeof other))
          Send(dialog, IDC_DELETE_RECORDS_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
               reinterpret_cast<LPARAM>(other));
        if (CompareIgnoringCase(shown, other) < 0) {
          at = i;
          break;
        }
      }
    }
    const LRESULT index = Send(dialog, IDC_DELETE_RECORDS_LIST, LB_INSERTSTRING,
                               static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(shown));
    if (index >= 0)
      Send(dialog, IDC_DELETE_RECORDS_LIST, LB_SETITEMDATA, static_cast<WPARAM>(index), record.id);
  }
}

// Shortens the list to a whole number of entries.
void FitListToEntries(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_DELETE_RECORDS_LIST);
  const LRESULT entry = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
  RECT window;
  RECT client;
  if (entry <= 0 || !GetWindowRect(list, &window) || !GetClientRect(list, &client)) return;
  const int excess = client.bottom % static_cast<int>(entry);
  if (excess != 0)
    SetWindowPos(list, nullptr, 0, 0, window.right - window.left,
                 window.bottom - window.top - excess, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DeleteSelected(HWND dialog, const DeleteRecordsRequest& r) {
  HWND list = GetDlgItem(dialog, IDC_DELETE_RECORDS_LIST);
  for (int i = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i) {
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) <= 0) continue;
    const auto id =
        static_cast<std::int32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (IsProtected(r, id)) {
      ShowAlert(ModuleInstance(), IDS_ERROR_CAPTION, IDS_RECORD_PROTECTED, false, dialog);
      continue;
    }
    if (DeleteRecord(r.store, r.type, id))
      SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
  }
}

LRESULT DeleteDialogFilter(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  const HWND dialog = t_run != nullptr ? t_run->dialog : nullptr;
  if (code >= 0 && message != nullptr && dialog != nullptr) {
    HACCEL accelerators = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
    if (accelerators != nullptr && TranslateAcceleratorA(dialog, accelerators, message)) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR DeleteRecordsMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* run = DialogStateOf<DeleteDialogRun>(dialog, message, lParam);
  if (run == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      run->dialog = dialog;
      MoveToSavedPosition(dialog, kDeleteRecordsSlot);
      FillDeleteList(dialog, *run->request);
      UpdateDeleteButton(dialog);
      FitListToEntries(dialog);
      SetFocus(GetDlgItem(dialog, IDC_DELETE_RECORDS_LIST));
      SetTimer(dialog, kHelpLineTimer, kHelpLineTimerMs, nullptr);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDCANCEL:
        case IDC_DELETE_RECORDS_CLOSE:
        case kCloseCommand:
          EndDialog(dialog, 0);
          return TRUE;
        case IDC_DELETE_RECORDS_DELETE:
          DeleteSelected(dialog, *run->request);
          UpdateDeleteButton(dialog);
          return TRUE;
        case IDC_DELETE_RECORDS_LIST:
          UpdateDeleteButton(dialog);
          return TRUE;
        case kSelectAllCommand:
          Send(dialog, IDC_DELETE_RECORDS_LIST, LB_SETSEL, TRUE, -1);
          UpdateDeleteButton(dialog);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_WINDOWPOSCHANGED: {
      RECT r;
      GetWindowRect(dialog, &r);
      SetSavedPosition(kDeleteRecordsSlot, r.left, r.top);
      return FALSE;
    }
    case WM_TIMER:
      if (wParam == kHelpLineTimer) ShowHelpUnderCursor(dialog, IDD_DELETE_RECORDS, nullptr);
      return TRUE;
    case WM_DESTROY:
      KillTimer(dialog, kHelpLineTimer);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void RunDeleteRecordsDialog(HWND owner, const DeleteRecordsRequest& request) {
  if (t_run != nullptr) return;
  DeleteDialogRun run{&request, nullptr};
  t_run = &run;
  {
    const UniqueHook hook(SetWindowsHookExA(WH_MSGFILTER,
                                            HookProc<"DeleteDialogFilter", DeleteDialogFilter>,
                                            nullptr, GetCurrentThreadId()));
    const OwnWindowsDisabled disabled;
    DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_DELETE_RECORDS), owner,
                    DialogProc<"DeleteRecordsProc", DeleteRecordsMessage>,
                    DialogStateParameter(run));
  }
  t_run = nullptr;
}

}  // namespace vq
