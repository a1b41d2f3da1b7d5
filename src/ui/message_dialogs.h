#pragma once
// The self-sizing three-button message dialog, the notices with a box not to show them
// again and the small entry popup menu. Each runner returns 0 or false when its dialog cannot run.
#include <windows.h>

#include <cstdint>

namespace vq {

enum class MessageIcon : int { Stop = 0, Caution = 1, Note = 2, None = -1 };

// Button sets: which texts the right, middle and left buttons carry.
enum class MessageButtons : int {
  Ok = 0,
  OkCancel = 1,
  YesNo = 2,
  NewCancelOverlap = 3,
  YesCancelNo = 4,
  RetryCancel = 5,
  CancelReplace = 6,
};

// The pressed button: 1 right, 2 middle, 3 left; 0 when the dialog failed to run.
enum class MessageAnswer : int { Failed = 0, Right = 1, Middle = 2, Left = 3 };

MessageAnswer RunMessageDialog(HWND owner, MessageIcon icon, const char* mainText,
                               const char* secondaryText, MessageButtons buttons);

// `checkboxTextId`: -1 hides the box, 0 keeps the dialog's text, > 0 replaces it.
bool RunNoticeDialog(HWND owner, int textId, bool* checked, bool withCheckbox, int titleId,
                     bool keepWidth, int checkboxTextId, bool withCancel);

// The remembered notices: each shows once, until the user ticks its box.
bool ShowAutofocusHintOnce();
void ShowKeyboardChangeNoticeOnce();
void ShowZoomNoticeOnce();

struct PopupMenuEntry {
  std::int16_t kind;  // 1 or 2: shows the text of stringId; others show "???"
  std::int32_t stringId;
};
// The chosen entry's position + 1, or 0.
int ShowEntryPopupMenu(const PopupMenuEntry* entries, int count, int x, int y, HWND window);

}  // namespace vq
