/*
 * Runs the one modeless dialog that edits picture settings, some kept by the raw development
 * engine and some by the current frame, reached through the host's callbacks. An edit is stored
 * with whichever keeps the value; then FillControls reads everything back into the controls, and
 * Changed has the preview, histogram and navigator drawn anew. While FillControls writes, a
 * counter keeps its own changes from being taken for edits. Tool() holds the window handle, from
 * WM_INITDIALOG to WM_DESTROY, and the lock, while the state of the window itself lives until
 * WM_NCDESTROY.
 */
#include "raw/picture_settings_window.h"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "raw/develop_session.h"
#include "raw/navigator_panel.h"
#include "raw/picture_settings_host.h"
#include "raw/resource_ids.h"
#include "ui/help_line.h"
#include "ui/module_resources.h"
#include "ui/tooltips.h"
#include "ui/visual_styles.h"
#include "ui/window_state_store.h"

namespace vq {
namespace {

// Key of the saved window position; OnInit and WM_WINDOWPOSCHANGED must use the same one.
constexpr int kPositionSlot = 32;
constexpr WPARAM kLeaveBasicModeCommand = 60001;
constexpr int kExposureSteps = 100;     // slider steps per stop
// Half as fine as the slider: slider step 151 is stored as 75 and read back as 150.
constexpr int kFrameStepsPerStop = 50;  // the frame's exposure fields
constexpr int kTemperatureStep = 50;    // kelvin per slider step

// What a slider edits.
enum class Setting {
  Exposure,
  Temperature,
  Tint,
  Brightness,
  Contrast,
  Saturation,
  Shadows,
  Highlights,
  ColourNoise,
  Smoothing,
};

// Ties a setting to its slider and readout. The range is in slider steps, not in the setting's own
// unit.
struct SliderRow {
  Setting setting;
  int slider;
  int readout;
  int low;
  int high;
  bool rawOnly;  // has no meaning for other images
};

constexpr std::array<SliderRow, 10> kSliders = {{
    {Setting::Exposure, IDC_PICTURE_EXPOSURE, IDC_PICTURE_EXPOSURE_VALUE, -2 * kExposureSteps,
     2 * kExposureSteps, false},
    {Setting::Temperature, IDC_PICTURE_TEMPERATURE, IDC_PICTURE_TEMPERATURE_VALUE,
     static_cast<int>(kMinTemperature) / kTemperatureStep,
     static_cast<int>(kMaxTemperature) / kTemperatureStep, true},
    {Setting::Tint, IDC_PICTURE_TINT, IDC_PICTURE_TINT_VALUE, -150, 150, true},
    {Setting::Brightness, IDC_PICTURE_BRIGHTNESS, IDC_PICTURE_BRIGHTNESS_VALUE, -50, 50, false},
    {Setting::Contrast, IDC_PICTURE_CONTRAST, IDC_PICTURE_CONTRAST_VALUE, -50, 50, true},
    {Setting::Saturation, IDC_PICTURE_SATURATION, IDC_PICTURE_SATURATION_VALUE, -50, 50, false},
    {Setting::Shadows, IDC_PICTURE_SHADOWS, IDC_PICTURE_SHADOWS_VALUE, -50, 50, true},
    {Setting::Highlights, IDC_PICTURE_HIGHLIGHTS, IDC_PICTURE_HIGHLIGHTS_VALUE, -50, 50, true},
    {Setting::ColourNoise, IDC_PICTURE_COLOUR_NOISE, IDC_PICTURE_COLOUR_NOISE_VALUE, 0, 100, true},
    {Setting::Smoothing, IDC_PICTURE_SMOOTHING, IDC_PICTURE_SMOOTHING_VALUE, 0, 100, true},
}};

// Items locked with the development group while another tool owns the image.
constexpr std::array<int, 4> kOtherDevelopItems = {IDC_PICTURE_WHITE_BALANCE,
                                                   IDC_PICTURE_CHART_PICK, IDC_PICTURE_RESET,
                                                   IDC_PICTURE_DEVELOP_GROUP};

// What one picture-settings window keeps while it exists, in its DWLP_USER.
struct PictureWindow {
  int writing = 0;  // controls are being filled: their notices are not edits
};

// Null until WM_INITDIALOG has stored the state; FillControls relies on it being there.
PictureWindow* WindowState(HWND window) {
  return reinterpret_cast<PictureWindow*>(GetWindowLongPtrA(window, DWLP_USER));
}

bool Writing(HWND window) {
  const PictureWindow* state = WindowState(window);
  return state != nullptr && state->writing > 0;
}

// The module's one picture-settings window, which the shell looks up while it exists, and the
// lock that the pixel-cloning tool sets whether or not the window is open.
struct PictureSettingsTool {
  HWND window = nullptr;
  bool locked = false;
};

PictureSettingsTool& Tool() {
  static PictureSettingsTool tool;
  return tool;
}

// A missing callback counts as not raw, and so does a raw image without a development engine.
bool IsRaw() {
  const PictureSettingsHost& host = PictureSettingsHostOf();
  return host.isCameraRaw && host.isCameraRaw() && HasRawDevelopEngine();
}

std::optional<PictureFrameValues> ReadFrame() {
  const PictureSettingsHost& host = PictureSettingsHostOf();
  return host.readFrame ? host.readFrame() : std::nullopt;
}

// Decides which side keeps a setting. Saturation, colour noise and smoothing stay with the frame
// even for raw images; exposure and brightness belong to the engine for raw images and to the
// frame for others. ValueOf makes the same split by itself, so the two must be changed together.
bool EditsFrame(Setting setting, bool raw) {
  switch (setting) {
    case Setting::Saturation:
    case Setting::ColourNoise:
    case Setting::Smoothing:
      return true;
    case Setting::Exposure:
    case Setting::Brightness:
      return !raw;
    default:
      return false;
  }
}

int ValueOf(Setting setting, const RawDevelopSettings& s, const PictureFrameValues& f, bool raw) {
  switch (setting) {
    case Setting::Exposure:
      return raw ? static_cast<int>(std::lround(s.exposure * kExposureSteps))
                 : f.exposure * kExposureSteps / kFrameStepsPerStop;
    case Setting::Temperature: {
      // Unless a custom temperature is set, the slider shows the white of the scene, or the stored
      // value when there is none. 5230 K makes 104.6 steps, which rounds to 105 and reads as 5250
      // K.
      double kelvin = s.temperature;
      if (s.whiteBalanceMode != WhiteBalanceMode::Temperature) {
        if (const auto white = GetRawSceneWhite()) kelvin = white->kelvin;
      }
      return static_cast<int>(std::lround(kelvin / kTemperatureStep));
    }
    case Setting::Tint: {
      double tint = s.tint;
      if (s.whiteBalanceMode != WhiteBalanceMode::Temperature) {
        if (const auto white = GetRawSceneWhite()) tint = white->tint;
      }
      return static_cast<int>(std::lround(tint));
    }
    case Setting::Brightness:
      return raw ? static_cast<int>(std::lround(s.brightness)) : f.secondExposure;
    case Setting::Contrast:
      return static_cast<int>(std::lround(s.contrast));
    case Setting::Saturation:
      return f.saturation;
    case Setting::Shadows:
      return static_cast<int>(std::lround(s.curve.shadows));
    case Setting::Highlights:
      return static_cast<int>(std::lround(s.curve.highlights));
    case Setting::ColourNoise:
      return f.colourNoise;
    case Setting::Smoothing:
      return f.luminanceSmoothing;
  }
  return 0;
}

// Slider step 125 reads as +1.25 EV. Colour noise and smoothing carry no sign, in keeping with
// OnTypedValue, which reads their text back as an unsigned number.
std::string ReadoutOf(Setting setting, int value) {
  char text[32];
  switch (setting) {
    case Setting::Exposure:
      std::snprintf(text, sizeof text, "%+.2f EV", value / static_cast<double>(kExposureSteps));
      break;
    case Setting::Temperature:
      std::snprintf(text, sizeof text, "%d K", value * kTemperatureStep);
      break;
    case Setting::ColourNoise:
    case Setting::Smoothing:
      std::snprintf(text, sizeof text, "%d", value);
      break;
    default:
      std::snprintf(text, sizeof text, "%+d", value);
      break;
  }
  return text;
}

void ShowReadout(HWND window, const SliderRow& row, int value) {
  SetDlgItemTextA(window, row.readout, ReadoutOf(row.setting, value).c_str());
}

// The combo's entries: as shot, the presets, a custom temperature, a chart or picked balance.
int WhiteBalanceEntry(const RawDevelopSettings& s, std::size_t presetCount) {
  switch (s.whiteBalanceMode) {
    case WhiteBalanceMode::AsShot:
      return 0;
    case WhiteBalanceMode::Preset:
      // An index past the session's list shows the last preset; with an empty list, 1 + -1 falls
      // back to entry 0, as shot.
      return 1 + std::min<int>(s.presetIndex, static_cast<int>(presetCount) - 1);
    case WhiteBalanceMode::Temperature:
      return static_cast<int>(presetCount) + 1;
    case WhiteBalanceMode::Picked:
      return static_cast<int>(presetCount) + 2;
  }
  return 0;
}

// WhiteBalanceEntry and OnWhiteBalance count by this order: with 6 presets, as shot is 0, the
// presets are 1 to 6, custom is 7 and picked is 8. Emptying the list drops the selection, so
// FillControls has to follow.
void FillWhiteBalanceList(HWND window) {
  const HWND list = GetDlgItem(window, IDC_PICTURE_WHITE_BALANCE);
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  SendMessageA(list, CB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(LoadModuleString(IDS_WHITE_BALANCE_AS_SHOT).c_str()));
  const WhiteBalancePresets presets = SessionWhiteBalancePresets();
  for (const WhiteBalancePreset& preset : presets.All()) {
    const std::string name(preset.name);
    SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  }
  SendMessageA(list, CB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(LoadModuleString(IDS_WHITE_BALANCE_CUSTOM).c_str()));
  SendMessageA(list, CB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(LoadModuleString(IDS_WHITE_BALANCE_PICKED).c_str()));
}

// A slider is usable when the lock is off, the image is raw or the setting applies to others too,
// and a frame exists if the frame keeps the value. Reset and the group stay enabled for images
// that are not raw, because OnReset also clears the frame's values.
void EnableControls(HWND window) {
  const PictureSettingsTool& st = Tool();
  const bool raw = IsRaw();
  const bool frame = ReadFrame().has_value();
  for (const SliderRow& row : kSliders) {
    const bool usable =
        !st.locked && (raw || !row.rawOnly) && (frame || !EditsFrame(row.setting, raw));
    EnableWindow(GetDlgItem(window, row.slider), usable);
    EnableWindow(GetDlgItem(window, row.readout), usable);
  }
  for (int item : kOtherDevelopItems) {
    EnableWindow(GetDlgItem(window, item), !st.locked && (raw || item == IDC_PICTURE_RESET ||
                                                          item == IDC_PICTURE_DEVELOP_GROUP));
  }
}

// Reads engine and frame afresh and sets every control from them. As it also runs after each edit,
// a value rounded on storing moves its slider to what was really kept. Without a frame, the
// settings kept there show as zero.
void FillControls(HWND window) {
  PictureWindow& st = *WindowState(window);
  ++st.writing;
  RawDevelopSettings s{};
  GetRawDevelopSettings(&s);
  const PictureFrameValues f = ReadFrame().value_or(PictureFrameValues{});
  const bool raw = IsRaw();
  for (const SliderRow& row : kSliders) {
    const int value = std::clamp(ValueOf(row.setting, s, f, raw), row.low, row.high);
    SendDlgItemMessageA(window, row.slider, TBM_SETPOS, TRUE, value);
    ShowReadout(window, row, value);
  }
  SendDlgItemMessageA(window, IDC_PICTURE_WHITE_BALANCE, CB_SETCURSEL,
                      WhiteBalanceEntry(s, SessionWhiteBalancePresets().All().size()), 0);
  EnableControls(window);
  --st.writing;
}

// The development changed: the preview is rendered anew, then shown here.
void Changed() {
  if (PictureSettingsHostOf().developmentChanged) {
    PictureSettingsHostOf().developmentChanged();
  }
  InvalidatePictureSettingsPreview();
  RefreshNavigatorPanel();
}

// Stores one slider value on the side that EditsFrame names, changing a fresh copy so that the
// other settings survive. Without a frame, or a callback to write it, a frame setting is dropped
// and nothing is redrawn.
void ApplySlider(HWND window, const SliderRow& row, int value) {
  const bool raw = IsRaw();
  if (EditsFrame(row.setting, raw)) {
    std::optional<PictureFrameValues> f = ReadFrame();
    if (!f || !PictureSettingsHostOf().writeFrame) return;
    switch (row.setting) {
      case Setting::Exposure:
        // Fits the 8 bits, since the slider's limit of 200 becomes 100.
        f->exposure = static_cast<std::int8_t>(value * kFrameStepsPerStop / kExposureSteps);
        break;
      case Setting::Brightness:
        f->secondExposure = static_cast<std::int16_t>(value);
        break;
      case Setting::Saturation:
        f->saturation = static_cast<std::int8_t>(value);
        break;
      case Setting::ColourNoise:
        f->colourNoise = static_cast<std::int8_t>(value);
        break;
      case Setting::Smoothing:
        f->luminanceSmoothing = static_cast<std::uint8_t>(value);
        break;
      default:
        break;
    }
    PictureSettingsHostOf().writeFrame(*f);
  } else {
    RawDevelopSettings s{};
    GetRawDevelopSettings(&s);
    switch (row.setting) {
      case Setting::Exposure:
        s.exposure = static_cast<float>(value) / kExposureSteps;
        break;
      case Setting::Temperature:
      case Setting::Tint: {
        // Moving either takes the white shown now as the start of a custom balance.
        if (s.whiteBalanceMode != WhiteBalanceMode::Temperature) {
          // Keeps the other slider of the pair from jumping: dragging tint on an image as shot
          // starts from the scene's temperature.
          if (const auto white = GetRawSceneWhite()) {
            s.temperature = static_cast<float>(white->kelvin);
            s.tint = static_cast<float>(white->tint);
          }
          s.whiteBalanceMode = WhiteBalanceMode::Temperature;
        }
        if (row.setting == Setting::Temperature) {
          s.temperature = static_cast<float>(value * kTemperatureStep);
        } else {
          s.tint = static_cast<float>(value);
        }
        break;
      }
      case Setting::Brightness:
        s.brightness = static_cast<float>(value);
        break;
      case Setting::Contrast:
        s.contrast = static_cast<float>(value);
        break;
      case Setting::Shadows:
        s.curve.shadows = static_cast<float>(value);
        break;
      case Setting::Highlights:
        s.curve.highlights = static_cast<float>(value);
        break;
      default:
        break;
    }
    ApplyRawDevelopSettings(s);
  }
  FillControls(window);
  Changed();
}

// The notice names only the control, so its row is found by comparing handles. Each notice applies
// the value, so a drag asks for new previews as it goes.
void OnScroll(HWND window, HWND control) {
  for (const SliderRow& row : kSliders) {
    if (GetDlgItem(window, row.slider) == control) {
      const int value = static_cast<int>(SendMessageA(control, TBM_GETPOS, 0, 0));
      ShowReadout(window, row, value);
      ApplySlider(window, row, value);
      return;
    }
  }
}

// Runs when one of the typed fields loses the focus. Typing 250 gives 100, while an empty field
// fails the conversion and changes nothing.
void OnTypedValue(HWND window, int edit) {
  for (const SliderRow& row : kSliders) {
    if (row.readout != edit) continue;
    BOOL ok = FALSE;
    const int typed = static_cast<int>(GetDlgItemInt(window, edit, &ok, FALSE));
    if (!ok) return;
    const int value = std::clamp(typed, row.low, row.high);
    SendDlgItemMessageA(window, row.slider, TBM_SETPOS, TRUE, value);
    ApplySlider(window, row, value);
    return;
  }
}

// Turns the chosen entry back into a mode, by the order that FillWhiteBalanceList set. Going to
// custom takes over the scene's white, so the temperature and tint sliders keep their places
// instead of falling back to older stored values.
void OnWhiteBalance(HWND window) {
  const auto entry =
      static_cast<int>(SendDlgItemMessageA(window, IDC_PICTURE_WHITE_BALANCE, CB_GETCURSEL, 0, 0));
  const int presets = static_cast<int>(SessionWhiteBalancePresets().All().size());
  RawDevelopSettings s{};
  GetRawDevelopSettings(&s);
  if (entry == 0) {
    s.whiteBalanceMode = WhiteBalanceMode::AsShot;
  } else if (entry <= presets) {
    s.whiteBalanceMode = WhiteBalanceMode::Preset;
    s.presetIndex = static_cast<std::uint8_t>(entry - 1);
  } else if (entry == presets + 1) {
    if (s.whiteBalanceMode != WhiteBalanceMode::Temperature) {
      if (const auto white = GetRawSceneWhite()) {
        s.temperature = static_cast<float>(white->kelvin);
        s.tint = static_cast<float>(white->tint);
      }
    }
    s.whiteBalanceMode = WhiteBalanceMode::Temperature;
  } else if (s.whiteBalanceMode != WhiteBalanceMode::Picked) {
    // A picked balance comes from the chart: choosing the entry starts the pick.
    FillControls(window);
    // The mode has not changed at this point, so the refill has put the combo back on the entry in
    // force.
    if (PictureSettingsHostOf().startChartPick) PictureSettingsHostOf().startChartPick();
    return;
  }
  ApplyRawDevelopSettings(s);
  FillControls(window);
  Changed();
}

// Zeroes the frame's values and, for raw images, also restores the engine's defaults. The frame's
// half is skipped without a frame or a callback to write it.
void OnReset(HWND window) {
  if (IsRaw()) {
    ApplyRawDevelopSettings(DefaultRawDevelopSettings());
  }
  if (std::optional<PictureFrameValues> f = ReadFrame(); f && PictureSettingsHostOf().writeFrame) {
    PictureSettingsHostOf().writeFrame(PictureFrameValues{});
  }
  FillControls(window);
  Changed();
}

void OnCommand(HWND window, int item, int code) {
  // Setting the text of an edit field sends notices during a fill, and these must not come back as
  // edits.
  if (Writing(window)) return;
  switch (item) {
    case IDC_PICTURE_WHITE_BALANCE:
      if (code == CBN_SELCHANGE) OnWhiteBalance(window);
      break;
    case IDC_PICTURE_CHART_PICK:
      if (PictureSettingsHostOf().startChartPick) PictureSettingsHostOf().startChartPick();
      break;
    case IDC_PICTURE_RESET:
      OnReset(window);
      break;
    case IDC_PICTURE_COLOUR_NOISE_VALUE:
    case IDC_PICTURE_SMOOTHING_VALUE:
      if (code == EN_KILLFOCUS) OnTypedValue(window, item);
      break;
    default:
      break;
  }
}

// The ranges come before the fill because a trackbar limits each position to the range it has at
// that time, and the list comes before it because the fill selects an entry.
void OnInit(HWND window) {
  for (const SliderRow& row : kSliders) {
    SendDlgItemMessageA(window, row.slider, TBM_SETRANGE, TRUE, MAKELPARAM(row.low, row.high));
    // One page is a twentieth of the range: the 400 steps of exposure give 20, or 0.2 EV.
    SendDlgItemMessageA(window, row.slider, TBM_SETPAGESIZE, 0,
                        std::max(1, (row.high - row.low) / 20));
  }
  SendDlgItemMessageA(window, IDC_PICTURE_COLOUR_NOISE_VALUE, EM_LIMITTEXT, 3, 0);
  SendDlgItemMessageA(window, IDC_PICTURE_SMOOTHING_VALUE, EM_LIMITTEXT, 3, 0);
  FillWhiteBalanceList(window);
  FillControls(window);
  MoveToSavedPosition(window, kPositionSlot);
  AddDialogTooltips(IDD_PICTURE_SETTINGS, window);
  SetTimer(window, kHelpLineTimer, kHelpLineTimerMs, nullptr);
}

INT_PTR Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The window takes its state over from the opener.
      SetWindowLongPtrA(window, DWLP_USER,
                        reinterpret_cast<LONG_PTR>(
                            reinterpret_cast<std::unique_ptr<PictureWindow>*>(lParam)->release()));
      Tool().window = window;
      OnInit(window);
      return TRUE;
    case WM_HSCROLL:
      // A null lParam means a scroll bar of the window itself, not a slider.
      if (!Writing(window) && lParam != 0) OnScroll(window, reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_COMMAND:
      if (wParam == kLeaveBasicModeCommand) {
        // The owner closes and reopens this window for it, so it must not run inside
        // this window's own message.
        if (PictureSettingsHostOf().leaveBasicMode) PictureSettingsHostOf().leaveBasicMode();
        return TRUE;
      }
      OnCommand(window, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DRAWITEM: {
      auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (draw->CtlID != IDC_PICTURE_HISTOGRAM) return FALSE;
      FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_WINDOW));
      if (PictureSettingsHostOf().paintHistogram)
        PictureSettingsHostOf().paintHistogram(draw->hDC, draw->rcItem);
      FrameRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_BTNSHADOW));
      return TRUE;
    }
    case WM_NOTIFY:
      SupplyTooltipText(IDD_PICTURE_SETTINGS, window, reinterpret_cast<NMHDR*>(lParam));
      return FALSE;
    case WM_TIMER:
      if (wParam == kHelpLineTimer) {
        ShowHelpUnderCursor(window, IDD_PICTURE_SETTINGS, nullptr, IDC_PICTURE_DEVELOP_GROUP,
                            IDC_PICTURE_NAVIGATOR);
      }
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      SavePositionIfMoved(kPositionSlot, lParam);
      return FALSE;
    case WM_CLOSE:
      // Closing only hides the window: its state and controls stay, and OpenPictureSettingsDialog
      // shows it again.
      ShowWindow(window, SW_HIDE);
      return TRUE;
    case WM_DESTROY:
      KillTimer(window, kHelpLineTimer);
      // Must come before the handle is cleared, as the navigator finds its control through
      // PictureSettingsWindow. Child windows still exist during WM_DESTROY.
      CloseNavigatorPanel();
      RemoveDialogTooltips(IDD_PICTURE_SETTINGS, window);
      Tool().window = nullptr;
      return TRUE;
    case WM_NCDESTROY:
      // This is the last message a window gets, so no later one can need the state.
      delete WindowState(window);
      SetWindowLongPtrA(window, DWLP_USER, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// Creates the dialog, or shows the existing one, without activating it. The state travels as the
// address of the unique_ptr: WM_INITDIALOG runs inside CreateDialogParamA and releases it, and if
// creation fails before that, the pointer here still frees it.
void OpenPictureSettingsDialog(HWND owner) {
  PictureSettingsTool& st = Tool();
  if (st.window == nullptr) {
    // Opened from the start as well as from commands: its controls take the visual styles
    // either way.
    const VisualStyleScope styles;
    auto state = std::make_unique<PictureWindow>();
    CreateDialogParamA(ModuleInstance(), MAKEINTRESOURCEA(IDD_PICTURE_SETTINGS), owner,
                       DialogProc<"PictureSettingsProc", Handle>, reinterpret_cast<LPARAM>(&state));
  }
  if (st.window != nullptr) {
    ShowWindow(st.window, SW_SHOWNA);
  }
}

void ClosePictureSettingsDialog() {
  if (Tool().window != nullptr) {
    DestroyWindow(Tool().window);
  }
}

HWND PictureSettingsWindow() { return Tool().window; }

// For changes made elsewhere: it refreshes the controls and the histogram but does not go through
// Changed, so the host is not asked for a new preview.
void UpdatePictureSettingsDialog() {
  if (Tool().window != nullptr) {
    FillControls(Tool().window);
    InvalidatePictureSettingsPreview();
  }
}

// Also rebuilds the preset list, which comes from the session. A null owner matches whatever
// window is open; otherwise the window is refilled only if that owner has it.
void LayoutPictureSettingsControls(HWND owner) {
  const HWND window = Tool().window;
  if (window != nullptr && (owner == nullptr || GetWindow(window, GW_OWNER) == owner)) {
    FillWhiteBalanceList(window);
    FillControls(window);
  }
}

void InvalidatePictureSettingsPreview() {
  if (Tool().window != nullptr) {
    // No erasing is asked for, because WM_DRAWITEM paints the whole background itself.
    InvalidateRect(GetDlgItem(Tool().window, IDC_PICTURE_HISTOGRAM), nullptr, FALSE);
  }
}

// The lock is kept even without a window, and a dialog opened later takes it up through
// EnableControls. The window itself is enabled here; the lock acts on its items.
void LockPictureSettingsItem() {
  Tool().locked = true;
  if (Tool().window != nullptr) {
    EnableWindow(Tool().window, TRUE);
    EnableControls(Tool().window);
  }
}

void UnlockPictureSettingsItem() {
  Tool().locked = false;
  if (Tool().window != nullptr) {
    EnableControls(Tool().window);
  }
}

}  // namespace vq
