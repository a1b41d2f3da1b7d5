// The film palette: scanner, film and exposure, the CCR switch, the tolerance of the
// automatic expansion, and the tab control that holds the expansion and curve pages.
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "colorcorrect/resource_ids.h"
#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "tone/film_exposure.h"
#include "tone/negative_pages.h"
#include "tone/negative_palette.h"
#include "tone/resource_ids.h"
#include "ui/dialog_items.h"
#include "ui/help_line.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/record_lists.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// The slot the window position is restored from in Init and saved to whenever the palette moves.
constexpr int kPositionSlot = 28;
constexpr UINT_PTR kHelpTimer = 5011;
constexpr int kPageTop = 25;    // the page below the tab control's top edge
constexpr int kPageMargin = 6;  // around the page inside the tab control
constexpr int kBottomMargin = 8;
// How long an out-of-range exposure text stays as typed before PaletteTick replaces it.
constexpr DWORD kCorrectionDelayMs = 2000;

// The make combo's entries after the makes.
enum class MakeItem : std::int32_t { Make = 0, Other = 1, Delete = 2, Import = 3 };

constexpr char kPaletteProperty[] = "VqFilmPalette";

// Null until WM_INITDIALOG has stored the pointer and again once WM_NCDESTROY has cleared it, so
// callers test the result.
NegativePaletteState* StateOf(HWND window) {
  return reinterpret_cast<NegativePaletteState*>(GetWindowLongPtrA(window, DWLP_USER));
}

