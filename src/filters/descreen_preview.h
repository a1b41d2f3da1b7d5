#pragma once
// The descreened area of the sharpening dialog's panes: while the dialog has taken the
// frame at its descreening resolution, the area read at that resolution is descreened and
// scaled back over the preview's area.
#include "ui/dib_layout.h"
#include "ui/frame_settings.h"

namespace vq {

// Writes the descreened area into `target` (32-bit pixels); false when there is nothing to
// show, as outside the dialog.
[[nodiscard]] bool RenderDescreenPreview(const DibView& target, const DibRect& area,
                                         const FrameSettings& frame);

}  // namespace vq
