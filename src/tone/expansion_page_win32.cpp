// The film palette's expansion page: the histograms of the negative with a low and a high
// handle per channel, the automatic setting and named presets of the values.
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/module_instance.h"
#include "core/resource_ids.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "tone/film_exposure.h"
#include "tone/negative_pages.h"
#include "tone/resource_ids.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/record_lists.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

constexpr int kStrips = 4;
// Matches the half width of the triangles that PaintHistograms draws, so the grab zone is as wide
// as the visible handle.
constexpr int kHandleReach = 4;  // pixels on either side of a handle that grab it
constexpr COLORREF kStripColours[kStrips] = {RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 160, 0),
                                             RGB(0, 0, 220)};

// Null until WM_INITDIALOG has stored the pointer; PageMessage checks for that before it uses the
// state.
NegativePaletteState* StateOf(HWND page) {
  return reinterpret_cast<NegativePaletteState*>(GetWindowLongPtrA(page, DWLP_USER));
}

// Without a frame the page shows the defaults, and without those the full range, so painting and
// preset matching have values to work with in either case.
ExpansionValues16 CurrentValues(const NegativePaletteState& s) {
  const FrameSettings* const frame = s.Frame() != nullptr ? s.Frame() : s.Defaults();
  return frame != nullptr ? ExpansionFromFrame(frame->negativePairs) : kFullExpansion;
}

// Into the frame and the defaults; a change by hand marks the values as the user's.
void StoreValues(NegativePaletteState& s, const ExpansionValues16& values, bool byHand) {
  FrameSettings* const frame = s.Frame();
  if (frame == nullptr) return;
  // Compared before the write below, which would make both sides equal. Storing equal values by
  // hand therefore leaves the automatic switch as it was.
  const bool changed = ExpansionFromFrame(frame->negativePairs) != values;
  ExpansionToFrame(values, frame->negativePairs);
  if (FrameSettings* const defaults = s.Defaults())
    ExpansionToFrame(values, defaults->negativePairs);
  if (byHand && changed) frame->keepNegativePairs = 1;
}

// The display levels of the values the page edits: the frame's with a 16-bit preview, the
// pairs for the source with an 8-bit one.
std::array<int, 8> DisplayLevels(const NegativePaletteState& s) {
  // Two entries per channel, low then high, so channel c has its low handle at 2 * c and its high
  // one at 2 * c + 1. Painting, grabbing and dragging all index by this layout.
  std::array<int, 8> levels{};
  const ExpansionValues16 values = CurrentValues(s);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    levels[i] = s.HighBit() ? ExpansionDisplayLevel(values[i])
                            : ExpansionDisplayLevel8(s.expansion.values8[i]);
  }
  return levels;
}

// The page coordinates of the area inside the one-pixel frame. PaintHistograms leaves out the same
// pixel on each side in the control's own coordinates; the two must stay in step or handles are
// grabbed beside where they are drawn.
RECT HistogramRect(HWND page) {
  RECT r = ItemRectInParent(page, IDC_EXPANSION_HISTOGRAMS);
  InflateRect(&r, -1, -1);
  return r;
}

// The x of a display level inside the strip: values grow to the right, or to the left while
// the colour fields are swapped (a handle's drag then counts the other way too).
int LevelX(const RECT& r, int level, bool swapped) {
  // With a strip 256 pixels wide, level 55 lies 200 pixels from the left edge, or 55 pixels while
  // swapped. The width less one keeps levels 0 and 255 on the outermost pixels.
  return r.left + (swapped ? level : 255 - level) * (r.right - r.left - 1) / 255;
}

