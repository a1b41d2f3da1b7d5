#pragma once
// Message boxes built from string-table ids. Alerts are silent while the suppression count
// is raised; they then return 0. Otherwise the result is the box's answer: IDOK, IDYES or
// IDNO. The owner defaults to the active window.
#include <windows.h>

namespace vq {

// Raises (true) or lowers (false) the suppression count.
void SuppressAlerts(bool raise);
[[nodiscard]] bool AlertsSuppressed();

int ShowAlert(HMODULE module, int captionId, int textId, bool yesNo, HWND owner);
// Joins the texts of the non-zero ids, cut at 255 characters in all.
int ShowComposedAlert(HMODULE module, int captionId, int textId1, int textId2 = 0, int textId3 = 0,
                      int textId4 = 0);
int ShowTextAlert(HMODULE module, int captionId, const char* text, bool yesNo);

// True on the NT platform from version 5 on.
[[nodiscard]] bool IsWindowsNt5OrLater();

}  // namespace vq
