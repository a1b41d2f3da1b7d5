#pragma once
// How the preview shows scan units. The preview implements it, so that the geometry here can
// hit-test and snap in preview pixels without depending on the preview window.
#include "core/short_rect.h"

namespace vq {

class PreviewMapping {
 public:
  virtual ~PreviewMapping() = default;
  // A rectangle in scan units to preview pixels, as the preview currently shows it (zoom
  // and orientation applied), each edge rounded to the nearest pixel.
  [[nodiscard]] virtual ShortRect ScanToPreview(const RectD& scan) const = 0;
  // The inverse: a rectangle in preview pixels back to scan units.
  [[nodiscard]] virtual RectD PreviewToScan(const ShortRect& pixels) const = 0;
};

}  // namespace vq
