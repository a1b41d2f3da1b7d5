// Dust and scratch removal is not part of this build: the pass reports that it did nothing.
#include "dust/descratch_pass.h"

namespace vq {

bool RunDescratchPass(FrameSettings&, bool, DustRemovalMode) { return false; }

}  // namespace vq
