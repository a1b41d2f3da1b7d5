// Operations of the light table that are not built yet, each off: nothing is taken, the
// window never shows.
#include "lighttable/light_table_drop.h"
#include "lighttable/light_table_window.h"

namespace vq {

bool LightTableDropHit(IDataObject*, POINTL, DWORD*, RECT*, int*) { return false; }
bool LightTableDrop(IDataObject*, POINTL) { return false; }

bool LightTableVisible() { return false; }
bool ShowLightTable() { return false; }
bool HideLightTable(bool, bool) { return false; }

}  // namespace vq

// The file tools of the grid panes (deleting, turning files losslessly, moving, duplicate
// names, EXIF information, camera-raw badges) and the album's free places are not built:
// each does nothing and reports that nothing was done.
#include "lighttable/thumbnail_grid_pane.h"

namespace vq {

bool ThumbnailGridPane::ApplyPendingOrientation(ThumbnailItem*, bool) { return false; }
bool ThumbnailGridPane::ForEachFile(int) { return false; }
bool ThumbnailGridPane::ForOneFile(int, int, ThumbnailItem*) { return false; }
bool ThumbnailGridPane::ProcessFile(int, int, const std::string&) { return false; }
bool ThumbnailGridPane::ReplaceFolder(const std::string&, const std::string&) { return false; }
bool ThumbnailGridPane::MoveItemsToFolder(const std::string&) { return false; }
POINT ThumbnailGridPane::FindFreePlace(ThumbnailItem*) { return {-1, -1}; }
bool ThumbnailGridPane::TransformSelection(std::int16_t, bool, bool) { return false; }
void ThumbnailGridPane::MarkDuplicateNames(bool) {}
void ThumbnailGridPane::ShowExifInfo() {}
void ThumbnailGridPane::RefreshRawCacheBadges() {}

}  // namespace vq
