#pragma once
// Reading a number typed into a dialog's edit field (see number_field.h for the rules).
#include <windows.h>

namespace vq {

// Reads at most 255 characters. `empty`, when given, tells whether the text was empty;
// with `invalid` given the characters are checked and a bad text gives `fallback`.
[[nodiscard]] double ReadNumberField(HWND dialog, int itemId, double fallback, bool* invalid,
                                     bool* empty);

}  // namespace vq
