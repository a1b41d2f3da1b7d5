#include "core/short_rect.h"

#include <algorithm>

namespace vq {
namespace {

std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }

bool Overlap(double a, double aSize, double b, double bSize) {
  return (a <= b && a + aSize > b) || (a > b && a < b + bSize);
}

// The larger start and the extent of the overlap along one axis.
void OverlapSpan(double a, double aSize, double b, double bSize, double* start, double* size) {
  if (a < b) {
    *start = b;
    *size = (b + bSize >= a + aSize) ? a + aSize - b : bSize;
  } else {
    *start = a;
    *size = (a + aSize >= b + bSize) ? b + bSize - a : aSize;
  }
}

}  // namespace

ShortRect* MakeShortRect(ShortRect* rect, int top, int left, int bottom, int right) {
  *rect = {Short(top), Short(left), Short(bottom), Short(right)};
  return rect;
}

ShortRect* OffsetShortRect(ShortRect* rect, int dh, int dv) {
  rect->left = Short(rect->left + dh);
  rect->right = Short(rect->right + dh);
  rect->top = Short(rect->top + dv);
  rect->bottom = Short(rect->bottom + dv);
  return rect;
}

ShortRect* ClipShortRect(ShortRect* rect, const ShortRect& bounds) {
  rect->right = std::min(rect->right, bounds.right);
  rect->left = std::max(rect->left, bounds.left);
  rect->bottom = std::min(rect->bottom, bounds.bottom);
  rect->top = std::max(rect->top, bounds.top);
  return rect;
}

bool ShortRectInsideShortRect(const ShortRect& a, const ShortRect& b) {
  return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

bool IntersectShortRects(const ShortRect& a, const ShortRect& b, ShortRect* out) {
  const ShortRect r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                    std::min(a.right, b.right)};
  const bool empty = a.left >= a.right || a.top >= a.bottom || b.left >= b.right ||
                     b.top >= b.bottom || r.left >= r.right || r.top >= r.bottom;
  *out = empty ? ShortRect{} : r;
  return !empty;
}

void InsetShortRect(ShortRect* rect, int dx, int dy) {
  const int h = Short(dx);
  const int v = Short(dy);
  rect->left = Short(rect->left + h);
  rect->right = Short(rect->right - h);
  rect->top = Short(rect->top + v);
  rect->bottom = Short(rect->bottom - v);
}

void ClampRectD(RectD* rect, const RectD& bounds) {
  rect->x = std::max(rect->x, bounds.x);
  rect->y = std::max(rect->y, bounds.y);
  rect->width = std::min(rect->width, bounds.x + bounds.width - rect->x);
  rect->height = std::min(rect->height, bounds.y + bounds.height - rect->y);
}

RectD* InsetRectDByFraction(RectD* rect, double fx, double fy) {
  const double e = fx * rect->width;
  rect->x += e / 2;
  rect->width -= e;
  const double f = fy * rect->height;
  rect->y += f / 2;
  rect->height -= f;
  return rect;
}

bool RectDInsideRectD(const RectD& a, const RectD& b) {
  return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width &&
         a.y + a.height <= b.y + b.height;
}

void IntersectRectD(const RectD& a, const RectD& b, RectD* out) {
  if (!Overlap(a.x, a.width, b.x, b.width) || !Overlap(a.y, a.height, b.y, b.height)) {
    *out = RectD{};
    return;
  }
  OverlapSpan(a.x, a.width, b.x, b.width, &out->x, &out->width);
  OverlapSpan(a.y, a.height, b.y, b.height, &out->y, &out->height);
}

}  // namespace vq
