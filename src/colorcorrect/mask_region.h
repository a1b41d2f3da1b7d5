#pragma once
// The mask that limits a correction set, as the colour engines see it. Stored masks, their
// geometry and the rendering of soft coverage belong to the frame and mask tools; they hand
// the engines a MaskRegion, and the engines only ask for its box, its inside spans per row
// and bands of coverage.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/four_cc.h"
#include "core/short_rect.h"

namespace vq {

// The preview's render pass: while it samples its colour grid no masking applies.
enum class PreviewPassMode : std::int16_t { Normal = 0, ColourGrid = 99 };

struct RegionBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;  // exclusive
  std::int32_t bottom = 0;
};

struct RegionSpan {
  std::int32_t left;   // inclusive
  std::int32_t right;  // exclusive
};

// One band of coverage bytes, 0 outside to 255 fully inside; column 0 is the left edge of
// the region's box and rows are counted from its top.
struct CoverageBand {
  std::vector<std::uint8_t> bits;  // empty while no band is rendered
  std::int32_t stride = 0;         // bytes per row, a multiple of 4
  std::int32_t width = 0;          // columns that hold coverage
  std::int32_t height = 0;
  std::int32_t firstRow = -1;
  std::int32_t lastRow = -1;
};

class MaskRegion {
 public:
  virtual ~MaskRegion() = default;
  [[nodiscard]] virtual RegionBounds Bounds() const = 0;
  [[nodiscard]] virtual bool IsEmpty() const = 0;
  // Replaces `spans` by the inside spans of row y, ascending and disjoint.
  virtual void RowSpans(std::int32_t y, std::vector<RegionSpan>* spans) const = 0;
  // Renders the band that holds `regionRow` (at most about 100,000 pixels, at least one
  // row) with a soft edge of `featherWidth` pixels; on failure the band is left empty.
  virtual void RenderBand(std::int32_t regionRow, std::int32_t featherWidth,
                          CoverageBand* band) = 0;
  // Scales and moves the region from one rectangle into another.
  virtual void MapBetweenRects(const ShortRect& from, const ShortRect& to) = 0;
  virtual void Offset(std::int32_t dx, std::int32_t dy) = 0;
  // Maps the region through the preview's orientation inside `rect`.
  virtual void OrientToPreview(const ShortRect& rect) = 0;
};

// What the surrounding program supplies to build a mask from a stored one.
class MaskEnvironment {
 public:
  virtual ~MaskEnvironment() = default;
  // The stored mask of that name and record type, with the rectangle it was drawn in;
  // null when there is none.
  [[nodiscard]] virtual std::unique_ptr<MaskRegion> LoadRegionRecord(std::string_view name,
                                                                     FourCC recordType,
                                                                     ShortRect* drawnIn) = 0;
  // The target rectangle taken to scan units and back while the preview geometry asks for
  // it; the rectangle itself otherwise.
  [[nodiscard]] virtual ShortRect MapTargetRect(const ShortRect& target) = 0;
  // True while the dust-removal dialog is open: regions then stay in preview coordinates.
  [[nodiscard]] virtual bool LeavesRegionsUnshifted() const = 0;
  [[nodiscard]] virtual double SoftMaskSize() const = 0;  // fraction of the width, 0..1
  [[nodiscard]] virtual double PreviewScaleX() const = 0;
  [[nodiscard]] virtual bool PreviewSwapsAxes() const = 0;
};

inline constexpr FourCC kMaskRecordType = MakeFourCC("MASK");

struct MaskRegionRecord {
  std::unique_ptr<MaskRegion> region;  // null = no mask
  std::int32_t featherWidth = 0;
  CoverageBand band;
};

inline constexpr std::int16_t kMaskNotLoaded = -108;

// Builds `target` from the stored mask `name`, fitted to the rectangle; 0 when done (with or
// without a region), kMaskNotLoaded (target untouched) when no mask of that name exists.
[[nodiscard]] std::int16_t PrepareMaskRegion(MaskRegionRecord* target, std::string_view name,
                                             const ShortRect& rect, bool mapThroughPreview,
                                             FourCC recordType, MaskEnvironment* environment);

// Drops the region and its coverage; featherWidth and the band's row numbers are kept.
void ClearMaskRegionRecord(MaskRegionRecord* record);

// The mask strength of each pixel of one row: -1 outside the region (copy the pixel),
// otherwise 0..255. Built once per row; pixels are asked for in ascending order.
class RowMask {
 public:
  // `honour` false (or no record or no region) gives full strength everywhere.
  RowMask(MaskRegionRecord* record, std::int32_t x, std::int32_t y, bool honour);
  [[nodiscard]] bool Active() const { return active_; }
  [[nodiscard]] int Strength(std::int32_t k);

 private:
  bool active_ = false;
  bool rowInside_ = false;
  std::int32_t x_ = 0;
  RegionBounds box_;
  std::vector<RegionSpan> spans_;
  std::size_t span_ = 0;
  const std::uint8_t* coverage_ = nullptr;
  std::int32_t coverageWidth_ = 0;
};

}  // namespace vq
