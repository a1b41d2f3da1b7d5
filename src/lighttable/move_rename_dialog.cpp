#include "lighttable/move_rename_dialog.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/file_system.h"
#include "core/folder_walk.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "formats/iptc_embedding.h"
#include "lighttable/iptc_file_editing_host.h"
#include "lighttable/item_paths.h"
#include "lighttable/rename_pattern.h"
#include "lighttable/resource_ids.h"
#include "ui/file_dialogs.h"
#include "ui/module_resources.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

constexpr std::size_t kMaxFiles = 2048;
constexpr int kMaxPatternCharacters = 259;

struct DialogState {
  MoveRenameChoice* choice;
  RenameOptions options;
  bool expert = false;
  bool showNewNames = false;
  bool updating = false;  // the dialog writes its own controls
};

DialogState& StateOf(HWND dialog) {
  return *reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

std::string ItemText(HWND dialog, int id) {
  char text[1024] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

void Check(HWND dialog, int id, bool on) {
  CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Enable(HWND dialog, int id, bool on) {
  EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// A number edit: what is not a digit goes, the number is kept within 0..limit; the text is
// written back only when it changed.
int TakeNumber(HWND dialog, int id, std::size_t maxCharacters, long long limit) {
  const std::string typed = ItemText(dialog, id);
  std::string digits;
  for (const char c : typed)
    if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < maxCharacters) digits += c;
  const long long value = digits.empty() ? 0 : std::min(std::stoll(digits), limit);
  const std::string corrected = digits.empty() ? std::string() : std::to_string(value);
  if (corrected != typed) SetDlgItemTextA(dialog, id, corrected.c_str());
  return static_cast<int>(value);
}

void ShowOptions(HWND dialog, DialogState& state) {
  state.updating = true;
  const RenameOptions& o = state.options;
  Check(dialog, IDC_LT_RENAME_LETTERS, o.letters);
  Check(dialog, IDC_LT_RENAME_WORD, o.word);
  Check(dialog, IDC_LT_RENAME_INDEX, o.index);
  Check(dialog, IDC_LT_RENAME_OLD_INDEX, o.oldIndex);
  Check(dialog, IDC_LT_RENAME_FOLDER_NAME, o.folderName);
  SetDlgItemInt(dialog, IDC_LT_RENAME_LETTERS_COUNT, static_cast<UINT>(o.lettersCount), FALSE);
  SetDlgItemTextA(dialog, IDC_LT_RENAME_WORD_TEXT, o.wordText.c_str());
  SetDlgItemInt(dialog, IDC_LT_RENAME_DIGITS, static_cast<UINT>(o.digits), FALSE);
  SetDlgItemInt(dialog, IDC_LT_RENAME_START, static_cast<UINT>(o.start), FALSE);
  SetDlgItemInt(dialog, IDC_LT_RENAME_STEP, static_cast<UINT>(o.step), FALSE);
  SetDlgItemTextA(dialog, IDC_LT_RENAME_PATTERN, state.choice->pattern.c_str());
  state.updating = false;
}

std::string NewNameOf(RenameNameBuilder& builder, const std::string& path) {
  std::string name;
  const std::string old = FileNameOfPath(path);
  if (builder.BuildNewName(old, FolderOfPath(path), &name) != RenameResult::kBuilt) return old;
  return name;
}

void RefreshExample(HWND dialog, const DialogState& state) {
  const std::vector<std::string>& files = state.choice->files;
  RenameNameBuilder builder(state.choice->pattern);
  const std::string old = files.empty() ? std::string() : FileNameOfPath(files.front());
  const std::string example = files.empty() ? std::string() : NewNameOf(builder, files.front());
  SetDlgItemTextA(dialog, IDC_LT_RENAME_EXAMPLE_OLD, old.c_str());
  SetDlgItemTextA(dialog, IDC_LT_RENAME_EXAMPLE_NEW, example.c_str());
}

// Old names, or while they are previewed the new names built in list order.
void FillList(HWND dialog, const DialogState& state) {
  const HWND list = GetDlgItem(dialog, IDC_LT_RENAME_FILES);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  RenameNameBuilder builder(state.choice->pattern);
  for (const std::string& path : state.choice->files) {
    const std::string shown = state.showNewNames ? NewNameOf(builder, path) : FileNameOfPath(path);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  SetDlgItemTextA(
      dialog, IDC_LT_RENAME_PREVIEW,
      LoadModuleString(state.showNewNames ? IDS_LT_ORIGINAL_NAMES : IDS_LT_PREVIEW_NAMES).c_str());
}

void ApplyEnabling(HWND dialog, const DialogState& state) {
  const MoveRenameChoice& c = *state.choice;
  const bool carrying = c.action != FileAction::kLeave;
  const bool expert = state.expert;
  Enable(dialog, IDC_LT_RENAME_ALBUMS, carrying && !c.toFolder && !c.albumFolders.empty());
  Enable(dialog, IDC_LT_RENAME_TO_ALBUM, carrying && !c.albumFolders.empty());
  Enable(dialog, IDC_LT_RENAME_TO_FOLDER, carrying);
  Enable(dialog, IDC_LT_RENAME_TARGET_FOLDER, carrying && c.toFolder);
  Enable(dialog, IDC_LT_RENAME_BROWSE, carrying && c.toFolder);
  Enable(dialog, IDC_LT_RENAME_ADD_IPTC, !c.settingsOnly && !c.iptc.empty());
  Enable(dialog, IDC_LT_RENAME_IPTC, !c.settingsOnly && IptcBlockEditingInstalled());
  if (c.settingsOnly) {
    for (const int id : {IDC_LT_RENAME_ALBUMS, IDC_LT_RENAME_TO_ALBUM, IDC_LT_RENAME_TO_FOLDER,
                         IDC_LT_RENAME_TARGET_FOLDER, IDC_LT_RENAME_BROWSE, IDC_LT_RENAME_LEAVE,
                         IDC_LT_RENAME_MOVE, IDC_LT_RENAME_COPY})
      Enable(dialog, id, false);
  }
  const int options[] = {IDC_LT_RENAME_LETTERS,     IDC_LT_RENAME_WORD,
                         IDC_LT_RENAME_INDEX,       IDC_LT_RENAME_OLD_INDEX,
                         IDC_LT_RENAME_FOLDER_NAME, IDC_LT_RENAME_DIGITS_LABEL,
                         IDC_LT_RENAME_START_LABEL, IDC_LT_RENAME_STEP_LABEL};
  for (const int id : options) Enable(dialog, id, !expert);
  const RenameOptions& o = state.options;
  Enable(dialog, IDC_LT_RENAME_LETTERS_COUNT, !expert && o.letters);
  Enable(dialog, IDC_LT_RENAME_WORD_TEXT, !expert && o.word);
  for (const int id : {IDC_LT_RENAME_DIGITS, IDC_LT_RENAME_START, IDC_LT_RENAME_STEP})
    Enable(dialog, id, !expert && o.index);
  Enable(dialog, IDC_LT_RENAME_PATTERN, expert);
  const bool folderTooShort =
      !c.settingsOnly && carrying && c.toFolder && c.targetFolder.size() < 3;
  const bool noAlbum = !c.settingsOnly && carrying && !c.toFolder && c.albumFolders.empty();
  Enable(dialog, IDOK, !c.files.empty() && !folderTooShort && !noAlbum);
  Enable(dialog, IDC_LT_RENAME_REMOVE,
         SendDlgItemMessageA(dialog, IDC_LT_RENAME_FILES, LB_GETSELCOUNT, 0, 0) > 0);
}

void OptionsChanged(HWND dialog, DialogState& state) {
  state.choice->pattern = BuildPatternFromOptions(state.options);
  state.updating = true;
  SetDlgItemTextA(dialog, IDC_LT_RENAME_PATTERN, state.choice->pattern.c_str());
  state.updating = false;
  RefreshExample(dialog, state);
  if (state.showNewNames) FillList(dialog, state);
}

void AddFile(DialogState& state, const std::string& path) {
  std::vector<std::string>& files = state.choice->files;
  if (files.size() >= kMaxFiles) return;
  if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
}

// Files dropped on the dialog, and every file of a dropped folder (links are not followed).
void AddDropped(HWND dialog, DialogState& state, HDROP drop) {
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    char path[MAX_PATH] = {};
    if (DragQueryFileA(drop, i, path, MAX_PATH) == 0) continue;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
      continue;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      AddFile(state, path);
      continue;
    }
    std::string folder = path;
    if (folder.back() != '\\') folder += '\\';
    FindFilesRecursive(folder, 0, [&](const std::string& in, const FolderEntry& entry, bool&) {
      if (entry.isFolder || entry.name.ends_with('.') ||
          (entry.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0)
        return;
      AddFile(state, in + entry.name);
    });
  }
  DragFinish(drop);
  FillList(dialog, state);
  RefreshExample(dialog, state);
}

void AddChosenFiles(HWND dialog, DialogState& state) {
  std::vector<char> buffer(32768, '\0');
  OPENFILENAMEA open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = dialog;
  open.lpstrFilter = "All Files (*.*)\0*.*\0";
  open.lpstrFile = buffer.data();
  open.nMaxFile = static_cast<DWORD>(buffer.size());
  open.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&open)) return;
  // One file: its whole path. Several: the folder, then each name.
  const std::string first = buffer.data();
  const char* next = buffer.data() + first.size() + 1;
  if (*next == '\0') {
    AddFile(state, first);
  } else {
    for (; *next != '\0'; next += strlen(next) + 1) AddFile(state, first + "\\" + next);
  }
  FillList(dialog, state);
  RefreshExample(dialog, state);
}

void RemoveSelectedFiles(HWND dialog, DialogState& state) {
  const HWND list = GetDlgItem(dialog, IDC_LT_RENAME_FILES);
  std::vector<std::string>& files = state.choice->files;
  for (int i = static_cast<int>(files.size()) - 1; i >= 0; --i) {
    if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0)
      files.erase(files.begin() + i);
  }
  FillList(dialog, state);
  RefreshExample(dialog, state);
}

