// The filter engines are not part of this build: each entry reports that it did nothing.
#include "filters/preview_sharpening.h"
#include "filters/two_stage_filter.h"

namespace vq {

bool RunTwoStageFilterPass(const FilterPassImage&, int, std::int32_t, std::int32_t, bool* completed,
                           LockedFlag*) {
  if (completed != nullptr) *completed = false;
  return false;
}

bool PrevUSM(const DibView&, const DibView&, const FrameSettings&, int, const DibRect*) {
  return false;
}

}  // namespace vq