// The main window's keys reach the curve page while it is shown, as they reach a tool
// dialog: Ctrl+Z there undoes the last step of the curve edit. (A hook has no user data:
// the palette is found by the property on its window.)
LRESULT FilterPaletteKeys(int code, WPARAM wParam, LPARAM lParam) {
  auto* message = reinterpret_cast<MSG*>(lParam);
  // A message filter hook also runs for menus and scroll bars; only messages from a dialog loop
  // are of interest here.
  if (code == MSGF_DIALOGBOX && message != nullptr && message->hwnd != nullptr) {
    // The key is addressed to a control or a page inside the palette, while the property sits on
    // the top-level window, so the lookup starts from the root. Other dialogs lack the property
    // and fall through to the next hook.
    const HWND root = GetAncestor(message->hwnd, GA_ROOT);
    auto* const s = static_cast<NegativePaletteState*>(GetPropA(root, kPaletteProperty));
    const HACCEL table = Shell().mainAccelerators ? Shell().mainAccelerators() : nullptr;
    if (s != nullptr && table != nullptr && s->curves.window != nullptr &&
        IsWindowVisible(s->curves.window) &&
        TranslateAcceleratorA(s->curves.window, table, message) != 0) {
      // Nonzero tells the dialog loop that the key is used up; the accelerator's command has
      // already been sent to the curve page.
      return TRUE;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Positions count from 1 (0: none), as the combo helpers count them.
std::string ItemText(HWND dialog, int item, int position) {
  char text[256] = {};
  (void)ComboGetItemText(dialog, item, position, text);
  return text;
}

// Position 0 gives 0, which is also the value of MakeItem::Make, so callers that must tell the two
// apart test the position first.
std::int32_t ItemData(HWND dialog, int item, int position) {
  return position < 1 ? 0 : ComboGetItemData(dialog, item, position - 1);
}

// The sets are asked again at every call, so the result follows a change of scanner. Without sets
// the file is null.
ResourceFile ActiveStore(const NegativePaletteState& s) {
  FilmProfileSets* const sets = s.host.sets ? s.host.sets() : nullptr;
  return sets != nullptr ? sets->ActiveFilmProfileStore() : ResourceFile{};
}

std::string FilmName(const NegativePaletteState& s, std::int16_t id) {
  char name[kRecordNameFieldBytes] = {};
  if (!GetRecordName(ActiveStore(s), kFilmProfileRecordType, id, name)) return {};
  return name;
}

// Only a real make gives a name. The command entries and an empty selection give an empty string,
// which stands for films of no make.
std::string SelectedMake(HWND w) {
  const int at = ComboGetSelection(w, IDC_NEGATIVE_MAKE);
  if (at < 1) return {};
  const auto kind = static_cast<MakeItem>(ItemData(w, IDC_NEGATIVE_MAKE, at));
  return kind == MakeItem::Make ? ItemText(w, IDC_NEGATIVE_MAKE, at) : std::string{};
}

std::string SelectedType(HWND w) {
  return ItemText(w, IDC_NEGATIVE_TYPE, ComboGetSelection(w, IDC_NEGATIVE_TYPE));
}

// Decides both whether the exposure controls are enabled and whether typed text is taken: a film
// must be loaded and have at least two curves.
bool ExposureEditable(const NegativePaletteState& s) {
  return s.loaded && s.loaded->curves.size() > 1;
}

// --- the combos -------------------------------------------------------------------------

void FillScanners(NegativePaletteState& s) {
  // Rebuilds the scanner list from the sets' menu and then selects the current set. The list is
  // emptied before the sets are tested, so without sets it ends up empty.
  const HWND w = s.window;
  FilmProfileSets* const sets = s.host.sets ? s.host.sets() : nullptr;
  ComboReset(w, IDC_NEGATIVE_SOURCE);
  if (sets == nullptr) return;
  for (const ScannerMenuEntry& entry : sets->List().ScannerMenu()) {
    if (entry.code == kMenuSeparatorSet) {
      const int at = ComboAddString(w, IDC_NEGATIVE_SOURCE, "");
      // The marker lets ChooseScanner recognise a separator and refuse it.
      ComboSetItemData(w, IDC_NEGATIVE_SOURCE, at, static_cast<std::int32_t>(kSeparatorItemData));
      continue;
    }
    ResourceFile store = sets->StoreOfFilmProfileSet(FilmSetCode(entry.code));
    // A set without a store of its own is looked up in the preferences. A scanner is listed only
    // if that store holds at least one film.
    if (store.IsNull()) store = sets->Preferences();
    if (CountRecords(store, kFilmProfileRecordType) > 0) {
      (void)ComboAddString(w, IDC_NEGATIVE_SOURCE, entry.text.c_str());
    }
  }
  const auto& menu = sets->List().ScannerMenu();
  const std::string code = FilmSetText(sets->CurrentFilmProfileSet());
  for (const ScannerMenuEntry& entry : menu) {
    if (entry.code == code) {
      (void)ComboSelectText(w, IDC_NEGATIVE_SOURCE, entry.text.c_str());
      break;
    }
  }
}

// Lists the makes that have films, then the three command entries. The item data tells them apart,
// so ChooseMake does not depend on the wording of the entries.
void FillMakes(NegativePaletteState& s, const std::vector<FilmEntry>& films) {
  const HWND w = s.window;
  ComboReset(w, IDC_NEGATIVE_MAKE);
  for (const std::string& make : MakesWithFilms(films, s.lists)) {
    const int at = ComboAddString(w, IDC_NEGATIVE_MAKE, make.c_str());
    ComboSetItemData(w, IDC_NEGATIVE_MAKE, at, std::int32_t(MakeItem::Make));
  }
  const auto add = [&](int stringId, MakeItem kind) {
    std::string text = LoadModuleString(stringId);
    // A command text gets angle brackets unless it already starts with one: "Other" is listed as
    // "<Other>", while "<Other>" stays as it is.
    if (text.empty() || text.front() != '<') text = "<" + text + ">";
    const int at = ComboAddString(w, IDC_NEGATIVE_MAKE, text.c_str());
    ComboSetItemData(w, IDC_NEGATIVE_MAKE, at, std::int32_t(kind));
  };
  add(IDS_OTHER_FILMS, MakeItem::Other);
  add(IDS_DELETE_ENTRY, MakeItem::Delete);
  add(IDS_CORRECTION_PRESET_IMPORT, MakeItem::Import);
  FitComboDropWidth(w, IDC_NEGATIVE_MAKE);
}

void FillTypes(NegativePaletteState& s, const std::vector<FilmEntry>& films,
               const std::string& make) {
  ComboReset(s.window, IDC_NEGATIVE_TYPE);
  for (const std::string& type : TypesOfMake(films, s.lists, make)) {
    (void)ComboAddString(s.window, IDC_NEGATIVE_TYPE, type.c_str());
  }
}

void FillFilms(NegativePaletteState& s, const std::vector<FilmEntry>& films,
               const std::string& make, const std::string& type) {
  const HWND w = s.window;
  ComboReset(w, IDC_NEGATIVE_SPEED);
  for (const FilmListItem& item : FilmsOfChoice(films, s.lists, make, type)) {
    const int at = ComboAddString(w, IDC_NEGATIVE_SPEED, item.text.c_str());
    // The film's id travels as item data; ChooseFilmItem reads it back and SyncFilmCombos selects
    // by it. Separators carry the marker instead.
    ComboSetItemData(w, IDC_NEGATIVE_SPEED, at,
                     item.separator ? std::int32_t(kSeparatorItemData) : item.id);
  }
  FitComboDropWidth(w, IDC_NEGATIVE_SPEED);
}

// Make, type and film combos showing the frame's film.
void SyncFilmCombos(NegativePaletteState& s) {
  // Without a current frame the combos show the default frame's film; with neither they stay as
  // they are.
  const FrameSettings* const frame = s.Frame() != nullptr ? s.Frame() : s.Defaults();
  if (frame == nullptr) return;
  // A count rather than a flag, so that a refresh nested in another does not end the outer one's
  // protection early.
  ++s.refreshing;
  const std::vector<FilmEntry> films = ListFilms(ActiveStore(s));
  // A frame without a film holds 0 and is shown as film 1.
  const auto id = static_cast<std::int16_t>(std::max<std::int16_t>(1, frame->filmProfile));
  std::string make, type;
  SplitFilmChoice(FilmName(s, id), s.lists, &make, &type);
  // Each list depends on the choice in the one before it: the make decides the types, and make and
  // type together decide the films. The strings split from the film's name drive all three, not
  // what the combos happen to show.
  FillMakes(s, films);
  // A film whose name yields no make belongs to the "other" entry, which is found by its data
  // because its text comes from the resources.
  if (make.empty()) {
    (void)ComboSelectByData(s.window, IDC_NEGATIVE_MAKE, std::int32_t(MakeItem::Other));
  } else {
    (void)ComboSelectText(s.window, IDC_NEGATIVE_MAKE, make.c_str());
  }
  FillTypes(s, films, make);
  (void)ComboSelectText(s.window, IDC_NEGATIVE_TYPE, type.c_str());
  FillFilms(s, films, make, type);
  (void)ComboSelectByData(s.window, IDC_NEGATIVE_SPEED, id);
  --s.refreshing;
}

// --- choices ------------------------------------------------------------------------------

void ShowExposure(NegativePaletteState& s) {
  const FrameSettings* const frame = s.Frame() != nullptr ? s.Frame() : s.Defaults();
  if (frame == nullptr) return;
  // Writing the text field raises EN_CHANGE. ExposureTyped ignores it while the count is above
  // zero; otherwise the refresh would be read back as something the user typed.
  ++s.refreshing;
  const int position = ExposureToSlider(frame->filmProfileParameter);
  SendDlgItemMessageA(s.window, IDC_NEGATIVE_EXPOSURE, TBM_SETPOS, TRUE, position);
  SetItemTextIfChanged(s.window, IDC_NEGATIVE_EXPOSURE_SPIN, ExposureText(position).c_str());
  const bool editable = ExposureEditable(s);
  EnableItem(s.window, IDC_NEGATIVE_EXPOSURE, editable);
  EnableItem(s.window, IDC_NEGATIVE_EXPOSURE_SPIN, editable);
  --s.refreshing;
}

// What every change of the film is followed by.
void FollowFilmChange(NegativePaletteState& s) {
  // Expects the frame's film id and `s.loaded` to be set already. The exposure controls and the
  // curve page follow first, then the preview is told, and last the film is remembered as the
  // choice for the current set.
  FrameSettings* const frame = s.Frame();
  ShowExposure(s);
  ReloadCurvePage(s, false);
  if (frame != nullptr) {
    // Only with a 16-bit preview does the default frame take over the film; the exposure functions
    // keep the same rule.
    if (FrameSettings* const defaults = s.Defaults(); defaults && s.HighBit()) {
      defaults->filmProfile = frame->filmProfile;
    }
    s.Changed(false);
    if (FilmProfileSets* const sets = s.host.sets ? s.host.sets() : nullptr) {
      (void)sets->SaveFilmChoice(frame->filmProfile, sets->CurrentFilmProfileSet());
    }
  }
}

// Loads film `id` of the current set for the frame; a film that cannot be loaded leaves the
// frame without one.
void ChooseFilm(NegativePaletteState& s, std::int32_t id) {
  FilmCurves* const curves = s.host.curves ? s.host.curves() : nullptr;
  FrameSettings* const frame = s.Frame();
  if (curves == nullptr || frame == nullptr) return;
  // An empty `s.loaded` after this call means the load failed, and the frame then gets 0, no film.
  curves->LoadFilmProfile(s.loaded, static_cast<std::int16_t>(id));
  frame->filmProfile = s.loaded ? static_cast<std::int16_t>(id) : std::int16_t{0};
  // The combos still show the film that was asked for, so they are set again from the frame.
  if (!s.loaded) SyncFilmCombos(s);
  FollowFilmChange(s);
}

void ChooseFilmItem(NegativePaletteState& s) {
  const int at = ComboGetSelection(s.window, IDC_NEGATIVE_SPEED);
  const std::int32_t data = ItemData(s.window, IDC_NEGATIVE_SPEED, at);
  if (at < 1 || data == static_cast<std::int32_t>(kSeparatorItemData)) {
    SyncFilmCombos(s);  // a separator keeps the film
    return;
  }
  // The undo copy has to be taken before ChooseFilm writes to the frame, or it would already hold
  // the new film.
  s.SaveUndo();
  ChooseFilm(s, data);
}

void ChooseType(NegativePaletteState& s) {
  const std::vector<FilmEntry> films = ListFilms(ActiveStore(s));
  const std::vector<FilmListItem> items =
      FilmsOfChoice(films, s.lists, SelectedMake(s.window), SelectedType(s.window));
  // The list may begin with a separator, so the first entry that is a film is taken. With no film
  // at all the choice falls back to film 1.
  const auto first =
      std::find_if(items.begin(), items.end(), [](const FilmListItem& i) { return !i.separator; });
  s.SaveUndo();
  ChooseFilm(s, first != items.end() ? first->id : 1);
  // Until this call the film combo still lists the films of the previous type.
  SyncFilmCombos(s);
}

void ImportFilms(NegativePaletteState& s);

void ChooseMake(NegativePaletteState& s) {
  const int at = ComboGetSelection(s.window, IDC_NEGATIVE_MAKE);
  if (at < 1) return;
  const auto kind = static_cast<MakeItem>(ItemData(s.window, IDC_NEGATIVE_MAKE, at));
  s.SaveUndo();
  if (kind == MakeItem::Delete) {
    DeleteRecordsRequest request;
    request.store = ActiveStore(s);
    request.type = kFilmProfileRecordType;
    // The range handed to the dialog starts just above the built-in films, which keeps those out
    // of the deletion.
    request.lowestId = static_cast<std::uint16_t>(kLastBuiltInFilmId + 1);
    request.sorted = true;
    RunDeleteRecordsDialog(s.window, request);
    // The frame's own film may be among those deleted. Loading it again finds out, and ChooseFilm
    // leaves the frame without a film if it is gone.
    if (FrameSettings* const frame = s.Frame()) ChooseFilm(s, frame->filmProfile);
  } else if (kind == MakeItem::Import) {
    ImportFilms(s);
  } else {
    // The first film of the make; none for the films of no make, which start with film 1.
    const std::vector<FilmEntry> films = ListFilms(ActiveStore(s));
    // The "other" entry gives an empty make, which skips the search and keeps film 1.
    const std::string make =
        kind == MakeItem::Make ? ItemText(s.window, IDC_NEGATIVE_MAKE, at) : "";
    std::int32_t id = 1;
    if (!make.empty()) {
      const auto found = std::find_if(films.begin(), films.end(), [&](const FilmEntry& f) {
        // Comparing one character more than the make's length demands the blank after it: the make
        // "Abc" matches "Abc 100" but not "Abcd 100".
        return f.name.compare(0, make.size() + 1, make + ' ') == 0;
      });
      if (found != films.end()) id = found->id;
    }
    ChooseFilm(s, id);
  }
  // Also moves the make combo off "delete" and "import", which are commands and must not stay
  // selected.
  SyncFilmCombos(s);
}

// Copies the films of a chosen preference file into the stores of the matching scanner sets,
// merges the film name lists and rebuilds the scanner list. Cancelling the file dialog changes
// nothing; a file that cannot be opened only beeps.
void ImportFilms(NegativePaletteState& s) {
  FilmProfileSets* const sets = s.host.sets ? s.host.sets() : nullptr;
  if (sets == nullptr) return;
  char path[MAX_PATH] = {};
  std::string filter = LoadModuleString(IDS_PREFERENCE_FILES);
  const std::string pattern = LoadModuleString(IDS_PREFERENCE_PATTERN);
  // The file dialog expects a description and a pattern, each ended by a null, and one more null
  // after the last pair. That final one is the terminator c_str() supplies.
  filter.push_back('\0');
  filter += pattern;
  filter.push_back('\0');
  const std::string title = LoadModuleString(IDS_SELECT_PREFERENCE_FILE);
  OPENFILENAMEA open{};
  open.lStructSize = sizeof open;
  open.hwndOwner = s.window;
  open.lpstrFilter = filter.c_str();
  open.lpstrFile = path;
  open.nMaxFile = MAX_PATH;
  open.lpstrTitle = title.c_str();
  open.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&open)) return;
  UniqueResourceFile source(OpenExistingFile(path), StoreKind::Own);
  if (source.Get().IsNull()) {
    MessageBeep(0);
    return;
  }
  FilmProfileList& list = sets->List();
  for (int row = 0; row < list.RowCount(); ++row) {
    std::string type;
    // A record type is exactly four characters, so a row with a code of another length is passed
    // over.
    if (!list.RowCodes(row, nullptr, &type) || type.size() != 4) continue;
    const FourCC recordType = MakeFourCC(type.c_str());
    // The row's store is opened only after the source is known to hold records of its type, so
    // rows with nothing to import leave their stores alone.
    if (CountRecords(source.Get(), recordType) == 0 || !list.OpenRowStore(row, true)) continue;
    (void)ImportFilmRecords(source.Get(), recordType, list.RowStore(row));
  }
  // Starts one past the first name list, so that list is not merged.
  for (std::int32_t id = kFirstFilmNameList + 1; id < kFirstFilmNameList + kFilmNameListCount;
       ++id) {
    (void)MergeStringLists(source.Get(), id, s.host.preferences, id);
  }
  // The lists in memory decide how film names are split into make and type, so they are read again
  // after the merge. The scanner list follows because a set that was empty may now have films.
  s.lists = ReadFilmNameLists(s.host.preferences);
  FillScanners(s);
}

void ChooseScanner(NegativePaletteState& s) {
  FilmProfileSets* const sets = s.host.sets ? s.host.sets() : nullptr;
  FrameSettings* const frame = s.Frame();
  const int at = ComboGetSelection(s.window, IDC_NEGATIVE_SOURCE);
  // With nothing usable selected, or a separator, the list is filled again, which puts the current
  // scanner back in the combo.
  if (sets == nullptr || frame == nullptr || at < 1 ||
      static_cast<std::uint32_t>(ItemData(s.window, IDC_NEGATIVE_SOURCE, at)) ==
          kSeparatorItemData) {
    FillScanners(s);
    return;
  }
  // The undo copy and the outgoing film's choice are stored while the frame and the sets still
  // name the old scanner. After the switch below, the old film would be recorded under the new
  // set.
  s.SaveUndo();
  (void)sets->SaveFilmChoice(frame->filmProfile, sets->CurrentFilmProfileSet());
  const std::uint32_t chosen = FilmSetCode(SetOfScannerMenuItem(
      sets->List().ScannerMenu(), ItemText(s.window, IDC_NEGATIVE_SOURCE, at)));
  sets->SetCurrentFilmProfileSet(chosen);
  // A film id is looked up in the active store, so the store has to change before ChooseFilm loads
  // from it.
  sets->SelectFilmProfileStore();
  // Read before the frame is overwritten, because the input profiles of both sets are compared
  // below.
  const std::uint32_t old = FrameFilmSet(*frame);
  if (old != chosen) {
    SetFrameFilmSet(*frame, chosen);
    // The preview is read again only if the two sets differ in input profile, and only if the
    // shell supplies both functions.
    if (s.host.sameInputProfile && s.host.requestPrescan && !s.host.sameInputProfile(old, chosen)) {
      s.host.requestPrescan();
    }
  }
  // A set with no remembered film starts with film 1.
  ChooseFilm(s, sets->LoadFilmChoice(chosen).value_or(1));
  FillScanners(s);
  SyncFilmCombos(s);
}

// --- exposure and tolerance -----------------------------------------------------------------

void SetExposure(NegativePaletteState& s, int position, bool quick) {
  FrameSettings* const frame = s.Frame();
  if (frame == nullptr) return;
  const auto exposure = static_cast<float>(SliderToExposure(position));
  // Both sides have been narrowed to float, so a position that is already in effect compares equal
  // and causes no further rendering.
  if (exposure == frame->filmProfileParameter) return;
  frame->filmProfileParameter = exposure;
  if (FrameSettings* const defaults = s.Defaults(); defaults && s.HighBit()) {
    defaults->filmProfileParameter = exposure;
  }
  ++s.refreshing;
  SetItemTextIfChanged(s.window, IDC_NEGATIVE_EXPOSURE_SPIN, ExposureText(position).c_str());
  --s.refreshing;
  // The curve page takes up the new exposure before the preview is told to render.
  SelectWorkingCurveFromExposure(s);
  s.Changed(quick);
}

void ExposureScrolled(NegativePaletteState& s, WORD code) {
  // A trackbar reports through WM_HSCROLL with codes equal to those of a scroll bar, hence the SB_
  // names.
  const auto position =
      static_cast<int>(SendDlgItemMessageA(s.window, IDC_NEGATIVE_EXPOSURE, TBM_GETPOS, 0, 0));
  if (code == SB_THUMBTRACK) {
    // While the thumb moves the quick pass follows; the full picture once it rests.
    SetExposure(s, position, true);
    s.exposureRenderPending = true;
    // Setting a timer that is already running restarts it, so it fires only after the thumb has
    // rested for 200 ms.
    SetTimer(s.window, kSettleTimer, kSettleMs, nullptr);
    return;
  }
  if (code == SB_ENDSCROLL) {
    // If a drag still owes the full picture it is drawn now, and the timer is stopped so that it
    // is not drawn a second time.
    if (s.exposureRenderPending) {
      s.exposureRenderPending = false;
      KillTimer(s.window, kSettleTimer);
      s.Changed(false);
    }
    return;
  }
  s.SaveUndo();
  SetExposure(s, position, false);
}

void ExposureTyped(NegativePaletteState& s) {
  // Skips texts the palette writes itself and films whose exposure cannot be chosen.
  if (s.refreshing > 0 || !ExposureEditable(s)) return;
  char text[32] = {};
  (void)GetItemText(s.window, IDC_NEGATIVE_EXPOSURE_SPIN, text);
  const auto current =
      static_cast<int>(SendDlgItemMessageA(s.window, IDC_NEGATIVE_EXPOSURE, TBM_GETPOS, 0, 0));
  bool clamped = false;
  const int position = SliderFromExposureText(text, current, &clamped);
  // The clamped position takes effect at once, but the text is left alone while the user may still
  // be typing. Each further change of the text postpones the correction, or cancels it once the
  // number is in range.
  s.correctionDue = clamped ? GetTickCount() + kCorrectionDelayMs : 0;
  // 0 stands for "nothing due", so a sum that wraps to exactly 0 becomes 1: a tick count of
  // 0xFFFFF830 plus 2000 does that.
  if (s.correctionDue == 0 && clamped) s.correctionDue = 1;
  // TBM_SETPOS sends no WM_HSCROLL, so moving the slider here does not lead back into
  // ExposureScrolled.
  SendDlgItemMessageA(s.window, IDC_NEGATIVE_EXPOSURE, TBM_SETPOS, TRUE, position);
  FrameSettings* const frame = s.Frame();
  if (frame == nullptr ||
      static_cast<float>(SliderToExposure(position)) == frame->filmProfileParameter) {
    return;
  }
  // Reached only when the exposure really changes, so retyping the same value leaves no undo step.
  s.SaveUndo();
  // Written here rather than through SetExposure, which would replace the text under the user's
  // cursor.
  frame->filmProfileParameter = static_cast<float>(SliderToExposure(position));
  if (FrameSettings* const defaults = s.Defaults(); defaults && s.HighBit()) {
    defaults->filmProfileParameter = frame->filmProfileParameter;
  }
  SelectWorkingCurveFromExposure(s);
  s.Changed(false);
}

void ToleranceScrolled(NegativePaletteState& s, WORD code) {
  const auto position =
      static_cast<int>(SendDlgItemMessageA(s.window, IDC_NEGATIVE_TOLERANCE, TBM_GETPOS, 0, 0));
  const double tolerance = ToleranceFromSlider(position, kToleranceSliderMax);
  if (tolerance != s.tolerance) {
    s.tolerance = tolerance;
    s.toleranceChanged = true;
  }
  // The tolerance follows the thumb, but the expansion runs only on release. Clearing the flag
  // makes a release that reports both codes run it once.
  if ((code == SB_THUMBPOSITION || code == SB_ENDSCROLL) && s.toleranceChanged) {
    s.toleranceChanged = false;
    RunAutoExpansion(s);
  }
}

// --- layout -------------------------------------------------------------------------------

RECT ChildRect(HWND dialog, int item) { return ItemRectInParent(dialog, item); }

void MoveItemTo(HWND dialog, int item, int x, int y) {
  const HWND child = GetDlgItem(dialog, item);
  if (child != nullptr) SetWindowPos(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

HWND VisiblePage(const NegativePaletteState& s) {
  // Tab 1 is the curve page; every other selection, including none, counts as the expansion page.
  return TabCtrl_GetCurSel(s.tabs) == 1 ? s.curves.window : s.expansion.window;
}

// Stacks the palette from the group box down: the tab control with its page when expanded, then
// the tolerance row with a 16-bit preview. `below` carries the next free height, and the window is
// finally sized to fit.
void Layout(NegativePaletteState& s) {
  const HWND w = s.window;
  const bool high = s.HighBit();
  const RECT group = ChildRect(w, IDC_NEGATIVE_GROUP);
  const RECT label = ChildRect(w, IDC_NEGATIVE_TOLERANCE_LABEL);
  const RECT slider = ChildRect(w, IDC_NEGATIVE_TOLERANCE);
  const int gap = 4;
  int below = group.bottom + gap;
  // Must run before the page is measured, since fitting it to the preview's depth can change its
  // size.
  LayoutExpansionPage(s);
  const HWND page = VisiblePage(s);
  ShowWindow(s.tabs, s.expanded ? SW_SHOW : SW_HIDE);
  ShowWindow(s.expansion.window, s.expanded && page == s.expansion.window ? SW_SHOW : SW_HIDE);
  ShowWindow(s.curves.window, s.expanded && page == s.curves.window ? SW_SHOW : SW_HIDE);
  if (s.expanded && page != nullptr) {
    RECT pageRect{};
    GetWindowRect(page, &pageRect);
    const int pageWidth = pageRect.right - pageRect.left;
    const int pageHeight = pageRect.bottom - pageRect.top;
    const int tabWidth = group.right - group.left;
    // A page 200 pixels high gives a tab control of 25 + 200 + 6 = 231.
    const int tabHeight = kPageTop + pageHeight + kPageMargin;
    // The tab control and the pages are siblings, so the order of stacking matters: the control
    // goes to the bottom and the page to the top, or the control could cover the page.
    SetWindowPos(s.tabs, HWND_BOTTOM, group.left, below, tabWidth, tabHeight, 0);
    SetWindowPos(page, HWND_TOP, group.left + (tabWidth - pageWidth) / 2, below + kPageTop, 0, 0,
                 SWP_NOSIZE);
    below += tabHeight + gap;
  }
  const int sliderHeight = slider.bottom - slider.top;
  const int labelOffset = (sliderHeight - (label.bottom - label.top)) / 2;
  MoveItemTo(w, IDC_NEGATIVE_TOLERANCE_LABEL, label.left, below + labelOffset);
  MoveItemTo(w, IDC_NEGATIVE_TOLERANCE, slider.left, below);
  ShowWindow(GetDlgItem(w, IDC_NEGATIVE_TOLERANCE_LABEL), high ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(w, IDC_NEGATIVE_TOLERANCE), high ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(w, IDC_NEGATIVE_CCR), high ? SW_SHOW : SW_HIDE);
  // Without the tolerance row the gap after the last item is taken back. Collapsed, with the group
  // ending at 100, `below` is 104 and the bottom is 104 - 4 + 8 = 108.
  const int bottom = high ? below + sliderHeight + kBottomMargin : below - gap + kBottomMargin;
  RECT client{};
  GetClientRect(w, &client);
  RECT outer{};
  GetWindowRect(w, &outer);
  // The client rectangle starts at 0, so its bottom is its height; what remains of the outer
  // height is caption and borders.
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  SetWindowPos(w, nullptr, 0, 0, outer.right - outer.left, bottom + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetDlgItemTextA(w, IDC_NEGATIVE_MORE,
                  LoadModuleString(s.expanded ? IDS_NEGATIVE_LESS : IDS_NEGATIVE_MORE).c_str());
  // PaletteTick compares the depth with this value to notice when the palette needs a new layout.
  s.lastHighBit = high;
}

// --- refresh and timers ---------------------------------------------------------------------

void Refresh(NegativePaletteState& s) {
  FilmProfileSets* const sets = s.host.sets ? s.host.sets() : nullptr;
  const FrameSettings* const frame = s.Frame();
  // The frame decides the scanner: its set becomes the current one unless its code is 0. This
  // precedes the rest because the film and the combos below are read from the active store.
  if (sets != nullptr && frame != nullptr &&
      FrameFilmSet(*frame) != sets->CurrentFilmProfileSet() && FrameFilmSet(*frame) != 0) {
    sets->SetCurrentFilmProfileSet(FrameFilmSet(*frame));
    sets->SelectFilmProfileStore();
  }
  FillScanners(s);
  if (FilmCurves* const curves = s.host.curves ? s.host.curves() : nullptr; curves && frame) {
    // Loaded directly rather than through ChooseFilm, because showing a frame must not change it,
    // take an undo copy or trigger a render.
    curves->LoadFilmProfile(s.loaded, frame->filmProfile);
  }
  SyncFilmCombos(s);
  ShowExposure(s);
  if (frame != nullptr) {
    CheckDlgButton(s.window, IDC_NEGATIVE_CCR,
                   frame->autoChannelBalance != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
  SendDlgItemMessageA(s.window, IDC_NEGATIVE_TOLERANCE, TBM_SETPOS, TRUE,
                      SliderFromTolerance(s.tolerance, kToleranceSliderMax));
  RefreshExpansionPage(s, true);
  ReloadCurvePage(s, false);
  RefreshCurvesPage(s);
}

void PaletteTick(NegativePaletteState& s) {
  const FrameSettings* const frame = s.Frame();
  if (frame == nullptr) return;
  if (s.pendingFilmId != 0) {
    const std::int16_t id = s.pendingFilmId;
    // Cleared before the film is chosen, so that a tick arriving in the meantime does not choose
    // it again.
    s.pendingFilmId = 0;
    ChooseFilm(s, id);
    SyncFilmCombos(s);
  }
  // While a curve is being edited the film and the layout are locked, so the working copy stays
  // with the film it came from.
  const bool editing = s.curves.editing;
  for (int item : {IDC_NEGATIVE_SOURCE, IDC_NEGATIVE_MAKE, IDC_NEGATIVE_TYPE, IDC_NEGATIVE_SPEED}) {
    EnableItem(s.window, item, !editing);
  }
  EnableItem(s.window, IDC_NEGATIVE_MORE, !editing);
  EnableItem(s.window, IDC_NEGATIVE_TOLERANCE, frame->keepNegativePairs == 0);
  ShowWindow(GetDlgItem(s.window, IDC_NEGATIVE_MANUAL),
             frame->keepNegativePairs != 0 ? SW_SHOW : SW_HIDE);
  if (s.HighBit() != s.lastHighBit) Layout(s);
  // The unsigned difference stays right when the tick count wraps. With the time due at 5000, tick
  // 4900 gives a huge value and waits, while tick 5100 gives 100 and corrects.
  if (s.correctionDue != 0 && GetTickCount() - s.correctionDue < 0x80000000u) {
    s.correctionDue = 0;
    ShowExposure(s);
    // The corrected number is selected and focused, so the next key replaces it.
    SendDlgItemMessageA(s.window, IDC_NEGATIVE_EXPOSURE_SPIN, EM_SETSEL, 0, -1);
    SetFocus(GetDlgItem(s.window, IDC_NEGATIVE_EXPOSURE_SPIN));
    MessageBeep(0);
  }
}

bool Init(HWND w, NegativePaletteState& s) {
  s.window = w;
  // Until this is stored PaletteMessage ignores its messages, including those the calls below set
  // off.
  SetWindowLongPtrA(w, DWLP_USER, reinterpret_cast<LONG_PTR>(&s));
  MoveToSavedPosition(w, kPositionSlot);
  s.lists = ReadFilmNameLists(s.host.preferences);
  SendDlgItemMessageA(w, IDC_NEGATIVE_EXPOSURE, TBM_SETRANGE, TRUE,
                      MAKELPARAM(0, kExposureSliderMax));
  SendDlgItemMessageA(w, IDC_NEGATIVE_TOLERANCE, TBM_SETRANGE, TRUE,
                      MAKELPARAM(0, kToleranceSliderMax));
  s.tabs = GetDlgItem(w, IDC_NEGATIVE_TABS);
  std::string expansion = LoadModuleString(IDS_NEGATIVE_EXPANSION_TAB);
  std::string curves = LoadModuleString(IDS_NEGATIVE_CURVES_TAB);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = expansion.data();
  TabCtrl_InsertItem(s.tabs, 0, &item);
  item.pszText = curves.data();
  TabCtrl_InsertItem(s.tabs, 1, &item);
  // Both pages must exist before Layout measures them and Refresh fills them.
  s.expansion.window = CreateExpansionPage(s);
  s.curves.window = CreateCurvesPage(s);
  TabCtrl_SetCurSel(s.tabs, 0);
  s.expanded = false;  // opens collapsed
  Layout(s);
  Refresh(s);
  AddDialogTooltips(IDD_NEGATIVE, w);
  // The key filter finds the state through this property, so it is in place before the hook is
  // installed.
  SetPropA(w, kPaletteProperty, &s);
  s.keyFilter.Reset(SetWindowsHookExA(WH_MSGFILTER,
                                      HookProc<"NegativePaletteKeys", FilterPaletteKeys>, nullptr,
                                      GetCurrentThreadId()));
  SetTimer(w, kPaletteTimer, kPaletteTimerMs, nullptr);
  SetTimer(w, kHelpTimer, kPageTimerMs, nullptr);
  return true;
}

void Command(NegativePaletteState& s, WORD id, WORD code) {
  switch (id) {
    case IDC_NEGATIVE_SOURCE:
      if (code == CBN_SELCHANGE) ChooseScanner(s);
      break;
    case IDC_NEGATIVE_MAKE:
      if (code == CBN_SELCHANGE) ChooseMake(s);
      break;
    case IDC_NEGATIVE_TYPE:
      if (code == CBN_SELCHANGE) ChooseType(s);
      break;
    case IDC_NEGATIVE_SPEED:
      if (code == CBN_SELCHANGE) ChooseFilmItem(s);
      break;
    case IDC_NEGATIVE_EXPOSURE_SPIN:
      if (code == EN_CHANGE) ExposureTyped(s);
      break;
    case IDC_NEGATIVE_CCR:
      if (FrameSettings* const frame = s.Frame()) {
        s.SaveUndo();
        const bool on = IsDlgButtonChecked(s.window, IDC_NEGATIVE_CCR) == BST_CHECKED;
        frame->autoChannelBalance = on ? 1 : 0;
        // Layout hides this item for an 8-bit preview, so the default frame is written without the
        // depth test that film and exposure make.
        if (FrameSettings* const defaults = s.Defaults()) defaults->autoChannelBalance = on ? 1 : 0;
        s.Changed(false);
      }
      break;
    case IDC_NEGATIVE_MORE:
      // The button is disabled only at the next tick, up to half a second after an edit begins, so
      // the state is tested here as well.
      if (!s.curves.editing) {
        s.expanded = !s.expanded;
        Layout(s);
      }
      break;
    case IDC_NEGATIVE_GUIDE:
    case IDC_NEGATIVE_MOVIE:
      if (s.host.helpMenu) s.host.helpMenu(id == IDC_NEGATIVE_MOVIE);
      break;
    case IDCANCEL:
      if (s.curves.editing) {
        MessageBeep(0);
      } else if (s.host.closed) {
        // The state is deleted along with the window, so nothing after this call may use `s`.
        s.host.closed();  // destroys the palette
      }
      break;
    default:
      break;
  }
}

INT_PTR PaletteMessage(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The last argument of CreateDialogParamA arrives here as lParam; this is how the window first
    // gets its state.
    return Init(w, *reinterpret_cast<NegativePaletteState*>(lParam)) ? TRUE : FALSE;
  }
  NegativePaletteState* const s = StateOf(w);
  if (s == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      Command(*s, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_HSCROLL: {
      const auto control = reinterpret_cast<HWND>(lParam);
      if (control == GetDlgItem(w, IDC_NEGATIVE_EXPOSURE)) ExposureScrolled(*s, LOWORD(wParam));
      if (control == GetDlgItem(w, IDC_NEGATIVE_TOLERANCE)) ToleranceScrolled(*s, LOWORD(wParam));
      return TRUE;
    }
    case WM_TIMER:
      if (wParam == kPaletteTimer) PaletteTick(*s);
      if (wParam == kHelpTimer) {
        POINT cursor{};
        GetCursorPos(&cursor);
        RECT tabs{};
        GetWindowRect(s->tabs, &tabs);
        // A hidden tab control keeps its rectangle, so being expanded is tested as well as the
        // cursor's position.
        const bool overPage = s->expanded && PtInRect(&tabs, cursor);
        const HWND page = overPage ? VisiblePage(*s) : nullptr;
        ShowHelpUnderCursor(w,
                            page == s->curves.window ? IDD_NEGATIVE_CURVES
                            : page != nullptr        ? IDD_NEGATIVE_EXPANSION
                                                     : IDD_NEGATIVE,
                            page, IDC_NEGATIVE_TABS, IDC_NEGATIVE_GROUP);
      }
      if (wParam == kSettleTimer) {
        // A window timer repeats until it is stopped, and the settled render is wanted once.
        KillTimer(w, kSettleTimer);
        if (s->exposureRenderPending) {
          s->exposureRenderPending = false;
          s->Changed(false);
        }
      }
      return TRUE;
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const NMHDR*>(lParam);
      if (notify->idFrom == IDC_NEGATIVE_TABS && notify->code == TCN_SELCHANGING) {
        // A dialog procedure passes the answer to a notification through DWLP_MSGRESULT. TRUE
        // refuses the change of tab, which keeps the curve page in front during an edit.
        SetWindowLongPtrA(w, DWLP_MSGRESULT, s->curves.editing ? TRUE : FALSE);
        return TRUE;
      }
      if (notify->idFrom == IDC_NEGATIVE_TABS && notify->code == TCN_SELCHANGE) {
        // This notification comes after the selection has moved, so VisiblePage already returns
        // the new page.
        Layout(*s);
        return TRUE;
      }
      SupplyTooltipText(IDD_NEGATIVE, w, const_cast<NMHDR*>(notify));
      return FALSE;
    }
    case WM_MEASUREITEM:
      MeasureListComboItem(w, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawListComboItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      // FALSE lets the default handling go on, which sends the WM_SIZE and WM_MOVE that follow
      // from this message.
      return FALSE;
    case WM_CLOSE:
      // Takes the same path as Cancel, so an edit in progress blocks closing here too.
      Command(*s, IDCANCEL, 0);
      return TRUE;
    case WM_DESTROY:
      KillTimer(w, kPaletteTimer);
      KillTimer(w, kHelpTimer);
      KillTimer(w, kSettleTimer);
      RemoveDialogTooltips(IDD_NEGATIVE, w);
      // The hook goes before the property and the state it reads through it.
      s->keyFilter.Reset();
      RemovePropA(w, kPaletteProperty);
      // A parent receives WM_DESTROY before its children are destroyed, so the pages still exist
      // at this point.
      ReleaseCurvePage(*s);
      if (FilmProfileSets* const sets = s->host.sets ? s->host.sets() : nullptr) {
        (void)sets->SaveFilmProfileSetSetting();
      }
      return FALSE;
    case WM_NCDESTROY:
      // The child pages are gone by this message, so the state outlives them. The pointer is
      // cleared before the deletion, so StateOf gives null from here on.
      SetWindowLongPtrA(w, DWLP_USER, 0);
      delete s;
      return FALSE;
    default:
      return FALSE;
  }
}

constexpr UINT_PTR kMouseSubclass = 1;

LRESULT ForwardedItemMessage(HWND item, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  switch (message) {
    case WM_NCHITTEST:
      // A static control would otherwise answer HTTRANSPARENT, and the mouse messages would pass
      // it by.
      return HTCLIENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
      // Read as signed values, because a captured mouse can be left of the item or above it.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The page expects its own coordinates: a press at (5, 3) in an item placed at (40, 60)
      // arrives as (45, 63).
      MapWindowPoints(item, GetParent(item), &at, 1);
      // A quick second press comes as a double-click; it is passed on as an ordinary press so that
      // the page does not miss it.
      const UINT forwarded = message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : message;
      return SendMessageA(GetParent(item), forwarded, wParam, MAKELPARAM(at.x, at.y));
    }
    default:
      return DefSubclassProc(item, message, wParam, lParam);
  }
}

// Windows identifies a subclass by procedure and id together, so installing and removing must both
// use this constant with kMouseSubclass.
constexpr auto kForwardedItemProc = Guarded<"NegativePageItemProc", ForwardedItemMessage, 0>::Proc;

}  // namespace

void ForwardItemMouse(HWND page, int item) {
  SetWindowSubclass(GetDlgItem(page, item), kForwardedItemProc, kMouseSubclass, 0);
}

void StopForwardingItemMouse(HWND page, int item) {
  RemoveWindowSubclass(GetDlgItem(page, item), kForwardedItemProc, kMouseSubclass);
}

int PageItemAt(HWND page, std::span<const int> items, POINT at) {
  for (int item : items) {
    const RECT r = ItemRectInParent(page, item);
    if (PtInRect(&r, at)) return item;
  }
  return -1;
}

void TrackColourField(SliderControl& control, HWND page, int fieldId, int item, POINT at) {
  // The page point is converted to screen coordinates, in which both tracking functions of the
  // control are given it.
  POINT screen = at;
  ClientToScreen(page, &screen);
  if (item == fieldId) {
    control.TrackFieldPoint(screen);
  } else {
    control.TrackBarPoint(screen);
  }
}

std::uint32_t FrameFilmSet(const FrameSettings& frame) {
  std::uint32_t code = 0;
  // The code is the first four bytes of filmMakerCode in memory order. Copying them avoids any
  // demand on the field's alignment, and SetFrameFilmSet is the exact reverse, so a code survives
  // the round trip.
  std::memcpy(&code, frame.filmMakerCode, sizeof code);
  return code;
}

void SetFrameFilmSet(FrameSettings& frame, std::uint32_t code) {
  std::memcpy(frame.filmMakerCode, &code, sizeof code);
}

HWND CreateNegativePalette(HWND owner, NegativePaletteHost host) {
  auto state = std::make_unique<NegativePaletteState>();
  state->host = std::move(host);
  NegativePaletteState* const raw = state.get();
  const HWND w = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_NEGATIVE), owner,
                                    DialogProc<"NegativePaletteProc", PaletteMessage>,
                                    reinterpret_cast<LPARAM>(raw));
  if (w == nullptr) return nullptr;
  (void)state.release();  // the window owns it until WM_NCDESTROY
  // Shown without being activated, so the keyboard focus stays where it was.
  ShowWindow(w, SW_SHOWNOACTIVATE);
  return w;
}

void RefreshVexafilDialog(HWND palette) {
  // The handle must be null or a palette's own, since the window's user data is taken to be the
  // palette's state.
  if (NegativePaletteState* const s = palette != nullptr ? StateOf(palette) : nullptr) Refresh(*s);
}

bool IsFilmCurveEditing(HWND palette) {
  const NegativePaletteState* const s = palette != nullptr ? StateOf(palette) : nullptr;
  return s != nullptr && s->curves.editing;
}

}  // namespace vq
