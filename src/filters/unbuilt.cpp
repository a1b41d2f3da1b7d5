// The filter engines are not part of this build: each entry reports that it did nothing.
#include "filters/preview_sharpening.h"
#include "filters/sharpen_dialog_links.h"

namespace vq {

bool PrevUSM(const DibView&, const DibView&, const FrameSettings&, int, const DibRect*) {
  return false;
}

// The sharpening dialog: its descreening geometry, screen ratio and automatic sharpening wait
// for the descreen geometry and automatic sharpening levels.
bool TakeDescreenPreviewGeometry(FrameSettings&) { return false; }
bool RestoreDescreenPreviewGeometry(FrameSettings&) { return false; }
bool SetDialogScreenRatio(FrameSettings&, double) { return false; }
bool ApplyDialogAutoSharpen(FrameSettings&) { return false; }

}  // namespace vq
