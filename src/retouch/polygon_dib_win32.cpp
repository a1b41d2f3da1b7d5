/*
 * Hands CopyDibRect row spans that refer to the by-value polygon, alive until return.
 */
#include "retouch/polygon_dib.h"

namespace vq {

void CopyDibPolygon(const PackedDib& source, const PackedDib& target, const DibRect& rect,
                    Polygon polygon) {
  const RowSpans spans = PolygonRowSpans(polygon);
  CopyDibRect(source, target, rect, &spans);
}

}  // namespace vq
