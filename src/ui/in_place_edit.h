#pragma once
// A one-line edit field laid over a rectangle of a window, for renaming and captions in
// place: Enter or a click elsewhere keeps the text, Esc drops it.
#include <windows.h>

#include <optional>
#include <string>

namespace vq {

// Runs the edit until it ends; the new text, or nothing when it was cancelled or the field
// could not be made. `maxLength` bounds what can be typed.
[[nodiscard]] std::optional<std::string> EditTextInPlace(HWND parent, const RECT& rect,
                                                         const std::string& text, int maxLength);

}  // namespace vq
