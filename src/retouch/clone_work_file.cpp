/*
 * Decodes the head of a full-size work file, decides whether the file still matches a picture, and
 * gathers one dab's source pixels from display and file together. CloneWorkFileShows relies on the
 * positive rowBytes that ReadCloneWorkFileHead lets through. The copy step divides by the shown
 * extents and indexes the rows unchecked, so its CloneWorkPixels has to satisfy Usable first.
 */
#include "retouch/clone_work_file.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vq {
namespace {

// Builds the value byte by byte, lowest first, so neither the host's byte order nor alignment
// matters: 0x60 0 0 0 gives 96. The caller must see to it that all sizeof(T) bytes from `at`
// exist.
template <class T>
T Little(std::span<const std::uint8_t> bytes, std::size_t at) {
  using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t,
                                  std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint16_t>>;
  Bits bits = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) bits |= Bits{bytes[at + i]} << (8 * i);
  return std::bit_cast<T>(bits);
}

constexpr int kPixelBytes = 3;

// Display pixel to file pixel along one axis, kept inside the file.
std::int32_t FilePixel(std::int32_t at, double shownStart, double shownExtent,
                       std::int32_t extent) {
  // With 100 display pixels from 10 on covering 1000 file pixels, display pixel 15 gives file
  // pixel 50. Pixel 9 gives -10, which becomes 0; clamping before the cast keeps far values within
  // the integer's range.
  const double scaled = std::floor((at - shownStart) * extent / shownExtent);
  return static_cast<std::int32_t>(std::clamp(scaled, 0.0, extent - 1.0));
}

bool Inside(const CloneBounds& b, std::int32_t x, std::int32_t y) {
  return x >= b.left && x < b.right && y >= b.top && y < b.bottom;
}

}  // namespace

std::optional<CloneWorkFileHead> ReadCloneWorkFileHead(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kCloneWorkFileHeadBytes ||
      Little<std::uint32_t>(bytes, 0) != kCloneWorkFileHeadBytes)
    return std::nullopt;
  CloneWorkFileHead head;
  head.width = Little<std::uint16_t>(bytes, 4);
  head.height = Little<std::uint16_t>(bytes, 6);
  head.rowBytes = Little<std::int32_t>(bytes, 8);
  head.picture.widthInches = Little<double>(bytes, 32);
  head.picture.heightInches = Little<double>(bytes, 40);
  for (std::size_t i = 0; i < head.picture.develop.size(); ++i)
    head.picture.develop[i] = Little<std::int32_t>(bytes, 72 + 4 * i);
  // A negative rowBytes fails here too.
  if (head.width == 0 || head.height == 0 || head.rowBytes < std::int64_t{head.width} * kPixelBytes)
    return std::nullopt;
  return head;
}

bool CloneWorkFileShows(const CloneWorkFileHead& head, std::uint64_t fileSize,
                        const CloneWorkFilePicture& picture) {
  const std::uint64_t needed =
      kCloneWorkFileHeadBytes + static_cast<std::uint64_t>(head.rowBytes) * head.height;
  return fileSize >= needed && head.picture.widthInches == picture.widthInches &&
         head.picture.heightInches == picture.heightInches &&
         head.picture.develop == picture.develop;
}

bool CloneWorkPixels::Usable() const {
  // Infinity would pass the > 0 tests, so finiteness is tested as well.
  return rows != nullptr && width > 0 && height > 0 && rowBytes >= std::ptrdiff_t{width} * 3 &&
         shownWidth > 0 && shownHeight > 0 && std::isfinite(shownWidth) &&
         std::isfinite(shownHeight) && std::isfinite(shownLeft) && std::isfinite(shownTop);
}

CloneImageView<const std::uint8_t> CopyCloneSourceWithWorkPixels(
    const CloneImageView<std::uint8_t>& display, const CloneBounds& shown, const CloneBounds& reach,
    const CloneWorkPixels& work, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
    std::vector<std::uint8_t>& scratch) {
  const std::int32_t left = std::max(x, reach.left), top = std::max(y, reach.top);
  const std::int32_t right = std::min(x + w, reach.right), bottom = std::min(y + h, reach.bottom);
  const std::ptrdiff_t width = std::max(0, right - left), height = std::max(0, bottom - top);
  CloneImageView<const std::uint8_t> copy;
  copy.channels = 3;
  copy.originX = left;
  copy.originY = top;
  copy.pixelStep = 1;
  copy.rowStep = width;
  copy.channelStep = width * height;
  // The returned view points into scratch, so it lasts only until scratch is resized or destroyed.
  scratch.resize(static_cast<std::size_t>(copy.channelStep * 3));
  for (std::int32_t row = top; row < bottom; ++row) {
    const std::uint8_t* fileRow =
        work.rows + FilePixel(row, work.shownTop, work.shownHeight, work.height) * work.rowBytes;
    std::uint8_t* out = scratch.data() + (row - top) * width;
    for (std::int32_t col = left; col < right; ++col, ++out) {
      const std::uint8_t* in =
          Inside(shown, col, row)
              ? display.At(col, row)
              : fileRow + FilePixel(col, work.shownLeft, work.shownWidth, work.width) * kPixelBytes;
      // File channels sit next to each other and display channels channelStep apart, while the
      // copy stores planes of width * height bytes: in a 4 by 3 copy, channel 1 starts at byte 12.
      const std::ptrdiff_t step = Inside(shown, col, row) ? display.channelStep : 1;
      for (int ch = 0; ch < 3; ++ch) out[ch * copy.channelStep] = in[ch * step];
    }
  }
  copy.samples = scratch.data();
  return copy;
}

}  // namespace vq
