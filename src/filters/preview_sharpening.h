#pragma once
// The last stage of every preview: the frame's sharpening and descreening applied to the
// 8-bit display image.
#include "ui/dib_layout.h"

namespace vq {

struct FrameSettings;  // the frame record of the image pipeline
struct DescreenPreviewContext;

// Copies the area (`rect`, or the whole image) of `source` into `target`, two 32-bit images of
// one size, and, when `filterArgument` asks for it, filters it there with the frame's
// sharpening or grain filter as the output road does: the area's first and last K rows and
// columns pass as they are. False when nothing was filtered; a failure goes to the error log.
[[nodiscard]] bool PrevUSM(const DibView& source, const DibView& target, const FrameSettings& frame,
                           int filterArgument, const DibRect* rect);
// The same for the sharpening dialog's After pane, which first shows the area descreened
// while the dialog works at its descreening resolution.
[[nodiscard]] bool PrevUSM(const DibView& source, const DibView& target, const FrameSettings& frame,
                           int filterArgument, const DibRect* rect,
                           DescreenPreviewContext* descreen);

}  // namespace vq
