#pragma once
// Connects the file dialogs to what they show and keep: the option dialogs of the output
// formats, the album choice and the naming check in the preferences, the folder prompt and
// the open dialog's pictures.
#include <windows.h>

namespace vq {

void InstallOutputOptionDialogs();

// The open dialog's picture of a file: a 32-bit bitmap fitted into `box`, drawn from the
// reader's reduced decoding where it has one. False for a file that does not open.
[[nodiscard]] bool RenderFileThumbnail(const char* path, const RECT& box, HBITMAP* bitmap,
                                       RECT* extent);

}  // namespace vq
