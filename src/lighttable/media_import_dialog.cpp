/*
 * Runs the modal dialog that picks a card, a target and the renaming and IPTC options for an
 * import; the copying itself is left to the caller. RunMediaImportDialog keeps one DialogState on
 * its stack, and the message procedure reaches it through the dialog's user data. Commands change
 * the options, after which ApplyEnabling brings the controls into line with them. A timer looks
 * for cards that come and go while the dialog is open. The request's card and target are filled in
 * when Import succeeds, while the options are stored however the dialog ends.
 */
#include "lighttable/media_import_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "lighttable/folder_file_list.h"
#include "lighttable/iptc_file_editing_host.h"
#include "lighttable/light_table_records.h"
#include "lighttable/move_rename_dialog.h"
#include "lighttable/resource_ids.h"
#include "ui/file_dialog_ids.h"
#include "ui/file_dialogs.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr UINT kRescanTimerMs = 250;
constexpr DWORD kRescanIntervalMs = 1000;
constexpr int kCommandCloseKey = 40007;

// Request and host are borrowed and must outlive the dialog. Both are changed while it runs: a
// rescan replaces the request's folders, and a new album is added to the host's list.
struct DialogState {
  MediaImportRequest* request;
  MediaImportDialogHost* host;
  MediaImportOptions options;
  DWORD lastScan = 0;
};

// Valid from WM_INITDIALOG on, where the pointer is stored; earlier messages would find a null
// there.
DialogState& StateOf(HWND dialog) {
  return *reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

void Enable(HWND dialog, int id, bool on) {
  EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// An empty string stands for "nothing selected", which callers treat as no card or no album.
std::string ComboSelection(HWND dialog, int id) {
  const HWND combo = GetDlgItem(dialog, id);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return {};
  const LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  if (length == CB_ERR) return {};
  // The reported length leaves out the terminator that CB_GETLBTEXT writes: for a text of 3
  // characters the buffer takes 4 bytes and is then cut back to 3.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The texts sorted without case, `selected` chosen when listed, else the first.
void FillCombo(HWND dialog, int id, std::vector<std::string> texts, const std::string& selected) {
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return CompareNamesNoCase(a, b) < 0;
  });
  const HWND combo = GetDlgItem(dialog, id);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  int chosen = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The position in the sorted vector is later used as the combo's index, so the control has to
    // keep the order in which the strings are added.
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i].c_str()));
    // The match is exact, although the sorting ignores case.
    if (texts[i] == selected) chosen = static_cast<int>(i);
  }
  if (!texts.empty()) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

void FillOptionCombos(HWND dialog, const DialogState& state) {
  const struct {
    int id;
    int off;
    int on;
    bool chosen;
  } combos[] = {
      {IDC_LT_IMPORT_RENAMING, IDS_LT_IMPORT_NO_RENAMING, IDS_LT_IMPORT_RENAME,
       state.options.renaming},
      {IDC_LT_IMPORT_IPTC, IDS_LT_IMPORT_NO_IPTC, IDS_LT_IMPORT_ADD_IPTC, state.options.iptc},
  };
  // Entry 0 is "off" and entry 1 "on"; OnCommand relies on this order when it reads the selection.
  for (const auto& combo : combos) {
    const HWND control = GetDlgItem(dialog, combo.id);
    SendMessageA(control, CB_RESETCONTENT, 0, 0);
    for (const int text : {combo.off, combo.on}) {
      // The temporary string lives until the call returns, which is long enough because
      // SendMessage waits for the control to handle it.
      SendMessageA(control, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(LoadModuleString(text).c_str()));
    }
    SendMessageA(control, CB_SETCURSEL, combo.chosen ? 1 : 0, 0);
  }
}

void ShowPrompt(HWND dialog, const DialogState& state) {
  // The missing card is tested first, so a request marked as inserted still gets the "no medium"
  // text once its folders are gone.
  const int text = state.request->folders.empty() ? IDS_LT_IMPORT_NO_MEDIUM
                   : state.request->inserted      ? IDS_LT_IMPORT_INSERTED
                                                  : IDS_LT_IMPORT_CHOOSE;
  SetDlgItemTextA(dialog, IDC_LT_IMPORT_PROMPT, LoadModuleString(text).c_str());
}

