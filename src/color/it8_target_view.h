#pragma once
// The IT8 target as it lies on a picture: its four corners (top-left, top-right,
// bottom-right, bottom-left of the target) carry the unit square of the target's layout
// onto the picture's pixels. The patches' outlines, their pixel sums and the straightened
// target with the strip below it, where the barcode is printed, come from that mapping.
#include <cstdint>
#include <vector>

#include "color/it8_barcode.h"
#include "color/it8_fit.h"
#include "color/it8_measurement.h"
#include "core/corner_quad.h"
#include "ui/dib_layout.h"

namespace vq {

// The point (u, v) of the unit square on the quadrilateral (bilinear).
[[nodiscard]] PointD MapUnitPoint(const CornerQuad& corners, double u, double v);
// The rectangle's four corners on the quadrilateral, in the corners' order.
[[nodiscard]] CornerQuad MapUnitRect(const CornerQuad& corners, const UnitRect& rect);

// Every patch outline the overlay shows: rows x columns patches and, for the IT8 layout, the
// 24 cells of the grey strip.
[[nodiscard]] std::vector<UnitRect> TargetPatchRects(int rows, int columns, bool cameraLayout);
// The light-end and dark-end patches that the overlay marks; a camera grid too small to hold
// one marks nothing there.
struct TargetMarkers {
  bool hasLight = false, hasDark = false;
  UnitRect light, dark;
};
[[nodiscard]] TargetMarkers TargetMarkerRects(int rows, int columns, bool cameraLayout);

// Channel sums (red, green, blue, 0..255) over the pixels of a 24- or 32-bit picture whose
// centres lie inside the quadrilateral (picture pixels, either winding). False when none does.
[[nodiscard]] bool SumQuadPixels(const DibView& picture, const CornerQuad& quad, PatchSums* sums);

// The target drawn upright from the picture, `extraBelow` of its height more below it, into
// 32-bit pixels (nearest pixel; outside the picture white).
struct StraightenedPicture {
  std::vector<std::uint8_t> pixels;
  BarcodeImage image;
  StraightenedTarget target;
};
[[nodiscard]] StraightenedPicture StraightenTarget(const DibView& picture,
                                                   const CornerQuad& corners, double extraBelow);

// Reads the barcode below the target on the picture: the target counts as turned when its
// corners wind the other way. `lightBars` reads light bars on a dark strip.
[[nodiscard]] BarcodeResult ReadBarcodeOnPicture(const DibView& picture, const CornerQuad& corners,
                                                 bool lightBars, std::string* text);

}  // namespace vq
