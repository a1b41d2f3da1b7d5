/*
 * Works out which part of the image fills a preview pane and packs that part's pixels into a byte
 * block that can be read back later. PreviewCacheBytes and ParsePreviewCache are two sides of one
 * layout and must change together. PreviewCacheFits answers a separate question, whether the
 * settings behind a stored area still suit the current ones, which the bytes themselves cannot
 * tell.
 */
#include "filters/sharpen_preview_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq {
namespace {

constexpr double kPanePadX = 4;
constexpr double kPanePadY = 2;
constexpr double kFitTolerance = 0.5;

// One axis held inside [0, extent]: an area past the far edge moves back; one larger than
// the image becomes the image.
void HoldInside(double& origin, double& size, double extent) {
  // With an extent of 8, an origin of 7 and a size of 2 the origin moves to 6. This case comes
  // first because a size beyond the extent would make extent - size negative.
  if (size >= extent) {
    origin = 0;
    size = extent;
    return;
  }
  origin = std::max(origin, 0.0);
  if (origin + size > extent) origin = extent - size;
}

}  // namespace

PickRecord PreviewReadArea(const PickRecord& centre, const AreaGeometry& g) {
  PickRecord r;
  // A resolution or scale of 0 would divide by zero below, so the answer is an empty area.
  if (g.resolution <= 0 || g.scaleX <= 0 || g.scaleY <= 0) return r;
  // Pixels over pixels per inch give inches: a pane of 296 plus 4 at 300 dpi and 100 percent is 1
  // inch wide. With no growth and a centre at x = 4 the area starts at 3.5.
  r.width = (g.paneWidth + kPanePadX) / (g.resolution * g.scaleX / 100.0);
  r.height = (g.paneHeight + kPanePadY) / (g.resolution * g.scaleY / 100.0);
  r.width *= g.descreenGrowth;
  r.height *= g.descreenGrowth;
  r.x = centre.x - r.width / 2;
  r.y = centre.y - r.height / 2;
  HoldInside(r.x, r.width, g.imageWidth);
  HoldInside(r.y, r.height, g.imageHeight);
  return r;
}

std::vector<std::uint8_t> PreviewCacheBytes(const PickRecord& pick, std::int32_t width,
                                            std::int32_t height,
                                            std::span<const std::uint8_t> rows) {
  std::vector<std::uint8_t> bytes(kSharpenPreviewHeaderBytes + rows.size());
  const auto h = static_cast<std::int16_t>(height);
  const auto w = static_cast<std::int16_t>(width);
  std::memcpy(bytes.data(), &pick, sizeof pick);
  // Height comes before width here, the reverse of the parameter order, and the parser reads them
  // back in that order.
  std::memcpy(bytes.data() + 32, &h, sizeof h);
  std::memcpy(bytes.data() + 34, &w, sizeof w);
  if (!rows.empty())
    std::memcpy(bytes.data() + kSharpenPreviewHeaderBytes, rows.data(), rows.size());
  return bytes;
}

std::optional<PreviewCacheContents> ParsePreviewCache(std::span<const std::uint8_t> bytes,
                                                      std::int32_t width, std::int32_t height) {
  if (bytes.size() < kSharpenPreviewHeaderBytes || width <= 0 || height <= 0) return std::nullopt;
  PreviewCacheContents c;
  std::int16_t h = 0;
  std::int16_t w = 0;
  std::memcpy(&c.pick, bytes.data(), sizeof c.pick);
  std::memcpy(&h, bytes.data() + 32, sizeof h);
  std::memcpy(&w, bytes.data() + 34, sizeof w);
  // The stored 16-bit sizes are compared with the full 32-bit ones, so a pane size beyond the
  // 16-bit range never matches.
  if (h != height || w != width) return std::nullopt;
  const std::size_t rowBytes = std::size_t{4} * static_cast<std::size_t>(width);
  const std::size_t need = rowBytes * static_cast<std::size_t>(height);
  // The header size was checked above, so this subtraction cannot wrap. Bytes after the needed
  // rows are allowed and left out of the span.
  if (bytes.size() - kSharpenPreviewHeaderBytes < need) return std::nullopt;
  c.rows = bytes.subspan(kSharpenPreviewHeaderBytes, need);
  return c;
}

bool PreviewCacheFits(const FrameSettings& current, const FrameSettings& stored, bool descreening) {
  const auto step = [](const FrameSettings& f, float scale) {
    return f.outputResolution * static_cast<double>(scale) / 100.0;
  };
  // At 300 dpi, scales of 100 and 100.1 percent give 300 and 300.3 and fit; 100.2 gives 300.6 and
  // does not.
  if (std::abs(step(current, current.scaleX) - step(stored, stored.scaleX)) > kFitTolerance ||
      std::abs(step(current, current.scaleY) - step(stored, stored.scaleY)) > kFitTolerance) {
    return false;
  }
  return !descreening || current.inputScreen == stored.inputScreen;
}

}  // namespace vq