// Draws the frame and background first and stops there without a frame to edit. The bars come from
// the measured histograms, the handles from the values being edited, so a drag needs a repaint but
// no new measurement.
void PaintHistograms(const NegativePaletteState& s, const DRAWITEMSTRUCT& draw) {
  const HDC dc = draw.hDC;
  const RECT all = draw.rcItem;
  const GdiObject<HBRUSH> background(CreateSolidBrush(RGB(249, 249, 249)));
  FillRect(dc, &all, background.Get());
  FrameRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (s.Frame() == nullptr) return;
  const std::array<int, 8> levels = DisplayLevels(s);
  const bool swapped = s.expansion.swapped;
  // GrabHandle divides the same inner height by the same count. A control 402 pixels high gives
  // strips of 100; rows left over by the division stay below the last strip.
  const int height = (all.bottom - all.top - 2) / kStrips;
  for (int strip = 0; strip < kStrips; ++strip) {
    RECT r{all.left + 1, all.top + 1 + strip * height, all.right - 1,
           all.top + 1 + (strip + 1) * height};
    const auto& counts = s.expansion.histograms[std::size_t(strip)];
    // Each strip is scaled to its own peak, so bar heights can't be compared between channels. The
    // floor of 1 keeps an empty channel from dividing by zero.
    const std::uint32_t peak =
        std::max<std::uint32_t>(1, *std::max_element(counts.begin(), counts.end()));
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kStripColours[strip]));
    // Declared after the pen, so the selection ends before the pen object is destroyed at the
    // close of the loop body.
    const UniqueSelection selected = SelectInto(dc, pen.Get());
    const int usable = r.bottom - r.top - 3;
    for (int level = 0; level < 256; ++level) {
      const int x = LevelX(r, level, swapped);
      // The product is formed in 64 bits because a count of many millions times the strip height
      // can exceed 32 bits. LineTo leaves out its end point, so a bar of 0 draws nothing.
      const int bar = static_cast<int>(std::uint64_t(counts[std::size_t(level)]) * usable / peak);
      MoveToEx(dc, x, r.bottom - 1, nullptr);
      LineTo(dc, x, r.bottom - 1 - bar);
    }
    // The two handles: triangles at the top of the strip.
    for (int end = 0; end < 2; ++end) {
      const int x = LevelX(r, levels[std::size_t(2 * strip + end)], swapped);
      const POINT triangle[3] = {{x - 4, r.top}, {x + 4, r.top}, {x, r.top + 6}};
      const UniqueSelection brush = SelectInto(dc, GetStockObject(BLACK_BRUSH));
      Polygon(dc, triangle, 3);
    }
    if (strip > 0) {
      MoveToEx(dc, r.left, r.top, nullptr);
      LineTo(dc, r.right, r.top);
    }
  }
}

// Must run again whenever the preview depth or the stored presets change. Presets of both depths
// share one record type, and the size given here is that of the values for the depth in use.
void FillPresets(NegativePaletteState& s) {
  const HWND page = s.expansion.window;
  RecordComboFill fill;
  fill.type = kExpansionPresetType;
  fill.size =
      static_cast<std::int32_t>(s.HighBit() ? sizeof(ExpansionValues16) : sizeof(ExpansionValues8));
  // Emptying the list also drops the selection; SelectMatchingPreset sets it again, from the next
  // refresh or timer tick.
  ComboReset(page, IDC_EXPANSION_PRESETS);
  (void)ComboAddString(page, IDC_EXPANSION_PRESETS, LoadModuleString(IDS_DELETE_ENTRY).c_str());
  (void)ComboAddString(page, IDC_EXPANSION_PRESETS,
                       LoadModuleString(IDS_SAVE_PRESET_ENTRY).c_str());
  FillComboWithRecords(page, IDC_EXPANSION_PRESETS, 0, 2, s.host.preferences, fill);
}

// The preset equal to the values, else "Save..." (the last item).
void SelectMatchingPreset(NegativePaletteState& s) {
  // Derives the selection from the values rather than remembering what was chosen, so moving a
  // handle away from a preset also moves the list off its name.
  const HWND page = s.expansion.window;
  const std::int32_t id =
      s.HighBit() ? FindMatchingExpansionPreset(s.host.preferences, CurrentValues(s))
                  : FindMatchingExpansionPreset(s.host.preferences, s.expansion.values8);
  char name[kRecordNameFieldBytes] = {};
  const int count = ComboGetCount(page, IDC_EXPANSION_PRESETS);
  // A matching record whose name can't be read or isn't in the list is treated like no match.
  if (id != 0 && GetRecordName(s.host.preferences, kExpansionPresetType, id, name) &&
      ComboSelectText(page, IDC_EXPANSION_PRESETS, name)) {
    return;
  }
  ComboSetSelection(page, IDC_EXPANSION_PRESETS, count);  // positions count from 1
}

// Offers a generated name, asks before it replaces a record of that name, and stores the values of
// the depth in use. Cancelling either question leaves the store unchanged; ChoosePreset refills
// the list afterwards in each case.
void SavePreset(NegativePaletteState& s) {
  const HWND page = s.expansion.window;
  char name[256] = {};
  const std::string proposed =
      ProposedExpansionPresetName(s.host.preferences, LoadModuleString(IDS_NEGATIVE_DATA_PREFIX));
  // A proposal longer than the buffer is cut to 255 characters and still ends in a zero.
  std::snprintf(name, sizeof name, "%s", proposed.c_str());
  if (!PromptForName(name, page, IDS_NEW_NEGATIVE_DATA_PROMPT)) return;
  std::int32_t existing = 0;
  if (FindRecordByName(s.host.preferences, kExpansionPresetType, name, &existing) &&
      ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true, page) !=
          IDYES) {
    return;
  }
  const Status saved = s.HighBit()
                           ? SaveExpansionPreset(s.host.preferences, name, CurrentValues(s))
                           : SaveExpansionPreset(s.host.preferences, name, s.expansion.values8);
  if (!saved) MessageBeep(0);
}

