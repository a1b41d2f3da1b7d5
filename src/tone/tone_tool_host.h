#pragma once
// What the tone tools' dialogs need of the run above them beyond the frame that their
// dialog frame gives them (ui/tool_dialog_frame.h): the run's tone edit and the preview's
// measurements. Installed by the shell while the main window runs; unset members count as
// absent.
#include <functional>

#include "tone/tone_curves.h"

namespace vq {

struct ToneToolHost {
  std::function<ToneEditState*()> toneEdit;  // the run's edited tone block; null without a run
};

void SetToneToolHost(ToneToolHost host);
[[nodiscard]] const ToneToolHost& ToneToolHostOf();

}  // namespace vq
