// Stored regions and the masks made from them are not available yet: nothing is drawn,
// invalidated, deleted or corrected, and each call says so.
#include "retouch/feathered_selection_mask.h"
#include "retouch/stored_regions.h"

namespace vq {

bool DrawStoredRegion(HWND, const char*, HDC, const char*) { return false; }
bool InvalidateStoredRegion(HWND, const char*, const char*) { return false; }
bool DeleteRegionRecord(const char*, const char*) { return false; }
bool LoadRegionRecord(const char*, const char*, RECT*) { return false; }
std::unique_ptr<FeatheredSelectionMask> CreateFeatheredSelectionMask(const char*, const char*,
                                                                     const FeatherParameters&) {
  return nullptr;
}
bool DrawMaskRegion(const char*, const RECT&, bool, void*, const RECT&, int, int) { return false; }

}  // namespace vq
