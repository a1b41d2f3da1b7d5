/*
 * Runs two combo boxes that mix data with commands: the stored records come first, in store order,
 * and the command entries follow at the end. Positions are counted from 1, so a choice is decoded
 * by its distance from the end of the list, and what remains is the record's place in the store.
 * After a save, a delete or an import the list is refilled and the entry matching the current
 * settings or frames is selected again. When nothing matches, the last entry, the save command, is
 * shown.
 */
#include "pipeline/settings_set_lists.h"

#include <vector>

#include "core/module_instance.h"
#include "core/paths.h"
#include "core/resource_ids.h"
#include "pipeline/resource_ids.h"
#include "pipeline/settings_sets.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/file_dialogs.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/record_lists.h"

namespace vq {
namespace {

// These counts must equal the number of tail strings passed to Fill, because matches and names are
// told from commands by subtracting them from the list length.
constexpr int kSettingsSetTail = 2;  // "Delete...", "Save"
constexpr int kFrameSetTail = 3;     // " Import", " Delete...", " Save"

HWND List(const SettingsSetWindow& w, int id) { return GetDlgItem(w.window, id); }

int Count(HWND list) { return static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0)); }
// CB_GETCURSEL gives -1 when nothing is selected, which becomes position 0 here; the load
// functions refuse it.
int Selection(HWND list) { return static_cast<int>(SendMessageA(list, CB_GETCURSEL, 0, 0)) + 1; }
void Select(HWND list, int position) {
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
}

// Rebuilds the list from the store. The combo must not sort its entries, since a position is later
// used as an index into a fresh ListRecords result. If listing fails, only the commands appear.
void Fill(const SettingsSetWindow& w, int listId, FourCC type, std::initializer_list<int> tail) {
  HWND list = List(w, listId);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  std::vector<RecordSummary> records;
  if (ListRecords(w.preferences, type, &records)) {
    for (const RecordSummary& r : records)
      SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(r.name));
  }
  for (int id : tail) {
    const std::string text = LoadModuleString(id);
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // Leaves the save entry selected; callers that want the matching record select it afterwards.
  Select(list, Count(list));
  FitComboDropWidth(w.window, listId);
}

// Reads the first entries of the list as text, so the caller passes a count without the commands.
std::vector<std::string> Names(HWND list, int entries) {
  std::vector<std::string> names;
  char text[kItemTextCapacity];
  for (int i = 0; i < entries; ++i) {
    // CB_GETLBTEXT takes no buffer size, so the length is checked first. A text as long as the
    // buffer is skipped too, as its terminating zero would not fit.
    if (SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) >= kItemTextCapacity)
      continue;
    if (SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text)) !=
        CB_ERR) {
      names.emplace_back(text);
    }
  }
  return names;
}

// Asks for the name and stores the data; a name in use is replaced only when the user agrees.
void SaveUnderPromptedName(const SettingsSetWindow& w, FourCC type,
                           const std::vector<std::uint8_t>& data, int prefixId) {
  const std::int32_t id = UniqueRecordId(w.preferences, type);
  std::string name = DefaultSetName(LoadModuleString(prefixId).c_str(), id);
  char entered[kItemTextCapacity] = {};
  // string::copy writes no terminating zero; the zero-filled array supplies it.
  name.copy(entered, kRecordNameCapacity);
  if (!PromptForName(entered, w.window, IDS_SET_NAME_PROMPT)) return;
  // The first attempt does not allow replacing, so a taken name comes back as NameTaken and the
  // user can be asked. Answering no leaves that result, which stores nothing and does not beep.
  SaveSetResult result = SaveNamedRecord(w.preferences, type, data, entered, false);
  if (result == SaveSetResult::NameTaken &&
      ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true, w.window) ==
          IDYES) {
    result = SaveNamedRecord(w.preferences, type, data, entered, true);
  }
  if (result == SaveSetResult::Failed) MessageBeep(MB_ICONEXCLAMATION);
}

}  // namespace

