#pragma once
// Resizing the selected picture for a print resolution, as the resolution slider and the
// resolution and scale edits of the image properties do, and for a typed width or height.
// In crop mode the frame stays and the picture is rescaled inside it, never so far that it
// leaves part of the frame empty; otherwise the frame follows the picture.
#include <cstdint>
#include <optional>

#include "core/short_rect.h"
#include "pipeline/orientation.h"
#include "print/items/placed_image_measures.h"
#include "print/page/page_geometry.h"

namespace vq {

// What one resize starts from.
struct ResolutionDrag {
  IntRect picture{0, 0, 0, 0};  // view pixels
  IntRect item{0, 0, 0, 0};
  RectD pictureMm{0, 0, 0, 0};
  RectD itemMm{0, 0, 0, 0};
  bool crop = false;
  PixelSize pixels;  // the file's, across and down as the picture lies on the page
  std::int32_t fileResolution = 0;
  PointD frameCentre{0, 0};     // mm
  PointD relativeCentre{0, 0};  // the frame centre's place in the picture, 0..1
};

// The drag record of a picture; `altHeld` inverts its crop mode. Nothing for a picture
// without pixels or extent.
[[nodiscard]] std::optional<ResolutionDrag> BeginResolutionDrag(
    const IntRect& picture, const IntRect& item, const RectD& itemMm, bool crop, bool altHeld,
    PixelSize filePixels, bool quarterTurned, std::int32_t fileResolution, const ViewScale& scale);

struct ResolutionResult {
  std::int32_t resolution = 0;  // the one asked for, or the limit it was held at
  IntRect item{0, 0, 0, 0};
  IntRect picture{0, 0, 0, 0};
  RectD itemMm{0, 0, 0, 0};
};

// The picture printed at `resolution` dpi; nothing for a resolution that is not positive.
[[nodiscard]] std::optional<ResolutionResult> ResizeForResolution(const ResolutionDrag& drag,
                                                                  std::int32_t resolution,
                                                                  const ViewScale& scale);

// The resolution the picture prints at now: the file pixels its frame shows per inch of
// frame, the smaller of both axes.
[[nodiscard]] std::optional<std::int32_t> CurrentPrintResolution(const ResolutionDrag& drag);

inline constexpr std::int32_t kLowestTypedResolution = 10;
// The resolution for a typed scale in percent of the file's own; nothing for a scale that
// is not positive.
[[nodiscard]] std::optional<std::int32_t> ResolutionForScale(std::int32_t fileResolution,
                                                             std::int32_t scalePercent);
// The resolution one step of the scale keys gives: the scale moved by `delta` percent, never
// below 1 %.
[[nodiscard]] std::optional<std::int32_t> ResolutionForScaleStep(std::int32_t fileResolution,
                                                                 std::int32_t scalePercent,
                                                                 std::int32_t delta);

// The item's new size in millimetres for a typed width or height in centimetres: a slot or
// a cropped picture takes both as typed, any other picture keeps its proportion from the
// field that was typed in.
[[nodiscard]] RectD ItemSizeFromEdit(const RectD& itemMm, double widthCm, double heightCm,
                                     bool keepsBoth, bool widthTyped);

}  // namespace vq
