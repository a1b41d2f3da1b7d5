#include "lighttable/info_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "lighttable/item_geometry.h"

namespace vq {
namespace {

constexpr std::uint64_t kKilo = 1024;
constexpr std::uint64_t kMega = 1024 * 1024;
constexpr double kPointSide = 128.0;

// One axis: the shown span of the scaled image and where it goes.
void PlanAxis(std::int32_t scaled, std::int32_t inner, double centre, std::int32_t* sourceStart,
              std::int32_t* sourceEnd, std::int32_t* targetStart, std::int32_t* targetEnd) {
  if (scaled > inner) {
    const auto start = static_cast<std::int32_t>(std::lround(centre - inner / 2.0));
    *sourceStart = std::clamp(start, 0, scaled - inner);
    *sourceEnd = *sourceStart + inner;
    *targetStart = 0;
    *targetEnd = inner;
    return;
  }
  *sourceStart = 0;
  *sourceEnd = scaled;
  *targetStart = (inner - scaled) / 2;
  *targetEnd = *targetStart + scaled;
}

}  // namespace

std::string ImageSizeText(std::int64_t width, std::int64_t height, std::uint64_t bytes) {
  char size[64] = {};
  if (bytes <= kKilo) {
    std::snprintf(size, sizeof size, "%llu Byte", static_cast<unsigned long long>(bytes));
  } else if (bytes <= kMega) {
    std::snprintf(size, sizeof size, "%.2f KB", static_cast<double>(bytes) / kKilo);
  } else {
    std::snprintf(size, sizeof size, "%.2f MB", static_cast<double>(bytes) / kMega);
  }
  char text[128] = {};
  std::snprintf(text, sizeof text, "%lld x %lld Pixel (%s)", static_cast<long long>(width),
                static_cast<long long>(height), size);
  return text;
}

InfoViewPlan PlanInfoView(std::int32_t width, std::int32_t height, bool quarterTurn,
                          int displaySize, std::int32_t innerWidth, std::int32_t innerHeight,
                          PixelPoint point, double itemScale) {
  InfoViewPlan plan;
  if (width <= 0 || height <= 0 || innerWidth <= 0 || innerHeight <= 0) return plan;
  if (quarterTurn) std::swap(width, height);
  const double side = ThumbnailSizeForCode(displaySize);
  const double scale = displaySize == kInfoFitToPane
                           ? std::min(static_cast<double>(innerWidth) / width,
                                      static_cast<double>(innerHeight) / height)
                           : side / kInfoImageSide;
  plan.scaledWidth =
      std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(width * scale)));
  plan.scaledHeight =
      std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(height * scale)));
  const double factor = side / kPointSide * (itemScale > 0 ? itemScale : 1.0);
  PlanAxis(plan.scaledWidth, innerWidth, point.x * factor, &plan.source.left, &plan.source.right,
           &plan.target.left, &plan.target.right);
  PlanAxis(plan.scaledHeight, innerHeight, point.y * factor, &plan.source.top, &plan.source.bottom,
           &plan.target.top, &plan.target.bottom);
  return plan;
}

InfoViewPlan PlanMagnifiedView(PixelSize zoom, PixelSize thumbnail, PixelPoint point,
                               PixelSize inner) {
  InfoViewPlan plan;
  if (zoom.width <= 0 || zoom.height <= 0 || thumbnail.width <= 0 || thumbnail.height <= 0 ||
      inner.width <= 0 || inner.height <= 0) {
    return plan;
  }
  plan.scaledWidth = zoom.width;
  plan.scaledHeight = zoom.height;
  // The thumbnail's pixel stands for the preview's pixels under its middle.
  const double x = (point.x + 0.5) * zoom.width / thumbnail.width;
  const double y = (point.y + 0.5) * zoom.height / thumbnail.height;
  PlanAxis(zoom.width, inner.width, x, &plan.source.left, &plan.source.right, &plan.target.left,
           &plan.target.right);
  PlanAxis(zoom.height, inner.height, y, &plan.source.top, &plan.source.bottom, &plan.target.top,
           &plan.target.bottom);
  return plan;
}

}  // namespace vq
