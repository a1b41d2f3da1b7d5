/*
 * Runs the four option pages as child dialogs, mostly from tables that tie a dialog item to an
 * option key. On creation a page fills its combos, then hides rows the device or host has no use
 * for; Refresh copies the live record to the items. Edits travel back through OnCommand or OnSpin,
 * which usually take an undo copy, write the live record and then report to the host. While
 * refreshing_ is above zero, commands are ignored, so text set by the page is not mistaken for
 * typing. A timer compares the record with watchCopy_ to notice changes made elsewhere.
 */
#include "prefs/options_pages.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "core/key_state.h"
#include "core/module_instance.h"
#include "core/plain_text.h"
#include "core/resource_file.h"
#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "prefs/middle_factor_dialog.h"
#include "prefs/named_entry_combo.h"
#include "prefs/option_table.h"
#include "prefs/options_dialog_context.h"
#include "prefs/options_session.h"
#include "prefs/resource_ids.h"
#include "ui/drawing_helpers.h"
#include "ui/dialog_items.h"
#include "ui/file_dialogs.h"
#include "ui/host_signature.h"
#include "ui/message_dialogs.h"
#include "ui/module_resources.h"
#include "ui/owner_drawn_combos.h"
#include "ui/tooltips.h"
#include "ui/visual_styles.h"

