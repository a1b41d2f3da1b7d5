#include "retouch/mask_region_pass.h"

#include <algorithm>

#include "retouch/feathered_selection_mask.h"
#include "retouch/region_record.h"

namespace vq {
namespace {

constexpr double kPercent = 100.0;
constexpr double kSpreadBase = 2.25;

}  // namespace

bool ApplyMaskRegionToDibRect(const PackedDib& dib, DibRect rect, const char* regionName,
                              int percentP, int percentQ) {
  const double p = std::clamp(percentP, 0, 100), q = std::clamp(percentQ, 0, 100);
  FeatherParameters feather;
  feather.spread = kSpreadBase - p / kPercent;
  feather.keep = 1.0 - q / kPercent;
  const auto mask = CreateFeatheredSelectionMask(regionName, kRedEyeRecordType, feather);
  const DibLock lock(dib);
  if (!mask || !lock) return false;
  const DibView& view = lock.View();
  rect = ClipDibRect(rect, view);
  if (rect.left >= rect.right || rect.top >= rect.bottom) return true;
  mask->SetGeometry(static_cast<std::int32_t>(view.stride), rect.right - rect.left,
                    view.PixelBytes());
  mask->SetRect(rect.left, rect.top, rect.right, rect.bottom, rect.top);
  std::int32_t row = rect.top;
  while (row < rect.bottom) {
    std::int32_t done = 0;
    if (!mask->ProcessRows(view.Row(row) + std::size_t(rect.left) * view.PixelBytes(),
                           rect.bottom - row, &done) ||
        done <= 0) {
      return false;
    }
    row += done;
  }
  return true;
}

}  // namespace vq
