// The filter engines are not part of this build: each entry reports that it did nothing.
#include "filters/preview_sharpening.h"

namespace vq {

bool PrevUSM(const DibView&, const DibView&, const FrameSettings&, int, const DibRect*) {
  return false;
}

}  // namespace vq
