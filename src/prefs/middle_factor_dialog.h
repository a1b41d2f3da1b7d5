#pragma once
// The "Auto Pipette Middlefactor" dialog: the light and shadow middle factors of the
// automatic pipettes, each shown over the image source's base value.
#include <windows.h>

#include "prefs/options_record.h"

namespace vq {

// Edits the two factors of `options`; Cancel brings back the values at opening. True on OK.
bool RunMiddleFactorDialog(HWND owner, OptionsRecord& options, double lightBase, double shadowBase);

}  // namespace vq