// The last two positions are commands and the ones before them presets: with three presets the
// count is 5, so 4 deletes, 5 saves and 1 to 3 load. Changing the order of the entries in
// FillPresets means changing the tests here too.
void ChoosePreset(NegativePaletteState& s) {
  const HWND page = s.expansion.window;
  const int at = ComboGetSelection(page, IDC_EXPANSION_PRESETS);
  const int count = ComboGetCount(page, IDC_EXPANSION_PRESETS);
  // Nothing is selected, since positions start at 1.
  if (at < 1) return;
  if (at == count) {
    SavePreset(s);
  } else if (at == count - 1) {
    DeleteRecordsRequest request;
    request.store = s.host.preferences;
    request.type = kExpansionPresetType;
    RunDeleteRecordsDialog(page, request);
  } else {
    char name[256] = {};
    (void)ComboGetItemText(page, IDC_EXPANSION_PRESETS, at, name);
    std::int32_t id = 0;
    // The list gives a name, not an id, so the record is looked up again; if it is gone the values
    // stay and the list is rebuilt below.
    if (FindRecordByName(s.host.preferences, kExpansionPresetType, name, &id)) {
      if (!s.HighBit()) {
        if (const auto values = ReadExpansionPreset<ExpansionValues8>(s.host.preferences, id))
          s.expansion.values8 = *values;
      } else if (const auto values =
                     ReadExpansionPreset<ExpansionValues16>(s.host.preferences, id)) {
        // The undo step has to hold the values from before the preset. The 8-bit branch takes
        // none, as it changes just the page's own pairs, not the frame.
        s.SaveUndo();
        StoreValues(s, *values, true);
        s.Changed(false);
      }
    }
  }
  // Saving or deleting may have changed the records, and the refresh then replaces a chosen
  // command entry with the preset that matches, or with "Save...".
  FillPresets(s);
  RefreshExpansionPage(s, false);
}

// --- the colour fields ---------------------------------------------------------------------

constexpr int kFieldItems[] = {IDC_EXPANSION_FIRST_FIELD, IDC_EXPANSION_FIRST_BAR,
                               IDC_EXPANSION_SECOND_FIELD, IDC_EXPANSION_SECOND_BAR};

// Field A (the darkest colour) is at the left unless the fields are swapped.
void ShowFieldColours(NegativePaletteState& s) {
  // Without measured extremes, or when no colours follow from them, the controls keep what they
  // last held.
  ExpansionPageState& e = s.expansion;
  const auto fields =
      e.extremes ? FieldColoursOfExpansion(CurrentValues(s), *e.extremes) : std::nullopt;
  if (!fields) return;
  const auto& left = e.swapped ? fields->b : fields->a;
  const auto& right = e.swapped ? fields->a : fields->b;
  e.first.SetColour(left[0], left[1], left[2]);
  e.second.SetColour(right[0], right[1], right[2]);
  e.first.Refresh(false);
  e.second.Refresh(false);
}

void ShowFieldLabels(const NegativePaletteState& s) {
  const HWND page = s.expansion.window;
  const bool swapped = s.expansion.swapped;
  SetItemTextIfChanged(
      page, IDC_EXPANSION_FIRST_LABEL,
      LoadModuleString(swapped ? IDS_HISTOGRAM_SHADOW : IDS_HISTOGRAM_HIGHLIGHT).c_str());
  SetItemTextIfChanged(
      page, IDC_EXPANSION_SECOND_LABEL,
      LoadModuleString(swapped ? IDS_HISTOGRAM_HIGHLIGHT : IDS_HISTOGRAM_SHADOW).c_str());
}

bool GrabField(NegativePaletteState& s, POINT at) {
  ExpansionPageState& e = s.expansion;
  // The fields edit the frame's 16-bit values through the measured extremes, so without a frame,
  // extremes or a 16-bit preview the press is left to GrabHandle.
  if (!e.extremes || s.Frame() == nullptr || !s.HighBit()) return false;
  const int item = PageItemAt(e.window, kFieldItems, at);
  if (item < 0) return false;
  e.fieldDrag = item;
  e.pressValues = CurrentValues(s);
  // Taken once at the press, so the whole drag is undone in one step.
  s.SaveUndo();
  SetCapture(e.window);
  return true;
}

