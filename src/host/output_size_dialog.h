#pragma once
// The Output Size dialog of the guided workflow: screen ruling and output width and height
// of the current frame, measured over the frame's area, typed with the Frame page's rules
// and its delayed correction. The Frame page follows while the user types; Cancel puts the
// frame back as it was.
#include <windows.h>

namespace vq {

// Runs the dialog modally over `parent` while the scan-control window is open; returns when
// it ends. `place`, when given, puts the dialog where the caller wants it as it opens.
void RunOutputSizeDialog(HWND parent, void (*place)(HWND dialog) = nullptr);

// The dialog's handlers, for its window procedure.
void ShowDialogScreenField(HWND dialog);
void ShowDialogOutputSizes(HWND dialog, bool width, bool height);
void ApplyOutputSizeDialogEdit(HWND dialog, int controlId);
void ApplyDialogScreenField(HWND dialog);
void ApplyDialogOutputWidth(HWND dialog);
void ApplyDialogOutputHeight(HWND dialog);
// Shows a correction that waits now, selected and with a beep.
void CommitDialogCorrection(HWND dialog);

}  // namespace vq