void FillSettingsSetList(const SettingsSetWindow& w, const FrameSettings& current) {
  Fill(w, IDC_SETTINGS_SET_LIST, kSettingsSetType, {IDS_DELETE_ENTRY, IDS_SETTINGS_SET_SAVE});
  SelectMatchingSettingsSet(w, current);
}

void SelectMatchingSettingsSet(const SettingsSetWindow& w, const FrameSettings& current) {
  HWND list = List(w, IDC_SETTINGS_SET_LIST);
  const int match = FindMatchingSettingsSet(w.preferences, current);
  // Matches count from 1. With 5 stored sets the list has 7 entries, so matches 1 to 5 are
  // accepted and anything else selects entry 7.
  Select(list, match > 0 && match <= Count(list) - kSettingsSetTail ? match : Count(list));
}

bool LoadSettingsSetByIndex(const SettingsSetWindow& w, int index, FrameSettings* current) {
  std::vector<RecordSummary> records;
  // The store is listed again instead of relying on the combo, and the index is checked against
  // that result, so a position past the end is refused.
  if (!ListRecords(w.preferences, kSettingsSetType, &records) || index < 1 ||
      index > static_cast<int>(records.size())) {
    return false;
  }
  if (!LoadNamedSetting(w.preferences, records[static_cast<std::size_t>(index - 1)].id, current,
                        true, w.source)) {
    return false;
  }
  // Called only after a successful load, when the current settings already hold the new values.
  if (w.afterLoad) w.afterLoad();
  return true;
}

void HandleSettingsChoice(const SettingsSetWindow& w, FrameSettings* current) {
  HWND list = List(w, IDC_SETTINGS_SET_LIST);
  const int s = Selection(list);
  const int c = Count(list);
  // With 5 stored sets there are 7 entries: 7 saves, 6 deletes, and 1 to 5 load. Both commands
  // refill the list, which moves the selection off the command entry.
  if (s == c) {
    SaveCurrentAsSettingsSet(w, *current);
    return;
  }
  if (s == c - 1) {
    DeleteRecordsRequest request;
    request.store = w.preferences;
    request.type = kSettingsSetType;
    request.lowestId = static_cast<std::uint16_t>(kFirstRecordId);
    // The refill follows whatever the dialog did, since positions must agree with the records
    // still stored.
    RunDeleteRecordsDialog(w.window, request);
    FillSettingsSetList(w, *current);
    return;
  }
  if (!LoadSettingsSetByIndex(w, s, current)) MessageBeep(MB_ICONEXCLAMATION);
}

void SaveCurrentAsSettingsSet(const SettingsSetWindow& w, const FrameSettings& current) {
  SaveUnderPromptedName(w, kSettingsSetType, SettingsSetData(current),
                        IDS_SETTINGS_SET_DEFAULT_NAME);
  FillSettingsSetList(w, current);
}

// Selects no matching set by itself, unlike the settings list; the callers in this code follow it
// with SelectMatchingFrameSet when they work on the frame set list.
void FillSettingsSetCombo(const SettingsSetWindow& w, int listId) {
  Fill(w, listId, w.frameSetType, {IDS_FRAME_SET_IMPORT, IDS_FRAME_SET_DELETE, IDS_FRAME_SET_SAVE});
}

void SelectMatchingFrameSet(const SettingsSetWindow& w, const FrameList& frames) {
  HWND list = List(w, IDC_FRAME_SET_LIST);
  const int match = FindMatchingFrameSet(w.preferences, w.frameSetType, frames);
  Select(list, match > 0 && match <= Count(list) - kFrameSetTail ? match : Count(list));
}

