#pragma once
// What the sharpening dialog asks of the descreening preview and of the automatic
// sharpening levels. Each answers whether it did its work.
#include "ui/frame_settings.h"

namespace vq {

// Takes the frame to the resolution at which the dialog's panes show descreening, keeping
// what it changes for the restore; while the switch is in force, chooses it again.
[[nodiscard]] bool TakeDescreenPreviewGeometry(FrameSettings& frame);
// Gives back what the switch changed, except the quarter turns.
[[nodiscard]] bool RestoreDescreenPreviewGeometry(FrameSettings& frame);
// The screen ratio of the frame from a ruling in lines per inch.
[[nodiscard]] bool SetDialogScreenRatio(FrameSettings& frame, double ruling);
// The automatic sharpening level's intensity and matrix for the frame.
[[nodiscard]] bool ApplyDialogAutoSharpen(FrameSettings& frame);

}  // namespace vq
