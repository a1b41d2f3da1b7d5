// The tools' own files over damaged bytes: ".acv" curve files, the sharpen dialog's preview
// cache and the dust dialog's preview cache header. Whatever a parser accepts must lie inside
// the bytes it was given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "dust/preview_cache.h"
#include "filters/sharpen_preview_cache.h"
#include "ui/frame_settings.h"
#include "tone/curve_file.h"

namespace {

void CheckCurves(std::span<const std::uint8_t> bytes) {
  const auto curves = vq::ParseCurveFile(bytes);
  if (!curves) return;
  for (const auto& points : curves->curves) (void)vq::BuildCurveFileTable(points);
}

void CheckSharpenCache(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2) return;
  // The pane's size from the first two bytes, so that inputs can match the header.
  const std::int32_t width = 1 + bytes[0] % 64;
  const std::int32_t height = 1 + bytes[1] % 64;
  const auto contents = vq::ParsePreviewCache(bytes.subspan(2), width, height);
  if (!contents) return;
  const auto* begin = bytes.data() + 2;
  const auto* end = bytes.data() + bytes.size();
  if (!contents->rows.empty() &&
      (contents->rows.data() < begin || contents->rows.data() + contents->rows.size() > end)) {
    std::abort();
  }
}

void CheckDustCache(std::span<const std::uint8_t> bytes) {
  const vq::FrameSettings frame{};
  (void)vq::ReadPreviewCacheHeader(bytes, bytes.size(), frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  CheckCurves(bytes);
  CheckSharpenCache(bytes);
  CheckDustCache(bytes);
  return 0;
}