// The refill and the selection also run when the name prompt is cancelled, so the list returns to
// the entry that matches the frames.
void SaveFrameSet(const SettingsSetWindow& w, const FrameList& frames) {
  SaveUnderPromptedName(w, w.frameSetType, BuildFrameSetData(frames), IDS_FRAME_SET_DEFAULT_NAME);
  FillSettingsSetCombo(w, IDC_FRAME_SET_LIST);
  SelectMatchingFrameSet(w, frames);
}

void ImportFrameSets(const SettingsSetWindow& w, const FrameList& frames) {
  std::string filters;
  AppendFilterPair(filters, LoadModuleString(IDS_FRAME_SET_IMPORT_FILTER_NAME),
                   LoadModuleString(IDS_FRAME_SET_IMPORT_FILTER_PATTERN));
  char file[MAX_PATH] = {};
  WORD nameOffset = 0;
  const std::string title = LoadModuleString(IDS_FRAME_SET_IMPORT_TITLE);
  const char* folder = w.prefsFolder.empty() ? "c:\\" : w.prefsFolder.c_str();
  if (!RunOpenDialog(w.window, title.c_str(), filters.c_str(), folder, file, sizeof file,
                     &nameOffset, true)) {
    return;
  }
  HWND list = List(w, IDC_FRAME_SET_LIST);
  // Passes the names already in the list, leaving out the three commands so that their labels do
  // not count as set names. A negative result beeps, and the list is refilled either way.
  if (ImportFrameSetsFromFile(file, w.deviceStorePath, w.preferences, w.frameSetType,
                              Names(list, Count(list) - kFrameSetTail)) < 0) {
    MessageBeep(MB_OK);
  }
  FillSettingsSetCombo(w, IDC_FRAME_SET_LIST);
  SelectMatchingFrameSet(w, frames);
}

bool LoadFrameSet(const SettingsSetWindow& w, int position, FrameList* frames) {
  // The list shows the stored sets in the store's order, so the position names the record;
  // two sets of one name are thus never confused.
  std::vector<RecordSummary> records;
  if (!ListRecords(w.preferences, w.frameSetType, &records) || position < 1 ||
      position > static_cast<int>(records.size())) {
    return false;
  }
  // Loaded into a separate list, so a record that cannot be read leaves the caller's frames
  // unchanged.
  FrameList loaded;
  if (!LoadFrameSetRecord(w.preferences, w.frameSetType,
                          records[static_cast<std::size_t>(position - 1)].id, &loaded, w.source)) {
    return false;
  }
  // The order matters: the new frames are validated before they become current, beforeFrameSetLoad
  // runs while the old frames are still in place, and afterFrameSetLoad sees the new ones. Neither
  // of the last two runs when loading fails.
  if (w.validateFrames) w.validateFrames(&loaded);
  if (w.beforeFrameSetLoad) w.beforeFrameSetLoad();
  frames->Swap(loaded);
  if (w.afterFrameSetLoad) w.afterFrameSetLoad();
  return true;
}

void HandleFrameSetChoice(const SettingsSetWindow& w, FrameList* frames) {
  HWND list = List(w, IDC_FRAME_SET_LIST);
  const int s = Selection(list);
  const int c = Count(list);
  // With 4 stored sets there are 7 entries: 7 saves, 6 deletes, 5 imports, and 1 to 4 load. A
  // position that names no record fails in LoadFrameSet and beeps.
  if (s == c) {
    SaveFrameSet(w, *frames);
  } else if (s == c - 1) {
    DeleteRecordsRequest request;
    request.store = w.preferences;
    request.type = w.frameSetType;
    request.lowestId = static_cast<std::uint16_t>(kFirstRecordId);
    RunDeleteRecordsDialog(w.window, request);
    FillSettingsSetCombo(w, IDC_FRAME_SET_LIST);
    SelectMatchingFrameSet(w, *frames);
  } else if (s == c - 2) {
    ImportFrameSets(w, *frames);
  } else if (!LoadFrameSet(w, s, frames)) {
    MessageBeep(MB_ICONEXCLAMATION);
  }
}

}  // namespace vq
