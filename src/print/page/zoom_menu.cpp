// The page view's zoom menu.
#include "print/page/zoom_menu.h"

namespace vq {

std::vector<ZoomMenuRow> BuildZoomMenu(bool zoomed, int current, int fullPage, int maximum) {
  // Without a zoom the current value is itself the full-page zoom, so the value passed in is
  // replaced.
  if (!zoomed) fullPage = current;
  std::vector<ZoomMenuRow> rows = {{0, true}};
  bool listed = current == fullPage;
  std::size_t first = 0;
  for (std::size_t i = 0; i < std::size(kZoomSteps); ++i) {
    if (kZoomSteps[i] <= fullPage) first = i;
  }
  for (std::size_t i = first; i < std::size(kZoomSteps) && kZoomSteps[i] <= maximum; ++i) {
    const int step = kZoomSteps[i];
    // A zoom between steps goes before the first larger one and takes the mark from "Full Page":
    // 60 is listed between 50 and 75.
    if (current < step && !listed) {
      rows.front().marked = false;
      rows.push_back({current, true});
      listed = true;
    }
    const bool mark = current == step;
    if (mark) rows.front().marked = false;
    rows.push_back({step, mark});
    if (mark) listed = true;
  }
  return rows;
}

}  // namespace vq
