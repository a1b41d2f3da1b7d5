/*
 * Brings one area of a 32-bit preview image into its target and sharpens it there. PrevUSM checks
 * both images, clips the area and hands over to Render, which copies the area, may descreen it,
 * and then takes a working copy of the target. FilterArea writes filtered rows from that copy back
 * into the target. The order matters, as the filter works on what the copy and the descreening
 * left behind.
 */
#include "filters/preview_sharpening.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "core/error_log.h"
#include "filters/descreen_preview.h"
#include "filters/unsharp_mask.h"

namespace vq {
namespace {

constexpr int kPixelBytes = 4;

void CopyArea(const DibView& from, const DibView& to, const DibRect& area) {
  const auto bytes = static_cast<std::size_t>(area.right - area.left) * kPixelBytes;
  for (std::int32_t y = area.top; y < area.bottom; ++y) {
    // memmove keeps this correct when both views share the same pixels.
    std::memmove(to.Row(y) + std::ptrdiff_t{area.left} * kPixelBytes,
                 from.Row(y) + std::ptrdiff_t{area.left} * kPixelBytes, bytes);
  }
}

// The area's rows from the working copy into the target: the first and last r rows as they
// are, every other row through the filter, whose neighbours are read from the working copy.
bool FilterArea(const std::vector<std::uint8_t>& working, const DibView& target,
                const DibRect& area, const FrameSettings& frame) {
  const std::int32_t width = area.right - area.left;
  const std::int32_t height = area.bottom - area.top;
  const auto stride = static_cast<std::ptrdiff_t>(width) * kPixelBytes;
  // The margin in rows: with r = 2 and a height of 10, rows 0, 1, 8 and 9 are copied and rows 2 to
  // 7 are filtered. Rows y - r to y + r then lie inside the working copy.
  const int r = FrameModeClass(frame);
  const SharpenParams params = SharpenParamsOf(frame, frame.invert != 0);
  SharpenScratch scratch;
  for (std::int32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = working.data() + y * stride;
    std::uint8_t* out = target.Row(area.top + y) + std::ptrdiff_t{area.left} * kPixelBytes;
    if (y < r || y >= height - r) {
      std::memcpy(out, row, static_cast<std::size_t>(stride));
      continue;
    }
    SharpenRowRGB8(row, out, stride, width, params, scratch);
  }
  // At a height of 2 * r or less the loop has copied every row: height 4 with r = 2 gives false.
  return height > 2 * r;
}

bool Render(const DibView& source, const DibView& target, const FrameSettings& frame,
            int filterArgument, const DibRect& area, DescreenPreviewContext* descreen) {
  CopyArea(source, target, area);
  // The descreened area shows only while the sharpening dialog works at its resolution.
  if (descreen != nullptr) (void)RenderDescreenPreview(target, area, frame, *descreen);
  // The copy is made by now, so false from here on means an unfiltered picture, not an untouched
  // target.
  if (filterArgument == 0 || !IsBandFiltered(frame.filterType)) return false;
  const std::int32_t width = area.right - area.left;
  const std::int32_t height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;
  // The filter reads unchanged neighbours: a copy of the area is its source.
  std::vector<std::uint8_t> working(static_cast<std::size_t>(width) * height * kPixelBytes);
  // Packs the rows without padding, as FilterArea steps through the copy by width * kPixelBytes,
  // not by the target's stride.
  for (std::int32_t y = 0; y < height; ++y) {
    std::memcpy(working.data() + static_cast<std::size_t>(y) * width * kPixelBytes,
                target.Row(area.top + y) + std::ptrdiff_t{area.left} * kPixelBytes,
                static_cast<std::size_t>(width) * kPixelBytes);
  }
  return FilterArea(working, target, area, frame);
}

}  // namespace

bool PrevUSM(const DibView& source, const DibView& target, const FrameSettings& frame,
             int filterArgument, const DibRect* rect) {
  return PrevUSM(source, target, frame, filterArgument, rect, nullptr);
}

bool PrevUSM(const DibView& source, const DibView& target, const FrameSettings& frame,
             int filterArgument, const DibRect* rect, DescreenPreviewContext* descreen) {
  if (source.pixels == nullptr || target.pixels == nullptr || source.bitsPerPixel != 32 ||
      target.bitsPerPixel != 32 || source.width != target.width || source.height != target.height) {
    return false;
  }
  const DibRect area = ClipDibRect(rect != nullptr ? *rect : source.Bounds(), source);
  try {
    return Render(source, target, frame, filterArgument, area, descreen);
  } catch (const std::bad_alloc&) {
    WriteErrorLog(ErrorLogInstance(), "SharpDescreen PrevUSM failed");
    return false;
  }
}

}  // namespace vq
