// Regions drawn on a turned or mirrored preview are kept in the image's own orientation, so
// that they apply to the same pixels of the image whatever the preview shows.
#include <doctest/doctest.h>

#include "pipeline/orientation.h"
#include "retouch/region_tool_host.h"

namespace vq {
namespace {

TEST_CASE("a region drawn on a turned or mirrored preview covers the same image pixels") {
  const IntRect image{0, 0, 12, 8};
  const Region drawn = Region::FromRect({1, 1, 4, 3}).United(Region::FromRect({2, 3, 7, 6}));
  for (int k = 0; k < 8; ++k) {
    const OrientationSwitches s{(k & 1) != 0, (k & 2) != 0, (k & 4) != 0, false};
    CAPTURE(k);
    RegionToolHost host;
    host.orientRect = [s](const IntRect& r, const IntRect& b, bool inverse) {
      const IntRect p{r.left, r.top, r.right, r.bottom}, bounds{b.left, b.top, b.right, b.bottom};
      const IntRect o = inverse ? UnorientRect(p, bounds, s) : OrientRect(p, bounds, s);
      return IntRect{o.left, o.top, o.right, o.bottom};
    };
    host.swapsAxes = [s] { return s.exchange; };
    SetRegionToolHost(host);
    // The rectangle as the preview shows it, and the region drawn there.
    IntRect shown = s.exchange ? IntRect{0, 0, 8, 12} : image;
    const Region kept = OrientRegion(drawn, &shown, true);
    CHECK(shown == image);
    std::size_t count = 0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 12; ++x) {
        if (!drawn.Contains(x, y)) continue;
        ++count;
        const PixelPoint u = UnorientPoint({x, y}, {0, 0, 12, 8}, s);
        CAPTURE(x);
        CAPTURE(y);
        CHECK(kept.Contains(u.x, u.y));
      }
    }
    std::size_t keptCount = 0;
    for (const IntRect& r : kept.Rects()) keptCount += r.Width() * r.Height();
    CHECK(keptCount == count);
    IntRect back = image;
    CHECK(OrientRegion(kept, &back, false) == drawn);
  }
  SetRegionToolHost({});
}

}  // namespace
}  // namespace vq
