// Parts of the retouching tools that are not available yet: each call says so.
#include "retouch/pixel_cloning_replay.h"

namespace vq {

// The whole-image scan: pixel cloning.
bool ReplayPixelCloning(const FrameSettings&, const CloningTarget&) { return false; }

}  // namespace vq