void ApplyEnabling(HWND dialog, const DialogState& state) {
  const bool media = !state.request->folders.empty();
  const bool toAlbum = state.options.toAlbum;
  // An album target is read from the combo box and a folder target from the options, so the album
  // combo must be filled before this runs.
  const bool target = toAlbum ? !ComboSelection(dialog, IDC_LT_IMPORT_ALBUMS).empty()
                              : !state.options.outputFolder.empty();
  Enable(dialog, IDC_LT_IMPORT_START, media && target);
  // Without a card even the target choice is greyed; the close button, the new-album button and
  // the offer check box are left alone.
  for (const int id : {IDC_LT_IMPORT_MEDIA, IDC_LT_IMPORT_RENAMING, IDC_LT_IMPORT_IPTC,
                       IDC_LT_IMPORT_TO_ALBUM, IDC_LT_IMPORT_TO_FOLDER})
    Enable(dialog, id, media);
  Enable(dialog, IDC_LT_IMPORT_ALBUMS, media && toAlbum);
  Enable(dialog, IDC_LT_IMPORT_FOLDER, media && !toAlbum);
  Enable(dialog, IDC_LT_IMPORT_BROWSE, media && !toAlbum);
  // Clears the other button of the range as well, so the options and not the click decide what is
  // shown.
  CheckRadioButton(dialog, IDC_LT_IMPORT_TO_ALBUM, IDC_LT_IMPORT_TO_FOLDER,
                   toAlbum ? IDC_LT_IMPORT_TO_ALBUM : IDC_LT_IMPORT_TO_FOLDER);
}

void Initialise(HWND dialog, DialogState& state) {
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  SetWindowTextA(dialog, LoadModuleString(IDS_LT_IMPORT_TITLE).c_str());
  const struct {
    int id;
    int text;
  } texts[] = {
      {IDC_LT_IMPORT_INPUT_GROUP, IDS_LT_IMPORT_INPUT},
      {IDC_LT_IMPORT_PATH_LABEL, IDS_LT_IMPORT_PATH},
      {IDC_LT_IMPORT_TRANSFORM_GROUP, IDS_LT_IMPORT_TRANSFORMATION},
      {IDC_LT_IMPORT_RENAMING_LABEL, IDS_LT_IMPORT_RENAMING},
      {IDC_LT_IMPORT_IPTC_LABEL, IDS_LT_IMPORT_IPTC},
      {IDC_LT_IMPORT_OUTPUT_GROUP, IDS_LT_IMPORT_OUTPUT},
      {IDC_LT_IMPORT_TO_ALBUM, IDS_LT_IMPORT_ALBUMS},
      {IDC_LT_IMPORT_TO_FOLDER, IDS_LT_IMPORT_PATH},
      {IDC_LT_IMPORT_START, IDS_LT_IMPORT_START},
      {IDC_LT_IMPORT_CLOSE, IDS_LT_IMPORT_CLOSE},
      {IDC_LT_IMPORT_NEW_ALBUM, IDS_LT_IMPORT_NEW_ALBUM},
      {IDC_LT_IMPORT_OFFER, IDS_LT_IMPORT_OFFER},
  };
  for (const auto& [id, text] : texts) SetDlgItemTextA(dialog, id, LoadModuleString(text).c_str());
  CheckDlgButton(dialog, IDC_LT_IMPORT_OFFER,
                 OfferOnInsert(state.host->store) ? BST_CHECKED : BST_UNCHECKED);
  ShowPrompt(dialog, state);
  // These lists go in before ApplyEnabling, which reads the album selection to decide whether
  // Import is available.
  FillCombo(dialog, IDC_LT_IMPORT_MEDIA, state.request->folders, {});
  FillCombo(dialog, IDC_LT_IMPORT_ALBUMS, state.host->albums, state.host->currentAlbum);
  FillOptionCombos(dialog, state);
  SetDlgItemTextA(dialog, IDC_LT_IMPORT_FOLDER, state.options.outputFolder.c_str());
  ApplyEnabling(dialog, state);
  // The folders that came with the request count as a fresh look, so the first rescan waits a full
  // interval.
  state.lastScan = GetTickCount();
  SetTimer(dialog, IDT_LT_IMPORT_RESCAN, kRescanTimerMs, nullptr);
}

void ChooseOutputFolder(HWND dialog, DialogState& state) {
  std::string start = state.options.outputFolder;
  char buffer[MAX_PATH] = {};
  // The starting folder is the first of these that yields something: the chosen output folder, the
  // current directory, the temporary folder, the root of C.
  if (start.empty() && GetCurrentDirectoryA(MAX_PATH, buffer) > 0) start = buffer;
  if (start.empty() && GetTempPathA(MAX_PATH, buffer) > 0) start = buffer;
  if (start.empty()) start = "C:\\";
  char chosen[MAX_PATH] = {};
  const std::string title = LoadModuleString(IDS_FILE_CHOOSE_FOLDER);
  // Cancelling leaves the options and the shown folder as they were.
  if (!BrowseForFolder(dialog, title.c_str(), start.c_str(), chosen, sizeof chosen, 0, nullptr))
    return;
  state.options.outputFolder = chosen;
  SetDlgItemTextA(dialog, IDC_LT_IMPORT_FOLDER, chosen);
}

