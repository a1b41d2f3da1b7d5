/*
 * Turns an area in inches and a fixed pixel size into the sampling settings of a prescan.
 * ComputePrescanArea adds the margin, picks a resolution step and a percentage scale, then works
 * out the area that these two really cover, since the pixel size itself is not altered. The caller
 * must set outputWidth and outputHeight first, as PlacePrescanArea does. UseZoomImageForArea is a
 * separate test that shares no state with it.
 */
#include "pipeline/prescan_area.h"

#include <algorithm>
#include <cmath>

#include "core/fixed_point.h"

namespace vq {

namespace {

RectD WithMargins(RectD a, ZoomMargins margins, PointD source) {
  switch (margins) {
    case ZoomMargins::None:
      return a;
    case ZoomMargins::Wide:
      a.width *= 1.2;
      a.height *= 1.2;
      break;
    case ZoomMargins::Offset:
      a.x -= 0.05 * a.width;
      a.y -= 0.05 * a.height;
      a.width *= 1.1;
      a.height *= 1.1;
      break;
    case ZoomMargins::Widest:
      a.width *= 1.5;
      a.height *= 1.5;
      break;
  }
  a.x = std::max(a.x, 0.0);
  a.y = std::max(a.y, 0.0);
  a.width = std::min(a.width, source.x);
  a.height = std::min(a.height, source.y);
  return a;
}

// Gives the smallest sufficient step only if the entries ascend: with 75, 150 and 300, a wanted
// 100 gives 150. Beyond the last entry the last one is used.
std::int32_t StepFor(const ResolutionSteps* steps, double wanted) {
  if (steps == nullptr || steps->count <= 0) return kFallbackResolution;
  for (std::int32_t i = 0; i < steps->count; ++i) {
    if (steps->entries[i] >= wanted) return steps->entries[i];
  }
  return steps->entries[steps->count - 1];
}

}  // namespace

void ComputePrescanArea(FrameSettings* prescan, RectD given, ZoomMargins margins,
                        const PrescanAreaDevice& device, ZoomBox* zoom) {
  const PointD source = device.sourceSize;
  const double pw = prescan->outputWidth;
  const double ph = prescan->outputHeight;
  // The margins widen the box; it is centred on the area as given, so the margin lies on
  // every side of a frame rather than only to its right and below.
  const RectD centre = given;
  given = WithMargins(given, margins, source);
  // Zero sizes would divide by zero below. On this return the prescan and the zoom box, its flag
  // included, stay untouched.
  if (given.width <= 0 || given.height <= 0 || pw <= 0 || ph <= 0) return;
  const double wanted = pw > ph ? pw / given.width : ph / given.height;
  const std::int32_t step = StepFor(device.steps, wanted);
  const double maxScale = device.maxScalePercent;
  const double minScale = device.minScalePercent;
  const double m = wanted * 100.0 / step;
  double exact = std::max(std::min(m, maxScale), minScale);
  double whole = std::max(std::min(std::trunc(m + 0.5), maxScale), minScale);
  // Captured by reference, so later corrections to exact and whole take effect at the next call.
  // For 100 wanted at step 150, exact is 66.67 and whole is 67.
  auto scale = [&] { return device.scaleStepPercent != 0 ? whole : exact; };
  RectD a = given;
  a.width = pw * 100.0 / (step * scale());
  a.height = ph * 100.0 / (step * scale());
  // Too wide means the scale is too low. 400 pixels over 8.5 inches at step 100 need 47.06
  // percent; whole goes up to 48, because 47 would cover 8.51 inches.
  if (a.width > source.x) {
    exact = std::min(pw * 100.0 / (step * source.x), maxScale);
    whole = std::min(std::trunc(std::ceil(exact)), maxScale);
    a.width = pw * 100.0 / (step * scale());
    a.height = ph * 100.0 / (step * scale());
  }
  // Tested second because the width correction also changes the height. It can only raise the
  // scale, so the width does not grow back.
  if (a.height > source.y) {
    exact = std::min(ph * 100.0 / (step * source.y), maxScale);
    whole = std::min(std::trunc(std::ceil(exact)), maxScale);
    a.width = pw * 100.0 / (step * scale());
    a.height = ph * 100.0 / (step * scale());
  }
  a.width = std::min(a.width, source.x);
  a.height = std::min(a.height, source.y);
  a.x = std::clamp(centre.x - (a.width - centre.width) / 2, 0.0, std::max(0.0, source.x - a.width));
  a.y = std::clamp(centre.y - (a.height - centre.height) / 2, 0.0,
                   std::max(0.0, source.y - a.height));
  if (zoom != nullptr && zoom->takeOver) {
    zoom->box = a;
    zoom->takeOver = false;
  }
  const double span = step * scale() / 100.0;  // pixels per inch at the sampling
  // Rounds to the nearest pixel, then pulls the start back so the run ends inside the source: at
  // 100 pixels per inch, 2.6 inches gives 260, but 600 pixels on 8.5 inches allow only 250.
  auto offset = [&](double at, double pixels, double whole) {
    auto o = static_cast<std::int32_t>(std::trunc(span * at + 0.5));
    if (o + pixels > span * whole) o = static_cast<std::int32_t>(std::trunc(span * whole - pixels));
    return std::max(o, 0);
  };
  prescan->areaLeft = a.x;
  prescan->areaTop = a.y;
  prescan->areaWidth = a.width;
  prescan->areaHeight = a.height;
  prescan->opticalResolutionX = prescan->opticalResolutionY = static_cast<std::uint16_t>(step);
  prescan->hardwareScaleX = prescan->hardwareScaleY =
      static_cast<std::uint8_t>(static_cast<std::int32_t>(whole));
  prescan->deviceScaleX = prescan->deviceScaleY = static_cast<std::int16_t>(whole);
  prescan->pixelOffsetLeft = offset(a.x, pw, source.x);
  prescan->pixelOffsetTop = offset(a.y, ph, source.y);
  prescan->hardwareScaleFixedX = prescan->hardwareScaleFixedY = DoubleToFixed(exact);
}

bool UseZoomImageForArea(bool zoomImageHeld, bool previewZoomed, std::int32_t areaWidth,
                         std::int32_t areaHeight) {
  return zoomImageHeld && !previewZoomed &&
         static_cast<std::int64_t>(areaWidth) * areaHeight < 10000;
}

}  // namespace vq
