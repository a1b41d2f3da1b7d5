// The options dialog driven as a user would: typing into its fields, clicking its buttons
// and choosing presets, with its settings kept in a folder of the test's own.
#include "prefs/options_dialog.h"

#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/scratch_folder.h"
#include "core/string_list.h"
#include "core/win32_handles.h"
#include "prefs/lamp_control_dialog.h"
#include "prefs/middle_factor_dialog.h"
#include "prefs/option_presets.h"
#include "prefs/options_dialog_context.h"
#include "prefs/options_environment.h"
#include "prefs/resource_ids.h"
#include "ui/dialog_driver.h"

namespace vq {
namespace {

constexpr const char* kStoreName = "Prefs.rsr";

// A settings root of the test's own, the preferences store in it and the loaded options.
struct Settings {
  // First member, so it is destroyed last, after the store file inside it has been closed.
  test::ScratchFolder root;
  UniqueResourceFile store;
  OptionsEnvironment env;
  std::unique_ptr<ApplicationOptions> state = std::make_unique<ApplicationOptions>();

  Settings() {
    // The variable must be set before the environment is filled, because the preferences folder is
    // derived from it.
    SetEnvironmentVariableA("VQ_SETTINGS_ROOT", root.Folder().c_str());
    FillMachineEnvironment(env);
    // A starts-with check: rfind limited to position 0 can only match at the very beginning. It
    // stops the case before anything is written outside the scratch root.
    REQUIRE(env.prefsFolder.rfind(root.Folder(), 0) == 0);  // kept apart from other tests
    Open();
    Reload();
  }
  ~Settings() {
    store = UniqueResourceFile();
    // The variable belongs to the whole process; passing null deletes it so that it does not
    // outlive this object.
    SetEnvironmentVariableA("VQ_SETTINGS_ROOT", nullptr);
  }
  void Open() {
    store = UniqueResourceFile();
    // The folder and the name are joined as they are, so the folder has to end in a separator.
    store = UniqueResourceFile(OpenOrCreateFile((env.prefsFolder + kStoreName).c_str()),
                               StoreKind::Own);
    env.store = store.Get();
    env.storeFileName = kStoreName;
  }
  void Reload() {
    // Zeroing first means that what the options hold afterwards came from the load. The state
    // object itself stays in place, so references to it remain valid.
    std::memset(state.get(), 0, sizeof(ApplicationOptions));
    LoadApplicationDefaults(*state, env);
  }
  [[nodiscard]] OptionsRecord& Options() { return state->options; }
};

// The page of the frame that holds `item` (an item only that page has).
HWND PageWith(HWND frame, int item) {
  // Visits the frame's direct children only. "#32770" is the window class of dialogs, which
  // separates the pages from the frame's own buttons and tab control. The result is null when no
  // page has the item.
  for (HWND child = GetWindow(frame, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[32] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (std::string(cls) == "#32770" && GetDlgItem(child, item) != nullptr) return child;
  }
  return nullptr;
}
HWND General(HWND frame) { return PageWith(frame, IDC_GENERAL_SCRATCH_BROWSE); }
HWND Special(HWND frame) { return PageWith(frame, IDC_SPECIAL_ALBUMS_BROWSE); }

std::string ItemText(HWND page, int item) {
  char text[256] = {};
  GetDlgItemTextA(page, item, text, sizeof text);
  return text;
}

// The command goes straight to the parent window and not through the button. It therefore arrives
// even when the button is disabled, which the Assign Profile check below depends on. The parent
// may be a page as well as the frame.
void Press(HWND frame, int item) {
  SendMessageA(frame, WM_COMMAND, MAKEWPARAM(item, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(frame, item)));
}

void ChooseComboEntry(HWND page, int item, int index) {
  HWND combo = GetDlgItem(page, item);
  // CB_SETCURSEL changes the selection without notifying the parent, so the CBN_SELCHANGE has to
  // be sent by hand. This also reaches entries that a user could not pick, which lets cases check
  // that the page puts the selection back.
  SendMessageA(combo, CB_SETCURSEL, index, 0);
  SendMessageA(page, WM_COMMAND, MAKEWPARAM(item, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

// The start index of -1 searches the whole list. The match ignores case and must cover the full
// text; with no match the result is CB_ERR, which is -1.
int ComboIndexOf(HWND page, int item, const char* text) {
  return static_cast<int>(SendDlgItemMessageA(
      page, item, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text)));
}

void ShowTab(HWND frame, int index) {
  HWND tab = GetDlgItem(frame, IDC_OPTIONS_TAB);
  // TCM_SETCURSEL sends no notifications, so both are built here in the order of a real click: the
  // changing notice while the old tab is still selected, the changed notice once the new one is.
  // The answer to the first is ignored.
  NMHDR header{tab, IDC_OPTIONS_TAB, static_cast<UINT>(TCN_SELCHANGING)};
  SendMessageA(frame, WM_NOTIFY, IDC_OPTIONS_TAB, reinterpret_cast<LPARAM>(&header));
  SendMessageA(tab, TCM_SETCURSEL, index, 0);
  header.code = static_cast<UINT>(TCN_SELCHANGE);
  SendMessageA(frame, WM_NOTIFY, IDC_OPTIONS_TAB, reinterpret_cast<LPARAM>(&header));
}

bool Enabled(HWND frame, int item) { return IsWindowEnabled(GetDlgItem(frame, item)) != FALSE; }

// Opens the dialog over the given settings and lets step act on the frame. A step that returns
// false is called again later, which is how cases wait for timers; once it returns true the dialog
// is closed with closeId.
OptionsDialogResult Run(Settings& settings, std::function<bool(HWND)> step, int closeId,
                        const std::function<void(OptionsDialogContext&)>& adjust = {}) {
  OptionsDialogContext context;
  // Runs before the state and the environment are assigned, so an adjustment cannot redirect the
  // dialog to other settings.
  if (adjust) adjust(context);
  context.state = settings.state.get();
  context.env = &settings.env;
  // The driver has to exist before the dialog opens, because the next call returns only after the
  // dialog has closed.
  test::DialogDriver driver(std::move(step), closeId);
  const OptionsDialogResult result = RunOptionsDialog(nullptr, context);
  // Fails if the dialog ended before the step reported that it was done, so a case cannot pass
  // with its checks skipped.
  CHECK(driver.finished);
  return result;
}

TEST_CASE("options changed in the dialog survive a restart") {
  Settings settings;
  // The first call types, the later ones wait and check. Typing again on each call would restart
  // the edit.
  bool typed = false;
  const auto result = Run(
      settings,
      [&](HWND frame) {
        if (!typed) {
          SetDlgItemTextA(General(frame), IDC_GENERAL_Q_FACTOR, "1.5");
          SetDlgItemTextA(Special(frame), IDC_SPECIAL_CACHE, "4242");
          ChooseComboEntry(General(frame), IDC_GENERAL_PREVIEW_LIGHT, 2);  // "Light"
          typed = true;
          return false;
        }
        if (!Enabled(frame, IDC_OPTIONS_APPLY)) return false;  // the buttons follow on a timer
        for (int tab = 0; tab < 4; ++tab) {
          ShowTab(frame, tab);
          (void)test::SaveWindowShot(frame, "options_page_" + std::to_string(tab));
        }
        // The colour entries cannot be chosen without colour matching: they stay on "<None>".
        HWND cms = PageWith(frame, IDC_CMS_ASSIGN);
        ShowTab(frame, 2);
        SendDlgItemMessageA(cms, IDC_CMS_INPUT, CB_SHOWDROPDOWN, TRUE, 0);
        // The dropped list is a window of its own, not a child of the page. Its handle comes from
        // this structure, whose size must be filled in first, and the list is repainted at once so
        // that the picture shows it.
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        if (GetComboBoxInfo(GetDlgItem(cms, IDC_CMS_INPUT), &info))
          RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        (void)test::SaveWindowShot(frame, "options_cms_dropped");
        SendDlgItemMessageA(cms, IDC_CMS_INPUT, CB_SHOWDROPDOWN, FALSE, 0);
        // The choice is forced by message; the page has to return to entry 0 and leave the input
        // mode alone.
        ChooseComboEntry(cms, IDC_CMS_INPUT, 1);
        CHECK(SendDlgItemMessageA(cms, IDC_CMS_INPUT, CB_GETCURSEL, 0, 0) == 0);
        CHECK(InputModeOf(settings.Options()) == InputColourMode::None);
        return true;
      },
      IDOK);
  CHECK(result == OptionsDialogResult::Accepted);
  // Accepting the dialog changes only the state in memory. Writing it to disk is a separate step
  // for the caller.
  REQUIRE(SaveApplicationDefaults(*settings.state, settings.env));

  settings.Open();  // as a new run would
  settings.Reload();
  CHECK(settings.Options().General_Q_Factor == doctest::Approx(1.5));
  CHECK(settings.Options().Special_Max_CacheSize == 4242);
  // The option counts from 1 and the list from 0: entry 2 is stored as 3.
  CHECK(settings.Options().General_Preview_Light == 3);
}

TEST_CASE("a value out of range is stored limited at once and its field repaired later") {
  Settings settings;
  // Zero means that nothing has been typed yet; afterwards it holds the tick count from which the
  // repair delay is measured.
  DWORD typedAt = 0;
  bool sawTypedText = false;
  (void)Run(
      settings,
      [&](HWND frame) {
        HWND special = Special(frame);
        if (typedAt == 0) {
          ShowTab(frame, 3);
          SetFocus(GetDlgItem(special, IDC_SPECIAL_CACHE));
          // Setting the text notifies the page before the call returns, so the option already
          // holds 500000 on the check below while the field still shows 600000.
          SetDlgItemTextA(special, IDC_SPECIAL_CACHE, "600000");
          typedAt = GetTickCount();
          CHECK(settings.Options().Special_Max_CacheSize == 500000);
          return false;
        }
        const std::string shown = ItemText(special, IDC_SPECIAL_CACHE);
        if (shown == "600000") {
          sawTypedText = true;
          // The difference of two unsigned tick counts stays right when the counter wraps.
          // Together with the lower bound below, the repair has to come between 1900 and about
          // 3500 milliseconds after typing.
          CHECK(GetTickCount() - typedAt < 3500);  // the repair waits while the user may type on
          return false;
        }
        CHECK(shown == "500000");
        CHECK(GetTickCount() - typedAt >= 1900);
        // The start values are the reverse of a plausible answer, so a message that fills in
        // nothing makes the checks fail. For "500000" the expected selection is 0 to 6.
        DWORD start = 1, end = 0;
        SendDlgItemMessageA(special, IDC_SPECIAL_CACHE, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                            reinterpret_cast<LPARAM>(&end));
        CHECK(start == 0);
        CHECK(end == shown.size());  // the repaired text is selected for the next entry
        return true;
      },
      IDOK);
  CHECK(sawTypedText);
  CHECK(settings.Options().Special_Max_CacheSize == 500000);
}

TEST_CASE("Apply, Reset, undo and Cancel") {
  Settings settings;
  // Despite its name this holds the Q factor, which the field shows as "1.0" at opening.
  const double gammaAtOpening = settings.Options().General_Q_Factor;
  const auto result = Run(
      settings,
      [&](HWND frame) {
        HWND general = General(frame);
        // The two buttons compare with different snapshots: Apply with the last applied values,
        // Reset with those at opening. Nothing differs yet, so both are off.
        CHECK_FALSE(Enabled(frame, IDC_OPTIONS_APPLY));
        CHECK_FALSE(Enabled(frame, IDC_OPTIONS_RESET));
        SetDlgItemTextA(general, IDC_GENERAL_Q_FACTOR, "2.0");
        Press(frame, IDC_OPTIONS_APPLY);
        // After applying 2.0 nothing is left to apply, but 2.0 still differs from the 1.0 at
        // opening, so Reset is on.
        CHECK_FALSE(Enabled(frame, IDC_OPTIONS_APPLY));
        CHECK(Enabled(frame, IDC_OPTIONS_RESET));

        // Reset goes back to the opening value 1.0 and not to the applied 2.0.
        Press(frame, IDC_OPTIONS_RESET);
        CHECK(settings.Options().General_Q_Factor == doctest::Approx(gammaAtOpening));
        CHECK(ItemText(general, IDC_GENERAL_Q_FACTOR) == "1.0");
        SendMessageA(frame, WM_COMMAND, 40001, 0);  // undo the reset
        CHECK(settings.Options().General_Q_Factor == doctest::Approx(2.0));

        // Inverted box: ticking "Realtime Correction" clears the option.
        HWND realtime = GetDlgItem(general, IDC_GENERAL_REALTIME);
        // Unlike Press, BM_CLICK toggles the box itself before the page is notified, so the box
        // state read below is the new one.
        SendMessageA(realtime, BM_CLICK, 0, 0);
        // The expected value follows the box: checked gives 0, unchecked gives 1.
        CHECK(settings.Options().General_No_Realtime ==
              (IsDlgButtonChecked(general, IDC_GENERAL_REALTIME) == BST_CHECKED ? 0 : 1));
        return true;
      },
      IDCANCEL);
  CHECK(result == OptionsDialogResult::Cancelled);
  // Cancel undoes what Apply committed.
  CHECK(settings.Options().General_Q_Factor == doctest::Approx(gammaAtOpening));
  // The click was never applied; Cancel takes it back together with the applied change.
  CHECK(settings.Options().General_No_Realtime == 0);
}

TEST_CASE("each change reaches the system at once; Cancel and Reset bring the frame back") {
  Settings settings;
  std::vector<int> edited;
  // These play the part of settings kept outside the options record: the current value, the one at
  // opening and the one at the last Apply.
  double frameGamma = 2.2, frameGammaAtOpening = 2.2, frameGammaApplied = 2.2;
  const auto result = Run(
      settings,
      [&](HWND frame) {
        HWND general = General(frame);
        SetDlgItemTextA(general, IDC_GENERAL_GAMMA, "1.80");
        // The edit callback has already run when SetDlgItemText returns, so no waiting is needed.
        REQUIRE_FALSE(edited.empty());
        CHECK(edited.back() == IDC_GENERAL_GAMMA);
        CHECK(frameGamma == doctest::Approx(1.8));
        // The frame changed with the option: Apply and Reset follow both.
        settings.Options().General_Gamma_R = 2.2;
        // The line above puts the option back to its opening value, which leaves the frame as the
        // only difference. Sending the timer message by hand refreshes the buttons now instead of
        // at the next tick.
        SendMessageA(frame, WM_TIMER, 5011, 0);
        CHECK(Enabled(frame, IDC_OPTIONS_APPLY));
        CHECK(Enabled(frame, IDC_OPTIONS_RESET));
        Press(frame, IDC_OPTIONS_APPLY);
        // Apply has renewed the outside snapshot: 1.8 now equals 1.8, so the button goes off
        // again.
        CHECK(frameGammaApplied == doctest::Approx(1.8));
        CHECK_FALSE(Enabled(frame, IDC_OPTIONS_APPLY));
        Press(frame, IDC_OPTIONS_RESET);
        // Reset restored the outside value from 1.8 to 2.2, although the option itself had already
        // been put back.
        CHECK(frameGamma == doctest::Approx(frameGammaAtOpening));
        SetDlgItemTextA(general, IDC_GENERAL_Q_FACTOR, "1.5");
        CHECK(edited.back() == IDC_GENERAL_Q_FACTOR);
        return true;
      },
      IDCANCEL,
      [&](OptionsDialogContext& context) {
        context.onOptionEdited = [&](int item) {
          // Runs after the option has its new value; the next line reads the gamma back from the
          // options.
          edited.push_back(item);
          if (item == IDC_GENERAL_GAMMA) frameGamma = settings.Options().General_Gamma_R;
        };
        // The flag chooses the snapshot to compare with. After 1.8 has been applied the answer is
        // false since the last Apply, but true since opening.
        context.settings.differ = [&](bool sinceApply) {
          return frameGamma != (sinceApply ? frameGammaApplied : frameGammaAtOpening);
        };
        context.settings.restoreOpen = [&] { frameGamma = frameGammaAtOpening; };
        context.settings.renewApply = [&] { frameGammaApplied = frameGamma; };
      });
  CHECK(result == OptionsDialogResult::Cancelled);
  CHECK(frameGamma == doctest::Approx(frameGammaAtOpening));
}

TEST_CASE(
    "Table CMYK lists the output tables; the welcome, movie, monitor and negative rows follow "
    "the host and the device") {
  Settings settings;
  // Set before the dialog opens, so the list must start on the matching entry, "Press" at index 3.
  std::strcpy(settings.Options().CMS_Table_CMYK, "press.icc");
  std::vector<std::string> loaded;
  int welcomes = 0, movies = 0;
  OptionsPageMovie movie = OptionsPageMovie::General;
  bool displayPixels = false;
  // One step serves both runs. It reads displayPixels by reference, so the value at the time of
  // the run picks the branch.
  const auto step = [&](HWND frame) {
    HWND cms = PageWith(frame, IDC_CMS_ASSIGN);
    ShowTab(frame, 2);
    // Without a host that draws our pixels, "Automatic" cannot be chosen.
    const auto automatic = SendDlgItemMessageA(cms, IDC_CMS_MONITOR, CB_GETITEMDATA, 2, 0);
    // The item data of an entry that cannot be chosen carries the bit 0x10000, which must be
    // present exactly when the host does not draw the pixels.
    CHECK(((automatic & 0x10000) != 0) == !displayPixels);
    if (displayPixels) {
      // A device that converts its negatives itself takes them without an input profile.
      CHECK(SendDlgItemMessageA(cms, IDC_CMS_INPUT, CB_GETCURSEL, 0, 0) == 0);
      CHECK_FALSE(Enabled(cms, IDC_CMS_INPUT));
      CHECK_FALSE(Enabled(cms, IDC_CMS_EMBEDDED));
      return true;
    }
    CHECK(Enabled(cms, IDC_CMS_INPUT));
    REQUIRE(SendDlgItemMessageA(cms, IDC_CMS_CMYK, CB_GETCOUNT, 0, 0) == 4);
    // The stored "press.icc" is position 4 for the callbacks below, which is index 3 in the list.
    CHECK(SendDlgItemMessageA(cms, IDC_CMS_CMYK, CB_GETCURSEL, 0, 0) == 3);
    ChooseComboEntry(cms, IDC_CMS_CMYK, 2);  // the separator changes nothing
    CHECK(std::string(settings.Options().CMS_Table_CMYK) == "press.icc");
    ChooseComboEntry(cms, IDC_CMS_CMYK, 1);
    CHECK(std::string(settings.Options().CMS_Table_CMYK) == "Default.ast");
    // Choosing a table also loads it; the name is kept only if the load succeeds.
    CHECK(loaded.back() == "Default.ast");
    ChooseComboEntry(cms, IDC_CMS_CMYK, 3);  // tables that cannot be loaded: none chosen
    // The loader below fails for "press.icc", so the stored name is emptied and the selection
    // falls back to "No CMYK" at index 0.
    CHECK(settings.Options().CMS_Table_CMYK[0] == '\0');
    CHECK(SendDlgItemMessageA(cms, IDC_CMS_CMYK, CB_GETCURSEL, 0, 0) == 0);

    HWND general = General(frame);
    REQUIRE(Enabled(general, IDC_GENERAL_WELCOME));
    Press(general, IDC_GENERAL_WELCOME);
    CHECK(welcomes == 1);
    // A static control reports clicks as STN_CLICKED, so Press with its button code would not do
    // here.
    SendMessageA(cms, WM_COMMAND, MAKEWPARAM(IDC_CMS_MOVIE, STN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(cms, IDC_CMS_MOVIE)));
    CHECK(movies == 1);
    CHECK(movie == OptionsPageMovie::Cms);
    CHECK(SendDlgItemMessageA(cms, IDC_CMS_MOVIE, STM_GETIMAGE, IMAGE_BITMAP, 0) != 0);
    return true;
  };
  // The context receives the bare handle, so the bitmap is created outside the step and must
  // outlive both runs.
  const GdiObject<HBITMAP> bitmap(CreateBitmap(14, 12, 1, 32, nullptr));
  const auto adjust = [&](OptionsDialogContext& context) {
    context.hostDisplayPixels = displayPixels;
    context.device.ownNegativeHandling = displayPixels;
    context.helpBitmap = bitmap.Get();
    context.showWelcome = [&] { ++welcomes; };
    context.showHelpMovie = [&](HWND, OptionsPageMovie which) {
      ++movies;
      movie = which;
    };
    OptionsColourMatching& colour = context.colour;
    colour.fillOutputTables = [](HWND page, int item) {
      // List indexes count from 0, the positions passed to the callbacks from 1: "No CMYK" is 1,
      // "Default.ast" 2, the empty separator 3 and "Press" 4.
      for (const char* text : {"No CMYK", "Default.ast", "", "Press"})
        SendDlgItemMessageA(page, item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      // The separator's 0x90000 includes the 0x10000 bit, which makes it an entry that cannot be
      // chosen.
      SendDlgItemMessageA(page, item, CB_SETITEMDATA, 2, 0x90000);
      SendDlgItemMessageA(page, item, CB_SETITEMDATA, 3, 256);
    };
    colour.outputTableName = [](int position) {
      return std::string(position == 2 ? "Default.ast" : position == 4 ? "press.icc" : "");
    };
    colour.selectOutputTable = [](HWND page, int item, const std::string& stored) {
      // A name that is not in the list selects position 1, so an empty name shows as "No CMYK".
      const int position = stored == "Default.ast" ? 2 : stored == "press.icc" ? 4 : 1;
      SendDlgItemMessageA(page, item, CB_SETCURSEL, position - 1, 0);
    };
    colour.loadOutputTables = [&](const std::string& stored) {
      loaded.push_back(stored);
      return stored != "press.icc";
    };
  };
  CHECK(Run(settings, step, IDCANCEL, adjust) == OptionsDialogResult::Cancelled);
  // For the second run the stored mode is EmbeddedProfile, yet the step expects the input list on
  // entry 0 and disabled, because the device handles the negative itself.
  displayPixels = true;
  settings.Options().Internal_Negative = 1;
  SetInputMode(settings.Options(), InputColourMode::EmbeddedProfile);
  CHECK(Run(settings, step, IDCANCEL, adjust) == OptionsDialogResult::Cancelled);
}

TEST_CASE(
    "input through a calibration offers the calibration files and keeps only a readable one") {
  Settings settings;
  SetInputMode(settings.Options(), InputColourMode::None);
  // This name is in neither list entry below, so the fill callback erases it before the step
  // looks.
  std::strcpy(settings.Options().CMS_Individual_Profile, "Gone");
  std::vector<std::string> loaded;
  const auto step = [&](HWND frame) {
    HWND cms = PageWith(frame, IDC_CMS_ASSIGN);
    ShowTab(frame, 2);
    // A stored name that no file has is forgotten when the list is shown.
    CHECK(settings.Options().CMS_Individual_Profile[0] == '\0');
    CHECK_FALSE(Enabled(cms, IDC_CMS_CALIBRATION));
    REQUIRE(SendDlgItemMessageA(cms, IDC_CMS_INPUT, CB_GETCOUNT, 0, 0) == 4);
    CHECK(ItemText(cms, IDC_CMS_CALIBRATION_LABEL) == "Calibration Profile");
    // Entry 2 of the input list switches the mode to Calibration, and only then is the calibration
    // list enabled.
    ChooseComboEntry(cms, IDC_CMS_INPUT, 2);
    CHECK(InputModeOf(settings.Options()) == InputColourMode::Calibration);
    CHECK(Enabled(cms, IDC_CMS_CALIBRATION));
    ChooseComboEntry(cms, IDC_CMS_CALIBRATION, 1);
    CHECK(std::string(settings.Options().CMS_Individual_Profile) == "QZprof Slides");
    CHECK(loaded.back() == "QZprof Slides");
    // The loader was asked for "Scanner" and refused it. The stored name is emptied and the list
    // ends with no selection at all, not with a first entry as in the CMYK list.
    ChooseComboEntry(cms, IDC_CMS_CALIBRATION, 0);  // unreadable: none chosen
    CHECK(loaded.back() == "Scanner");
    CHECK(settings.Options().CMS_Individual_Profile[0] == '\0');
    CHECK(SendDlgItemMessageA(cms, IDC_CMS_CALIBRATION, CB_GETCURSEL, 0, 0) == CB_ERR);
    ChooseComboEntry(cms, IDC_CMS_INPUT, 0);
    CHECK(InputModeOf(settings.Options()) == InputColourMode::None);
    CHECK_FALSE(Enabled(cms, IDC_CMS_CALIBRATION));
    return true;
  };
  const auto adjust = [&](OptionsDialogContext& context) {
    // The callback gets the stored name as a writable buffer with its capacity, so it can clear a
    // name that has no file while it fills the list.
    context.calibration.fill = [](HWND page, int item, char* stored, std::size_t capacity) {
      for (const char* text : {"Scanner", "QZprof Slides"})
        SendDlgItemMessageA(page, item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      if (std::strcmp(stored, "Gone") == 0) std::memset(stored, 0, capacity);
    };
    context.calibration.load = [&](const std::string& name) {
      loaded.push_back(name);
      return name != "Scanner";
    };
  };
  CHECK(Run(settings, step, IDCANCEL, adjust) == OptionsDialogResult::Cancelled);
}

TEST_CASE("presets are matched and loaded, and the factory reset removes the stored defaults") {
  Settings settings;
  // The preset is saved with 1.6 and the option then goes back to 2.2, so that loading the preset
  // makes a visible difference.
  settings.Options().General_Gamma_T = 1.6;
  REQUIRE(SaveOptionPreset(settings.env.store, "Slides", settings.Options(),
                           MonitorModeOf(settings.Options()), 0) != 0);
  settings.Options().General_Gamma_T = 2.2;
  // Writes the options document, which the factory reset further down has to delete.
  REQUIRE(SaveApplicationDefaults(*settings.state, settings.env));
  const std::string document = DefaultOptionsDocumentPath(settings.env);
  REQUIRE(std::filesystem::exists(document));

  (void)Run(
      settings,
      [&](HWND frame) {
        HWND general = General(frame);
        char selected[64] = {};
        GetDlgItemTextA(general, IDC_GENERAL_PRESET, selected, sizeof selected);
        // The gamma of 2.2 matches no saved preset, and in that state the list shows its save
        // entry.
        CHECK(std::string(selected) == "<Save...>");
        ChooseComboEntry(general, IDC_GENERAL_PRESET,
                         ComboIndexOf(general, IDC_GENERAL_PRESET, "Slides"));
        CHECK(settings.Options().General_Gamma_T == doctest::Approx(1.6));
        GetDlgItemTextA(general, IDC_GENERAL_PRESET, selected, sizeof selected);
        // After the load the options equal the preset, so its name stays selected.
        CHECK(std::string(selected) == "Slides");

        // Written directly into the live options, past the dialog's fields; the factory settings
        // still have to bring 77 back to 1000.
        settings.Options().Special_Max_CacheSize = 77;
        ChooseComboEntry(general, IDC_GENERAL_PRESET,
                         ComboIndexOf(general, IDC_GENERAL_PRESET, "<Load factory settings>"));
        CHECK(settings.Options().Special_Max_CacheSize == 1000);
        CHECK(settings.Options().General_Gamma_T == doctest::Approx(2.2));
        // The document is gone while the dialog is still open, before OK is pressed.
        CHECK_FALSE(std::filesystem::exists(document));
        return true;
      },
      IDOK);
}

TEST_CASE("rows follow what the image source offers; a job locks the application options") {
  Settings settings;
  // More than the source will offer: with a largest factor of 4, opening the dialog lowers the 9
  // to 4.
  settings.Options().General_Large_Prescan = 9;
  (void)Run(
      settings,
      [&](HWND frame) {
        HWND general = General(frame);
        CHECK(IsWindowVisible(GetDlgItem(general, IDC_GENERAL_HIRES)));
        // A largest factor of 4 gives four entries, and the stored factor is the index plus one,
        // so entry 1 stores 2.
        CHECK(SendDlgItemMessageA(general, IDC_GENERAL_HIRES, CB_GETCOUNT, 0, 0) == 4);
        CHECK(settings.Options().General_Large_Prescan == 4);  // no more than the source offers
        ChooseComboEntry(general, IDC_GENERAL_HIRES, 1);
        CHECK(settings.Options().General_Large_Prescan == 2);  // "2x"
        CHECK_FALSE(IsWindowVisible(GetDlgItem(general, IDC_GENERAL_VIEWER)));
        // Editing a job disables application-wide options such as this one, while the keep-setting
        // box stays usable.
        CHECK_FALSE(IsWindowEnabled(GetDlgItem(general, IDC_GENERAL_Q_FACTOR)));
        CHECK(IsWindowEnabled(GetDlgItem(general, IDC_GENERAL_KEEP_SETTING)));
        return true;
      },
      IDCANCEL,
      [](OptionsDialogContext& context) {
        context.device.largestPrescanFactor = 4;
        context.editingJob = true;
      });

  (void)Run(
      settings,
      [&](HWND frame) {
        HWND general = General(frame);
        // This run leaves the device description at its defaults, and the high-resolution row
        // disappears.
        CHECK_FALSE(IsWindowVisible(GetDlgItem(general, IDC_GENERAL_HIRES)));
        // The rows below a removed one move up into its place.
        RECT hires, scratch;
        // Despite its name, hires receives the rectangle of the interpolation control, the row
        // above the removed one.
        GetWindowRect(GetDlgItem(general, IDC_GENERAL_INTERPOLATION), &hires);
        GetWindowRect(GetDlgItem(general, IDC_GENERAL_SCRATCH_LABEL), &scratch);
        // The tops may be less than two row heights plus 8 pixels apart. With controls 20 pixels
        // high that is under 48, which leaves no room for an empty row between them.
        CHECK(scratch.top - hires.top < 2 * (hires.bottom - hires.top) + 8);
        return true;
      },
      IDCANCEL);
}

// Two profile lists as the colour folder would give them, with names out of order.
struct ColourFolder {
  // The lists are owned here, and the dialog context gets plain pointers to them, so this object
  // has to outlive the run.
  NamePairListPtr input, monitor;
  ColourFolder() {
    // Each call takes the list so far and returns the extended one. The smart pointer takes over
    // only the finished list.
    NamePairList* list = PushNamePair(nullptr, "C:\\colour\\zeta.icc", "Zeta Scanner");
    input.reset(PushNamePair(list, "C:\\colour\\alpha.icm", "alpha Scanner"));
    monitor.reset(PushNamePair(nullptr, "C:\\colour\\screen.icc", "Screen"));
  }
};

// CB_GETLBTEXT takes no buffer size and copies the whole entry, so the buffer must be longer than
// any text asked for.
std::string ComboText(HWND page, int item, int index) {
  char text[300] = {};
  SendDlgItemMessageA(page, item, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
  return text;
}

TEST_CASE("with colour matching the profile combos list the folder's profiles and store paths") {
  Settings settings;
  OptionsRecord& o = settings.Options();
  std::strcpy(o.CMS_Profile_Scan_R, "c:\\COLOUR\\Alpha.ICM");   // the stored case may differ
  std::strcpy(o.CMS_Profile_Internal, "C:\\colour\\gone.icc");  // no longer in the folder
  SetInputMode(o, InputColourMode::InputProfile);
  ColourFolder folder;
  bool canAssign = false;
  int assigned = 0, applied = 0;
  const auto result = Run(
      settings,
      [&](HWND frame) {
        HWND cms = PageWith(frame, IDC_CMS_ASSIGN);
        ShowTab(frame, 2);
        // "<None>" first, then the names in alphabetical order whatever their case.
        REQUIRE(SendDlgItemMessageA(cms, IDC_CMS_SCAN_R, CB_GETCOUNT, 0, 0) == 3);
        CHECK(ComboText(cms, IDC_CMS_SCAN_R, 0) == "<None>");
        CHECK(ComboText(cms, IDC_CMS_SCAN_R, 1) == "alpha Scanner");
        CHECK(ComboText(cms, IDC_CMS_SCAN_R, 2) == "Zeta Scanner");
        // The stored path differs from the listed one only in case and still finds "alpha Scanner"
        // at index 1.
        CHECK(SendDlgItemMessageA(cms, IDC_CMS_SCAN_R, CB_GETCURSEL, 0, 0) == 1);
        // The stored working space is no longer listed, so the combo falls back to "<None>" at
        // index 0.
        CHECK(SendDlgItemMessageA(cms, IDC_CMS_INTERNAL, CB_GETCURSEL, 0, 0) == 0);
        // The working space combo is filled from the monitor profiles, not from the input
        // profiles.
        CHECK(ComboText(cms, IDC_CMS_INTERNAL, 1) == "Screen");
        // A source of one kind of original shows one scanner row, labelled "Input".
        CHECK(IsWindowVisible(GetDlgItem(cms, IDC_CMS_SCAN_R)));
        CHECK_FALSE(IsWindowVisible(GetDlgItem(cms, IDC_CMS_SCAN_T)));
        CHECK(ItemText(cms, IDC_CMS_SCAN_R_LABEL) == "Input");
        CHECK(ItemText(cms, IDC_CMS_EMBEDDED) == "Camera RGB");
        CHECK(ItemText(cms, IDC_CMS_IMAGE_PROFILE) == "<None>");
        (void)test::SaveWindowShot(frame, "options_cms_matching");

        // The list shows names but the option stores the path. The line naming the profile to
        // embed follows at once, because the callback below returns the scanner profile.
        ChooseComboEntry(cms, IDC_CMS_SCAN_R, 2);
        CHECK(std::string(o.CMS_Profile_Scan_R) == "C:\\colour\\zeta.icc");
        CHECK(ItemText(cms, IDC_CMS_TO_EMBED) == "C:\\colour\\zeta.icc");
        ChooseComboEntry(cms, IDC_CMS_INTERNAL, 0);
        CHECK(o.CMS_Profile_Internal[0] == '\0');
        ChooseComboEntry(cms, IDC_CMS_INTERNAL, 1);
        CHECK(std::string(o.CMS_Profile_Internal) == "C:\\colour\\screen.icc");
        // Output through a CMYK printer profile is no longer RGB output.
        ChooseComboEntry(cms, IDC_CMS_OUTPUT, 1);
        // The callback below calls the output RGB unless its mode is ColourMatching. Entry 1
        // selects that mode and clears the flag, entry 0 sets it again.
        CHECK(o.General_Colour_Model_RGBModel == 0);
        ChooseComboEntry(cms, IDC_CMS_OUTPUT, 0);
        CHECK(o.General_Colour_Model_RGBModel == 1);

        // The Assign Profile button follows whether the image's profile can be chosen.
        CHECK_FALSE(Enabled(cms, IDC_CMS_ASSIGN));
        // Press reaches the page in spite of the disabled button, so the page has to refuse the
        // command itself.
        Press(cms, IDC_CMS_ASSIGN);
        CHECK(assigned == 0);
        canAssign = true;
        // The flag changed without the page knowing; this choice makes it ask again whether the
        // profile can be assigned.
        ChooseComboEntry(cms, IDC_CMS_SCAN_R, 1);
        CHECK(Enabled(cms, IDC_CMS_ASSIGN));
        Press(cms, IDC_CMS_ASSIGN);
        CHECK(assigned == 1);
        // Changed colour settings are not handed to the image while the dialog is open.
        CHECK(applied == 0);
        return true;
      },
      IDOK,
      [&](OptionsDialogContext& context) {
        // With reflective originals alone the page needs a single scanner row, which is why the
        // second one is hidden above.
        context.device.reflectiveMedia = true;
        OptionsColourMatching& colour = context.colour;
        colour.available = true;
        // Plain pointers into folder, which is declared before the run and so stays alive
        // throughout.
        colour.inputProfiles = folder.input.get();
        colour.monitorProfiles = folder.monitor.get();
        colour.embeddedProfileName = [] { return std::string("Camera RGB"); };
        colour.profileToEmbed = [](const OptionsRecord& live) {
          return std::string(live.CMS_Profile_Scan_R);
        };
        colour.canAssignImageProfile = [&](const OptionsRecord&) { return canAssign; };
        colour.outputIsRgb = [](const OptionsRecord& live) {
          return OutputModeOf(live) != OutputColourMode::ColourMatching;
        };
        colour.assignImageProfile = [&](HWND owner, OptionsRecord& live) {
          CHECK(owner != nullptr);
          CHECK(&live == &o);  // the answer goes into the options being edited
          ++assigned;
        };
        colour.applyToImage = [&](HWND, OptionsRecord&) { ++applied; };
      });
  CHECK(result == OptionsDialogResult::Accepted);
  CHECK(applied == 1);  // OK hands the changed colour settings to the current image
}

TEST_CASE("the dialog opens on the tab shown last") {
  Settings settings;
  (void)Run(
      settings,
      [](HWND frame) {
        ShowTab(frame, 2);
        return true;
      },
      IDOK);
  // Not a valid tab index, so the check fails if the step below never ran.
  int shown = -1;
  (void)Run(
      settings,
      [&](HWND frame) {
        shown = static_cast<int>(SendDlgItemMessageA(frame, IDC_OPTIONS_TAB, TCM_GETCURSEL, 0, 0));
        return true;
      },
      IDCANCEL);
  CHECK(shown == 2);
}

TEST_CASE(
    "the middle factors: limited entries, the slider, and Cancel brings back the opening values") {
  Settings settings;
  OptionsRecord& o = settings.Options();
  o.Auto_MiddleFactor_Light = -3;
  bool accepted = true;
  {
    test::DialogDriver driver(
        [&](HWND dialog) {
          SetDlgItemTextA(dialog, IDC_MIDDLE_LIGHT, "-150");
          // The entry is limited before the base is subtracted: -150 becomes -100, and less 10 *
          // 0.5 the stored value is -105. The 0.5 and the 1.0 used for the shadows are the last
          // two arguments of the dialog call.
          CHECK(o.Auto_MiddleFactor_Light == doctest::Approx(-100 - 10 * 0.5));  // over the base
          HWND slider = GetDlgItem(dialog, IDC_MIDDLE_SHADOW_SLIDER);
          // Setting the position by message does not notify the dialog, so the scroll message of a
          // dragged thumb is sent after it.
          SendMessageA(slider, TBM_SETPOS, TRUE, 40);
          SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBTRACK, 40),
                       reinterpret_cast<LPARAM>(slider));
          CHECK(o.Auto_MiddleFactor_Shadow == doctest::Approx(40 - 10 * 1.0));
          // The field shows the slider's 40, while the option holds 30 after the base of 10 * 1.0
          // is taken off.
          CHECK(ItemText(dialog, IDC_MIDDLE_SHADOW) == "40");
          (void)test::SaveWindowShot(dialog, "middle_factor");
          return true;
        },
        IDCANCEL);
    // The session works on the live options, which is why the step can read each change through o
    // at once.
    OptionsSession session(o);
    accepted = RunMiddleFactorDialog(nullptr, session, 0.5, 1.0);
    CHECK(driver.finished);
  }
  CHECK_FALSE(accepted);
  CHECK(o.Auto_MiddleFactor_Light == doctest::Approx(-3));
  CHECK(o.Auto_MiddleFactor_Shadow == doctest::Approx(0));
}

TEST_CASE(
    "lamp control: values stay in the source's range, Reset takes its defaults, Cancel restores") {
  Settings settings;
  OptionsRecord& o = settings.Options();
  // Inside the range of 10 to 90, so opening the dialog has no reason to change it and Cancel can
  // bring back exactly 30.
  o.Special_Lamp_Lighness_Red = 30;
  LampRange range;
  range.low = 10;
  range.high = 90;
  // Index 1 is the red lamp: Reset brings its value to 55. The other defaults stay as LampRange
  // sets them.
  range.defaults[1] = 55;
  range.mainLamp = false;
  bool accepted = true;
  {
    test::DialogDriver driver(
        [&](HWND dialog) {
          CHECK_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_LAMP_MAIN)));
          CHECK_FALSE(IsWindowVisible(GetDlgItem(dialog, IDC_LAMP_HISTOGRAM)));
          SetDlgItemTextA(dialog, IDC_LAMP_RED, "150");
          // The typed 150 is limited to the upper end as it is entered, and the slider follows the
          // limited value, not the text.
          CHECK(o.Special_Lamp_Lighness_Red == 90);
          CHECK(SendDlgItemMessageA(dialog, IDC_LAMP_RED_SLIDER, TBM_GETPOS, 0, 0) == 90);
          Press(dialog, IDC_LAMP_RESET);
          CHECK(o.Special_Lamp_Lighness_Red == 55);
          CHECK(ItemText(dialog, IDC_LAMP_RED) == "55");
          (void)test::SaveWindowShot(dialog, "lamp_control");
          return true;
        },
        IDCANCEL);
    OptionsSession session(o);
    accepted = RunLampControlDialog(nullptr, session, range);
    CHECK(driver.finished);
  }
  CHECK_FALSE(accepted);
  // Both the limited 90 and the reset 55 are undone.
  CHECK(o.Special_Lamp_Lighness_Red == 30);
}

}  // namespace
}  // namespace vq
