// Parts of dust removal that are not in this build yet: each reports a failure.
#include "dust/descratch_pass.h"

namespace vq {

// The infrared-guided stage path.
bool RunInfraredStagePass(FrameSettings&, TempImageInfo&, bool, const DescratchPassInputs&) {
  return false;
}

}  // namespace vq
