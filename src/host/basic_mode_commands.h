#pragma once
// The Basic mode, in which the companion library's Basic dialog stands in for the
// scan-control window, and the commands that only the library's requests give: leaving the
// mode, raising the library's window, the printer wizard's target measurement and help.
// Every message to the Basic dialog is sent only while the mode is on.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "host/companion_records.h"
#include "ui/frame_settings.h"

namespace vq {

struct PreviewEnvironment;

// Commands of the scan-control window that the library's requests post.
inline constexpr int kLeaveBasicModeCommand = 60001;
inline constexpr int kRaiseCompanionWindowCommand = 60002;
inline constexpr int kMeasureWizardTargetCommand = 60004;
inline constexpr int kProfilingGuideHelpCommand = 60005;

[[nodiscard]] bool BasicModeOn();

// Messages to the Basic dialog: nothing unless the mode is on.
void SendBasicModeSignal(CompanionCode code);
void SendBasicModeCancelLabel(std::string_view label);
// The mean of the frame's two scale values, in percent.
void SendBasicModeScale(const FrameSettings& frame);
void SendBasicModeQuarterTurns(const FrameSettings& frame);
// A change of the General page's original or positive/negative list in the Basic mode: a
// selection the library asked for is answered with one fresh state record.
void AnswerBasicModeSelection();

// A prescan runs while it lives: the scan-control window takes no commands, the Basic
// dialog is told when it starts and ends, and a stop the library asks for ends the prescan
// of `env`.
class PrescanInProgress {
 public:
  explicit PrescanInProgress(PreviewEnvironment& env);
  ~PrescanInProgress();
  PrescanInProgress(const PrescanInProgress&) = delete;
  PrescanInProgress& operator=(const PrescanInProgress&) = delete;

 private:
  PreviewEnvironment& env_;
  std::function<bool()> earlierCheck_;
  std::uint8_t earlierBusy_;
};

// The Basic dialog must close (the scan-control window closes, another source comes): the
// close message, sent only while the dialog is open.
void CloseBasicDialog();
// Opens the Basic dialog in place of the window when the mode is on; true when it did.
bool EnterBasicModeIfSet(HWND scanWindow);
// The scan-control window comes back: option cleared, picture settings reopened.
void LeaveBasicMode(HWND scanWindow);
// Brings the library's top-level window (class "QWidget", the companion title) to the front.
void RaiseCompanionWindow(HWND ownWindow);
// Hands the printer wizard the measured patches of the target it asked for (zeros where
// there is no measurement).
void SendWizardTargetMeasurement();
void ShowProfilingGuideHelp(HWND owner);
// The main window's printer-wizard command: refused for transparency originals.
void RunPrinterWizard(HWND owner, bool transparencyOriginal);

}  // namespace vq