// The pressed field follows the cursor; the range that shows both fields' colours is taken
// when there is one.
void DragField(NegativePaletteState& s, POINT at) {
  ExpansionPageState& e = s.expansion;
  // The field and the bar of one side edit the same colour; whichever was pressed selects the
  // control to track.
  const bool left =
      e.fieldDrag == IDC_EXPANSION_FIRST_FIELD || e.fieldDrag == IDC_EXPANSION_FIRST_BAR;
  TrackColourField(left ? e.first : e.second, e.window,
                   left ? IDC_EXPANSION_FIRST_FIELD : IDC_EXPANSION_SECOND_FIELD, e.fieldDrag, at);
  ExpansionFieldColours fields;
  auto& leftColour = e.swapped ? fields.b : fields.a;
  auto& rightColour = e.swapped ? fields.a : fields.b;
  e.first.GetColour(&leftColour[0], &leftColour[1], &leftColour[2]);
  e.second.GetColour(&rightColour[0], &rightColour[1], &rightColour[2]);
  const auto solved = ExpansionOfFieldColours(CurrentValues(s), *e.extremes, fields);
  // No range gives both colours, or it is the one already set: the stored values stay and no new
  // render is asked for.
  if (!solved || *solved == CurrentValues(s)) return;
  StoreValues(s, *solved, true);
  InvalidateRect(GetDlgItem(e.window, IDC_EXPANSION_HISTOGRAMS), nullptr, FALSE);
  e.renderPending = true;
  // Setting a running timer again restarts its wait, so the change is passed on once the cursor
  // has rested for kSettleMs, not at each mouse move.
  SetTimer(e.window, kSettleTimer, kSettleMs, nullptr);
}

// Both controls are zoomed together so that the two fields keep showing their colours at the same
// scale.
void StepFields(NegativePaletteState& s, bool up) {
  for (SliderControl* control : {&s.expansion.first, &s.expansion.second}) {
    if (up) {
      control->ZoomIn();
    } else {
      control->ZoomOut();
    }
    control->Refresh(true);
  }
}

// --- handle drags ---------------------------------------------------------------------------

bool GrabHandle(NegativePaletteState& s, POINT at) {
  const RECT r = HistogramRect(s.expansion.window);
  if (!PtInRect(&r, at) || s.Frame() == nullptr) return false;
  const int height = (r.bottom - r.top) / kStrips;
  // Rows left over by the division would give a strip past the end: with 102 rows the height is 25
  // and row 101 gives 4, which is held at 3. The larger of 1 and the height avoids a division by
  // zero in a very low control.
  const int strip =
      std::clamp(static_cast<int>(at.y - r.top) / std::max(1, height), 0, kStrips - 1);
  const std::array<int, 8> levels = DisplayLevels(s);
  int best = -1;
  // One more than the reach, so that the strict test below still accepts a handle exactly 4 pixels
  // away. The vertical position selects the strip alone; a handle can be taken at any height in
  // it.
  int bestDistance = kHandleReach + 1;
  for (int end = 0; end < 2; ++end) {
    const int x = LevelX(r, levels[std::size_t(2 * strip + end)], s.expansion.swapped);
    // On a tie the low handle wins because it is tested first, also when both handles lie on the
    // same pixel.
    if (std::abs(x - at.x) < bestDistance) {
      bestDistance = std::abs(x - at.x);
      best = end;
    }
  }
  if (best < 0) return false;
  ExpansionPageState& e = s.expansion;
  e.dragChannel = strip;
  e.dragHigh = best == 1;
  e.pressX = at.x;
  // DragHandle works from the levels and the position at the press, so these must be kept before
  // the first move changes anything.
  e.pressLevels = levels;
  e.pressLevel = levels[std::size_t(2 * strip + best)];
  s.SaveUndo();
  SetCapture(e.window);
  return true;
}

// Computes the level afresh from the press position at each move, so rounding does not add up and
// moving back to the start restores the level.
void DragHandle(NegativePaletteState& s, POINT at) {
  ExpansionPageState& e = s.expansion;
  const RECT r = HistogramRect(e.window);
  const int width = std::max(1, int(r.right - r.left - 1));
  // To the left raises the display level, unless the swapped fields mirror the strip.
  const int moved = e.swapped ? at.x - e.pressX : e.pressX - at.x;
  // Pixels become levels by the strip's width: at a width of 510, a move of 100 pixels is 50
  // levels. The width is held at 1 or more above, as it is the divisor.
  const int distance = moved * 255 / width;
  const std::size_t own = std::size_t(2 * e.dragChannel + (e.dragHigh ? 1 : 0));
  // The opposite handle of the same channel; its level at the press goes into the calculation of
  // the new one.
  const std::size_t other = std::size_t(2 * e.dragChannel + (e.dragHigh ? 0 : 1));
  const int level = DragExpansionLevel(e.pressLevel, distance, e.pressLevels[other]);
  if (!s.HighBit()) {
    // The source's pairs change only when they are applied.
    const std::uint8_t value = ExpansionValueOfLevel8(level);
    if (e.values8[own] == value) return;
    e.values8[own] = value;
    InvalidateRect(GetDlgItem(e.window, IDC_EXPANSION_HISTOGRAMS), nullptr, FALSE);
    return;
  }
  ExpansionValues16 values = CurrentValues(s);
  values[own] = ExpansionValueOfLevel(level);
  // A move too small to change the stored value must not restart the settle timer or ask for a
  // render.
  if (values == CurrentValues(s)) return;
  StoreValues(s, values, true);
  InvalidateRect(GetDlgItem(e.window, IDC_EXPANSION_HISTOGRAMS), nullptr, FALSE);
  e.renderPending = true;
  SetTimer(e.window, kSettleTimer, kSettleMs, nullptr);
}

