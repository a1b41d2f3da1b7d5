#pragma once
// The help line: the text of the control under the cursor, shown in the main window's
// information line while the cursor moves over a dialog, and looked up for tooltips.
#include <windows.h>

#include "ui/help_table.h"

namespace vq {

inline constexpr int kHelpTextCapacity = 256;  // bytes, terminator included
// The timer on which dialogs refresh the help line.
inline constexpr UINT_PTR kHelpLineTimer = 5011;
inline constexpr UINT kHelpLineTimerMs = 250;

// Where the lookups learn the state that the substitutions depend on; the shell sets it.
// Without a source every state counts as off (keys are read here).
using HelpContextSource = HelpContext (*)(std::int32_t dialogId);
void SetHelpContextSource(HelpContextSource source);
// The main window's item that shows the help line; the shell names it at start (0: none).
void SetHelpLineItem(int item);

// The text of the control `item` of `window` (dialog `dialogId`) into `text` (room for
// kHelpTextCapacity); empty when it has none or is a hidden direct child of the window.
// The colour found becomes the help line's colour.
void GetItemHelpText(std::int32_t dialogId, HWND window, std::int32_t item, char* text);
[[nodiscard]] COLORREF HelpLineColour();

// The control id of the first visible descendant of `parent` whose client area holds the
// screen point, skipping the ids `skipA` and `skipB` (0: none); 0 when there is none.
[[nodiscard]] int ChildItemAtPoint(HWND parent, int x, int y, int skipA, int skipB);
// While `window` is active: the help text of the control under the cursor inside `page`
// (or `window`) goes into the main window's information line. `skipA` and `skipB` are large
// containers of the dialog that would hide the controls they hold (0 for none).
void ShowHelpUnderCursor(HWND window, std::int32_t dialogId, HWND page, int skipA = 0,
                         int skipB = 0);

}  // namespace vq
