#pragma once
// Placing the child templates' items among the common dialogs' own items, and the
// file-name character filter of the naming fields.
#include <windows.h>

namespace vq {

// A window's rectangle in the client coordinates of `reference`.
[[nodiscard]] RECT RectIn(HWND reference, HWND window);
void MoveWindowTo(HWND window, HWND reference, const RECT& rect);

// Moves every item of a child template vertically.
void MovePanelItems(HWND hook, int dy);
// Puts a panel button where the dialog's own button was, right edges aligned.
void TakeButtonPlace(HWND hook, HWND button, const RECT& place);

// Moves the save dialog's panel so that "Options..." is level with Cancel, then places OK
// and Cancel below the album row (or below the counter group).
void PlaceSaveOptionsPanel(HWND hook, bool withCounter);
// The old-style folder chooser's "New folder" button and the caller's panel below it.
void AddFolderChooserControls(HWND chooser, int panelTemplate, DLGPROC panelProc);

// Refuses '"', '*', '/', ':', '<', '>', '?', '\' and '|' in an edit control, typed or pasted.
void InstallFileNameCharFilter(HWND edit);
[[nodiscard]] bool IsFileNameChar(char c);

}  // namespace vq