// Reached from the button's release and from the loss of capture, so a drag taken over by another
// window ends in the same way.
void EndDrag(NegativePaletteState& s) {
  ExpansionPageState& e = s.expansion;
  if (e.dragChannel < 0 && e.fieldDrag < 0) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED to this page and so enters this
  // function again; the nested call then returns at the test above.
  e.dragChannel = -1;
  e.fieldDrag = -1;
  ReleaseCapture();
  KillTimer(e.window, kSettleTimer);
  // A change still waiting for the settle timer is passed on now. The timer is stopped first so
  // that it isn't passed on a second time.
  if (e.renderPending) {
    e.renderPending = false;
    s.Changed(false);
  }
  RefreshExpansionPage(s, false);
}

// With a 16-bit preview the commands edit the frame and take an undo step before they change it.
// With an 8-bit one Reset edits the page's pairs alone, and they go to the source through Apply.
void Command(NegativePaletteState& s, WORD id, WORD code) {
  switch (id) {
    case IDC_EXPANSION_AUTO:
      s.SaveUndo();
      RunAutoExpansion(s);
      break;
    case IDC_EXPANSION_RESET:
      if (!s.HighBit()) {
        // The host's default pairs if it supplies them, else the full range; the frame is not
        // touched.
        s.expansion.values8 = s.host.defaultLevels ? s.host.defaultLevels() : kFullExpansion8;
        RefreshExpansionPage(s, false);
        break;
      }
      s.SaveUndo();
      s.tolerance = kMaxExpansionTolerance;
      // The slider belongs to the parent palette. TBM_SETPOS sends no scroll notification, so the
      // tolerance is set directly and the slider just brought into line with it.
      SendDlgItemMessageA(s.window, IDC_NEGATIVE_TOLERANCE, TBM_SETPOS, TRUE,
                          SliderFromTolerance(s.tolerance, kToleranceSliderMax));
      // Counts as a change by hand, so resetting values that weren't yet the full range also
      // switches the automatic setting off.
      StoreValues(s, kFullExpansion, true);
      s.Changed(false);
      RefreshExpansionPage(s, false);
      break;
    case IDC_EXPANSION_AUTOMATIC:
      if (FrameSettings* const frame = s.Frame()) {
        s.SaveUndo();
        const bool automatic =
            IsDlgButtonChecked(s.expansion.window, IDC_EXPANSION_AUTOMATIC) == BST_CHECKED;
        // The flag has the opposite sense of the check box: 1 keeps the values against the
        // automatic setting. Switching off leaves the values as they are, switching on measures
        // them again.
        frame->keepNegativePairs = automatic ? 0 : 1;
        if (automatic) {
          RunAutoExpansion(s);
        } else {
          RefreshExpansionPage(s, false);
        }
      }
      break;
    case IDC_EXPANSION_APPLY:
      if (!s.HighBit() && s.host.applyLevels) s.host.applyLevels(s.expansion.values8);
      RefreshExpansionPage(s, false);
      break;
    case IDC_EXPANSION_SWAP:
      // Swapping alters the display alone: strips, handles, fields and labels change sides while
      // the stored values stay.
      s.expansion.swapped = !s.expansion.swapped;
      RefreshExpansionPage(s, false);
      break;
    case IDC_EXPANSION_UP:
    case IDC_EXPANSION_DOWN:
      StepFields(s, id == IDC_EXPANSION_UP);
      break;
    case IDC_EXPANSION_PRESETS:
      if (code == CBN_SELENDOK) ChoosePreset(s);  // "Save..." may be chosen while it is shown
      break;
    default:
      break;
  }
}

// --- layout --------------------------------------------------------------------------------

