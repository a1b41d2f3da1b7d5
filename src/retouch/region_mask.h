#pragma once
// A stored region as the colour engines and the selection masks see it: its box, the spans
// of a row and bands of feathered 8-bit coverage rendered on demand.
#include <cstdint>
#include <functional>

#include "colorcorrect/mask_region.h"
#include "retouch/region.h"

namespace vq {

// Maps a rectangle through the preview's orientation inside the bounds.
using RectOrientation = std::function<IntRect(const IntRect& rect, const IntRect& bounds)>;

inline constexpr std::int32_t kMaskBandPixels = 100000;

// Renders the coverage of the box rows from `row` on (counted from the top of the region's
// box): at most kMaskBandPixels pixels and at least one row. 0 outside; inside, a pixel that
// lies k pixels (horizontally or vertically, counting itself) from the outside has the level
// 255 x k / feather while k < feather, and 255 beyond. False, with the band empty, for an
// empty region.
bool RenderMaskBand(const Region& region, std::int32_t row, std::int32_t feather,
                    CoverageBand* band);

class RegionMask final : public MaskRegion {
 public:
  explicit RegionMask(Region region, RectOrientation orientation = {})
      : region_(std::move(region)), orientation_(std::move(orientation)) {}

  [[nodiscard]] RegionBounds Bounds() const override;
  [[nodiscard]] bool IsEmpty() const override { return region_.IsEmpty(); }
  void RowSpans(std::int32_t y, std::vector<RegionSpan>* spans) const override;
  void RenderBand(std::int32_t regionRow, std::int32_t featherWidth, CoverageBand* band) override;
  void MapBetweenRects(const ShortRect& from, const ShortRect& to) override;
  void Offset(std::int32_t dx, std::int32_t dy) override { region_.Offset(dx, dy); }
  void OrientToPreview(const ShortRect& rect) override;

  [[nodiscard]] const Region& Get() const { return region_; }

 private:
  Region region_;
  RectOrientation orientation_;
};

}  // namespace vq
