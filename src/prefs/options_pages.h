#pragma once
// The four pages of the options dialog. Each page is a table of controls bound to options
// by key; one set of handlers reads and writes them, so a page only lists what it shows
// and which rows the image source cannot use.
#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "prefs/options_record.h"
#include "ui/layout_table.h"

namespace vq {

struct OptionsDialogContext;
class OptionsSession;

enum class OptionsPageIndex : int { General = 0, Auto = 1, Cms = 2, Special = 3 };
inline constexpr int kOptionsPageCount = 4;

enum class PageControlKind : std::uint8_t {
  Check,          // the option is the check state
  InvertedCheck,  // the option is set while the box is clear
  Combo,          // the option takes the value of the chosen position
  Field,          // a number typed into an edit field, limited to its range
  Radio,          // the option takes `radioValue` when the button is chosen
  MonitorCombo,   // the pending monitor mode, committed by OK or Apply
  PresetCombo,    // the named option presets, run by the frame
};

struct PageControl {
  int item;
  PageControlKind kind;
  const char* key = nullptr;
  const char* cameraKey = nullptr;        // in camera mode
  const char* transparencyKey = nullptr;  // in transparency mode
  double low = 0, high = 0;
  int decimals = 0;
  int spin = 0;                       // the up-down control beside a field
  int mirror = 0;                     // not 0: the field shows mirror - value
  std::span<const int> strings = {};  // combo entries, string ids
  std::span<const int> values = {};   // the option value of each entry; empty: position - 1
  bool clampShown = false;            // a value beyond the entries shows the nearest end
  bool snapshot = true;               // take the undo copy before the change
  double radioValue = 0;
};

// The frame's services that the pages call.
class OptionsPageHost {
 public:
  virtual ~OptionsPageHost() = default;
  [[nodiscard]] virtual OptionsRecord& Live() = 0;
  [[nodiscard]] virtual OptionsSession& Session() = 0;
  [[nodiscard]] virtual const OptionsDialogContext& Context() const = 0;
  virtual void MatchPresetCombo() = 0;
  // After every change of an option: the preset combo follows, and the system at once.
  virtual void OptionEdited(int item) = 0;
  virtual void ChoosePresetEntry() = 0;
  virtual void NoteEntryCorrection(bool corrected, int item, OptionsPageIndex page) = 0;
  virtual void CheckPendingCorrection() = 0;
  virtual void RefreshPages() = 0;
};

class OptionsPage {
 public:
  OptionsPage(OptionsPageHost& host, OptionsPageIndex index);
  OptionsPage(const OptionsPage&) = delete;
  OptionsPage& operator=(const OptionsPage&) = delete;

  // Creates the page hidden inside `frame`, removes the rows that do not apply and fits
  // the page around the rest.
  bool Create(HWND frame);
  void Destroy();
  [[nodiscard]] HWND Window() const { return window_; }
  [[nodiscard]] OptionsPageIndex Index() const { return index_; }
  [[nodiscard]] int DialogId() const;
  // The help bitmap of the page's instruction movie; 0 on a page without one.
  [[nodiscard]] int MovieItem() const;
  // Writes every control from the live options.
  void Refresh();
  // The controls of this page, for the frame and for tests.
  [[nodiscard]] std::span<const PageControl> Controls() const;

 private:
  // The page's dialog procedure, run through the callback guard.
  static INT_PTR PageMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // Enabling and grey entries that follow other options; never rewrites a field.
  void RefreshStates();
  // Greys the options that belong to the whole application while a job is edited.
  void LockForJob();
  void FillCombos();
  // The default settings: the built-in ones, then every stored settings set.
  void FillDefaultSettingCombo();
  void RemoveRows();
  void OnCommand(int item, int code);
  void OnSpin(HWND spin, int position);
  void OnFieldChanged(const PageControl& control);
  void OnComboChanged(const PageControl& control);
  // The CMS page's profile combos and texts.
  void OnProfileChosen(int item);
  void EnableProfileCombos();
  void RefreshColourTexts();
  void OnOutputTableChosen();
  void FillCalibrationCombo();
  void OnCalibrationChosen();
  // The output colour model follows the output mode and its profile.
  void FollowOutputModel();
  void Browse(int item);
  void WatchSettings();
  [[nodiscard]] const char* KeyOf(const PageControl& control) const;
  [[nodiscard]] double Value(const PageControl& control) const;
  void Store(const PageControl& control, double value);
  [[nodiscard]] const PageControl* Find(int item) const;

  OptionsPageHost& host_;
  OptionsPageIndex index_;
  HWND window_ = nullptr;
  std::vector<LayoutEntry> layout_;
  int refreshing_ = 0;  // a change caused by writing the controls is no entry
  OptionsRecord watchCopy_{};
};

// Every control of every page, for checks that they all name options of the table.
[[nodiscard]] std::span<const PageControl> OptionsPageControls(OptionsPageIndex index);

}  // namespace vq
