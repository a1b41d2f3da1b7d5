#pragma once
// What the colour-correction dialogs need of the run above them beyond the frame that their
// dialog frame gives them (ui/tool_dialog_frame.h). Installed by the shell while the main
// window runs; unset members count as absent.
#include <cstdint>
#include <functional>

namespace vq {

struct ColourToolHost {
  // Global colour correction: the tone edit follows the frame's curves after a change, and
  // the sensitivity switch keeps its setting from one opening to the next.
  std::function<void()> curvesChanged;
  std::function<std::uint8_t*()> globalSensitivity;
};

void SetColourToolHost(ColourToolHost host);
[[nodiscard]] const ColourToolHost& ColourToolHostOf();

}  // namespace vq
