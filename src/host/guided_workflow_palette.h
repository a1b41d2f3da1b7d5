#pragma once
// The guided-workflow palette: a small floating window beside the main window with one
// button for each step of a fixed way through the program. A click selects a step and a
// second click runs it; play runs the enabled steps one after the other, each waiting for
// its tool to finish. The object lives as long as the main window; its window comes and
// goes on demand.
#include <windows.h>

#include <array>
#include <cstdint>

#include "host/workflow_steps.h"
#include "ui/gdi_handles.h"

namespace vq {

class GuidedWorkflowPalette final {
 public:
  GuidedWorkflowPalette();   // reads the stored preferences and loads the pictures
  ~GuidedWorkflowPalette();  // closes the window and stores the preferences
  GuidedWorkflowPalette(const GuidedWorkflowPalette&) = delete;
  GuidedWorkflowPalette& operator=(const GuidedWorkflowPalette&) = delete;

  [[nodiscard]] bool IsWaitingForStep() const;
  [[nodiscard]] bool IsWaitingForReturn() const;
  // The current step's tool is finished.
  void ContinueAfterStep();
  void StopWaiting();
  [[nodiscard]] bool OpenAtStartupRequested() const { return openRequest_; }
  [[nodiscard]] HWND PaletteWindow() const { return window_; }
  [[nodiscard]] bool HitsInactivePlayButton(HWND child, POINT screen) const;
  void TogglePalette(HWND parent);
  void OpenPalette(HWND parent);
  void ClosePalette();
  void ClosePaletteForGood();
  // Puts a dialog of step 9 beside the palette, aligned with that step's button.
  void PlaceBesidePalette(HWND dialog) const;
  void GoToStep(int step);
  [[nodiscard]] WorkflowState State() const { return state_; }
  [[nodiscard]] const WorkflowPaletteRecord& Record() const { return record_; }
  // While the gradation step runs its tool: the tool opens on its midtones.
  [[nodiscard]] bool RunsGradationStep() const { return gradationStep_; }

  // The window's messages, for its dialog procedure.
  INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  [[nodiscard]] bool HandlePaletteCommand(int command, int notification);
  INT_PTR HandlePreferencesMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void LoadPalettePrefs();
  void StorePalettePrefs() const;
  void LoadStepBitmaps();
  [[nodiscard]] HBITMAP StepBitmap(int buttonId, bool active) const;
  void SetCurrentStep(int step);
  void SkipDisabled();
  void LayoutStepButtons();
  void InitPaletteWindow(HWND window);
  void UpdatePaletteButtons();
  void MoveStepMarkers(int buttonId);
  void MoveMarkersToHighlight();
  void HighlightCurrentStep();
  void ShowStepHelpText(bool replace);
  void DestroyHelpWindow();
  // Moves a tooltip that would cover the step's help text off it; false when it does not.
  bool KeepTipOffHelpText(HWND tip) const;
  void RunCurrentStep();
  void RunStepAction(const WorkflowStepInfo& info);
  void RunPalettePreferences();
  void StartPlay();
  void StopPlay();
  void EndPlay();
  [[nodiscard]] bool Playing() const;
  void FocusAndDefault(int id);

  int highlighted_ = 0;
  bool open_ = false;  // from OpenPalette until ClosePalette
  HWND window_ = nullptr;
  HWND parent_ = nullptr;
  bool openRequest_ = false;
  bool busy_ = false;
  bool gradationStep_ = false;
  UniqueHook hook_;  // the message filter while the window is open
  WorkflowState state_ = WorkflowState::Idle;
  WorkflowPaletteRecord record_;
  std::array<GdiObject<HBITMAP>, kWorkflowStepCount> activeBitmaps_;
  std::array<GdiObject<HBITMAP>, kWorkflowStepCount> inactiveBitmaps_;
  GdiObject<HBITMAP> playImage_, playingImage_, stopImage_, stopIdleImage_;
  HWND helpWindow_ = nullptr;
  bool savedHelpText_ = true;
  bool waitingForReturn_ = false;
  int autoPlayCommand_ = 0;
  DWORD autoPlayDue_ = 0;
  DWORD focusTime_ = 0;
  int focusButton_ = 0;
  // Where the step buttons stand when all are shown, and the palette's frame height.
  struct ButtonPlace {
    int id = 0;
    RECT home{};
  };
  std::array<ButtonPlace, kWorkflowStepCount> places_{};
  bool placesTaken_ = false;
  int frameHeight_ = 0;
  RECT stripHome_{};
  RECT footerHome_{};
  std::array<RECT, 3> footerItemsHome_{};
};

struct MainWindowSession;

// The palette of the running main window, or null.
[[nodiscard]] GuidedWorkflowPalette* CurrentGuidedWorkflowPalette();
// The main window's run makes its palette before the window and destroys it after the window.
void CreateGuidedWorkflowPalette(MainWindowSession& run);
void DestroyGuidedWorkflowPalette(MainWindowSession& run);
// A tool ended, or a filter or scan type was chosen: a palette waiting for its step goes on.
void ContinueGuidedWorkflowIfWaiting();
// Set while the guided gradation step runs: the gradation tool opens on its midtones.
[[nodiscard]] bool GuidedGradation();

}  // namespace vq
