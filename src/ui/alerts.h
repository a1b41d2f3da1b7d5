#pragma once
// Message boxes built from string-table ids. The result is the box's answer: IDOK, IDYES or
// IDNO. The owner defaults to the active window. Where the shell services name an answer
// (a test's seam), it takes the caption and text and answers in place of the box.
#include <windows.h>

namespace vq {

int ShowAlert(HMODULE module, int captionId, int textId, bool yesNo, HWND owner);
// Joins the texts of the non-zero ids, cut at 255 characters in all.
int ShowComposedAlert(HMODULE module, int captionId, int textId1, int textId2 = 0, int textId3 = 0,
                      int textId4 = 0);
int ShowTextAlert(HMODULE module, int captionId, const char* text, bool yesNo);

// While one of these lives, no box is shown: each alert answers as if its box was closed
// (IDOK, or IDNO for a question). Unattended processing keeps going this way.
class AlertsSilenced {
 public:
  AlertsSilenced();
  ~AlertsSilenced();
  AlertsSilenced(const AlertsSilenced&) = delete;
  AlertsSilenced& operator=(const AlertsSilenced&) = delete;
};

// True on the NT platform from version 5 on.
[[nodiscard]] bool IsWindowsNt5OrLater();

}  // namespace vq
