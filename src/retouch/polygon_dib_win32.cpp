#include "retouch/polygon_dib.h"

namespace vq {
namespace {

bool SpanAt(const void* context, std::int32_t row, std::int32_t* left, std::int32_t* right) {
  return GetPolygonSpanAtRow(*static_cast<const Polygon*>(context), row, left, right);
}

}  // namespace

RowSpans PolygonRowSpans(const Polygon& polygon) { return {&SpanAt, &polygon}; }

void CopyDibPolygon(const PackedDib& source, const PackedDib& target, const DibRect& rect,
                    Polygon polygon) {
  const RowSpans spans = PolygonRowSpans(polygon);
  CopyDibRect(source, target, rect, &spans);
}

}  // namespace vq
