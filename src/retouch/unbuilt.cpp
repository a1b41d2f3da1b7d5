// Stored regions are not available yet: nothing is drawn, invalidated or deleted, and each
// call says so.
#include "retouch/stored_regions.h"

namespace vq {

bool DrawStoredRegion(HWND, const char*, HDC, const char*) { return false; }
bool InvalidateStoredRegion(HWND, const char*, const char*) { return false; }
bool DeleteRegionRecord(const char*, const char*) { return false; }
bool DrawMaskRegion(const char*, const RECT&, bool, void*, const RECT&, int, int) { return false; }

}  // namespace vq
