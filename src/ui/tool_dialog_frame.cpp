/*
 * Runs a modal tool dialog on the current frame and routes its messages to the derived tool. Run
 * claims the slot through the host, copies the frame, shows the dialog and restores the copy
 * unless OK ended it. Route ties the window to its object, and Handle takes the common messages
 * and passes the rest to the tool's virtual methods. Changes reach the shell only through the
 * host's callbacks, and a missing optional one is skipped.
 */
#include "ui/tool_dialog_frame.h"

#include <utility>

#include "core/module_instance.h"
#include "core/win32_callbacks.h"
#include "ui/accelerator_ids.h"
#include "ui/dialog_accelerators.h"
#include "ui/help_line.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

// The host is the shell's, installed for the main window's run; the dialogs only read it.
ToolDialogHost& InstalledHost() {
  static ToolDialogHost host;
  return host;
}

}  // namespace

void SetToolDialogHost(ToolDialogHost host) { InstalledHost() = std::move(host); }
const ToolDialogHost& ToolDialogHostOf() { return InstalledHost(); }

ToolDialog::ToolDialog(HWND owner, std::int32_t dialogId, ReferenceSample reference)
    : owner_(owner), dialogId_(dialogId), reference_(reference) {}

ToolDialog::~ToolDialog() = default;

INT_PTR ToolDialog::Run() {
  const ToolDialogHost& host = ToolDialogHostOf();
  // begin is tested last because it claims the slot: a host without currentFrame is refused before
  // anything has to be given back.
  if (!host.begin || !host.currentFrame || !host.begin(reference_)) return -1;
  frame_ = host.currentFrame();
  INT_PTR result = -1;
  if (frame_ != nullptr) {
    // Copied before the dialog exists, so changes made in OnInit are also taken back when it
    // fails.
    cancelCopy_ = *frame_;
    // Both guards live to the end of this block, so they still hold while the frame is restored,
    // and are gone before host.end runs.
    const OwnWindowsDisabled disabled;
    const DialogAcceleratorFilter keys;
    result = DialogBoxParamA(ModuleInstance(), MAKEINTRESOURCEA(dialogId_), owner_,
                             DialogProc<"ToolDialogProc", &ToolDialog::Route>,
                             reinterpret_cast<LPARAM>(this));
    // A frame the dialog could not show or the user left by Cancel is given back whole.
    if (result != IDOK) ReplaceFrame(cancelCopy_);
  }
  // Reached with a null frame too, since begin has already succeeded by then.
  if (host.end) host.end();
  frame_ = nullptr;
  window_ = nullptr;
  return result;
}

void ToolDialog::TakeUndoCopy() const {
  if (const auto& save = ToolDialogHostOf().saveUndo) save();
}

void ToolDialog::RefreshPreview(bool quick) const {
  if (const auto& recompute = ToolDialogHostOf().recomputePreview) recompute(quick);
}

void ToolDialog::ReplaceFrame(const FrameSettings& frame) {
  if (frame_ == nullptr) return;
  *frame_ = frame;
  // The shell is told before the controls and the preview are refreshed, so both work from a tone
  // edit that already follows the new frame.
  if (const auto& replaced = ToolDialogHostOf().frameReplaced) replaced();
  if (window_ != nullptr) ShowSettings();
  RefreshPreview();
}

void ToolDialog::OnCommand(int, int, HWND) {}

bool ToolDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR*) { return false; }

void ToolDialog::Undo() {
  const ToolDialogHost& host = ToolDialogHostOf();
  if (!host.swapUndo) return;
  // An exchange and not a copy, so a second call brings the undone state back.
  host.swapUndo();
  if (host.frameReplaced) host.frameReplaced();
  ShowSettings();
  RefreshPreview();
}

INT_PTR ToolDialog::Route(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The running object passes itself as the initial parameter and is found again through
  // the window's user data until the window goes.
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<ToolDialog*>(lParam);
    if (dialog == nullptr) return FALSE;
    dialog->window_ = window;
    SetWindowLongPtrA(window, DWLP_USER, reinterpret_cast<LONG_PTR>(dialog));
  }
  auto* dialog = reinterpret_cast<ToolDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  // Messages that arrive before WM_INITDIALOG, such as WM_SETFONT, find no object here and get the
  // default handling.
  if (dialog == nullptr || dialog->window_ != window) return FALSE;
  const INT_PTR result = dialog->Handle(message, wParam, lParam);
  // Cleared only after Handle has seen the message, so the tool can still act on the window's last
  // one.
  if (message == WM_NCDESTROY) SetWindowLongPtrA(window, DWLP_USER, 0);
  return result;
}

INT_PTR ToolDialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      DialogAcceleratorFilter::SetDialog(window_);
      AddDialogTooltips(dialogId_, window_);
      // EndDialog's -1 becomes Run's result, which makes Run restore the frame. WM_DESTROY still
      // follows and removes the tooltips added above.
      if (!OnInit()) {
        EndDialog(window_, -1);
        return TRUE;
      }
      ShowSettings();
      SetTimer(window_, kHelpLineTimer, kHelpLineTimerMs, nullptr);
      return TRUE;
    }
    case WM_TIMER:
      // A tool may run timers of its own under other ids; they go on to OnMessage.
      if (wParam != kHelpLineTimer) break;
      ShowHelpUnderCursor(window_, dialogId_, HelpPage());
      return TRUE;
    case WM_NOTIFY: {
      auto* notify = reinterpret_cast<NMHDR*>(lParam);
      if (notify == nullptr || notify->code != TTN_NEEDTEXTA) break;
      SupplyTooltipText(dialogId_, window_, notify);
      return TRUE;
    }
    case WM_COMMAND: {
      const int item = LOWORD(wParam);
      if (item == IDOK) {
        if (OnOk()) EndDialog(window_, IDOK);
      } else if (item == IDCANCEL) {
        EndDialog(window_, IDCANCEL);
      } else if (item == IDM_ACCEL_UNDO) {
        Undo();
      } else {
        OnCommand(item, HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      }
      // Every command counts as handled, so a tool sees WM_COMMAND through OnCommand and never
      // through OnMessage.
      return TRUE;
    }
    case WM_DESTROY:
      KillTimer(window_, kHelpLineTimer);
      RemoveDialogTooltips(dialogId_, window_);
      // Leaves the switch instead of returning, so the tool also gets WM_DESTROY in OnMessage.
      break;
    default:
      break;
  }
  INT_PTR result = FALSE;
  return OnMessage(message, wParam, lParam, &result) ? result : FALSE;
}

}  // namespace vq
