#pragma once
// The frame that every modal tool dialog (tone, colour correction, filters, dust, retouching)
// runs in: one tool dialog at a time, the own windows disabled around it, a copy of the
// frame for Cancel, an undo copy before each action that Ctrl+Z exchanges (a second undo
// redoes), the dialog's help rows as tooltips and, every 250 ms, as the help line, and a new
// preview after each change. A tool derives from `ToolDialog` and keeps only its controls.
#include <windows.h>

#include <cstdint>
#include <functional>

#include "ui/frame_settings.h"

namespace vq {

// Which densitometer sample a tool dialog takes as the reference when it opens.
enum class ReferenceSample : std::uint8_t {
  CorrectedBase = 0,  // the unprocessed preview's sample through the frame's corrections
  Displayed = 1,      // the displayed preview's sample as it is
};

// What the frame needs of the shell; installed while the main window runs. Unset members
// count as absent, and without `begin` no tool dialog opens.
struct ToolDialogHost {
  // Claims the tool-dialog slot: false while another tool dialog runs or without a current
  // frame. On success the hover point is kept, the reference sample is set and the fixed
  // measuring points are measured.
  std::function<bool(ReferenceSample reference)> begin;
  std::function<void()> end;                     // gives the slot back, restores the hover point
  std::function<FrameSettings*()> currentFrame;  // null without one
  // After the frame was written whole (Cancel, undo): the tone edit follows it and the
  // windows that show the frame are redrawn.
  std::function<void()> frameReplaced;
  std::function<void()> saveUndo;  // the undo copy of the frame and its tone edit
  std::function<void()> swapUndo;  // exchanges the frame and its tone edit with the copy
  // Recomputes the preview from the frame; `quick` while the user is still dragging.
  std::function<void(bool quick)> recomputePreview;
};

void SetToolDialogHost(ToolDialogHost host);
[[nodiscard]] const ToolDialogHost& ToolDialogHostOf();

class ToolDialog {
 public:
  ToolDialog(HWND owner, std::int32_t dialogId, ReferenceSample reference);
  virtual ~ToolDialog();
  ToolDialog(const ToolDialog&) = delete;
  ToolDialog& operator=(const ToolDialog&) = delete;

  // Runs the dialog on the current frame: IDOK or IDCANCEL (the frame as it was), or -1
  // when it was refused (another tool dialog runs, no frame) or could not be made.
  INT_PTR Run();

 protected:
  [[nodiscard]] HWND Window() const { return window_; }
  [[nodiscard]] std::int32_t DialogId() const { return dialogId_; }
  // The frame being edited; valid while the dialog runs.
  [[nodiscard]] FrameSettings& Frame() const { return *frame_; }
  [[nodiscard]] const FrameSettings& CancelCopy() const { return cancelCopy_; }

  // Call before each user action changes the frame.
  void TakeUndoCopy() const;
  // Call after each change; `quick` while a drag goes on (the full render follows).
  void RefreshPreview(bool quick = false) const;
  // Writes the frame whole (a reset to a saved state) and shows it.
  void ReplaceFrame(const FrameSettings& frame);

  // Sets up the controls; the frame shows them with ShowSettings afterwards.
  virtual bool OnInit() { return true; }
  // Rewrites every control from the frame (after opening, undo and Cancel's restore).
  virtual void ShowSettings() = 0;
  // A command the frame does not take (it takes OK, Cancel and undo).
  virtual void OnCommand(int item, int notifyCode, HWND control);
  // Any other message; answer true when taken, with the dialog procedure's result.
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
  // Whether OK may end the dialog (a tool may first commit a field being typed).
  virtual bool OnOk() { return true; }
  // The window whose controls the help line looks at, and containers it skips.
  [[nodiscard]] virtual HWND HelpPage() const { return nullptr; }
  // Ctrl+Z: exchanges the frame with the undo copy. A tool whose undo copy holds more than
  // the frame exchanges that too and calls this.
  virtual void Undo();

 private:
  static INT_PTR Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);

  HWND owner_ = nullptr;
  HWND window_ = nullptr;
  std::int32_t dialogId_ = 0;
  ReferenceSample reference_ = ReferenceSample::CorrectedBase;
  FrameSettings* frame_ = nullptr;
  FrameSettings cancelCopy_{};
};

}  // namespace vq
