// Parts of the retouching tools that are not available yet: nothing is drawn, invalidated or
// corrected, and each call says so.
#include "retouch/feathered_selection_mask.h"
#include "retouch/pixel_cloning_replay.h"
#include "retouch/stored_regions.h"

namespace vq {

bool DrawStoredRegion(HWND, std::string_view, HDC, FourCC, const RegionPlace&, bool) {
  return false;
}
bool InvalidateStoredRegion(HWND, std::string_view, FourCC, const RECT*, const RegionPlace&) {
  return false;
}
std::unique_ptr<FeatheredSelectionMask> CreateFeatheredSelectionMask(const char*, FourCC,
                                                                     const FeatherParameters&) {
  return nullptr;
}
bool DrawMaskRegion(std::string_view, const RECT&, bool, std::uint8_t*, const RECT&, int, int,
                    int) {
  return false;
}
// The whole-image scan: pixel cloning.
bool ReplayPixelCloning(const FrameSettings&, const CloningTarget&) { return false; }

}  // namespace vq