void SetAction(HWND dialog, DialogState& state, FileAction action) {
  state.choice->action = action;
  Check(dialog, IDC_LT_RENAME_LEAVE, action == FileAction::kLeave);
  Check(dialog, IDC_LT_RENAME_MOVE, action == FileAction::kMove);
  Check(dialog, IDC_LT_RENAME_COPY, action == FileAction::kCopy);
}

void BrowseTarget(HWND dialog, DialogState& state) {
  char folder[MAX_PATH] = {};
  if (!BrowseForFolder(dialog, nullptr, state.choice->targetFolder.c_str(), folder, sizeof folder,
                       0, nullptr)) {
    return;
  }
  state.choice->targetFolder = folder;
  SetDlgItemTextA(dialog, IDC_LT_RENAME_TARGET_FOLDER, folder);
}

void Initialise(HWND dialog, DialogState& state) {
  SetWindowTextA(dialog, LoadModuleString(IDS_LT_RENAME_FILES).c_str());
  MoveRenameChoice& c = *state.choice;
  if (c.settingsOnly) SetDlgItemTextA(dialog, IDOK, LoadModuleString(IDS_LT_RENAME_OK).c_str());
  (void)ParsePatternIntoOptions(c.pattern, &state.options);
  if (c.pattern.empty()) c.pattern = BuildPatternFromOptions(state.options);
  ShowOptions(dialog, state);
  SetAction(dialog, state, c.action);
  Check(dialog, IDC_LT_RENAME_TO_FOLDER, c.toFolder);
  Check(dialog, IDC_LT_RENAME_TO_ALBUM, !c.toFolder);
  Check(dialog, IDC_LT_RENAME_ADD_IPTC, c.addIptc && !c.iptc.empty());
  SetDlgItemTextA(dialog, IDC_LT_RENAME_TARGET_FOLDER, c.targetFolder.c_str());
  SendDlgItemMessageA(dialog, IDC_LT_RENAME_PATTERN, EM_LIMITTEXT, kMaxPatternCharacters, 0);
  const HWND albums = GetDlgItem(dialog, IDC_LT_RENAME_ALBUMS);
  for (const std::string& folder : c.albumFolders) {
    const std::string name = FileNameOfPath(FolderOfPath(folder + "x"));
    SendMessageA(albums, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  c.album = std::clamp(c.album, 0, std::max(0, static_cast<int>(c.albumFolders.size()) - 1));
  SendMessageA(albums, CB_SETCURSEL, static_cast<WPARAM>(c.album), 0);
  FillList(dialog, state);
  RefreshExample(dialog, state);
}

bool OnCommand(HWND dialog, DialogState& state, int id, int code, LPARAM lParam) {
  MoveRenameChoice& c = *state.choice;
  RenameOptions& o = state.options;
  switch (id) {
    case IDOK:
    case IDCANCEL:
      EndDialog(dialog, id);
      return true;
    case IDC_LT_RENAME_ADD:
      AddChosenFiles(dialog, state);
      return true;
    case IDC_LT_RENAME_REMOVE:
      RemoveSelectedFiles(dialog, state);
      return true;
    case IDC_LT_RENAME_LETTERS:
    case IDC_LT_RENAME_WORD:
    case IDC_LT_RENAME_INDEX:
    case IDC_LT_RENAME_OLD_INDEX:
    case IDC_LT_RENAME_FOLDER_NAME:
      o.letters = Checked(dialog, IDC_LT_RENAME_LETTERS);
      o.word = Checked(dialog, IDC_LT_RENAME_WORD);
      o.index = Checked(dialog, IDC_LT_RENAME_INDEX);
      o.oldIndex = Checked(dialog, IDC_LT_RENAME_OLD_INDEX);
      o.folderName = Checked(dialog, IDC_LT_RENAME_FOLDER_NAME);
      OptionsChanged(dialog, state);
      return true;
    case IDC_LT_RENAME_LETTERS_COUNT:
    case IDC_LT_RENAME_DIGITS:
    case IDC_LT_RENAME_START:
    case IDC_LT_RENAME_STEP:
    case IDC_LT_RENAME_WORD_TEXT: {
      if (code != EN_CHANGE || state.updating) return true;
      state.updating = true;
      if (id == IDC_LT_RENAME_LETTERS_COUNT) o.lettersCount = TakeNumber(dialog, id, 6, 99);
      if (id == IDC_LT_RENAME_DIGITS) o.digits = TakeNumber(dialog, id, 6, 10);
      if (id == IDC_LT_RENAME_START) o.start = TakeNumber(dialog, id, 12, 2000000000);
      if (id == IDC_LT_RENAME_STEP) o.step = TakeNumber(dialog, id, 12, 99);
      if (id == IDC_LT_RENAME_WORD_TEXT) o.wordText = ItemText(dialog, id);
      state.updating = false;
      OptionsChanged(dialog, state);
      return true;
    }
    case IDC_LT_RENAME_PATTERN:
      if (code != EN_CHANGE || state.updating) return true;
      c.pattern = ItemText(dialog, id).substr(0, kMaxPatternCharacters);
      RefreshExample(dialog, state);
      if (state.showNewNames) FillList(dialog, state);
      return true;
    case IDC_LT_RENAME_LEAVE:
    case IDC_LT_RENAME_MOVE:
    case IDC_LT_RENAME_COPY:
      SetAction(dialog, state,
                id == IDC_LT_RENAME_MOVE   ? FileAction::kMove
                : id == IDC_LT_RENAME_COPY ? FileAction::kCopy
                                           : FileAction::kLeave);
      return true;
    case IDC_LT_RENAME_TARGET_FOLDER:
      if (code == EN_CHANGE) c.targetFolder = ItemText(dialog, id);
      return true;
    case IDC_LT_RENAME_BROWSE:
      BrowseTarget(dialog, state);
      return true;
    case IDC_LT_RENAME_PREVIEW:
      state.showNewNames = !state.showNewNames;
      FillList(dialog, state);
      return true;
    case IDC_LT_RENAME_ALBUMS:
      if (code == CBN_SELCHANGE)
        c.album =
            static_cast<int>(SendMessageA(reinterpret_cast<HWND>(lParam), CB_GETCURSEL, 0, 0));
      return true;
    case IDC_LT_RENAME_EXPERT:
      state.expert = Checked(dialog, id);
      if (!state.expert) {
        (void)ParsePatternIntoOptions(c.pattern, &o);
        c.pattern = BuildPatternFromOptions(o);
        ShowOptions(dialog, state);
        RefreshExample(dialog, state);
      }
      return true;
    case IDC_LT_RENAME_TO_FOLDER:
    case IDC_LT_RENAME_TO_ALBUM:
      c.toFolder = id == IDC_LT_RENAME_TO_FOLDER;
      Check(dialog, IDC_LT_RENAME_TO_FOLDER, c.toFolder);
      Check(dialog, IDC_LT_RENAME_TO_ALBUM, !c.toFolder);
      return true;
    case IDC_LT_RENAME_IPTC:
      if (RunIptcBlockEditing(dialog, c.iptc)) {
        c.iptcEdited = true;
        if (c.iptc.empty()) c.addIptc = false;
        Check(dialog, IDC_LT_RENAME_ADD_IPTC, c.addIptc);
      }
      return true;
    case IDC_LT_RENAME_ADD_IPTC:
      c.addIptc = Checked(dialog, id);
      return true;
    case IDC_LT_RENAME_FILES:
      return true;
    default:
      return false;
  }
}

INT_PTR MoveRenameMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      DialogState& state = StateOf(dialog);
      Initialise(dialog, state);
      ApplyEnabling(dialog, state);
      return TRUE;
    }
    case WM_COMMAND: {
      DialogState& state = StateOf(dialog);
      const bool handled = OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam), lParam);
      if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) ApplyEnabling(dialog, state);
      return handled ? TRUE : FALSE;
    }
    case WM_DROPFILES: {
      DialogState& state = StateOf(dialog);
      AddDropped(dialog, state, reinterpret_cast<HDROP>(wParam));
      ApplyEnabling(dialog, state);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

bool RunMoveRenameDialog(HWND owner, MoveRenameChoice& choice) {
  if (choice.files.size() > kMaxFiles) choice.files.resize(kMaxFiles);
  DialogState state{&choice};
  const INT_PTR answer = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_LT_MOVE_RENAME),
                                         owner, DialogProc<"MoveRenameProc", MoveRenameMessage>,
                                         reinterpret_cast<LPARAM>(&state));
  return answer == IDOK;
}