// The colour fields and the automatic switch belong to a 16-bit preview, Apply to an 8-bit
// one; the rows below the fields move up when the fields are away.
constexpr int kDeepItems[] = {IDC_EXPANSION_FIRST_LABEL,  IDC_EXPANSION_FIRST_FIELD,
                              IDC_EXPANSION_FIRST_BAR,    IDC_EXPANSION_SECOND_LABEL,
                              IDC_EXPANSION_SECOND_FIELD, IDC_EXPANSION_SECOND_BAR,
                              IDC_EXPANSION_SWAP,         IDC_EXPANSION_UP,
                              IDC_EXPANSION_DOWN,         IDC_EXPANSION_AUTOMATIC};
// All of these are moved, including those hidden at 8 bits, so the list may overlap the one above.
// The histogram control is in neither and keeps its place.
constexpr int kLowerItems[] = {IDC_EXPANSION_SWAP,      IDC_EXPANSION_UP,    IDC_EXPANSION_DOWN,
                               IDC_EXPANSION_AUTOMATIC, IDC_EXPANSION_APPLY, IDC_EXPANSION_PRESETS,
                               IDC_EXPANSION_AUTO,      IDC_EXPANSION_RESET};

// Has to run before LayoutExpansionPage first moves an item, since each later layout starts from
// these places. Both item lists must be covered here; an item missing from the places would never
// be moved.
void CaptureTemplatePlaces(ExpansionPageState& e) {
  e.templatePlaces.clear();
  for (int item : kDeepItems) e.templatePlaces.emplace_back(item, ItemRectInParent(e.window, item));
  for (int item :
       {IDC_EXPANSION_APPLY, IDC_EXPANSION_PRESETS, IDC_EXPANSION_AUTO, IDC_EXPANSION_RESET}) {
    e.templatePlaces.emplace_back(item, ItemRectInParent(e.window, item));
  }
  RECT r{};
  GetWindowRect(e.window, &r);
  e.templateSize = {r.right - r.left, r.bottom - r.top};
}

