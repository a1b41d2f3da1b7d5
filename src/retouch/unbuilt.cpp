// Parts of the retouching tools that are not available yet: nothing is corrected, and each call
// says so.
#include "retouch/feathered_selection_mask.h"
#include "retouch/pixel_cloning_replay.h"

namespace vq {

std::unique_ptr<FeatheredSelectionMask> CreateFeatheredSelectionMask(const char*, FourCC,
                                                                     const FeatherParameters&) {
  return nullptr;
}
// The whole-image scan: pixel cloning.
bool ReplayPixelCloning(const FrameSettings&, const CloningTarget&) { return false; }

}  // namespace vq
