#pragma once
// The "Lamp Control" dialog: the lightness of the image source's lamps, main, red, green
// and blue, each as a slider and a field within the range the source gives.
#include <windows.h>

#include <cstdint>

#include "prefs/options_session.h"

namespace vq {

struct LampRange {
  std::int16_t low = 0, high = 100;
  std::int16_t defaults[4] = {50, 50, 50, 50};  // main, red, green, blue
  bool mainLamp = true;                         // the source controls its main lamp
  bool histogram = false;                       // the source previews lamp changes
};

// Edits the four lightness options of the session's live options; Cancel brings back the
// values at opening, Ctrl+Z undoes through the session's copy. True on OK.
bool RunLampControlDialog(HWND owner, OptionsSession& session, const LampRange& range);

}  // namespace vq