MoveRenameOutcome RunMoveRename(HWND owner, const MoveRenameChoice& choice) {
  IptcAdder addIptc;
  if (choice.addIptc && !choice.iptc.empty()) {
    addIptc = [&](const std::string& path) { return MergeIptcIntoFile(path, choice.iptc).IsOk(); };
  }
  MoveRenameRun run(choice.pattern, addIptc);
  std::string target;
  if (choice.action != FileAction::kLeave) {
    if (choice.toFolder) {
      target = choice.targetFolder;
    } else if (choice.album >= 0 && choice.album < static_cast<int>(choice.albumFolders.size())) {
      target = choice.albumFolders[static_cast<std::size_t>(choice.album)];
    }
    // A bare drive or nothing is no target: the files stay where they are.
    if (target.size() < 3 || !CreateFolderPath(target))
      return {0, static_cast<int>(choice.files.size()), false};
  }
  const int title = choice.action == FileAction::kMove   ? IDS_LT_MOVE_RENAME_FILES
                    : choice.action == FileAction::kCopy ? IDS_LT_COPY_RENAME_FILES
                                                         : IDS_LT_RENAME_FILES;
  (void)OpenProgress(true, title, 0, owner, false);
  const auto count = static_cast<std::int32_t>(choice.files.size());
  MoveRenameOutcome outcome;
  for (std::int32_t i = 0; i < count; ++i) {
    if (UpdateProgress(i, count, i + 1, count, 0, true)) break;  // cancelled: the rest stay
    const std::string& path = choice.files[static_cast<std::size_t>(i)];
    FileOutcome result = FileOutcome::kFailed;
    switch (choice.action) {
      case FileAction::kLeave:
        result = run.RenameInPlace(path);
        break;
      case FileAction::kMove:
        result = run.MoveRenamed(path, target);
        break;
      case FileAction::kCopy:
        result = run.CopyRenamed(path, target);
        break;
    }
    if (result == FileOutcome::kDone) ++outcome.done;
  }
  CloseProgress();
  outcome.failed = run.FailedCount();
  outcome.iptcFailed = run.IptcFailed();
  return outcome;
}

}  // namespace vq
