#pragma once
// Copies of a turned rectangle of an interleaved 8-bit image (4 bytes per pixel in every
// use): the deskewed views on which tilted frames are measured.
#include "retouch/polygon.h"
#include "ui/dib_layout.h"

namespace vq {

// Fills the destination rectangle spanned by the corners (upper bounds exclusive, clipped to
// the destination) with the source turned by `angle` about `centre`, nearest neighbour.
// Destination pixels whose source lies outside the source are left as they are.
bool CopyRotatedNearest(const DibView& source, const DibView& destination, IntPoint cornerA,
                        IntPoint cornerB, IntPoint centre, IntPoint offset, float angle);
// The same with bilinear weights in sixteenths of a pixel; the loop position (x, y) lands at
// (offset.x + x, offset.y + y), so an offset of minus the lower corner starts the copy at the
// destination's origin. Sources within 2 pixels of the source's edge are not written.
bool CopyRotatedBilinear(const DibView& source, const DibView& destination, IntPoint cornerA,
                         IntPoint cornerB, IntPoint centre, IntPoint offset, float angle);

}  // namespace vq
