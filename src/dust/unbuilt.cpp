// Parts of dust removal that are not in this build yet: each reports a failure.
#include "dust/descratch_pass.h"
#include "dust/infrared_preview_run.h"

namespace vq {

// Red-eye removal needs the retouching masks.
bool ApplyRedEyeToTempFile(const FrameSettings&, TempImageInfo&) { return false; }

// The infrared-guided stage path.
bool RunInfraredStagePass(FrameSettings&, TempImageInfo&, bool, const DescratchPassInputs&) {
  return false;
}

// The infrared-guided removal on the dust dialog's detail.
bool RunInfraredPreview(InfraredPreviewRun&) { return false; }

}  // namespace vq
