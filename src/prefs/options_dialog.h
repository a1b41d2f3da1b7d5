#pragma once
// The options dialog: a frame with four pages (General, Auto, CMS, Special), the buttons
// OK, Cancel, Reset and Apply and the named option presets. The pages write straight into
// the live options; the frame's copies make Cancel and Reset possible.
#include <windows.h>

#include <cstdint>

#include "prefs/options_dialog_context.h"

namespace vq {

enum class OptionsDialogResult : int { Busy = -2, Failed = -1, Cancelled = 0, Accepted = 1 };

// Runs the dialog modally; returns Busy at once while another options dialog runs.
OptionsDialogResult RunOptionsDialog(HWND owner, OptionsDialogContext& context);

// The record type and id of the tab that was shown last.
inline constexpr FourCC kOptionTabRecordType = MakeFourCC("OTNo");
inline constexpr std::int32_t kOptionTabRecordId = 128;

}  // namespace vq
