// The filter engines are not part of this build: each entry reports that it did nothing.
#include "filters/descreen_preview.h"
#include "filters/sharpen_dialog_links.h"

namespace vq {

// The descreen preview: waits for the descreening toolkit and the sharpening dialog's area.
bool RenderDescreenPreview(const DibView&, const DibRect&, const FrameSettings&) { return false; }

// The sharpening dialog: its descreening geometry, screen ratio and automatic sharpening wait
// for the descreen geometry and automatic sharpening levels.
bool TakeDescreenPreviewGeometry(FrameSettings&) { return false; }
bool RestoreDescreenPreviewGeometry(FrameSettings&) { return false; }
bool SetDialogScreenRatio(FrameSettings&, double) { return false; }
bool ApplyDialogAutoSharpen(FrameSettings&) { return false; }

}  // namespace vq
