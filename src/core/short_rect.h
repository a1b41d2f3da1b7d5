#pragma once
// The portable rectangle vocabulary: 16-bit rectangles in top, left, bottom, right order
// (right and bottom exclusive), 16-bit points in v, h order, rectangles of doubles in scan
// units and rectangles of whole pixels, with the 16-bit hold of a coordinate and the
// conversions between 16-bit and whole-pixel rectangles. The platform's RECT operations live in
// core/platform_rect.h.
#include <algorithm>
#include <cstdint>

namespace vq {

// A 32-bit coordinate held at the nearest 16-bit one.
[[nodiscard]] constexpr std::int16_t ClampToInt16(std::int32_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, INT16_MIN, INT16_MAX));
}

struct ShortRect {
  std::int16_t top;
  std::int16_t left;
  std::int16_t bottom;
  std::int16_t right;
};
static_assert(sizeof(ShortRect) == 8);

struct ShortPoint {
  std::int16_t v;
  std::int16_t h;
};
static_assert(sizeof(ShortPoint) == 4);

struct RectD {
  double x;
  double y;
  double width;
  double height;
};
static_assert(sizeof(RectD) == 32);

struct PointD {
  double x;
  double y;
};

// A rectangle of whole pixels by its four edges, right and bottom exclusive unless its user
// says otherwise, and a size in whole pixels.
struct IntRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const IntRect&, const IntRect&) = default;
  [[nodiscard]] bool IsEmpty() const { return right <= left || bottom <= top; }
  [[nodiscard]] std::int32_t Width() const { return right - left; }
  [[nodiscard]] std::int32_t Height() const { return bottom - top; }
};

[[nodiscard]] constexpr IntRect ToIntRect(const ShortRect& rect) {
  return {rect.left, rect.top, rect.right, rect.bottom};
}
// Edges beyond the 16-bit range are held at its limits.
[[nodiscard]] constexpr ShortRect ToShortRect(const IntRect& rect) {
  return {ClampToInt16(rect.top), ClampToInt16(rect.left), ClampToInt16(rect.bottom),
          ClampToInt16(rect.right)};
}

struct PixelSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

ShortRect* MakeShortRect(ShortRect* rect, int top, int left, int bottom, int right);
ShortRect* OffsetShortRect(ShortRect* rect, int dh, int dv);
[[nodiscard]] inline std::int16_t ShortRectWidth(const ShortRect& r) {
  return static_cast<std::int16_t>(r.right - r.left);
}
[[nodiscard]] inline std::int16_t ShortRectHeight(const ShortRect& r) {
  return static_cast<std::int16_t>(r.bottom - r.top);
}
// Moves each edge inside the bounds; the result may be empty.
ShortRect* ClipShortRect(ShortRect* rect, const ShortRect& bounds);
[[nodiscard]] bool ShortRectInsideShortRect(const ShortRect& a, const ShortRect& b);
// The intersection into `out` (all zero when they do not overlap); true when not empty.
bool IntersectShortRects(const ShortRect& a, const ShortRect& b, ShortRect* out);
// Moves the edges inwards by dx and dy; negative amounts enlarge.
void InsetShortRect(ShortRect* rect, int dx, int dy);

// True when the value fits a signed 16-bit edge.
[[nodiscard]] constexpr bool FitsShortEdge(std::int32_t value) {
  return value >= INT16_MIN && value <= INT16_MAX;
}

void ClampRectD(RectD* rect, const RectD& bounds);
RectD* InsetRectDByFraction(RectD* rect, double fx, double fy);
[[nodiscard]] bool RectDInsideRectD(const RectD& a, const RectD& b);
// The overlap of two rectangles; all zero when they do not overlap (touching edges do not).
void IntersectRectD(const RectD& a, const RectD& b, RectD* out);

}  // namespace vq