// The naming options for the chosen card's pictures, asked in the renaming tool; the copies
// are always copies, so only the pattern is taken.
void EditRenaming(HWND dialog, DialogState& state) {
  MoveRenameChoice choice;
  const std::string card = ComboSelection(dialog, IDC_LT_IMPORT_MEDIA);
  // The card's files are handed over along with the current pattern; without a card the tool opens
  // with an empty list.
  if (!card.empty()) choice.files = CollectImageFiles(card);
  choice.settingsOnly = true;
  choice.action = FileAction::kCopy;
  choice.pattern = ImportPattern(state.options);
  if (RunMoveRenameDialog(dialog, choice)) {
    const MoveRenameSettings settings = MakeSettings(choice.pattern, FileAction::kCopy);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&settings);
    // Stored as the struct's raw bytes, whose length is what ImportPattern checks before it uses
    // them.
    state.options.renameSettings.assign(bytes, bytes + sizeof settings);
  }
  // Runs after a cancel too: earlier settings are then kept and renaming is switched on with them,
  // while with none the combo falls back to "off".
  state.options.renaming = !state.options.renameSettings.empty();
}

void EditIptc(HWND dialog, DialogState& state) {
  // The editor works on a copy, so a cancelled edit leaves the stored block untouched. An accepted
  // but empty block switches IPTC off.
  std::vector<std::uint8_t> block = state.options.iptcBlock;
  if (RunIptcBlockEditing(dialog, block)) state.options.iptcBlock = std::move(block);
  state.options.iptc = !state.options.iptcBlock.empty();
}

// Cards that came are added, cards taken out removed; the choice is kept when it stays.
void Rescan(HWND dialog, DialogState& state) {
  // The timer rests while the drives are read, so a slow card reader can't pile up ticks; it is
  // started again at the end.
  KillTimer(dialog, IDT_LT_IMPORT_RESCAN);
  // The timer ticks every 250 ms but the drives are read after 1000 ms at the earliest, so most
  // ticks pass straight through. The unsigned difference also holds when the tick count wraps.
  if (GetTickCount() - state.lastScan >= kRescanIntervalMs) {
    state.lastScan = GetTickCount();
    std::vector<std::string> found = ImageFoldersOf(ScanRemovableDrives());
    std::vector<std::string> sortedOld = state.request->folders;
    std::sort(sortedOld.begin(), sortedOld.end());
    std::vector<std::string> sortedNew = found;
    std::sort(sortedNew.begin(), sortedNew.end());
    // Sorted copies are compared, so a mere change of order doesn't refill the combo box under the
    // user's hand.
    if (sortedOld != sortedNew) {
      // Has to be read before FillCombo empties the list. If the selected card is gone, the first
      // remaining one is chosen.
      const std::string selected = ComboSelection(dialog, IDC_LT_IMPORT_MEDIA);
      state.request->folders = std::move(found);
      FillCombo(dialog, IDC_LT_IMPORT_MEDIA, state.request->folders, selected);
      ShowPrompt(dialog, state);
      ApplyEnabling(dialog, state);
    }
  }
  SetTimer(dialog, IDT_LT_IMPORT_RESCAN, kRescanTimerMs, nullptr);
}

void StoreOffer(HWND dialog, const DialogState& state) {
  SetOfferOnInsert(state.host->store, IsDlgButtonChecked(dialog, IDC_LT_IMPORT_OFFER) != 0);
}

// Import: the card must still be there, and the target a plain album name or a folder.
void TryImport(HWND dialog, DialogState& state) {
  // Saved before the checks below, so the check box counts even when the import is turned down.
  StoreOffer(dialog, state);
  MediaImportRequest& request = *state.request;
  const std::string card = ComboSelection(dialog, IDC_LT_IMPORT_MEDIA);
  // Also catches an empty selection, as long as no listed folder is empty. The dialog then stays
  // open.
  if (std::find(request.folders.begin(), request.folders.end(), card) == request.folders.end())
    return;
  const std::string target = state.options.toAlbum ? ComboSelection(dialog, IDC_LT_IMPORT_ALBUMS)
                                                   : state.options.outputFolder;
  // An album name must be a plain leaf name, whereas a folder target may be any path that isn't
  // empty.
  if (target.empty() || (state.options.toAlbum && !IsSafeLeafName(target))) return;
  request.imageFolder = card;
  request.target = target;
  request.toAlbum = state.options.toAlbum;
  // The request is complete at this point; 1 is the answer that RunMediaImportDialog reports as
  // true.
  EndDialog(dialog, 1);
}

