#pragma once
// A push button that opens a popup menu and remembers the command chosen last. The button
// owns its record (menu, a text kept for drawing, the choice) from attach to detach.
#include <windows.h>

#include <cstdint>

namespace vq {

// Copies at most capacity - 1 characters of the item's text (1-based position) and a
// terminator; an item without text leaves the buffer untouched.
void GetMenuItemText(HMENU menu, int position, char* buffer, int capacity);

inline constexpr int kMenuButtonTextCapacity = 128;

// Gives the button a record with a new empty popup menu; false when it has one already or
// nothing could be made.
bool AttachMenuButton(HWND window, int buttonId);
void DetachMenuButton(HWND window, int buttonId);
[[nodiscard]] HMENU GetButtonMenu(HWND window, int buttonId);
// `buffer` holds at least kMenuButtonTextCapacity bytes; an empty text without a record.
void GetMenuButtonText(HWND window, int buttonId, char* buffer);
void SetMenuButtonText(HWND window, int buttonId, const char* text);  // cut to 127 characters
[[nodiscard]] std::int16_t GetMenuButtonChoice(HWND window, int buttonId);
void SetMenuButtonChoice(HWND window, int buttonId, std::int16_t choice);
// Shows the menu at the button's top-right corner and waits for the user; a chosen command
// becomes the choice and gives true. Without a record nothing is shown.
bool TrackMenuButton(HWND window, int buttonId);

}  // namespace vq