namespace vq {
namespace {

using Kind = PageControlKind;
constexpr UINT_PTR kPageTimer = 5004;
constexpr UINT kPageTimerMs = 1000;
constexpr int kPageMargin = 10;
constexpr int kParkOffset = 16000;

// Strings and values run in parallel: the entry at position 1 (RGB) stores 1 and the one at
// position 2 (CMY) stores 0. Reordering one array means reordering the other.
constexpr int kModelStrings[] = {IDS_MODEL_RGB, IDS_MODEL_CMY};
constexpr int kModelValues[] = {1, 0};
// Without a values array beside it, a list stores its index from 0, so the order here is part of
// the stored format: pica, the third entry, is stored as 2. A new unit can only go at the end
// without changing the meaning of saved options.
constexpr int kUnitStrings[] = {IDS_UNIT_INCH, IDS_UNIT_CM, IDS_UNIT_PICA, IDS_UNIT_POINT,
                                IDS_UNIT_PIXEL};
constexpr int kRadiusStrings[] = {IDS_RADIUS_1, IDS_RADIUS_2, IDS_RADIUS_3};
constexpr int kInterpolationStrings[] = {IDS_INTERP_STANDARD, IDS_INTERP_ANTIALIAS};
constexpr int kLightStrings[] = {IDS_LIGHT_DARK, IDS_LIGHT_OFF, IDS_LIGHT_LIGHT};
constexpr int kLightValues[] = {1, 2, 3};
constexpr int kInputStrings[] = {IDS_CMS_NONE, IDS_CMS_INPUT_ICM, IDS_CMS_INPUT_CALIBRATION,
                                 IDS_CMS_INPUT_EMBEDDED};
constexpr int kInputValues[] = {1, 2, 3, 4};
// Indices from 0 into kInputStrings, as SetGrey expects them. The selection helpers count from 1,
// where the same entries are at positions 2 and 4.
constexpr int kInputIcmIndex = 1, kInputEmbeddedIndex = 3;
// The order has to follow MonitorColourMode, because MonitorModeAt casts the position less one
// straight to that enum: picking the third entry gives the mode with value 2.
constexpr int kMonitorStrings[] = {IDS_CMS_MON_NONE, IDS_CMS_MON_ICM, IDS_CMS_MON_AUTO};
constexpr int kOutputStrings[] = {IDS_CMS_OUT_RGB, IDS_CMS_OUT_ICM, IDS_CMS_OUT_LAB,
                                  IDS_CMS_OUT_CMYK};
// The stored values skip 3, so position and value part ways after the second entry: position 3
// stores 4 and position 4 stores 5.
constexpr int kOutputValues[] = {1, 2, 4, 5};
constexpr int kIntentStrings[] = {IDS_INTENT_PERCEPTUAL, IDS_INTENT_RELATIVE, IDS_INTENT_SATURATION,
                                  IDS_INTENT_ABSOLUTE};
constexpr int kNoneStrings[] = {IDS_CMS_NONE};
constexpr int kFilterStrings[] = {IDS_FILTER_WHITE, IDS_FILTER_RED, IDS_FILTER_GREEN,
                                  IDS_FILTER_BLUE};
constexpr int kHalftoneStrings[] = {IDS_NO_DITHER};
constexpr int kApertureStrings[] = {IDS_APERTURE_AUTO};
constexpr int kApertureValues[] = {1};  // the stored aperture is the position: 1 is automatic

// The limits of a field apply to the number as it is shown. A combo row without values stores its
// index from 0. The preset row has no key, since its choice goes to the host instead of into an
// option, and code that reads or writes by key must leave such rows out.
const PageControl kGeneralControls[] = {
    {.item = IDC_GENERAL_MODEL,
     .kind = Kind::Combo,
     .key = "General_Colour_Model_RGB",
     .strings = kModelStrings,
     .values = kModelValues},
    {.item = IDC_GENERAL_UNITS,
     .kind = Kind::Combo,
     .key = "General_Measure_Units",
     .strings = kUnitStrings},
    {.item = IDC_GENERAL_DENSITOMETER,
     .kind = Kind::Combo,
     .key = "General_Densio_Radius",
     .strings = kRadiusStrings},
    {.item = IDC_GENERAL_PRESET, .kind = Kind::PresetCombo},
    {.item = IDC_GENERAL_INTERPOLATION,
     .kind = Kind::Combo,
     .key = "General_Interpolation",
     .strings = kInterpolationStrings},
    {.item = IDC_GENERAL_GAMMA_48,
     .kind = Kind::Field,
     .key = "General_Gamma_48Bit",
     .low = 0.4,
     .high = 3,
     .decimals = 2},
    {.item = IDC_GENERAL_GAMMA_HDR, .kind = Kind::Check, .key = "General_GammaForHDR"},
    // The working gamma: the camera gamma in camera mode, else that of the medium.
    {.item = IDC_GENERAL_GAMMA,
     .kind = Kind::Field,
     .key = "General_Gamma_R",
     .cameraKey = "General_Gamma_DC",
     .transparencyKey = "General_Gamma_T",
     .low = 0.4,
     .high = 3,
     .decimals = 2},
    {.item = IDC_GENERAL_Q_FACTOR,
     .kind = Kind::Field,
     .key = "General_Q_Factor",
     .low = 1,
     .high = 2.5,
     .decimals = 1},
    {.item = IDC_GENERAL_REOPEN, .kind = Kind::Check, .key = "General_Reopen_QZ"},
    {.item = IDC_GENERAL_OPEN_LIGHT_TABLE, .kind = Kind::Check, .key = "General_Open_PXB_Start"},
    {.item = IDC_GENERAL_VIEWER, .kind = Kind::Check, .key = "General_Launch_Viewer"},
    {.item = IDC_GENERAL_SOFT_MASK,
     .kind = Kind::Field,
     .key = "General_Size_SoftMask",
     .low = 0,
     .high = 1,
     .decimals = 2},
    {.item = IDC_GENERAL_KEEP_SETTING, .kind = Kind::Check, .key = "General_Keep_Setting"},
    {.item = IDC_GENERAL_PREVIEW_LIGHT,
     .kind = Kind::Combo,
     .key = "General_Preview_Light",
     .strings = kLightStrings,
     .values = kLightValues,
     .clampShown = true},
    {.item = IDC_GENERAL_REALTIME, .kind = Kind::InvertedCheck, .key = "General_No_Realtime"},
};

// Fields with a spin button name it in their row, and OnSpin finds the field through it. The
// shadow row is mirrored at 100: the item shows 100 less the stored value, so a stored 10 appears
// as 90, and the shown range 50 to 100 stands for stored values from 50 down to 0.
const PageControl kAutoControls[] = {
    {.item = IDC_AUTO_WHITE,
     .kind = Kind::Field,
     .key = "Auto_Threshold_White",
     .cameraKey = "Auto_Threshold_White_DC",
     .low = 0,
     .high = 100,
     .spin = IDC_AUTO_WHITE_SPIN},
    {.item = IDC_AUTO_BLACK,
     .kind = Kind::Field,
     .key = "Auto_Threshold_Black",
     .cameraKey = "Auto_Threshold_Black_DC",
     .low = 0,
     .high = 100,
     .spin = IDC_AUTO_BLACK_SPIN},
    {.item = IDC_AUTO_LIGHT,
     .kind = Kind::Field,
     .key = "Auto_Light",
     .low = 0,
     .high = 50,
     .spin = IDC_AUTO_LIGHT_SPIN},
    {.item = IDC_AUTO_SHADOW,
     .kind = Kind::Field,
     .key = "Auto_Shadow",
     .low = 50,
     .high = 100,
     .spin = IDC_AUTO_SHADOW_SPIN,
     .mirror = 100},
    {.item = IDC_AUTO_CAST,
     .kind = Kind::Field,
     .key = "Auto_ColourCase_Remove",
     .low = 0,
     .high = 100,
     .spin = IDC_AUTO_CAST_SPIN},
    {.item = IDC_AUTO_FRAME_INSET,
     .kind = Kind::Field,
     .key = "Auto_AutoFrame_Inset",
     .low = 0,
     .high = 80,
     .spin = IDC_AUTO_FRAME_INSET_SPIN},
    {.item = IDC_AUTO_FIND_INSET,
     .kind = Kind::Field,
     .key = "Internal_findFrameInset",
     .low = -20,
     .high = 20,
     .spin = IDC_AUTO_FIND_INSET_SPIN},
    {.item = IDC_AUTO_NEUTRAL,
     .kind = Kind::Field,
     .key = "Auto_Neutral_Fixed_Val",
     .low = 0,
     .high = 100,
     .spin = IDC_AUTO_NEUTRAL_SPIN},
    {.item = IDC_AUTO_WHITE_LEVELS, .kind = Kind::Check, .key = "Auto_Use_Level_Thr_White"},
    {.item = IDC_AUTO_BLACK_LEVELS, .kind = Kind::Check, .key = "Auto_Use_Level_Thr_Black"},
    {.item = IDC_AUTO_CAST_ACTIVE, .kind = Kind::InvertedCheck, .key = "Auto_No_ColourCase_Remove"},
    {.item = IDC_AUTO_NEUTRAL_ACTIVE, .kind = Kind::Check, .key = "Auto_Neutral_Fixed_Use"},
    {.item = IDC_AUTO_ADF, .kind = Kind::Check, .key = "Auto_With_ADF"},
    {.item = IDC_AUTO_CONTRAST,
     .kind = Kind::Check,
     .key = "Auto_Contrast",
     .transparencyKey = "Auto_Contrast_Transp"},
    {.item = IDC_AUTO_ON_OPEN, .kind = Kind::Check, .key = "Auto_When_Opening_Image"},
    {.item = IDC_AUTO_FRAME_ADF, .kind = Kind::Check, .key = "AutoFrame_With_ADF"},
    {.item = IDC_AUTO_KVR, .kind = Kind::Check, .key = "Auto_Use_KVR"},
    {.item = IDC_AUTO_IT8, .kind = Kind::Check, .key = "AutoIT8Calib"},
};

// The monitor row has strings but no key, because its mode is held by the session until later
// rather than written here. The two questions about profiles have snapshot off, so ticking them
// takes no undo copy.
const PageControl kCmsControls[] = {
    {.item = IDC_CMS_INPUT,
     .kind = Kind::Combo,
     .key = "CMS_Input_to_Internal",
     .strings = kInputStrings,
     .values = kInputValues},
    {.item = IDC_CMS_MONITOR, .kind = Kind::MonitorCombo, .strings = kMonitorStrings},
    {.item = IDC_CMS_OUTPUT,
     .kind = Kind::Combo,
     .key = "CMS_Internal_to_Output",
     .strings = kOutputStrings,
     .values = kOutputValues},
    {.item = IDC_CMS_INTENT,
     .kind = Kind::Combo,
     .key = "CMS_Rendering_Intent",
     .strings = kIntentStrings},
    {.item = IDC_CMS_EMBED, .kind = Kind::Check, .key = "CMS_Embed_Profile"},
    {.item = IDC_CMS_ASK_MISMATCH,
     .kind = Kind::Check,
     .key = "Special_cmPolicies_askMismatch",
     .snapshot = false},
    {.item = IDC_CMS_ASK_MISSING,
     .kind = Kind::Check,
     .key = "Special_cmPolicies_askMissing",
     .snapshot = false},
};

// The two full screen radio buttons share one key and differ in radioValue, 2 or 3. Refresh ticks
// the one that equals the stored value; with some other number stored, neither is ticked.
const PageControl kSpecialControls[] = {
    {.item = IDC_SPECIAL_HALFTONE,
     .kind = Kind::Combo,
     .key = "Special_Half_Toning",
     .strings = kHalftoneStrings},
    {.item = IDC_SPECIAL_FILTER,
     .kind = Kind::Combo,
     .key = "Special_Colour_Filter",
     .strings = kFilterStrings},
    {.item = IDC_SPECIAL_APERTURE,
     .kind = Kind::Combo,
     .key = "Special_Aperture",
     .strings = kApertureStrings,
     .values = kApertureValues},
    {.item = IDC_SPECIAL_MONOCHROME, .kind = Kind::Check, .key = "Special_Prescan_Monochrome"},
    {.item = IDC_SPECIAL_FAST_PRESCAN, .kind = Kind::Check, .key = "Special_Fast_Prescan"},
    {.item = IDC_SPECIAL_FAST_SCAN, .kind = Kind::Check, .key = "Special_Fast_Scan"},
    {.item = IDC_SPECIAL_SUPERFINE, .kind = Kind::Check, .key = "Special_Superfine_Scan"},
    {.item = IDC_SPECIAL_FASTVUE, .kind = Kind::Check, .key = "Special_Use_Fastvue"},
    {.item = IDC_SPECIAL_FIREWIRE, .kind = Kind::Check, .key = "Special_Fast_FireWire"},
    {.item = IDC_SPECIAL_GAMMA_SLOPE, .kind = Kind::Check, .key = "Special_Limit_Gammaslope"},
    {.item = IDC_SPECIAL_FAST_ADF, .kind = Kind::Check, .key = "Special_Fast_ADF_Scan"},
    {.item = IDC_SPECIAL_AUTO_ADF, .kind = Kind::Check, .key = "Special_Auto_On_ADF"},
    {.item = IDC_SPECIAL_AF_OFF, .kind = Kind::Check, .key = "Special_AF_Prescan_Off"},
    {.item = IDC_SPECIAL_ORIENTATION, .kind = Kind::Check, .key = "Special_Detect_Orientation"},
    // The cache is counted in megabytes; 0 would empty it, so one is the least.
    {.item = IDC_SPECIAL_CACHE,
     .kind = Kind::Field,
     .key = "Special_Max_CacheSize",
     .low = 1,
     .high = 500000},
    {.item = IDC_SPECIAL_FULLSCREEN_SCREEN,
     .kind = Kind::Radio,
     .key = "Special_FS_Preview_Type",
     .snapshot = false,
     .radioValue = 2},
    {.item = IDC_SPECIAL_FULLSCREEN_ACTUAL,
     .kind = Kind::Radio,
     .key = "Special_FS_Preview_Type",
     .snapshot = false,
     .radioValue = 3},
    {.item = IDC_SPECIAL_LAMP_OFF, .kind = Kind::Check, .key = "Auto_Lamp_Off_Active"},
    {.item = IDC_SPECIAL_LAMP_OFF_MINUTES,
     .kind = Kind::Field,
     .key = "Auto_Lamp_Off_Min",
     .low = 1,
     .high = 120,
     .spin = IDC_SPECIAL_LAMP_OFF_SPIN},
};

// Indexed by the numeric value of OptionsPageIndex in DialogId, so the order must stay that of the
// enum: general, auto, colour matching, special.
constexpr int kPageDialogs[] = {IDD_OPTIONS_GENERAL, IDD_OPTIONS_AUTO, IDD_OPTIONS_CMS,
                                IDD_OPTIONS_SPECIAL};

// The item data of new entries is set to 0, which also means not greyed. Refilling a combo
// therefore loses its grey marks, and SetGrey has to run after this, not before.
void FillStringCombo(HWND page, int item, std::span<const int> strings) {
  ComboReset(page, item);
  for (int id : strings)
    ComboSetItemData(page, item, ComboAddString(page, item, LoadModuleString(id).c_str()), 0);
  FitComboDropWidth(page, item);
}

// `index` counts entries from 0.
void SetGrey(HWND page, int item, int index, bool grey) {
  // The grey mark is one flag within the entry's item data, so the data is read first and only
  // that flag is changed. The combo is owner-drawn and does not repaint by itself when item data
  // changes, hence the redraw.
  const std::int32_t data = ComboGetItemData(page, item, index);
  ComboSetItemData(page, item, index,
                   grey ? (data | kComboItemGreyed) : (data & ~kComboItemGreyed));
  RedrawItem(page, item);
}

// The profile combos of the CMS page, each with its list and the option it stores.
constexpr int kProfileCombos[] = {IDC_CMS_SCAN_R, IDC_CMS_SCAN_T, IDC_CMS_INTERNAL, IDC_CMS_GREY,
                                  IDC_CMS_PRINTER};

// Both scan rows draw on the same list of input profiles, and the internal profile is chosen from
// the monitor profiles. An item outside kProfileCombos has no list and gives null.
const NamePairList* ProfileList(const OptionsColourMatching& m, int item) {
  switch (item) {
    case IDC_CMS_SCAN_R:
    case IDC_CMS_SCAN_T:
      return m.inputProfiles;
    case IDC_CMS_INTERNAL:
      return m.monitorProfiles;
    case IDC_CMS_GREY:
      return m.greyProfiles;
    case IDC_CMS_PRINTER:
      return m.outputProfiles;
    default:
      return nullptr;
  }
}

// The transparency row names the Kodachrome profile while that film is set.
template <class Record>
auto& ProfileOption(Record& o, int item) {
  // Being a template, this yields a const reference for a const record and a writable one
  // otherwise. The return type is deduced from several returns, so the profile fields must all be
  // arrays of the same type and size; a field of another length would not compile. An item that is
  // not listed falls to the reflective scan profile.
  switch (item) {
    case IDC_CMS_SCAN_T:
      return o.Internal_Kodachrome != 0 ? o.CMS_Profile_Kodachrome : o.CMS_Profile_Scan_T;
    case IDC_CMS_INTERNAL:
      return o.CMS_Profile_Internal;
    case IDC_CMS_GREY:
      return o.CMS_Profile_Grey;
    case IDC_CMS_PRINTER:
      return o.CMS_Profile_Printer;
    default:
      return o.CMS_Profile_Scan_R;
  }
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
  // The length test has to come first: with a text shorter than the tail the unsigned subtraction
  // would wrap round to a huge offset.
  return text.size() >= tail.size() &&
         EqualIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

bool IsGrey(HWND page, int item, int position) {
  // Selections count from 1 but item data is addressed from 0. The caller must already have ruled
  // out position 0, which means that nothing is selected.
  return (ComboGetItemData(page, item, position - 1) & kComboItemGreyed) != 0;
}

// The monitor combo lists the modes in their order, from position 1.
int MonitorComboPosition(MonitorColourMode mode) { return static_cast<int>(mode) + 1; }
// The inverse of MonitorComboPosition; position 1 gives the mode with value 0. Callers check for a
// position below 1 first, as the cast itself does not.
MonitorColourMode MonitorModeAt(int position) {
  return static_cast<MonitorColourMode>(position - 1);
}

// Turns a stored value into a combo position from 1. Without a values array the position is the
// value plus one, so a stored unit of 3 selects entry 4. With one, the value is looked up: output
// 4 is found at index 2 and gives position 3. A value that is not in the list shows the first
// entry, so a combo never ends up without a selection.
int PositionOf(const PageControl& c, double value) {
  const int count = static_cast<int>(c.strings.size());
  if (c.values.empty()) {
    const int position = static_cast<int>(value) + 1;
    return position >= 1 && position <= count ? position : 1;
  }
  for (int i = 0; i < static_cast<int>(c.values.size()); ++i)
    if (c.values[i] == static_cast<int>(value)) return i + 1;
  // With clampShown, a value above the last listed one shows the last entry: a stored preview
  // light of 7 selects position 3. A value below the list still falls to the first. The option
  // itself is not altered by being shown.
  if (c.clampShown && value > c.values.back()) return static_cast<int>(c.values.size());
  return 1;
}

std::string FormatValue(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Writes the layout table back to the items: hidden entries are parked far to the right.
void ApplyLayout(HWND page, std::span<const LayoutEntry> table) {
  for (const LayoutEntry& e : table) {
    HWND item = GetDlgItem(page, e.itemId);
    // An item whose rectangle did not change is skipped, so only the rows that were hidden or
    // moved up cost a window call. The table may also name children that the dialog no longer has.
    if (item == nullptr || e.current == e.original) continue;
    if (IsLayoutEntryHidden(e)) {
      // Hiding alone would leave the item at its old place, where a row that moves up may now lie.
      // With a left edge of 20, the parked item goes to 16020 and keeps its size and height on the
      // page.
      ShowWindow(item, SW_HIDE);
      SetWindowPos(item, nullptr, e.original.left + kParkOffset, e.original.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      SetWindowPos(item, nullptr, e.current.left, e.current.top, e.current.right - e.current.left,
                   e.current.bottom - e.current.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

std::vector<LayoutEntry> CaptureLayout(HWND page) {
  std::vector<LayoutEntry> table;
  for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(child, &r);
    // GetWindowRect answers in screen coordinates. A RECT is laid out as two points, so mapping
    // two points converts both of its corners to the page's coordinates, which SetWindowPos needs
    // for a child window.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    const LayoutRect rect{r.left, r.top, r.right, r.bottom};
    // The rectangle is stored twice, as the original and as the current one. The layout helpers
    // change the current one, and ApplyLayout tells what moved by comparing the two.
    table.push_back({GetDlgCtrlID(child), rect, rect});
  }
  return table;
}

}  // namespace

std::span<const PageControl> OptionsPageControls(OptionsPageIndex index) {
  switch (index) {
    case OptionsPageIndex::General:
      return kGeneralControls;
    case OptionsPageIndex::Auto:
      return kAutoControls;
    case OptionsPageIndex::Cms:
      return kCmsControls;
    case OptionsPageIndex::Special:
      return kSpecialControls;
  }
  return {};
}

OptionsPage::OptionsPage(OptionsPageHost& host, OptionsPageIndex index)
    : host_(host), index_(index) {}

int OptionsPage::DialogId() const { return kPageDialogs[static_cast<int>(index_)]; }

int OptionsPage::MovieItem() const {
  switch (index_) {
    case OptionsPageIndex::General:
      return IDC_GENERAL_MOVIE;
    case OptionsPageIndex::Auto:
      return IDC_AUTO_MOVIE;
    case OptionsPageIndex::Cms:
      return IDC_CMS_MOVIE;
    default:
      return 0;  // the Special page has no movie
  }
}

std::span<const PageControl> OptionsPage::Controls() const { return OptionsPageControls(index_); }

bool OptionsPage::Create(HWND frame) {
  // The object's address travels as the creation parameter and reaches PageMessage with
  // WM_INITDIALOG. That message is handled before this call returns, so much of the setup is
  // already done when window_ is assigned here.
  window_ = CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(DialogId()), frame,
                               DialogProc<"OptionsPageProc", PageMessage>,
                               reinterpret_cast<LPARAM>(this));
  return window_ != nullptr;
}

void OptionsPage::Destroy() {
  // DestroyWindow delivers WM_DESTROY before it returns, and that handler still uses window_ to
  // remove the tooltips and the timer. The handle is therefore cleared afterwards. A second call,
  // or one before Create, does nothing.
  if (window_ != nullptr) DestroyWindow(window_);
  window_ = nullptr;
}

const PageControl* OptionsPage::Find(int item) const {
  // The result points into a static table and stays valid. Null means that the item has no row, as
  // for buttons and for combos with handling of their own in OnCommand.
  for (const PageControl& c : Controls())
    if (c.item == item) return &c;
  return nullptr;
}

const char* OptionsPage::KeyOf(const PageControl& c) const {
  const OptionsDialogContext& context = host_.Context();
  // Camera mode is asked before transparency mode, and a row lacking the special key falls through
  // to the next test. The working gamma uses General_Gamma_DC in camera mode even if transparency
  // mode is on too, while Auto_Contrast, which has no camera key, still switches to
  // Auto_Contrast_Transp.
  if (context.cameraMode && c.cameraKey != nullptr) return c.cameraKey;
  if (context.transparencyMode && c.transparencyKey != nullptr) return c.transparencyKey;
  return c.key;
}

double OptionsPage::Value(const PageControl& c) const {
  const OptionDescriptor* option = FindOption(KeyOf(c));
  // An option missing from the option table reads as 0, which shows as an unticked box or the
  // first entry of a list. Store ignores the same case, so a mistyped key in a row goes unnoticed
  // rather than failing.
  return option != nullptr ? ReadOptionEntry(host_.Live(), *option) : 0;
}

void OptionsPage::Store(const PageControl& c, double value) {
  if (const OptionDescriptor* option = FindOption(KeyOf(c)))
    WriteOptionEntry(host_.Live(), *option, 0, value);
}

INT_PTR OptionsPage::PageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // The page is remembered in the dialog's user slot, from where later messages fetch it.
    // window_ is set here as well, because Handle needs it while CreateDialogParamA is still
    // running.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto* page = reinterpret_cast<OptionsPage*>(lParam);
    page->window_ = window;
  }
  auto* page = reinterpret_cast<OptionsPage*>(GetWindowLongPtrA(window, DWLP_USER));
  // Some messages, WM_SETFONT for one, reach a dialog before WM_INITDIALOG. The slot is still null
  // then, and FALSE leaves them to the default handling.
  return page != nullptr ? page->Handle(message, wParam, lParam) : FALSE;
}

INT_PTR OptionsPage::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      EnableDialogTexture(window_);
      // The starting point for WatchSettings: without it the first timer tick would compare the
      // record with an empty copy. The option values are not put into the items here; that is left
      // to Refresh.
      watchCopy_ = host_.Live();
      if (HBITMAP help = host_.Context().helpBitmap; help != nullptr && MovieItem() != 0)
        SendDlgItemMessageA(window_, MovieItem(), STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(help));
      // The combos are filled while the full layout is in place, and RemoveRows then takes out
      // what is not offered. FALSE at the end keeps the dialog manager from moving the focus to
      // this page.
      FillCombos();
      AddDialogTooltips(DialogId(), window_);
      RemoveRows();
      SetTimer(window_, kPageTimer, kPageTimerMs, nullptr);
      return FALSE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_VSCROLL:
      // An up-down control reports both its steps and the release of the button through
      // WM_VSCROLL. The position is asked from the control itself because the message carries just
      // 16 bits of it.
      if (LOWORD(wParam) == SB_THUMBPOSITION || LOWORD(wParam) == SB_ENDSCROLL) {
        const int position =
            static_cast<int>(SendMessageA(reinterpret_cast<HWND>(lParam), UDM_GETPOS32, 0, 0));
        OnSpin(reinterpret_cast<HWND>(lParam), position);
      }
      return TRUE;
    case WM_TIMER:
      if (wParam == kPageTimer) {
        // Each visit first lets the host deal with an entry that was noted as corrected, then
        // looks for changes of the record. Both run on the page's own timer, about once a second.
        host_.CheckPendingCorrection();
        WatchSettings();
      }
      return TRUE;
    case WM_MEASUREITEM:
      MeasureListComboItem(window_, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXTA)
        SupplyTooltipText(DialogId(), window_, reinterpret_cast<NMHDR*>(lParam));
      return TRUE;
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlType == ODT_COMBOBOX) {
        DrawListComboItem(draw);
        return TRUE;
      }
      if (draw->CtlID != IDC_GENERAL_FRAME_COLOUR_SAMPLE || index_ != OptionsPageIndex::General)
        return FALSE;
      // The sample is painted from the live record, so a new frame colour shows as soon as the
      // item is redrawn. The brush belongs to its wrapper and goes with it; the black one is a
      // stock object and must not be owned that way.
      const GdiObject<HBRUSH> brush(CreateSolidBrush(host_.Live().Internal_frameColor));
      FillRect(draw->hDC, &draw->rcItem, brush.Get());
      FrameRect(draw->hDC, &draw->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      return TRUE;
    }
    case WM_DESTROY:
      RemoveDialogTooltips(DialogId(), window_);
      KillTimer(window_, kPageTimer);
      return FALSE;
    default:
      return FALSE;
  }
}

void OptionsPage::FillCombos() {
  const OptionsDialogContext& context = host_.Context();
  // The fixed string lists come first, because the page's own part below greys some of their
  // entries and can only do so once they exist.
  for (const PageControl& c : Controls()) {
    if (c.kind == Kind::Combo || c.kind == Kind::MonitorCombo)
      FillStringCombo(window_, c.item, c.strings);
    if (c.spin != 0) {
      HWND spin = GetDlgItem(window_, c.spin);
      SendMessageA(spin, UDM_SETRANGE32, static_cast<WPARAM>(c.low), static_cast<LPARAM>(c.high));
    }
  }
  switch (index_) {
    case OptionsPageIndex::General: {
      if (context.cameraMode)
        SetDlgItemTextA(window_, IDC_GENERAL_GAMMA_LABEL, LoadModuleString(IDS_GAMMA_DC).c_str());
      FillDefaultSettingCombo();
      // The stored prescan factor never exceeds what the image source offers.
      OptionsRecord& o = host_.Live();
      // A device that reports 0 or less still gets the factor 1, which also keeps the bounds of
      // the clamp in order. A stored 4 on a source that offers 2 becomes 2 in the live record,
      // without an undo copy.
      const int largest = std::max(1, context.device.largestPrescanFactor);
      o.General_Large_Prescan = std::clamp(o.General_Large_Prescan, 1, largest);
      ComboReset(window_, IDC_GENERAL_HIRES);
      // Entry f is added as number f, so the position in this combo is the factor itself. Refresh
      // and OnCommand rely on that and pass the one for the other without conversion.
      for (int f = 1; f <= largest; ++f)
        (void)ComboAddString(window_, IDC_GENERAL_HIRES, (std::to_string(f) + "x").c_str());
      // The welcome screen belongs to the application shell.
      EnableItem(window_, IDC_GENERAL_WELCOME, static_cast<bool>(context.showWelcome));
      break;
    }
    case OptionsPageIndex::Cms: {
      // Without colour matching its entries cannot be chosen; "Automatic" needs the host's
      // display callback.
      const OptionsColourMatching& colour = context.colour;
      const bool matching = colour.available;
      SetGrey(window_, IDC_CMS_INPUT, kInputIcmIndex, !matching);
      SetGrey(window_, IDC_CMS_INPUT, kInputEmbeddedIndex, !matching);
      SetGrey(window_, IDC_CMS_MONITOR, 1, !matching);
      SetGrey(window_, IDC_CMS_MONITOR, 2, !context.hostDisplayPixels);
      // Without an environment the host counts as another one. In the host tested for, entries 1
      // to 3 are greyed whatever colour matching offers, which leaves RGB as the output that can
      // be chosen.
      const bool publisher = context.env != nullptr && IsHostPPUB(context.env->hostSignature);
      SetGrey(window_, IDC_CMS_OUTPUT, 1, !matching || publisher);
      SetGrey(window_, IDC_CMS_OUTPUT, 2, publisher);
      SetGrey(window_, IDC_CMS_OUTPUT, 3, publisher);
      // Without colour matching these combos still get a single entry for none, so that they are
      // not empty.
      for (int item : kProfileCombos) {
        if (matching)
          FillNamedEntryCombo(window_, item, ProfileList(colour, item));
        else
          FillStringCombo(window_, item, kNoneStrings);
      }
      FillCalibrationCombo();
      if (colour.fillOutputTables)
        colour.fillOutputTables(window_, IDC_CMS_CMYK);
      else
        FillStringCombo(window_, IDC_CMS_CMYK, kNoneStrings);
      const OptionsDeviceOffers& device = context.device;
      // With just one kind of medium the distinction between the two rows means nothing, so both
      // labels get the general input text and RemoveRows hides the row that does not apply. The
      // Kodachrome label is set after this, as it has to win over the general one.
      if (device.reflectiveMedia != device.transparentMedia) {
        const std::string input = LoadModuleString(IDS_CMS_INPUT_LABEL);
        SetDlgItemTextA(window_, IDC_CMS_SCAN_R_LABEL, input.c_str());
        SetDlgItemTextA(window_, IDC_CMS_SCAN_T_LABEL, input.c_str());
      }
      if (host_.Live().Internal_Kodachrome != 0)
        SetDlgItemTextA(window_, IDC_CMS_SCAN_T_LABEL,
                        LoadModuleString(IDS_CMS_KODACHROME_LABEL).c_str());
      RefreshColourTexts();
      break;
    }
    case OptionsPageIndex::Special:
      SetDlgItemTextA(window_, IDC_SPECIAL_MONOCHROME_LABEL,
                      LoadModuleString(IDS_MONOCHROME_PREVIEW).c_str());
      break;
    case OptionsPageIndex::Auto:
      // The same check box has a different meaning while a job is edited, so that case is tested
      // before the device's media.
      if (context.editingJob)
        SetDlgItemTextA(window_, IDC_AUTO_ADF_LABEL,
                        LoadModuleString(IDS_ADF_ADJUST_AUTOMATICALLY).c_str());
      else if (context.device.reflectiveMedia)
        SetDlgItemTextA(window_, IDC_AUTO_ADF_LABEL,
                        LoadModuleString(IDS_ADF_AUTOMATIC_BATCH).c_str());
      break;
  }
}

void OptionsPage::FillDefaultSettingCombo() {
  constexpr FourCC kSettingsSetType = MakeFourCC("Set1");
  const int item = IDC_GENERAL_DEFAULT_SETTING;
  ComboReset(window_, item);
  // The standard setting carries the data 0, the listed ones their record id. OnCommand stores
  // this data directly as the option.
  ComboSetItemData(window_, item,
                   ComboAddString(window_, item, LoadModuleString(IDS_DEFAULT_SETTING).c_str()), 0);
  std::vector<RecordSummary> sets;
  if (host_.Context().env != nullptr &&
      ListRecords(host_.Context().env->store, kSettingsSetType, &sets)) {
    for (const RecordSummary& set : sets)
      ComboSetItemData(window_, item, ComboAddString(window_, item, set.name), set.id);
  }
  // The stored id may belong to a setting that is no longer in the store. The standard entry is
  // then shown, but the option keeps its id until the user chooses.
  if (!ComboSelectByData(window_, item, host_.Live().Internal_defaultSettingRsrcId))
    ComboSetSelection(window_, item, 1);
  FitComboDropWidth(window_, item);
}

void OptionsPage::RemoveRows() {
  layout_ = CaptureLayout(window_);
  const OptionsDialogContext& context = host_.Context();
  const OptionsDeviceOffers& device = context.device;
  // Both helpers only change the layout table; nothing moves on the screen until ApplyLayout. A
  // second item of 0 stands for none. "remove" is for rows whose space is to be closed, "hide" for
  // an item whose place is left as it is.
  auto remove = [this](int a, int b) { (void)HideLayoutItemsAndCollapse(a, b, layout_, 0); };
  auto hide = [this](int a) { HideLayoutItem(a, layout_); };
  switch (index_) {
    case OptionsPageIndex::General:
      if (device.largestPrescanFactor <= 1) remove(IDC_GENERAL_HIRES_LABEL, IDC_GENERAL_HIRES);
      if (!device.hdrOutput) hide(IDC_GENERAL_GAMMA_HDR);
      if (!context.ownHostApplication) remove(IDC_GENERAL_VIEWER_LABEL, IDC_GENERAL_VIEWER);
      break;
    case OptionsPageIndex::Auto:
      // While a job is edited this row stays even without a document feeder, since FillCombos gave
      // it the label for that case.
      if (!context.editingJob && !device.documentFeeder) remove(IDC_AUTO_ADF_LABEL, IDC_AUTO_ADF);
      if (!device.feederFraming) remove(IDC_AUTO_FRAME_ADF, 0);
      if (context.editingJob) remove(IDC_AUTO_KVR, 0);
      break;
    case OptionsPageIndex::Cms:
      // With colour matching present, only the row of a medium the device cannot scan goes, and
      // the early break keeps the removals below for the other case.
      if (context.colour.available) {
        if (!device.reflectiveMedia) remove(IDC_CMS_SCAN_R_LABEL, IDC_CMS_SCAN_R);
        if (!device.transparentMedia) remove(IDC_CMS_SCAN_T_LABEL, IDC_CMS_SCAN_T);
        break;
      }
      // Without colour matching the profile rows and the embedded profile go.
      remove(IDC_CMS_PROFILES_LABEL, 0);
      remove(IDC_CMS_SCAN_R_LABEL, IDC_CMS_SCAN_R);
      remove(IDC_CMS_SCAN_T_LABEL, IDC_CMS_SCAN_T);
      remove(IDC_CMS_INTERNAL_LABEL, IDC_CMS_INTERNAL);
      remove(IDC_CMS_GREY_LABEL, IDC_CMS_GREY);
      remove(IDC_CMS_PRINTER_LABEL, IDC_CMS_PRINTER);
      remove(IDC_CMS_INTENT_LABEL, IDC_CMS_INTENT);
      remove(IDC_CMS_EMBEDDED_LABEL, IDC_CMS_EMBEDDED);
      remove(IDC_CMS_EMBED, 0);
      remove(IDC_CMS_TO_EMBED_LABEL, IDC_CMS_TO_EMBED);
      break;
    case OptionsPageIndex::Special:
      if (!device.halftoning) remove(IDC_SPECIAL_HALFTONE_LABEL, IDC_SPECIAL_HALFTONE);
      if (!device.apertures) remove(IDC_SPECIAL_APERTURE_LABEL, IDC_SPECIAL_APERTURE);
      if (!device.lampControl) remove(IDC_SPECIAL_LAMP_LABEL, IDC_SPECIAL_LAMP);
      if (!device.scanFeatures) {
        remove(IDC_SPECIAL_REINIT, 0);
        remove(IDC_SPECIAL_FAST_PRESCAN, IDC_SPECIAL_FAST_SCAN);
        hide(IDC_SPECIAL_SUPERFINE);
        hide(IDC_SPECIAL_FIREWIRE);
        remove(IDC_SPECIAL_FAST_ADF, IDC_SPECIAL_AUTO_ADF);
        remove(IDC_SPECIAL_AF_OFF, IDC_SPECIAL_ORIENTATION);
        // A removal takes two items at most, but this row has four. The minutes field and its spin
        // button are hidden singly before the row is closed with the check box and the label.
        hide(IDC_SPECIAL_LAMP_OFF_MINUTES);
        hide(IDC_SPECIAL_LAMP_OFF_SPIN);
        remove(IDC_SPECIAL_LAMP_OFF, IDC_SPECIAL_LAMP_OFF_MINUTES_LABEL);
      }
      break;
  }
  ApplyLayout(window_, layout_);
  // The height is measured after the removals, so the page shrinks to the rows that are left plus
  // the margin. Its width and position are kept.
  const LayoutSize extent = LayoutExtent(layout_, 0, kPageMargin);
  RECT r;
  GetWindowRect(window_, &r);
  SetWindowPos(window_, nullptr, 0, 0, r.right - r.left, extent.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OptionsPage::Refresh() {
  if (window_ == nullptr) return;
  // Setting the text of an edit field makes it send EN_CHANGE just as typing does. The counter
  // makes OnCommand drop these, which would otherwise store values and report edits that nobody
  // made. As a counter it also stands nesting, where a flag would be cleared too early.
  ++refreshing_;
  const OptionsRecord& o = host_.Live();
  for (const PageControl& c : Controls()) {
    switch (c.kind) {
      case Kind::Check:
        CheckDlgButton(window_, c.item, Value(c) != 0 ? BST_CHECKED : BST_UNCHECKED);
        break;
      case Kind::InvertedCheck:
        CheckDlgButton(window_, c.item, Value(c) != 0 ? BST_UNCHECKED : BST_CHECKED);
        break;
      case Kind::Radio:
        CheckDlgButton(window_, c.item, Value(c) == c.radioValue ? BST_CHECKED : BST_UNCHECKED);
        break;
      case Kind::Combo: {
        const int position = PositionOf(c, Value(c));
        if (ComboGetSelection(window_, c.item) != position)
          ComboSetSelection(window_, c.item, position);
        break;
      }
      case Kind::MonitorCombo:
        // Shows the mode held by the session, not the one in the live record, because a choice in
        // this combo goes to the session first.
        ComboSetSelection(window_, c.item,
                          MonitorComboPosition(host_.Session().PendingMonitorMode()));
        break;
      case Kind::Field: {
        // A mirrored field shows its distance from the mirror: with 100 and a stored 15 the text
        // and the spin button get 85. OnFieldChanged and OnSpin turn it back the same way.
        const double value = c.mirror != 0 ? c.mirror - Value(c) : Value(c);
        (void)SetItemTextIfChanged(window_, c.item, FormatValue(value, c.decimals).c_str());
        if (c.spin != 0)
          SendDlgItemMessageA(window_, c.spin, UDM_SETPOS32, 0, static_cast<LPARAM>(value));
        break;
      }
      case Kind::PresetCombo:
        break;
    }
  }
  if (index_ == OptionsPageIndex::General) {
    ComboSetSelection(window_, IDC_GENERAL_HIRES, o.General_Large_Prescan);
    if (!ComboSelectByData(window_, IDC_GENERAL_DEFAULT_SETTING, o.Internal_defaultSettingRsrcId))
      ComboSetSelection(window_, IDC_GENERAL_DEFAULT_SETTING, 1);
    (void)SetItemTextIfChanged(window_, IDC_GENERAL_SCRATCH_PATH, o.General_Scratch_Disk);
    RedrawItem(window_, IDC_GENERAL_FRAME_COLOUR_SAMPLE);
  } else if (index_ == OptionsPageIndex::Cms) {
    const OptionsColourMatching& colour = host_.Context().colour;
    FillCalibrationCombo();
    // The owner of the output table list also selects in it. Without that callback the combo holds
    // the single entry for none, which is selected if no table is stored.
    if (colour.selectOutputTable)
      colour.selectOutputTable(window_, IDC_CMS_CMYK, o.CMS_Table_CMYK);
    else if (o.CMS_Table_CMYK[0] == '\0')
      ComboSetSelection(window_, IDC_CMS_CMYK, 1);
    if (colour.available) {
      for (int item : kProfileCombos)
        SelectComboItemByName(window_, item, ProfileOption(o, item), ProfileList(colour, item));
    }
    RefreshColourTexts();
  } else if (index_ == OptionsPageIndex::Special) {
    // The field shows a long path shortened in its middle rather than cut at its edge.
    std::string albums = o.Special_Album_Folder;
    FitTextToItem(window_, IDC_SPECIAL_ALBUMS_PATH, albums, false);
    (void)SetItemTextIfChanged(window_, IDC_SPECIAL_ALBUMS_PATH, albums.c_str());
  }
  // Runs after the items have their values, because it overrides some of them, such as the input
  // mode of a negative that the device converts.
  RefreshStates();
  --refreshing_;
}

// Items of options that belong to the whole application, greyed while a job is edited.
constexpr int kGeneralJobLocked[] = {
    IDC_GENERAL_MODEL,           IDC_GENERAL_UNITS,    IDC_GENERAL_DENSITOMETER,
    IDC_GENERAL_DEFAULT_SETTING, IDC_GENERAL_PRESET,   IDC_GENERAL_GAMMA,
    IDC_GENERAL_Q_FACTOR,        IDC_GENERAL_REOPEN,   IDC_GENERAL_OPEN_LIGHT_TABLE,
    IDC_GENERAL_VIEWER,          IDC_GENERAL_SOFT_MASK};
constexpr int kAutoJobLocked[] = {IDC_AUTO_WHITE,       IDC_AUTO_WHITE_SPIN,  IDC_AUTO_WHITE_LEVELS,
                                  IDC_AUTO_BLACK,       IDC_AUTO_BLACK_SPIN,  IDC_AUTO_BLACK_LEVELS,
                                  IDC_AUTO_LIGHT,       IDC_AUTO_LIGHT_SPIN,  IDC_AUTO_SHADOW,
                                  IDC_AUTO_SHADOW_SPIN, IDC_AUTO_MIDDLEFACTOR};
constexpr int kCmsJobLocked[] = {IDC_CMS_MONITOR, IDC_CMS_EMBED};
constexpr int kSpecialJobLocked[] = {IDC_SPECIAL_HALFTONE,
                                     IDC_SPECIAL_FILTER,
                                     IDC_SPECIAL_APERTURE,
                                     IDC_SPECIAL_LAMP,
                                     IDC_SPECIAL_MONOCHROME,
                                     IDC_SPECIAL_FAST_PRESCAN,
                                     IDC_SPECIAL_FAST_SCAN,
                                     IDC_SPECIAL_SUPERFINE,
                                     IDC_SPECIAL_FASTVUE,
                                     IDC_SPECIAL_FIREWIRE,
                                     IDC_SPECIAL_GAMMA_SLOPE,
                                     IDC_SPECIAL_FAST_ADF,
                                     IDC_SPECIAL_AUTO_ADF,
                                     IDC_SPECIAL_AF_OFF,
                                     IDC_SPECIAL_ORIENTATION,
                                     IDC_SPECIAL_ALBUMS_BROWSE,
                                     IDC_SPECIAL_CACHE,
                                     IDC_SPECIAL_LAMP_OFF,
                                     IDC_SPECIAL_LAMP_OFF_MINUTES,
                                     IDC_SPECIAL_LAMP_OFF_SPIN};

void OptionsPage::LockForJob() {
  std::span<const int> items;
  switch (index_) {
    case OptionsPageIndex::General:
      items = kGeneralJobLocked;
      break;
    case OptionsPageIndex::Auto:
      items = kAutoJobLocked;
      break;
    case OptionsPageIndex::Cms:
      items = kCmsJobLocked;
      break;
    case OptionsPageIndex::Special:
      items = kSpecialJobLocked;
      break;
  }
  // Items are only disabled here, none is enabled again. What the lists leave out stays open to
  // editing within a job.
  for (int item : items) EnableItem(window_, item, false);
}

void OptionsPage::RefreshStates() {
  const OptionsRecord& o = host_.Live();
  // In a job the locks replace the rules below, so none of the enabling by option values takes
  // place.
  if (host_.Context().editingJob) return LockForJob();
  if (index_ == OptionsPageIndex::Cms) {
    // A device that converts negatives itself delivers them without an input profile.
    const bool deviceNegative = o.Internal_Negative != 0 && o.Internal_Negative_Nikon == 0 &&
                                host_.Context().device.ownNegativeHandling;
    // This changes what is shown, not the option. The stored input mode stays in the record, and
    // the next Refresh after the case has ended brings it back to the combo.
    if (deviceNegative) ComboSetSelection(window_, IDC_CMS_INPUT, 1);
    EnableItem(window_, IDC_CMS_INPUT, !deviceNegative);
    EnableItem(window_, IDC_CMS_EMBEDDED, !deviceNegative);
    // The two questions belong to different input modes, so at most one of them can be ticked at a
    // time; with another mode both are disabled.
    EnableItem(window_, IDC_CMS_ASK_MISMATCH, InputModeOf(o) == InputColourMode::InputProfile);
    EnableItem(window_, IDC_CMS_ASK_MISSING, InputModeOf(o) == InputColourMode::EmbeddedProfile);
    EnableItem(window_, IDC_CMS_CALIBRATION,
               !deviceNegative && InputModeOf(o) == InputColourMode::Calibration);
    EnableProfileCombos();
    const OptionsColourMatching& colour = host_.Context().colour;
    // The tests end at the first that fails, so the callback is called only when it is present and
    // colour matching is available.
    EnableItem(window_, IDC_CMS_ASSIGN,
               colour.available && colour.canAssignImageProfile && colour.assignImageProfile &&
                   colour.canAssignImageProfile(o));
  } else if (index_ == OptionsPageIndex::Special) {
    // White cannot be chosen with a monochrome prescan or on a device without that filter. Greying
    // does not change a white filter that is already set; for the monochrome case WatchSettings
    // does that.
    SetGrey(window_, IDC_SPECIAL_FILTER, 0,
            o.Special_Prescan_Monochrome != 0 || !host_.Context().device.whiteFilter);
    const bool lampOff = o.Auto_Lamp_Off_Active != 0;
    for (int item : {IDC_SPECIAL_LAMP_OFF_MINUTES_LABEL, IDC_SPECIAL_LAMP_OFF_MINUTES,
                     IDC_SPECIAL_LAMP_OFF_SPIN})
      EnableItem(window_, item, lampOff);
  }
}

void OptionsPage::OnCommand(int item, int code) {
  // Must stay the first test, see refreshing_ in Refresh. After it come the items with handling of
  // their own, tested together with their page, and last the rows of the table.
  if (refreshing_ != 0) return;
  if (item == IDC_GENERAL_SCRATCH_BROWSE && index_ == OptionsPageIndex::General)
    return Browse(item);
  if (item == IDC_SPECIAL_ALBUMS_BROWSE && index_ == OptionsPageIndex::Special) return Browse(item);
  // MovieItem gives 0 for the page without a movie, and the test for 0 keeps a command with that
  // id from matching it. The page index is cast to the movie, so both enums need the same order.
  if (item != 0 && item == MovieItem() && code == STN_CLICKED) {
    if (host_.Context().showHelpMovie)
      host_.Context().showHelpMovie(window_, static_cast<OptionsPageMovie>(index_));
    return;
  }
  if (item == IDC_GENERAL_WELCOME && index_ == OptionsPageIndex::General && code == BN_CLICKED) {
    if (host_.Context().showWelcome) host_.Context().showWelcome();
    return;
  }
  if (item == IDC_GENERAL_FRAME_COLOUR && index_ == OptionsPageIndex::General) {
    // The dialog requires room for 16 custom colours and writes them back. Being static, they
    // survive from one opening to the next while the module is loaded.
    static COLORREF custom[16] = {};
    CHOOSECOLORA choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = window_;
    choice.rgbResult = host_.Live().Internal_frameColor;
    choice.lpCustColors = custom;
    choice.Flags = CC_RGBINIT | CC_FULLOPEN;
    // Cancelling leaves the record as it was, without an undo copy or a report.
    if (ChooseColorA(&choice)) {
      host_.Session().SaveUndoCopy();
      host_.Live().Internal_frameColor = choice.rgbResult;
      RedrawItem(window_, IDC_GENERAL_FRAME_COLOUR_SAMPLE);
      host_.OptionEdited(item);
    }
    return;
  }
  if (item == IDC_SPECIAL_LAMP && index_ == OptionsPageIndex::Special && code == BN_CLICKED) {
    // The dialog works on the session, so the undo copy has to be taken before it opens. The edit
    // is reported whatever the dialog returns; the middle factor dialog below is run the same way.
    host_.Session().SaveUndoCopy();
    (void)RunLampControlDialog(window_, host_.Session(), host_.Context().device.lamps);
    host_.OptionEdited(item);
    return;
  }
  if (item == IDC_AUTO_MIDDLEFACTOR && index_ == OptionsPageIndex::Auto && code == BN_CLICKED) {
    host_.Session().SaveUndoCopy();
    const OptionsDeviceOffers& device = host_.Context().device;
    (void)RunMiddleFactorDialog(window_, host_.Session(), device.lightBase, device.shadowBase);
    host_.OptionEdited(item);
    return;
  }
  if (code == CBN_SELCHANGE && item == IDC_GENERAL_HIRES && index_ == OptionsPageIndex::General) {
    const int position = ComboGetSelection(window_, item);
    if (position < 1) return;
    host_.Session().SaveUndoCopy();
    host_.Live().General_Large_Prescan = position;  // the factor itself, from 1
    host_.OptionEdited(item);
    return;
  }
  if (index_ == OptionsPageIndex::Cms && item == IDC_CMS_ASSIGN && code == BN_CLICKED) {
    const OptionsColourMatching& colour = host_.Context().colour;
    // Asked again at the click, since the record may have changed after RefreshStates enabled the
    // button. The callback is given the live record to write to, and Refresh then brings the items
    // in line with it.
    if (colour.assignImageProfile && colour.canAssignImageProfile &&
        colour.canAssignImageProfile(host_.Live())) {
      colour.assignImageProfile(window_, host_.Live());
      Refresh();
    }
    return;
  }
  if (code == CBN_SELCHANGE && index_ == OptionsPageIndex::Cms &&
      std::find(std::begin(kProfileCombos), std::end(kProfileCombos), item) !=
          std::end(kProfileCombos))
    return OnProfileChosen(item);
  if (code == CBN_SELCHANGE && item == IDC_CMS_CMYK && index_ == OptionsPageIndex::Cms)
    return OnOutputTableChosen();
  if (code == CBN_SELCHANGE && item == IDC_CMS_CALIBRATION && index_ == OptionsPageIndex::Cms)
    return OnCalibrationChosen();
  if (item == IDC_GENERAL_DEFAULT_SETTING && index_ == OptionsPageIndex::General) {
    const int position = ComboGetSelection(window_, item);
    if (code == CBN_SELCHANGE && position >= 1) {  // no undo copy for this choice
      // The data of the entry is the id itself, 0 for the standard setting. Position 1 is index 0,
      // hence the subtraction.
      host_.Live().Internal_defaultSettingRsrcId = ComboGetItemData(window_, item, position - 1);
      host_.OptionEdited(item);
    }
    return;
  }
  const PageControl* c = Find(item);
  if (c == nullptr) return;
  switch (c->kind) {
    case Kind::Check:
    case Kind::InvertedCheck:
    case Kind::Radio:
      if (code != BN_CLICKED) return;
      // Rows with snapshot off change their option without a step to undo.
      if (c->snapshot) host_.Session().SaveUndoCopy();
      if (c->kind == Kind::Radio)
        Store(*c, c->radioValue);
      else {
        const bool ticked = IsDlgButtonChecked(window_, item) == BST_CHECKED;
        // Ticked and plain agree on 1: a ticked Check compares true with true and stores 1, a
        // ticked InvertedCheck compares false with true and stores 0, and an unticked
        // InvertedCheck compares false with false and stores 1.
        Store(*c, (c->kind == Kind::Check) == ticked ? 1 : 0);
      }
      RefreshStates();
      if (item == IDC_SPECIAL_AF_OFF && index_ == OptionsPageIndex::Special)
        (void)ShowAutofocusHintOnce();
      host_.OptionEdited(item);
      return;
    case Kind::Field:
      // The undo copy is taken when the field gets the focus, not on each change. A number typed
      // over several keys is so undone in one step, though every key already stores a value.
      if (code == EN_SETFOCUS)
        host_.Session().SaveUndoCopy();
      else if (code == EN_CHANGE)
        OnFieldChanged(*c);
      return;
    case Kind::Combo:
    case Kind::MonitorCombo:
      if (code == CBN_SELCHANGE) OnComboChanged(*c);
      return;
    case Kind::PresetCombo:
      if (code == CBN_SELCHANGE) host_.ChoosePresetEntry();
      return;
  }
}

void OptionsPage::OnComboChanged(const PageControl& c) {
  const int position = ComboGetSelection(window_, c.item);
  if (position < 1) return;
  if (IsGrey(window_, c.item, position)) {  // cannot be chosen: show the current value again
    Refresh();
    return;
  }
  host_.Session().SaveUndoCopy();
  if (c.kind == Kind::MonitorCombo) {
    host_.Session().SetPendingMonitorMode(MonitorModeAt(position));
  } else {
    // The inverse of PositionOf: position 3 stores 2 for the units, which have no values, but 4
    // for the output, whose third value is 4.
    Store(c, c.values.empty() ? position - 1 : c.values[position - 1]);
  }
  // Follows the store, because the colour model is worked out from the record with the new output
  // in it.
  if (c.item == IDC_CMS_OUTPUT && index_ == OptionsPageIndex::Cms) FollowOutputModel();
  RefreshStates();
  host_.OptionEdited(c.item);
}

void OptionsPage::OnProfileChosen(int item) {
  const OptionsColourMatching& colour = host_.Context().colour;
  if (!colour.available) return;
  OptionsRecord& o = host_.Live();
  host_.Session().SaveUndoCopy();
  auto& option = ProfileOption(o, item);
  // The size is that of the referenced array, not of a pointer, so the buffer matches the option
  // exactly. If the name of the selection cannot be found, the option keeps its old profile.
  char chosen[sizeof option] = {};
  if (!GetComboSelectionName(window_, item, ProfileList(colour, item), chosen, sizeof chosen))
    return;
  // Copies the whole array, zeros after the name included, so nothing of a longer old name is left
  // behind.
  std::memcpy(option, chosen, sizeof option);
  FollowOutputModel();
  RefreshColourTexts();
  RefreshStates();
  host_.OptionEdited(item);
}

// A table or profile of the list becomes the CMYK output; one whose tables cannot be
// loaded leaves none chosen.
void OptionsPage::OnOutputTableChosen() {
  const OptionsColourMatching& colour = host_.Context().colour;
  const int position = ComboGetSelection(window_, IDC_CMS_CMYK);
  if (position < 1) return;
  if (IsGrey(window_, IDC_CMS_CMYK, position)) {  // a group's separator
    Refresh();
    return;
  }
  OptionsRecord& o = host_.Live();
  host_.Session().SaveUndoCopy();
  // Position 1 is the entry for no table and gives an empty name, as does a missing name callback.
  const std::string name =
      position > 1 && colour.outputTableName ? colour.outputTableName(position) : std::string();
  // Clearing the field first keeps it terminated: a name is copied only if it is shorter than the
  // array, which leaves at least one zero after it. One that is too long leaves the field empty.
  std::memset(o.CMS_Table_CMYK, 0, sizeof o.CMS_Table_CMYK);
  if (name.size() < sizeof o.CMS_Table_CMYK)
    std::memcpy(o.CMS_Table_CMYK, name.data(), name.size());
  if (colour.loadOutputTables && !colour.loadOutputTables(o.CMS_Table_CMYK)) {
    std::memset(o.CMS_Table_CMYK, 0, sizeof o.CMS_Table_CMYK);
    ComboSetSelection(window_, IDC_CMS_CMYK, 1);
  }
  FollowOutputModel();
  RefreshColourTexts();
  RefreshStates();
  host_.OptionEdited(IDC_CMS_CMYK);
}

void OptionsPage::FillCalibrationCombo() {
  const OptionsCalibrationFiles& files = host_.Context().calibration;
  OptionsRecord& o = host_.Live();
  // Called on every Refresh as well as on creation, so the list follows the files and the stored
  // name. Without the callback the combo stays as it is.
  if (files.fill)
    files.fill(window_, IDC_CMS_CALIBRATION, o.CMS_Individual_Profile,
               sizeof o.CMS_Individual_Profile);
}

// A listed calibration becomes the one the input goes through; one whose file cannot be read
// leaves none chosen.
void OptionsPage::OnCalibrationChosen() {
  const OptionsCalibrationFiles& files = host_.Context().calibration;
  const int position = ComboGetSelection(window_, IDC_CMS_CALIBRATION);
  if (position < 1) return;
  OptionsRecord& o = host_.Live();
  host_.Session().SaveUndoCopy();
  char name[kItemTextCapacity] = {};
  // A failed read gives a negative length, which the conversion to an unsigned size would turn
  // into a huge one. The maximum makes it 0, and then no name is copied.
  const std::size_t length = static_cast<std::size_t>(
      std::max(0, ComboGetItemText(window_, IDC_CMS_CALIBRATION, position, name)));
  std::memset(o.CMS_Individual_Profile, 0, sizeof o.CMS_Individual_Profile);
  // A name too long for the option could not be found again: none is chosen.
  if (length > 0 && length < sizeof o.CMS_Individual_Profile)
    std::memcpy(o.CMS_Individual_Profile, name, length);
  if (files.load && !files.load(o.CMS_Individual_Profile))
    std::memset(o.CMS_Individual_Profile, 0, sizeof o.CMS_Individual_Profile);
  // An empty name means that no calibration is chosen, and -1 takes the selection off the combo so
  // that it does not go on showing the refused file.
  if (o.CMS_Individual_Profile[0] == '\0')
    SendDlgItemMessageA(window_, IDC_CMS_CALIBRATION, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  RefreshStates();
  host_.OptionEdited(IDC_CMS_CALIBRATION);
}

void OptionsPage::FollowOutputModel() {
  const OptionsColourMatching& colour = host_.Context().colour;
  OptionsRecord& o = host_.Live();
  // The callback judges the whole record, so a new output mode, profile or table has to be stored
  // before this is called. Without the callback the model keeps its value.
  if (colour.outputIsRgb) o.General_Colour_Model_RGBModel = colour.outputIsRgb(o) ? 1 : 0;
}

void OptionsPage::EnableProfileCombos() {
  const OptionsDialogContext& context = host_.Context();
  if (!context.colour.available) return;
  const OptionsRecord& o = host_.Live();
  // The needs of the frame, the input mode and the output mode are added up: a later step can
  // switch a combo on but not off again. With an embedded input profile, Lab output and no frame
  // source, just the internal profile, the grey profile and the intent end up enabled.
  bool scanner = false, internal = false, output = false, cmyk = false;
  switch (context.frameProfileSource) {  // the profile that the selected frame's output embeds
    case 1:
      scanner = internal = true;
      break;
    case 2:
    case 5:
      internal = true;
      break;
    case 3:
      output = true;
      break;
    case 4:
      // Only a name with a profile's ending counts here, in upper or lower case: "Coated.ICC"
      // enables the CMYK combo, "Coated.tbl" does not.
      cmyk = EndsWithIgnoringCase(o.CMS_Table_CMYK, ".icm") ||
             EndsWithIgnoringCase(o.CMS_Table_CMYK, ".icc");
      break;
    default:
      break;
  }
  if (InputModeOf(o) == InputColourMode::None || InputModeOf(o) == InputColourMode::InputProfile)
    scanner = internal = true;
  switch (OutputModeOf(o)) {
    case OutputColourMode::ColourMatching:
      output = internal = true;
      break;
    case OutputColourMode::Lab:
      internal = true;
      break;
    case OutputColourMode::TableCmyk:
      cmyk = internal = true;
      break;
    default:
      // The monitor mode matters only for outputs not handled above, since each of those has
      // already asked for the internal profile.
      if (MonitorModeOf(o) == MonitorColourMode::MonitorProfile ||
          MonitorModeOf(o) == MonitorColourMode::ThroughHost)
        internal = true;
      break;
  }
  const bool transparency = context.transparencyMode;
  // The transparency mode decides which of the two scan rows is open, so they are never enabled
  // together. The grey profile does not depend on the modes.
  EnableItem(window_, IDC_CMS_SCAN_R, scanner && !transparency);
  EnableItem(window_, IDC_CMS_SCAN_T, scanner && transparency);
  EnableItem(window_, IDC_CMS_INTERNAL, internal);
  EnableItem(window_, IDC_CMS_PRINTER, output);
  EnableItem(window_, IDC_CMS_CMYK, cmyk);
  EnableItem(window_, IDC_CMS_GREY, true);
  EnableItem(window_, IDC_CMS_INTENT, scanner || internal || output);
}

void OptionsPage::RefreshColourTexts() {
  const OptionsColourMatching& colour = host_.Context().colour;
  const std::string none = LoadModuleString(IDS_CMS_NONE_TEXT);
  // An empty text is replaced by the word for none, so a missing callback and one without an
  // answer look the same to the user.
  auto show = [&](int item, const std::string& text) {
    (void)SetItemTextIfChanged(window_, item, text.empty() ? none.c_str() : text.c_str());
  };
  if (!colour.available) {
    for (int item : {IDC_CMS_IMAGE_MODE, IDC_CMS_IMAGE_PROFILE, IDC_CMS_TO_EMBED, IDC_CMS_EMBEDDED})
      show(item, none);
    return;
  }
  show(IDC_CMS_EMBEDDED, colour.embeddedProfileName ? colour.embeddedProfileName() : "");
  show(IDC_CMS_TO_EMBED, colour.profileToEmbed ? colour.profileToEmbed(host_.Live()) : "");
  const int assignment = colour.imageAssignment ? colour.imageAssignment() : 0;
  // An assignment of 1 shows the embedded profile and 2 an assigned one; other numbers, and a
  // missing callback, show none.
  const int mode = assignment == 1   ? IDS_CMS_INPUT_EMBEDDED
                   : assignment == 2 ? IDS_CMS_INPUT_ICM
                                     : IDS_CMS_NONE;
  show(IDC_CMS_IMAGE_MODE, LoadModuleString(mode));
  show(IDC_CMS_IMAGE_PROFILE, colour.imageProfileName ? colour.imageProfileName() : "");
}

void OptionsPage::OnFieldChanged(const PageControl& c) {
  char text[64] = {};
  GetDlgItemTextA(window_, c.item, text, sizeof text);
  // The limits and the typed text are in shown terms, so the present value is mirrored before it
  // is handed over and the result is mirrored back before it is stored. For the shadow field an
  // accepted 80 is stored as 20.
  const double shown = c.mirror != 0 ? c.mirror - Value(c) : Value(c);
  const LimitedEntry entry = LimitTypedValue(text, shown, c.low, c.high, c.decimals);
  Store(c, c.mirror != 0 ? c.mirror - entry.value : entry.value);
  // The text is not rewritten here, as that would disturb the user in the middle of typing. The
  // host is told whether the entry was corrected, and the page timer lets it follow up later.
  host_.NoteEntryCorrection(entry.corrected, c.item, index_);
  if (c.spin != 0)
    SendDlgItemMessageA(window_, c.spin, UDM_SETPOS32, 0, static_cast<LPARAM>(entry.value));
  host_.OptionEdited(c.item);
}

void OptionsPage::OnSpin(HWND spin, int position) {
  const int spinId = GetDlgCtrlID(spin);
  for (const PageControl& c : Controls()) {
    if (c.spin != spinId) continue;
    host_.Session().SaveUndoCopy();
    // The spin position is in shown terms, like the typed text. At 60 the mirrored shadow field
    // stores 40 and shows 60.
    const double shown = std::clamp<double>(position, c.low, c.high);
    Store(c, c.mirror != 0 ? c.mirror - shown : shown);
    // The new text sends EN_CHANGE at once; the counter keeps that from running OnFieldChanged on
    // a value that is already stored.
    ++refreshing_;
    (void)SetItemTextIfChanged(window_, c.item, FormatValue(shown, c.decimals).c_str());
    --refreshing_;
    host_.OptionEdited(c.item);
    return;
  }
}

void OptionsPage::Browse(int item) {
  OptionsRecord& o = host_.Live();
  const bool scratch = item == IDC_GENERAL_SCRATCH_BROWSE;
  char* target = scratch ? o.General_Scratch_Disk : o.Special_Album_Folder;
  const std::size_t capacity =
      scratch ? sizeof o.General_Scratch_Disk : sizeof o.Special_Album_Folder;
  char chosen[MAX_PATH] = {};
  const std::string prompt = LoadModuleString(scratch ? IDS_SCRATCH_PROMPT : IDS_ALBUM_PROMPT);
  if (!BrowseForFolder(window_, prompt.c_str(), target, chosen, sizeof chosen, 0, nullptr)) return;
  std::string folder(chosen);
  if (folder.empty()) return;
  if (folder.back() != '\\') folder += '\\';
  // A folder as long as the array would leave no room for the closing zero. The check counts the
  // backslash added above, and it comes before the undo copy, so a refused folder leaves no empty
  // undo step.
  if (folder.size() >= capacity) return;  // would not fit the option: keep the old folder
  host_.Session().SaveUndoCopy();
  // A new scratch folder also becomes the current directory of the whole process, not just of this
  // page.
  if (scratch) SetCurrentDirectoryA(folder.c_str());
  std::memset(target, 0, capacity);
  std::memcpy(target, folder.data(), folder.size());
  Refresh();
  host_.OptionEdited(item);
}

void OptionsPage::WatchSettings() {
  // Only these two pages have states or texts that depend on options which can change outside the
  // page, through another page or a dialog.
  if (index_ != OptionsPageIndex::Special && index_ != OptionsPageIndex::Cms) return;
  OptionsRecord& o = host_.Live();
  if (SameOptions(o, watchCopy_)) return;
  if (index_ == OptionsPageIndex::Cms) {
    RefreshColourTexts();
    RefreshStates();
    FollowOutputModel();
    // Copied after FollowOutputModel, so that the page's own change to the record does not count
    // as a new one at the next tick.
    watchCopy_ = o;
    return;
  }
  RefreshStates();
  // A monochrome prescan cannot use the white filter: it becomes green.
  if (o.Special_Prescan_Monochrome != 0 && ColourFilterOf(o) == ColourFilter::White) {
    // No undo copy is taken, as the filter merely follows the user's choice of a monochrome
    // prescan. The other pages are refreshed through the host, and the copy taken below already
    // holds green, so this happens once.
    SetColourFilter(o, ColourFilter::Green);
    host_.RefreshPages();
    host_.OptionEdited(IDC_SPECIAL_FILTER);
  }
  watchCopy_ = o;
}

}  // namespace vq