bool OnCommand(HWND dialog, DialogState& state, int id, int code) {
  switch (id) {
    case IDC_LT_IMPORT_TO_ALBUM:
    case IDC_LT_IMPORT_TO_FOLDER:
      // Just the option changes here; the buttons and dependent controls follow from ApplyEnabling
      // after the command.
      state.options.toAlbum = id == IDC_LT_IMPORT_TO_ALBUM;
      return true;
    case IDC_LT_IMPORT_BROWSE:
      ChooseOutputFolder(dialog, state);
      return true;
    case IDC_LT_IMPORT_NEW_ALBUM:
      if (state.host->newAlbum) {
        if (const std::optional<std::string> name = state.host->newAlbum()) {
          // Added to the host's own list, so the album is still there for the caller after the
          // dialog closes.
          state.host->albums.push_back(*name);
          FillCombo(dialog, IDC_LT_IMPORT_ALBUMS, state.host->albums, *name);
        }
      }
      return true;
    case IDC_LT_IMPORT_RENAMING:
    case IDC_LT_IMPORT_IPTC:
      // Combo boxes also send focus and drop-down notifications, which must not open an editor.
      if (code != CBN_SELCHANGE) return true;
      if (SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0) == 0) {
        (id == IDC_LT_IMPORT_RENAMING ? state.options.renaming : state.options.iptc) = false;
      } else if (id == IDC_LT_IMPORT_RENAMING) {
        EditRenaming(dialog, state);
      } else {
        EditIptc(dialog, state);
      }
      // Shows what the edit left behind: choosing "on" and then cancelling without stored data
      // puts the combo back to "off".
      FillOptionCombos(dialog, state);
      return true;
    case IDC_LT_IMPORT_CLOSE:
    case IDCANCEL:
    case kCommandCloseKey:
      StoreOffer(dialog, state);
      // Nothing is written to the request's card or target on this way out, but option changes
      // made so far are still stored by RunMediaImportDialog.
      EndDialog(dialog, 0);
      return true;
    case IDC_LT_IMPORT_START:
      TryImport(dialog, state);
      return true;
    default:
      return false;
  }
}

INT_PTR MediaImportMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // Must come before Initialise, since StateOf reads this slot.
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      Initialise(dialog, StateOf(dialog));
      return TRUE;
    case WM_COMMAND: {
      DialogState& state = StateOf(dialog);
      const bool handled = OnCommand(dialog, state, LOWORD(wParam), HIWORD(wParam));
      // A command can run further dialogs or end this one, so the window is checked before its
      // controls are touched. The state itself outlives the dialog.
      if (IsWindow(dialog)) ApplyEnabling(dialog, state);
      return handled ? TRUE : FALSE;
    }
    case WM_TIMER:
      if (wParam == IDT_LT_IMPORT_RESCAN) Rescan(dialog, StateOf(dialog));
      return TRUE;
    case WM_DESTROY:
      KillTimer(dialog, IDT_LT_IMPORT_RESCAN);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::vector<CardMedium> ScanRemovableDrives() {
  std::vector<CardMedium> media;
  // One byte longer than the size passed below, so the list ends in a zero in any case.
  char roots[257] = {};
  const DWORD length = GetLogicalDriveStringsA(256, roots);
  // Zero is a failure; more than 256 is the size that would have been needed, with no usable list
  // in the buffer.
  if (length == 0 || length > 256) return media;
  // Keeps Windows from showing its "insert a disk" box for a card reader without a card. The mode
  // applies to the whole process, so the former one is put back after the loop.
  const UINT former = SetErrorMode(SEM_FAILCRITICALERRORS);
  // The roots lie one after the other, each with its own zero: from "D:\" the step is 3 + 1 = 4
  // bytes to the next, and an empty string ends the list.
  for (const char* root = roots; *root != '\0'; root += std::strlen(root) + 1) {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    // The floppy letters are passed over before their drive type is even asked.
    if (letter == 'A' || letter == 'B' || GetDriveTypeA(root) != DRIVE_REMOVABLE) continue;
    if (const std::optional<std::string> folder = FindDcimFolder(root))
      media.push_back({root, *folder});
  }
  SetErrorMode(former);
  return media;
}

std::vector<std::string> ImageFoldersOf(const std::vector<CardMedium>& media) {
  std::vector<std::string> folders;
  for (const CardMedium& medium : media) folders.push_back(medium.imageFolder);
  return folders;
}

bool RunMediaImportDialog(HWND owner, MediaImportRequest& request, MediaImportDialogHost& host) {
  // The state can live on the stack because DialogBoxParamA returns only after the dialog has
  // ended.
  DialogState state{&request, &host, ReadMediaImportOptions(host.store)};
  const INT_PTR answer = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_LT_MEDIA_IMPORT),
                                         owner, DialogProc<"MediaImportProc", MediaImportMessage>,
                                         reinterpret_cast<LPARAM>(&state));
  // Runs after Close as well as after Import, so renaming, IPTC and target choices are kept in
  // both cases.
  WriteMediaImportOptions(host.store, state.options);
  // DialogBoxParamA returns -1 when the dialog can't be created, so the answer is compared with 1
  // and not merely with zero.
  return answer == 1;
}

}  // namespace vq
