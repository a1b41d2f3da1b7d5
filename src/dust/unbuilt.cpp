// Parts of dust removal that are not in this build yet: each reports a failure.
#include "dust/descratch_pass.h"

namespace vq {

// Red-eye removal needs the retouching masks.
bool ApplyRedEyeToTempFile(const FrameSettings&, TempImageInfo&) { return false; }

}  // namespace vq
