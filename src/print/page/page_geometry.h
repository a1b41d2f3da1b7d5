#pragma once
// The page's two geometries: millimetres on the paper, which are stored and printed, and
// pixels of the page view at the current zoom. Also the fitting of rectangles when
// pictures are placed and the search for a free place on a page.
#include <cstdint>
#include <optional>
#include <span>

#include "core/short_rect.h"
#include "pipeline/orientation.h"

namespace vq {

enum class LengthUnit : std::int32_t {
  kMillimetre = 1,
  kCentimetre = 2,
  kInch = 3,
  kViewPixel = 4
};

inline constexpr double kMmPerInch = 25.4;

// Whole-millimetre printable area of the paper: left, top, right, bottom.
struct PrintableArea {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const PrintableArea&, const PrintableArea&) = default;
};

// The paper and its printable area in millimetres.
struct PaperGeometry {
  double widthMm = 0;
  double heightMm = 0;
  PrintableArea area;
};

// The printable area as a millimetre rectangle.
[[nodiscard]] RectD PrintableRectMm(const PrintableArea& area);

// A4 portrait with 5 mm margins: what the layout uses when no printer can be had.
[[nodiscard]] PaperGeometry FallbackPaper();

// The view's millimetre extent and its content rectangle's pixel size.
struct ViewScale {
  double viewWidthMm = 0, viewHeightMm = 0;
  std::int32_t contentWidth = 0, contentHeight = 0;

  // Millimetres per pixel, the average of both axes; 0 while either pixel size is 0.
  [[nodiscard]] double MmPerPixel() const;
};

// `value` in `from` converted to `to`; an unknown unit, or view pixels without a scale,
// leaves nothing.
[[nodiscard]] std::optional<double> ConvertLength(double value, LengthUnit from, LengthUnit to,
                                                  const ViewScale& scale);

// Rounded the way view coordinates are: add 0.5, truncate, keep 16 bits.
[[nodiscard]] std::int32_t RoundViewCoordinate(double pixels);

[[nodiscard]] IntRect MmToViewRect(const RectD& mm, const ViewScale& scale);
[[nodiscard]] RectD ViewRectToMm(const IntRect& rect, const ViewScale& scale);

// A copy of `rect` that covers it along one axis and matches it along the other at
// proportion `ratio` (width / height), centred on it when asked.
[[nodiscard]] IntRect FitRectToRatio(const IntRect& rect, double ratio, bool centre);

// The picture rectangle carried along when its item rectangle changes from `oldItem` to
// `newItem`: scaled per axis, or proportionally so that it still covers the item. An
// empty old item gives the new item rectangle.
[[nodiscard]] IntRect MapRectBetweenFrames(bool proportional, const IntRect& oldItem,
                                           const IntRect& oldPicture, const IntRect& newItem);

// `rect` moved so that its centre lies on the centre of `reference`.
[[nodiscard]] IntRect CenterRectOn(const IntRect& rect, const IntRect& reference);

// How a new picture is sized on the page.
enum class PlacementSize : std::int32_t {
  kLongSide = 0,
  kShortSide = 1,
  kExactSize = 2,
  kOwnResolution = 4,
  kFixedResolution = 5,
};

struct PlacementSettings {
  PlacementSize mode = PlacementSize::kLongSide;
  double longSideCm = 15;
  double shortSideCm = 10;
  double fixedResolution = 300;  // dots per inch
};

struct InitialRects {
  IntRect item;
  IntRect picture;
};

// The width and height in centimetres of a new picture of the given pixel size; nothing
// for an empty picture or a resolution that is not positive.
[[nodiscard]] std::optional<RectD> InitialItemSizeCm(std::int32_t pixelWidth,
                                                     std::int32_t pixelHeight, double ownResolution,
                                                     const PlacementSettings& settings);
// The same as view rectangles at the origin; with the exact size the picture covers the
// item rectangle at the image's proportion, so the image is cropped to the size.
[[nodiscard]] std::optional<InitialRects> InitialItemSize(std::int32_t pixelWidth,
                                                          std::int32_t pixelHeight,
                                                          double ownResolution,
                                                          const PlacementSettings& settings,
                                                          const ViewScale& scale);

// The first place, row by row from the area's top-left, where `item` (and `caption`, kept
// at its offset from the item) grown by the spacing overlaps none of `occupied`; the
// rectangle found for the item, or nothing when no row has room. Empty captions are
// ignored.
[[nodiscard]] std::optional<IntRect> ScanForFreePlace(const IntRect& area,
                                                      std::span<const IntRect> occupied,
                                                      const IntRect& item, const IntRect& caption,
                                                      std::int32_t spacingX, std::int32_t spacingY);

}  // namespace vq
