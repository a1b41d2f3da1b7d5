#pragma once
// The "Auto Pipette Middlefactor" dialog: the light and shadow middle factors of the
// automatic pipettes, each shown over the image source's base value.
#include <windows.h>

#include "prefs/options_session.h"

namespace vq {

// Edits the two factors of the session's live options; Cancel brings back the values at
// opening, Ctrl+Z undoes through the session's copy. True on OK.
bool RunMiddleFactorDialog(HWND owner, OptionsSession& session, double lightBase,
                           double shadowBase);

}  // namespace vq
