#pragma once
// The rows of the page view's zoom menu: "Full Page", then the zoom steps from the largest
// one not above the full-page zoom, with a zoom that is no step listed in its place.
#include <span>
#include <vector>

namespace vq {

inline constexpr int kZoomSteps[] = {8, 12, 25, 50, 75, 100, 125, 150, 200};

struct ZoomMenuRow {
  int percent = 0;  // 0: "Full Page"
  bool marked = false;
};

// `current` is the zoom shown, `fullPage` the zoom of the last full-page layout; steps above
// `maximum` are not offered.
[[nodiscard]] std::vector<ZoomMenuRow> BuildZoomMenu(bool zoomed, int current, int fullPage,
                                                     int maximum);

}  // namespace vq
