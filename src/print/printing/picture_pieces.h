#pragma once
// What part of a placed picture a print draws at once and where that part lies in the
// picture file: the whole picture when it is held for its page, else the part one band
// of the page shows. Also the one orientation of a placed picture's pixels.
#include <cstdint>

#include "core/short_rect.h"
#include "lighttable/thumbnail_cache.h"

namespace vq {

// A part of a picture as fractions of its width and height (right and bottom exclusive).
struct PictureFraction {
  double left = 0, top = 0, right = 1, bottom = 1;
  friend bool operator==(const PictureFraction&, const PictureFraction&) = default;
};

// The pixels turned clockwise by quarter turns, then mirrored: a picture as placed.
[[nodiscard]] ThumbnailPixels OrientPixels(const ThumbnailPixels& in, int turns, bool flipH,
                                           bool flipV);

// `shown`, a part of the picture as placed (turned, then mirrored), as the part of the
// upright file that it shows.
[[nodiscard]] PictureFraction UprightFraction(const PictureFraction& shown, int turns, bool flipH,
                                              bool flipV);

// The part of `item` (the item unturned, device pixels) that shows inside `visible` once
// the item is turned by `angleDegrees` about its centre: whole pixels, grown by one on
// each side for the resampling's edge and kept inside the item; width 0 when none shows.
[[nodiscard]] RectD VisiblePiece(const RectD& item, double angleDegrees, const RectD& visible);

}  // namespace vq
