/*
 * Fills, shades, inverts and copies pixels through DibView. A fill works out one row of three-byte
 * colours, writes it to the first stored row in the view's pixel size and duplicates that row
 * downwards. Shading and inversion send each colour byte through a 256-entry table that is built
 * once at program start. Copying needs no pixel arithmetic, so it moves byte ranges between two
 * views of equal shape.
 */
#include "ui/dib_pixel_ops.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace vq {
namespace {

// Reverses the byte order, because rows store blue first while ColourRef keeps red lowest:
// 0x112233 gives the bytes 0x11, 0x22, 0x33.
std::array<std::uint8_t, 3> BgrOf(ColourRef colour) {
  return {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8), std::uint8_t(colour)};
}

// Applies a 256-entry table to the three colour bytes of every pixel of a rectangle.
void MapColourBytes(const DibView& view, DibRect rect, const std::array<std::uint8_t, 256>& table) {
  // `px` is an integral_constant, which is why it can serve as a template argument inside the
  // lambda. For 32-bit pixels the loop steps over the fourth byte and leaves it as it was.
  WithPixelBytes(view, [&](auto px) {
    ForEachRun<px>(view, rect, nullptr, [&](std::uint8_t* p, int n, int, int) {
      for (std::uint8_t* end = p + n * px; p != end; p += px) {
        p[0] = table[p[0]];
        p[1] = table[p[1]];
        p[2] = table[p[2]];
      }
    });
  });
}

std::array<std::uint8_t, 256> MakeTable(int (*f)(int)) {
  std::array<std::uint8_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[v] = static_cast<std::uint8_t>(f(v));
  return t;
}

const auto kDarkTable = MakeTable([](int v) { return v / 2; });
// Moves a value halfway to white, rounding down: 100 becomes 177, and 255 stays 255.
const auto kLightTable = MakeTable([](int v) { return (v + 255) / 2; });
const auto kInvertTable = MakeTable([](int v) { return 255 - v; });

// Writes one row of pixels; later rows are copied from it.
template <int PixelBytes>
void FillFromFirstRow(const DibView& view, const std::uint8_t* pixelBytes, std::int32_t count) {
  std::uint8_t* first = view.Row(0);
  for (std::int32_t x = 0; x < count; ++x)
    std::memcpy(first + x * PixelBytes, pixelBytes + x * 3, 3);
  if constexpr (PixelBytes == 4) {
    for (std::int32_t x = 0; x < count; ++x) first[x * 4 + 3] = 0;
  }
  // Covers the pixels only; the padding at the end of each stored row is not written.
  const std::size_t bytes = std::size_t(view.width) * PixelBytes;
  for (std::int32_t y = 1; y < view.height; ++y) std::memcpy(view.Row(y), first, bytes);
}

}  // namespace

void FillDibColor(const DibView& view, ColourRef colour) {
  FillDibGradient(view, colour, colour, false);
}

void FillDibGradient(const DibView& view, ColourRef a, ColourRef b, bool gradient) {
  // Must come before the buffer is sized: a negative width would turn into a huge unsigned count.
  if (view.width <= 0 || view.height <= 0) return;
  const auto from = BgrOf(a);
  const auto to = BgrOf(b);
  std::vector<std::uint8_t> row(std::size_t(view.width) * 3);
  for (int c = 0; c < 3; ++c) {
    const int delta = gradient ? to[c] - from[c] : 0;
    // Pixels per unit of change, signed like the change. From 0 to 50 over 100 pixels the step is
    // 2, so the last pixel, x = 99, gets int(49.5) = 49: the ramp stops just short of the end
    // colour. An unchanged channel has no step, which avoids dividing by zero.
    const float step = delta != 0 ? float(view.width) / float(delta) : 1.0f;
    for (std::int32_t x = 0; x < view.width; ++x) {
      const int v = delta != 0 ? from[c] + int(float(x) / step) : from[c];
      row[std::size_t(x) * 3 + c] = std::uint8_t(std::clamp(v, 0, 255));
    }
  }
  WithPixelBytes(view, [&](auto px) { FillFromFirstRow<px>(view, row.data(), view.width); });
}

void ShadeDibRect(const DibView& view, DibRect rect, PreviewShade shade) {
  if (shade == PreviewShade::Dark) MapColourBytes(view, rect, kDarkTable);
  if (shade == PreviewShade::Light) MapColourBytes(view, rect, kLightTable);
}

// Applying this twice to the same rectangle restores it, as 255 - (255 - v) is v.
void InvertDibRect(const DibView& view, DibRect rect) { MapColourBytes(view, rect, kInvertTable); }

bool DibHeadersMatch(const DibHeader& a, const DibHeader& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel &&
         a.compression == b.compression && a.imageSize == b.imageSize;
}

void CopyDibRect(const DibView& source, const DibView& target, DibRect rect,
                 const RowSpans* spans) {
  // With equal strides and depths, one byte offset is valid in both views, which the copy below
  // relies on.
  if (source.width != target.width || source.height != target.height ||
      source.bitsPerPixel != target.bitsPerPixel || source.stride != target.stride) {
    return;
  }
  rect = ClipDibRect(rect, source);
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    std::int32_t left = rect.left;
    std::int32_t right = rect.right;
    if (spans && spans->spanAt) {
      // The callback receives the clipped edges as starting values and may widen them, so its
      // result is cut to the rectangle again before it becomes an offset.
      if (!spans->spanAt(spans->context, y, &left, &right)) continue;
      left = std::max(left, rect.left);
      right = std::min(right, rect.right);
      if (left >= right) continue;
    }
    const std::size_t from = std::size_t(left) * source.bitsPerPixel / 8;
    const std::size_t bytes = std::size_t(right - left) * source.bitsPerPixel / 8;
    // memmove allows both views to share the same storage.
    std::memmove(target.Row(y) + from, source.Row(y) + from, bytes);
  }
}

}  // namespace vq
