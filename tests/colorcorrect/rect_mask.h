/*
 * Provides a mask whose shape, coverage and render outcome a test sets directly, and which records
 * calls made to it. SetRectMask puts one into a mask record, and code using that record reaches it
 * through the MaskRegion interface.
 */
#pragma once
// A rectangular mask with a uniform coverage, standing in for a stored mask.
#include <algorithm>
#include <memory>
#include <string>

#include "colorcorrect/mask_region.h"

namespace vq::test {

class RectMask : public MaskRegion {
 public:
  RectMask(RegionBounds bounds, int coverage, bool renders = true)
      : bounds_(bounds), coverage_(coverage), renders_(renders) {}
  RegionBounds Bounds() const override { return bounds_; }
  bool IsEmpty() const override {
    return bounds_.right <= bounds_.left || bounds_.bottom <= bounds_.top;
  }
  void RowSpans(std::int32_t y, std::vector<RegionSpan>* spans) const override {
    spans->clear();
    // The bounds are half-open: a mask from 0 to 4 covers rows 0 to 3, and other rows yield no
    // span.
    if (y >= bounds_.top && y < bounds_.bottom) spans->push_back({bounds_.left, bounds_.right});
  }
  void RenderBand(std::int32_t row, std::int32_t, CoverageBand* band) override {
    // Counted before the early return, so a refused render, which leaves band untouched, is
    // counted too.
    ++renders;
    if (!renders_) return;
    band->width = bounds_.right - bounds_.left;
    // Rounds the row length up to a multiple of four: width 5 gives 8.
    band->stride = (band->width + 3) & ~3;
    band->height = 2;
    band->firstRow = row;
    band->lastRow = row + 1;
    band->bits.assign(static_cast<std::size_t>(band->stride) * 2,
                      static_cast<std::uint8_t>(coverage_));
  }
  void MapBetweenRects(const ShortRect& from, const ShortRect& to) override {
    // The call is only recorded; bounds_ stay as they are.
    mappedFrom = from;
    mappedTo = to;
    ++maps;
  }
  void Offset(std::int32_t dx, std::int32_t dy) override {
    bounds_.left += dx;
    bounds_.right += dx;
    bounds_.top += dy;
    bounds_.bottom += dy;
  }
  void OrientToPreview(const ShortRect&) override {}

  int renders = 0;
  int maps = 0;
  ShortRect mappedFrom{};
  ShortRect mappedTo{};

 private:
  RegionBounds bounds_;
  int coverage_;
  bool renders_;
};

inline void SetRectMask(MaskRegionRecord* record, RegionBounds bounds, int coverage,
                        bool renders = true) {
  record->region = std::make_unique<RectMask>(bounds, coverage, renders);
  // Drops the rendered band, which would otherwise still hold the previous region's coverage.
  record->band = CoverageBand{};
}

}  // namespace vq::test
