/*
 * Fits a stored mask to a target rectangle and tells, pixel by pixel along a row, how strongly a
 * correction acts there. The record keeps the fitted region and one rendered band of soft
 * coverage, which successive RowMask objects share. A RowMask renders a new band only when its row
 * lies outside the present one. It points into that band, so the record must outlive it and stay
 * unchanged while it is in use.
 */
#include "colorcorrect/mask_region.h"

#include <algorithm>
#include <cmath>

namespace vq {

std::int16_t PrepareMaskRegion(MaskRegionRecord* target, std::string_view name,
                               const ShortRect& rect, bool mapThroughPreview, FourCC recordType,
                               MaskEnvironment* environment) {
  if (environment == nullptr) return kMaskNotLoaded;
  ShortRect drawnIn{};
  std::unique_ptr<MaskRegion> region = environment->LoadRegionRecord(name, recordType, &drawnIn);
  if (!region) return kMaskNotLoaded;
  const ShortRect mapped = mapThroughPreview ? environment->MapTargetRect(rect) : rect;
  if (drawnIn.top != mapped.top || drawnIn.left != mapped.left || drawnIn.bottom != mapped.bottom ||
      drawnIn.right != mapped.right) {
    region->MapBetweenRects(drawnIn, mapped);
  }
  if (!environment->LeavesRegionsUnshifted()) region->Offset(-rect.left, -rect.top);
  ClearMaskRegionRecord(target);
  if (region->IsEmpty()) return 0;
  target->region = std::move(region);
  const double soft = std::clamp(environment->SoftMaskSize(), 0.0, 1.0);
  const double scale = environment->PreviewScaleX();
  // A width of 800 at softness 0.05 and scale 0.5 gives 80 pixels.
  const double feather = scale > 0.0 ? ShortRectWidth(mapped) * soft / scale : 0.0;
  target->featherWidth =
      std::isfinite(feather) ? static_cast<std::int32_t>(std::clamp(feather, 0.0, 32767.0)) : 0;
  // Clearing keeps the old row numbers; setting them to -1 makes the next RowMask render instead
  // of taking the band as current.
  target->band = CoverageBand{};
  return 0;
}

void ClearMaskRegionRecord(MaskRegionRecord* record) {
  record->region.reset();
  record->band.bits.clear();
  record->band.bits.shrink_to_fit();
  record->band.stride = 0;
  record->band.width = 0;
  record->band.height = 0;
}

RowMask::RowMask(MaskRegionRecord* record, std::int32_t x, std::int32_t y, bool honour) : x_(x) {
  if (!honour || record == nullptr || !record->region) return;
  active_ = true;
  box_ = record->region->Bounds();
  rowInside_ = y >= box_.top && y < box_.bottom;
  if (!rowInside_) return;
  record->region->RowSpans(y, &spans_);
  const std::int32_t row = y - box_.top;
  CoverageBand& band = record->band;
  if (row < band.firstRow || row > band.lastRow) {
    record->region->RenderBand(row, record->featherWidth, &band);
  }
  // If rendering failed, coverage_ stays null and the pixels inside the spans get 255.
  if (!band.bits.empty() && row >= band.firstRow && row <= band.lastRow &&
      static_cast<std::size_t>(row - band.firstRow + 1) * band.stride <= band.bits.size()) {
    coverage_ = band.bits.data() + static_cast<std::size_t>(row - band.firstRow) * band.stride;
    coverageWidth_ = std::min(band.width, band.stride);
  }
}

int RowMask::Strength(std::int32_t k) {
  if (!active_) return 255;
  if (!rowInside_) return -1;
  const std::int32_t px = x_ + k;
  if (px < box_.left || px >= box_.right) return -1;
  while (span_ < spans_.size() && spans_[span_].right <= px) ++span_;
  // span_ only moves forward, hence the ascending order. With spans 2..5 and 8..10, pixel 6 passes
  // the first, lies left of the second and gives -1.
  if (span_ == spans_.size() || spans_[span_].left > px) return -1;
  if (coverage_ == nullptr) return 255;
  const std::int32_t column = px - box_.left;
  return column < coverageWidth_ ? coverage_[column] : 255;
}

}  // namespace vq
