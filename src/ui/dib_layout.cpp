/*
 * Computes the sizes of packed bitmaps and turns an existing block into a view of its pixel rows.
 * DibStride is the arithmetic both directions share: PlanDib uses it to size a new block,
 * ViewPackedDib to measure the rows a block's header describes. Sizes are worked out in 64 bits
 * and compared with their limit before they are narrowed.
 */
#include "ui/dib_layout.h"

#include <algorithm>
#include <limits>

namespace vq {

std::optional<std::uint32_t> DibStride(std::int32_t width, int bitsPerPixel) {
  if (width < 0 || bitsPerPixel <= 0) return std::nullopt;
  const std::uint64_t bits = std::uint64_t(width) * std::uint64_t(bitsPerPixel);
  // Rounds the row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 is
  // 4 units, so the row takes 16 bytes.
  const std::uint64_t stride = ((bits + 31) / 32) * 4;
  if (stride > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(stride);
}

std::optional<DibLayout> PlanDib(std::int32_t height, std::int32_t width, int bitsPerPixel,
                                 bool topDown) {
  if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return std::nullopt;
  if (height < 0) return std::nullopt;
  const auto stride = DibStride(width, bitsPerPixel);
  if (!stride) return std::nullopt;
  const std::uint64_t imageSize = std::uint64_t(*stride) * std::uint64_t(height);
  // The header keeps the image size in 32 bits; stay well inside what one block can hold.
  if (imageSize > std::numeric_limits<std::int32_t>::max() - kDibHeaderSize) return std::nullopt;
  DibLayout layout{};
  DibHeader& h = layout.header;
  h.headerSize = kDibHeaderSize;
  h.width = width;
  // The check for a negative height above also makes this negation fit in 32 bits.
  h.height = topDown ? -height : height;
  h.planes = 1;
  h.bitsPerPixel = static_cast<std::uint16_t>(bitsPerPixel);
  h.imageSize = static_cast<std::uint32_t>(imageSize);
  h.xPixelsPerMetre = kDibPixelsPerMetre;
  h.yPixelsPerMetre = kDibPixelsPerMetre;
  layout.blockSize = kDibHeaderSize + static_cast<std::size_t>(imageSize);
  return layout;
}

std::optional<DibView> ViewPackedDib(void* block, std::size_t blockSize) {
  if (!block || blockSize < kDibHeaderSize) return std::nullopt;
  DibHeader h;
  // Copied bytewise because the block need not be aligned for a DibHeader.
  std::copy_n(static_cast<const std::uint8_t*>(block), sizeof h,
              reinterpret_cast<std::uint8_t*>(&h));
  // A longer header passes, since the pixel offset below uses the stored size. The smallest 32-bit
  // height is refused because its magnitude does not fit the view's signed row count.
  if (h.headerSize < kDibHeaderSize || h.compression != 0 || h.width < 0 ||
      h.height == std::numeric_limits<std::int32_t>::min()) {
    return std::nullopt;
  }
  const auto stride = DibStride(h.width, h.bitsPerPixel);
  if (!stride) return std::nullopt;
  // Widened before the sign changes; a top-down height of -50 gives 50 rows.
  const std::uint64_t rows = h.height < 0 ? -std::int64_t(h.height) : h.height;
  const std::uint64_t offset = std::uint64_t(h.headerSize) + 4ull * h.coloursUsed;
  if (offset + std::uint64_t(*stride) * rows > blockSize) return std::nullopt;
  return ViewRows(static_cast<std::uint8_t*>(block) + offset, h.width,
                  static_cast<std::int32_t>(rows), *stride, h.bitsPerPixel);
}

DibView ViewRows(void* pixels, std::int32_t width, std::int32_t height, std::uint32_t stride,
                 int bitsPerPixel) {
  return DibView{static_cast<std::uint8_t*>(pixels), width, height, stride, bitsPerPixel};
}

DibRect ClipDibRect(DibRect r, std::int32_t width, std::int32_t height) {
  // Negative edges are raised to 0 as well, so no rectangle reaches outside the rows.
  r.bottom = std::clamp(r.bottom, 0, std::max(height, 0));
  // Bounded by the bottom already clamped, so an inverted rectangle becomes empty: top 7 and
  // bottom 3 in 10 rows give 3 and 3.
  r.top = std::clamp(r.top, 0, r.bottom);
  r.right = std::clamp(r.right, 0, std::max(width, 0));
  r.left = std::clamp(r.left, 0, r.right);
  return r;
}

}  // namespace vq
