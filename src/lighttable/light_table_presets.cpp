// The light table's stored settings at work: the layout kept at teardown and restored at
// the next start, the named layouts of the Presets tab with the six built-in ones, the
// overview's saved selection and the undo restore.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/module_instance.h"
#include "core/resource_file.h"
#include "core/resource_ids.h"
#include "lighttable/item_paths.h"
#include "lighttable/light_table_session.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/overview_pane.h"
#include "lighttable/resource_ids.h"
#include "lighttable/splitter_pane.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"

namespace vq {

namespace {

constexpr int kFontPoints = 9;

// Asks the shell for its store on every call; a shell without that callback gives a
// default-constructed ResourceFile, so callers go by the result of each read rather than by the
// store.
ResourceFile Preferences() {
  const LightTableShell& shell = LightTableShellOf();
  return shell.preferencesStore ? shell.preferencesStore() : ResourceFile{};
}

HWND PresetList(HWND window) { return GetDlgItem(window, IDC_LIGHT_TABLE_PRESETS); }

}  // namespace

// Takes a snapshot of the live window, panes and session fields. It goes through overview, album
// and splitter unchecked, so the panes must exist; SaveLayout and SelectMatchingPreset test
// PanesMade() before they get here.
LayoutRecord LightTableSession::CurrentLayout() const {
  LayoutRecord r{};
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  // The normal rectangle is used instead of the current one, so a maximized window stores the size
  // it will return to. That it was maximized is kept apart, in its own flag below.
  r.width = placement.rcNormalPosition.right - placement.rcNormalPosition.left;
  r.height = placement.rcNormalPosition.bottom - placement.rcNormalPosition.top;
  (void)SetTextField(r.folder, overview->GetFolder());
  r.overviewSize = overview->GetSizeClass();
  r.sortOrder = static_cast<std::int32_t>(overview->GetSortKey());
  r.splitterPosition = splitter->GetSplitRatio();
  r.albumSize = album->GetSizeClass();
  r.infoKind = infoKind;
  (void)SetTextField(r.albumName, currentAlbum);
  r.overviewVisible = overview->IsVisible() ? 1 : 0;
  r.albumVisible = album->IsVisible() ? 1 : 0;
  r.exportScope = static_cast<std::int32_t>(exportScope);
  r.activeTab = static_cast<std::int16_t>(activeTab);
  r.previewMode = static_cast<std::int32_t>(previewMode);
  r.previewBackground = static_cast<std::int32_t>(background);
  r.customColour = static_cast<std::int32_t>(customColour);
  r.fullScreenSize = static_cast<std::int16_t>(fullScreenSize);
  r.overviewScroll = overview->GetScrollPosition(true);
  r.albumScroll = album->GetScrollPosition(true);
  r.albumScrollX = static_cast<std::int16_t>(album->GetScrollPosition(false));
  r.maximized = IsZoomed(window) ? 1 : 0;
  return r;
}

// Builds the state through the same record that SaveLayout writes, so the live window and a stored
// preset are reduced by the same MatchStateOf and can be compared.
LayoutMatchState LightTableSession::CurrentMatchState() const {
  LayoutRecord record = CurrentLayout();
  // With the flag cleared, maximizing the window does not by itself change the state that is
  // matched.
  record.maximized = 0;
  return MatchStateOf(record);
}

// A zero type or id stands for the window's own layout record; presets pass their own type, id and
// name. Before the panes are made nothing is written, and the record already stored stays.
void LightTableSession::SaveLayout(FourCC type, std::int32_t id, const std::string& name) {
  if (!PanesMade()) return;
  (void)WriteLayoutRecord(Preferences(), type == 0 ? kLayoutRecordType : type,
                          id == 0 ? kLightTableRecordId : id, CurrentLayout(), name);
}

// Puts a stored record into the window, the panes and the session fields, replacing out-of-range
// sizes, sort orders and scopes with defaults. It neither arranges the controls nor paints:
// RestoreUndoState does both afterwards, and a caller of LoadLayout has to see to it as well.
void LightTableSession::ApplyLayoutRecord(const LayoutRecord& r) {
  // A stored size the screen cannot take leaves the window as it is.
  constexpr std::int32_t kLargestSide = 0x7fff;
  // Both sides must lie in 1 to 32767, otherwise neither is used: a record of 0 by 600 does not
  // resize the window at all.
  if (r.width > 0 && r.height > 0 && r.width <= kLargestSide && r.height <= kLargestSide) {
    SetWindowPos(window, nullptr, 0, 0, r.width, r.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Size classes run from 1 to 4. A stored 7 becomes 2 for the overview here and 3 for the album
  // below.
  overview->SetSizeClass(r.overviewSize >= 1 && r.overviewSize <= 4 ? r.overviewSize : 2);
  album->SetSizeClass(r.albumSize >= 1 && r.albumSize <= 4 ? r.albumSize : 3);
  previewMode = PreviewModeOf(r.previewMode);
  background = PreviewBackgroundOf(r.previewBackground);
  customColour = static_cast<COLORREF>(r.customColour);
  fullScreenSize = ClampedFullScreenSize(r.fullScreenSize);
  // Tests the mode assigned just above, so that assignment has to come first. With the preview in
  // the overview's place, the overview's folder, sort order and scroll position are left alone.
  if (previewMode != PreviewMode::InOverview) {
    overview->SetFolder(StoredFolder(r), false);
    overview->SetSortKey(
        r.sortOrder >= 0 && r.sortOrder <= 3 ? static_cast<SortKey>(r.sortOrder) : SortKey::kName,
        false);
    // Set after the folder and the sort order, which decide what the position refers to. A
    // negative stored value becomes 0.
    overview->SetScrollPosition(true, std::max(0, r.overviewScroll));
  }
  if (r.overviewVisible != 0) {
    overview->Show();
  } else {
    overview->RecomputeMetrics();
    overview->Hide();
  }
  // The album is also shown whenever the overview is hidden, so a record with both flags 0 still
  // leaves one grid on the screen.
  if (r.albumVisible != 0 || r.overviewVisible == 0) {
    album->Show();
  } else {
    album->Hide();
  }
  album->SetScrollPosition(true, std::max(0, r.albumScroll));
  // The explicit int is needed because the field is 16 bits wide and would not match the literal 0
  // when the template type is deduced.
  album->SetScrollPosition(false, std::max<int>(0, r.albumScrollX));
  infoKind = ClampedInfoKind(r.infoKind);
  splitter->SetSplitRatio(std::clamp(r.splitterPosition, 0.0F, 1.0F));
  currentAlbum = StoredAlbumName(r);
  exportScope = r.exportScope >= 1 && r.exportScope <= 4 ? static_cast<ExportScope>(r.exportScope)
                                                         : ExportScope::All;
  activeTab = TabOf(r.activeTab);
  // Only noted here; this method does not maximize the window itself.
  maximized = r.maximized != 0;
}

// Restores a stored layout or, without a readable one, sets up a first layout. Zero arguments
// choose the same defaults as in SaveLayout, so the two find the same record.
void LightTableSession::LoadLayout(FourCC type, std::int32_t id) {
  const std::optional<LayoutRecord> record = ReadLayoutRecord(
      Preferences(), type == 0 ? kLayoutRecordType : type, id == 0 ? kLightTableRecordId : id);
  if (record) {
    ApplyLayoutRecord(*record);
    return;
  }
  // No stored layout: the window keeps its place and reaches to the work area's corner,
  // and the overview shows the folder of the main window's image.
  RECT frame{};
  GetWindowRect(window, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  // The corner is first pulled into the work area, then the size is measured from it. With a work
  // area of 0,0 to 1920,1040 and a window at -20,100, the window goes to 0,100 and becomes 1920
  // wide and 940 high.
  frame.left = std::max(frame.left, work.left);
  frame.top = std::max(frame.top, work.top);
  MoveWindow(window, frame.left, frame.top, work.right - frame.left, work.bottom - frame.top, TRUE);
  exportScope = ExportScope::All;
  activeTab = LightTableTab::Navigator;
  maximized = false;
  const LightTableShell& shell = LightTableShellOf();
  // Both a missing callback and an empty path leave the overview's folder as it is.
  const std::string source = shell.sourceFilePath ? shell.sourceFilePath() : std::string();
  if (!source.empty()) overview->SetFolder(FolderOfPath(source), false);
}

void LightTableSession::SaveOverviewSelection() {
  std::vector<std::string> names;
  // Items are numbered from 1 and a null ends the loop. Just the file names are kept, so the
  // folder is not part of the stored selection.
  for (int n = 1; ThumbnailItem* item = overview->SelectedItemAt(n); ++n) {
    names.push_back(FileNameOfPath(item->Path()));
  }
  if (names.empty()) return;  // the stored selection stays as it was
  const std::vector<std::uint8_t> bytes = EncodeSelection(names);
  if (bytes.empty()) return;
  (void)AddRecord(Preferences(), kSelectionRecordType, kLightTableRecordId, bytes.data(),
                  static_cast<std::uint32_t>(bytes.size()), "");
}

// Marks the stored names among the items the overview holds now, so its folder must be filled
// beforehand. It adds to the present selection without clearing it, and names that are not found
// are passed over.
void LightTableSession::RestoreOverviewSelection() {
  std::uint32_t size = 0;
  const ResourceFile store = Preferences();
  // The size is asked for first so that the buffer fits the record exactly; an absent or empty
  // record ends here.
  if (!GetRecordSize(store, kSelectionRecordType, kLightTableRecordId, &size) || size == 0) return;
  std::vector<std::uint8_t> bytes(size);
  if (!ReadRecord(store, kSelectionRecordType, kLightTableRecordId, bytes.data(), size)) return;
  for (const std::string& name : DecodeSelection(bytes)) {
    for (int n = 1; ThumbnailItem* item = overview->ItemAt(n); ++n) {
      // Names are compared without regard to case, and the first item that matches is the one
      // selected.
      if (lstrcmpiA(FileNameOfPath(item->Path()).c_str(), name.c_str()) != 0) continue;
      item->SetSelectable(true);
      item->SetSelected(true);
      break;
    }
  }
}

// Rebuilds presets and the list box together, built-in layouts first, then the stored ones by
// name. Row, item data and index in presets are meant to agree, so a change to presets has to go
// through here.
void LightTableSession::FillPresetList() {
  const HWND list = PresetList(window);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  presets.clear();
  for (int i = 0; i < kBuiltInLayoutCount; ++i) {
    // The names come from consecutive string ids, in the order of the built-in layout numbers.
    presets.push_back({LoadModuleString(IDS_LIGHT_TABLE_LAYOUT_OVERVIEW + i), true, 0});
  }
  std::vector<RecordSummary> stored;
  if (ListRecords(Preferences(), kPresetRecordType, &stored)) {
    std::vector<PresetEntry> named;
    for (const RecordSummary& r : stored) {
      // Records of any other size are not layouts of this form and stay out of the list.
      if (r.dataSize == sizeof(LayoutRecord)) named.push_back({r.name, false, r.id});
    }
    // The sort is stable, so names that differ only in case keep the order in which the store
    // listed them.
    std::stable_sort(named.begin(), named.end(), [](const PresetEntry& a, const PresetEntry& b) {
      return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0;
    });
    presets.insert(presets.end(), named.begin(), named.end());
  }
  for (std::size_t i = 0; i < presets.size(); ++i) {
    // The index is passed in place of a text pointer; DrawPresetItem gets it back as itemData and
    // looks up the name itself.
    SendMessageA(list, LB_ADDSTRING, 0, static_cast<LPARAM>(i));
  }
}

void LightTableSession::SavePresetAs() {
  const ResourceFile store = Preferences();
  const std::string prefix = LoadModuleString(IDS_LIGHT_TABLE_UNTITLED);
  // The callback tells UntitledName whether a proposed name is already in use among the stored
  // presets.
  std::string proposal = UntitledName(prefix, [&](const std::string& name) {
    std::int32_t id = 0;
    return FindRecordByName(store, kPresetRecordType, name.c_str(), &id);
  });
  char name[kRecordNameFieldBytes] = {};
  // Cuts a long proposal to the record's name field, terminating zero included.
  lstrcpynA(name, proposal.c_str(), sizeof name);
  if (!PromptForName(name, window, IDS_LIGHT_TABLE_PRESET_NAME_PROMPT)) return;
  std::int32_t existing = 0;
  // A taken name needs a yes. The old record is then deleted before the new one is written, so the
  // replacement does not leave two presets under one name.
  if (FindRecordByName(store, kPresetRecordType, name, &existing)) {
    if (ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true, window) !=
        IDYES) {
      return;
    }
    (void)DeleteRecord(store, kPresetRecordType, existing);
  }
  const std::int32_t id = UniqueRecordIdFrom(store, kPresetRecordType, 0);
  SaveLayout(kPresetRecordType, id, name);
  FillPresetList();
  // Refilling emptied the list box and with it the selection, so the row is worked out again from
  // the live layout.
  SelectMatchingPreset();
}

void LightTableSession::DeleteSelectedPreset() {
  const HWND list = PresetList(window);
  const auto index = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
  // LB_GETCURSEL gives -1 when nothing is selected. The range tests stand before the builtIn test
  // because that one indexes presets; built-in layouts cannot be deleted.
  if (index < 0 || static_cast<std::size_t>(index) >= presets.size() || presets[index].builtIn)
    return;
  if (ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_LIGHT_TABLE_PRESET_DELETE_QUESTION, true,
                window) != IDYES) {
    return;
  }
  (void)DeleteRecord(Preferences(), kPresetRecordType, presets[index].id);
  FillPresetList();
  SelectMatchingPreset();
}

// Applies only part of a stored record: grid sizes, info kind, preview settings, visibility and
// splitter. Window size, folder, sort order, scroll positions, album, export scope and tab stay as
// they are, unlike in ApplyLayoutRecord.
void LightTableSession::ApplySelectedPreset() {
  const auto index = static_cast<int>(SendMessageA(PresetList(window), LB_GETCURSEL, 0, 0));
  if (index < 0 || static_cast<std::size_t>(index) >= presets.size()) return;
  if (presets[index].builtIn) {
    // Rows count from 0 and built-in layouts from 1, so the first row is layout 1.
    ApplyBuiltInLayout(index + 1);
    return;
  }
  const std::optional<LayoutRecord> record =
      ReadLayoutRecord(Preferences(), kPresetRecordType, presets[index].id);
  // Nothing has been changed up to here, so an unreadable record leaves the window as it was.
  if (!record) return;
  // The preview is switched off before sizes and visibility change, and the record's mode is set
  // only once the grids are arranged; keep that order here and in ApplyBuiltInLayout.
  if (previewMode != PreviewMode::Off) SetPreviewMode(PreviewMode::Off);
  SetGridSize(overview.get(), record->overviewSize);
  SetGridSize(album.get(), record->albumSize);
  infoKind = ClampedInfoKind(record->infoKind);
  background = PreviewBackgroundOf(record->previewBackground);
  fullScreenSize = ClampedFullScreenSize(record->fullScreenSize);
  (void)(record->overviewVisible != 0 ? overview->Show() : overview->Hide());
  (void)(record->albumVisible != 0 || record->overviewVisible == 0 ? album->Show() : album->Hide());
  splitter->SetSplitRatio(std::clamp(record->splitterPosition, 0.0F, 1.0F));
  splitter->OnParentResized();
  ArrangeGrids(true);
  SetPreviewMode(PreviewModeOf(record->previewMode));
  overview->Paint();
  album->Paint();
  UpdateToolbarStates();
}

void LightTableSession::ApplyBuiltInLayout(int index) {
  // Valid numbers run from 1 to one below kCustomLayout; any other does nothing. The splitter
  // keeps its present ratio.
  if (index < 1 || index >= kCustomLayout) return;
  if (previewMode != PreviewMode::Off) SetPreviewMode(PreviewMode::Off);
  SetGridSize(overview.get(), kBuiltInOverviewSize);
  SetGridSize(album.get(), kBuiltInAlbumSize);
  infoKind = kBuiltInInfoKind;
  background = PreviewBackground::White;
  fullScreenSize = FullScreenSize::FitToScreen;
  const BuiltInLayout layout = BuiltInLayoutOf(index);
  (void)(layout.overviewVisible ? overview->Show() : overview->Hide());
  (void)(layout.albumVisible ? album->Show() : album->Hide());
  ArrangeGrids(true);
  SetPreviewMode(layout.previewMode);
  overview->Paint();
  album->Paint();
  UpdateToolbarStates();
}

// Selects the row whose layout the window shows now. It reads each stored preset from the store
// again, so it also notices records that have since become unreadable.
void LightTableSession::SelectMatchingPreset() {
  if (!PanesMade()) return;
  std::vector<LayoutMatchState> stored;
  // Holds the list row of each entry in stored. The two run in step, which matters because
  // built-in and unreadable presets are skipped.
  std::vector<int> rows;
  for (std::size_t i = 0; i < presets.size(); ++i) {
    if (presets[i].builtIn) continue;
    const std::optional<LayoutRecord> record =
        ReadLayoutRecord(Preferences(), kPresetRecordType, presets[i].id);
    if (!record) continue;
    stored.push_back(MatchStateOf(*record));
    rows.push_back(static_cast<int>(i));
  }
  const int match = MatchPreset(CurrentMatchState(), stored);
  // A result of 0 or more indexes stored; a negative one names a row directly. With rows 6 and 8,
  // a match of 1 gives row 8, while -1 gives row 0 and -3 gives row 2.
  const int row = match >= 0 ? rows[static_cast<std::size_t>(match)] : -match - 1;
  const HWND list = PresetList(window);
  if (SendMessageA(list, LB_GETCURSEL, 0, 0) != row) SendMessageA(list, LB_SETCURSEL, row, 0);
}

void LightTableSession::DrawPresetItem(const DRAWITEMSTRUCT& item) {
  // An item id of -1 comes with an empty list box, where there is no entry to draw.
  if (item.itemID == static_cast<UINT>(-1) || item.itemData >= presets.size()) return;
  const PresetEntry& entry = presets[item.itemData];
  const RECT& place = item.rcItem;
  const int w = place.right - place.left;
  const int h = place.bottom - place.top;
  // The row is composed in a memory bitmap and copied over in one step, so the white fill does not
  // flash on the screen.
  UniqueCreatedDc dc(CreateCompatibleDC(item.hDC));
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(item.hDC, w, h));
  if (!dc || !bitmap) return;
  const UniqueSelection selected = SelectInto(dc.Get(), bitmap.Get());
  RECT r{0, 0, w, h};
  FillRect(dc.Get(), &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Leaves a white edge of one pixel around the highlight.
  InflateRect(&r, -1, -1);
  const bool chosen = (item.itemState & ODS_SELECTED) != 0;
  if (chosen) FillRect(dc.Get(), &r, GetSysColorBrush(COLOR_HIGHLIGHT));
  SetTextColor(dc.Get(), chosen ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
  SetBkMode(dc.Get(), TRANSPARENT);
  // A negative height asks for the character height without internal leading: 9 points at 96 dots
  // per inch give -12.
  const int height = -MulDiv(kFontPoints, GetDeviceCaps(item.hDC, LOGPIXELSY), 72);
  GdiObject<HFONT> font(CreateFontA(height, 0, 0, 0, entry.builtIn ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                                    DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
  // Declared after the font, and so destroyed before it, just as the bitmap's selection goes
  // before the bitmap. A GDI object should not be deleted while it is still selected into a
  // context.
  const UniqueSelection fontSelected = SelectInto(dc.Get(), font.Get());
  r.left += 3;
  DrawTextA(dc.Get(), entry.name.c_str(), -1, &r,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  BitBlt(item.hDC, place.left, place.top, w, h, dc.Get(), 0, 0, SRCCOPY);
}

// Nothing of the system writes the undo records; a layout left there by an earlier
// version is applied, any other action does nothing.
void LightTableSession::RestoreUndoState() {
  std::uint8_t bytes[kUndoActionBytes] = {};
  std::uint32_t size = 0;
  const ResourceFile store = Preferences();
  // The size is compared before the read, so a record longer than the array is never read into it.
  const bool present = GetRecordSize(store, kUndoRecordType, kLightTableRecordId, &size) &&
                       size == kUndoActionBytes &&
                       ReadRecord(store, kUndoRecordType, kLightTableRecordId, bytes, size);
  // A missing or misshapen record counts as action 1, which means there is nothing to restore.
  const std::int32_t action = present ? UndoActionOf(bytes) : 1;
  if (action == 1) return;
  const std::optional<LayoutRecord> layout =
      ReadLayoutRecord(store, kUndoRecordType, kUndoLayoutId);
  // These actions are left alone even when a layout record is present.
  if (!layout || action == 6 || action == 7 || action == 10 || action == 15 || action == 16) return;
  ApplyLayoutRecord(*layout);
  // ApplyLayoutRecord only set the values, so the controls are laid out before the panes are
  // painted.
  RelayoutLightTable();
  overview->Paint();
  album->Paint();
  UpdateToolbarStates();
}

}  // namespace vq