INT_PTR PageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* s = reinterpret_cast<NegativePaletteState*>(lParam);
    SetWindowLongPtrA(page, DWLP_USER, lParam);
    s->expansion.window = page;
    // Starts from the pairs the source is using now, not from its defaults, so that pressing Apply
    // at once changes nothing.
    s->expansion.values8 = s->host.appliedLevels ? s->host.appliedLevels() : kFullExpansion8;
    CaptureTemplatePlaces(s->expansion);
    // The histogram and the field controls would otherwise take their own mouse messages; the drag
    // code expects them at the page, in page coordinates.
    ForwardItemMouse(page, IDC_EXPANSION_HISTOGRAMS);
    for (int item : kFieldItems) ForwardItemMouse(page, item);
    s->expansion.first.Attach(page, IDC_EXPANSION_FIRST_FIELD, IDC_EXPANSION_FIRST_BAR, 1.0, false,
                              false);
    s->expansion.second.Attach(page, IDC_EXPANSION_SECOND_FIELD, IDC_EXPANSION_SECOND_BAR, 1.0,
                               false, false);
    FillPresets(*s);
    AddDialogTooltips(IDD_NEGATIVE_EXPANSION, page);
    SetTimer(page, kPaletteTimer, kPageTimerMs, nullptr);
    // FALSE tells the dialog manager not to move the keyboard focus to this page.
    return FALSE;
  }
  NegativePaletteState* const s = StateOf(page);
  if (s == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      Command(*s, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      ExpansionPageState& e = s->expansion;
      // Fields without colours to show fail the tests below and fall through to the empty static
      // case, which must therefore come after them.
      const bool shown = e.extremes.has_value() && s->HighBit();
      if (draw->CtlID == IDC_EXPANSION_HISTOGRAMS) {
        PaintHistograms(*s, *draw);
      } else if (draw->CtlID == IDC_EXPANSION_FIRST_FIELD && shown) {
        e.first.RepaintField(draw->hDC);
      } else if (draw->CtlID == IDC_EXPANSION_FIRST_BAR && shown) {
        e.first.RepaintBar(draw->hDC);
      } else if (draw->CtlID == IDC_EXPANSION_SECOND_FIELD && shown) {
        e.second.RepaintField(draw->hDC);
      } else if (draw->CtlID == IDC_EXPANSION_SECOND_BAR && shown) {
        e.second.RepaintBar(draw->hDC);
      } else if (draw->CtlType == ODT_STATIC) {
        // Nothing to show: the field stays empty.
        FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        FrameRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_BTNSHADOW));
      } else {
        DrawListComboItem(draw);
      }
      return TRUE;
    }
    case WM_MEASUREITEM:
      MeasureListComboItem(page, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_LBUTTONDOWN: {
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // A field is tried first. A press that starts a field drag is also handled as a first move,
      // so a plain click already picks the colour under the cursor.
      if (!GrabField(*s, at)) (void)GrabHandle(*s, at);
      if (s->expansion.fieldDrag >= 0) DragField(*s, at);
      return TRUE;
    }
    case WM_MOUSEMOVE:
      if (s->expansion.dragChannel >= 0)
        DragHandle(*s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      if (s->expansion.fieldDrag >= 0) DragField(*s, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return TRUE;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      EndDrag(*s);
      return TRUE;
    case WM_TIMER:
      // One-shot: it is stopped here and started again by the next change of a drag.
      if (wParam == kSettleTimer) {
        KillTimer(page, kSettleTimer);
        if (s->expansion.renderPending) {
          s->expansion.renderPending = false;
          s->Changed(false);
        }
      } else if (wParam == kPaletteTimer && IsWindowVisible(page)) {
        // A refresh that came while the page was hidden leaves the flag set; the measurement is
        // made up for here once the page is visible.
        if (s->expansion.histogramStale) RefreshExpansionPage(*s, false);
        const bool high = s->HighBit();
        const bool frame = s->Frame() != nullptr;
        const bool previewImage = s->host.previewSamples && s->host.previewSamples().has_value();
        // The 8-bit setting also needs a preview image, while the 16-bit one is offered for any
        // frame and beeps when there is nothing to measure.
        EnableItem(page, IDC_EXPANSION_AUTO, frame && (high || previewImage));
        EnableItem(page, IDC_EXPANSION_AUTOMATIC, frame && high);
        const ExpansionValues8 defaults =
            s->host.defaultLevels ? s->host.defaultLevels() : kFullExpansion8;
        // At 8 bits there is something to reset when the page's pairs differ from the defaults; at
        // 16 bits the button stays enabled.
        EnableItem(page, IDC_EXPANSION_RESET, high || s->expansion.values8 != defaults);
        // The colour fields and their steps are those of a deep preview.
        for (int item :
             {IDC_EXPANSION_FIRST_FIELD, IDC_EXPANSION_FIRST_BAR, IDC_EXPANSION_SECOND_FIELD,
              IDC_EXPANSION_SECOND_BAR, IDC_EXPANSION_UP, IDC_EXPANSION_DOWN, IDC_EXPANSION_SWAP}) {
          EnableItem(page, item, s->HighBit());
        }
        // Setting the selection while the list is open would take it away from under the user's
        // choice; during a handle drag the match waits for EndDrag.
        if (OpenDropDownList(page) == nullptr && s->expansion.dragChannel < 0)
          SelectMatchingPreset(*s);
      }
      return TRUE;
    case WM_NOTIFY:
      SupplyTooltipText(IDD_NEGATIVE_EXPANSION, page, reinterpret_cast<NMHDR*>(lParam));
      return FALSE;
    case WM_DESTROY:
      // Undoes what WM_INITDIALOG set up: both timers, the forwarded mouse messages and the
      // tooltips. An item added to one side needs its counterpart on the other.
      KillTimer(page, kPaletteTimer);
      KillTimer(page, kSettleTimer);
      StopForwardingItemMouse(page, IDC_EXPANSION_HISTOGRAMS);
      for (int item : kFieldItems) StopForwardingItemMouse(page, item);
      RemoveDialogTooltips(IDD_NEGATIVE_EXPANSION, page);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// The page keeps the address of the state for its whole life, so the state must outlive the window
// and must not move. The palette window has to exist already, as it becomes the parent.
HWND CreateExpansionPage(NegativePaletteState& state) {
  return CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_NEGATIVE_EXPANSION),
                            state.window, DialogProc<"ExpansionPageProc", PageMessage>,
                            reinterpret_cast<LPARAM>(&state));
}

void LayoutExpansionPage(NegativePaletteState& s) {
  ExpansionPageState& e = s.expansion;
  const bool high = s.HighBit();
  // Cheap to call often: work is done when the depth differs from the one last laid out.
  if (e.window == nullptr || e.laidOutHighBit == high) return;
  e.laidOutHighBit = high;
  const auto placeOf = [&](int item) {
    for (const auto& [id, r] : e.templatePlaces)
      if (id == item) return r;
    return RECT{};
  };
  // The gap between the first label and the swap row, which is the height of the hidden fields.
  // With tops of 20 and 120 the lower items move up by 100 and the page becomes 100 pixels
  // shorter.
  const int lift =
      high ? 0 : placeOf(IDC_EXPANSION_SWAP).top - placeOf(IDC_EXPANSION_FIRST_LABEL).top;
  for (const auto& [id, r] : e.templatePlaces) {
    const bool lower =
        std::find(std::begin(kLowerItems), std::end(kLowerItems), id) != std::end(kLowerItems);
    // Places count from the template, not from the current position, so switching back and forth
    // between depths does not make items drift.
    SetWindowPos(GetDlgItem(e.window, id), nullptr, r.left, r.top - (lower ? lift : 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  for (int item : kDeepItems) ShowWindow(GetDlgItem(e.window, item), high ? SW_SHOW : SW_HIDE);
  ShowWindow(GetDlgItem(e.window, IDC_EXPANSION_APPLY), high ? SW_HIDE : SW_SHOW);
  SetWindowPos(e.window, nullptr, 0, 0, e.templateSize.cx, e.templateSize.cy - lift,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The histograms of one depth mean nothing at the other.
  e.histograms = {};
  // At 16 bits this leads to a new measurement at the next refresh. At 8 bits the refresh just
  // drops the flag, and the strips stay empty until the automatic setting is run.
  e.histogramStale = true;
  FillPresets(s);
}

// Brings the whole page into line with the state. The costly measurement is made if the histograms
// are stale and the page is visible; labels, colours, switch and preset are updated each time, so
// callers may use it after any change.
void RefreshExpansionPage(NegativePaletteState& s, bool histogramStale) {
  ExpansionPageState& e = s.expansion;
  if (e.window == nullptr) return;
  if (histogramStale) e.histogramStale = true;
  // With an 8-bit preview the histograms are those the automatic setting measured.
  if (e.histogramStale && !s.HighBit()) e.histogramStale = false;
  if (e.histogramStale && IsWindowVisible(e.window)) {
    const auto preview = s.host.previewSamples ? s.host.previewSamples() : std::nullopt;
    // Without a preview the strips are emptied, and the extremes below are dropped too, which
    // blanks the colour fields.
    e.histograms = preview ? MeasureExpansionHistograms(*preview) : ExpansionHistograms{};
    // The fields' colours: the extremes within the preview's full levels.
    const double gamma = s.host.workingGamma ? s.host.workingGamma() : 2.2;
    const auto levels = preview ? MeasureAutoExpansion(*preview, 0.0, gamma) : std::nullopt;
    e.extremes = levels ? FindExtremeColours(*preview, *levels) : std::nullopt;
    e.histogramStale = false;
    // Whether the fields have anything to show may just have changed, and that is decided when
    // they are drawn.
    for (int item : kFieldItems) InvalidateRect(GetDlgItem(e.window, item), nullptr, FALSE);
  }
  ShowFieldLabels(s);
  ShowFieldColours(s);
  const FrameSettings* const frame = s.Frame();
  CheckDlgButton(e.window, IDC_EXPANSION_AUTOMATIC,
                 frame != nullptr && frame->keepNegativePairs == 0 ? BST_CHECKED : BST_UNCHECKED);
  SelectMatchingPreset(s);
  InvalidateRect(GetDlgItem(e.window, IDC_EXPANSION_HISTOGRAMS), nullptr, FALSE);
}

// Callers take the undo step first, as this function saves none. At 8 bits it fills the page's
// pairs and histograms; at 16 bits it writes the frame and passes the change on.
void RunAutoExpansion(NegativePaletteState& s) {
  FrameSettings* const frame = s.Frame();
  if (frame != nullptr && !s.HighBit()) {
    // The source reads the frame again with the full range; the pairs are the page's until
    // they are applied.
    ExpansionPageState& e = s.expansion;
    const auto measured = s.host.measureLevels ? s.host.measureLevels() : std::nullopt;
    if (!measured) {
      MessageBeep(0);
      return;
    }
    // The present pairs go in because a channel without counts keeps its own. The frame and its
    // automatic flag stay as they are in this branch.
    e.values8 = AutoExpansion8(measured->counts, measured->tables, e.values8);
    e.histograms = ConvertedExpansionHistograms8(measured->counts, measured->tables);
    RefreshExpansionPage(s, false);
    return;
  }
  if (frame == nullptr) {
    MessageBeep(0);
    return;
  }
  frame->keepNegativePairs = 0;
  const auto preview = s.host.previewSamples ? s.host.previewSamples() : std::nullopt;
  const double gamma = s.host.workingGamma ? s.host.workingGamma() : 2.2;
  const auto values = preview ? MeasureAutoExpansion(*preview, s.tolerance, gamma) : std::nullopt;
  if (!values) {
    MessageBeep(0);
    return;
  }
  // Not by hand, so the flag cleared above stays 0 and the values continue to count as automatic.
  StoreValues(s, *values, false);
  s.Changed(false);
  RefreshExpansionPage(s, true);
}

}  // namespace vq
