#pragma once
// The one-line text editor laid over a rectangle of the screen, kept inside the work area.
#include <windows.h>

namespace vq {

// Edits `text` (256 bytes) in a field laid over `target` (screen coordinates); true and the
// edited text on OK. `enterToField` leaves the main Enter key to the field.
bool RunTextDialog(HWND owner, const RECT& target, char* text, bool enterToField);

}  // namespace vq
