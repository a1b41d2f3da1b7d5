#pragma once
// The small text window shown beside a control, and the cursor from the module's resources.
#include <windows.h>

namespace vq {

// Shows the string modelessly to the right of `anchor` (screen coordinates) with the same
// top, or to its left when it would leave the work area; not activated. Null for string 0
// or on failure; the caller destroys it.
[[nodiscard]] HWND ShowInfoPopup(HWND owner, int stringId, const RECT& anchor);
void DestroyWindowIfAny(HWND window);
// Loads the cursor (the system's "no" cursor for its id) and sets it.
bool SetCursorResource(int cursorId);

}  // namespace vq
