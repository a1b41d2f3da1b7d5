// The filter engines are not part of this build: each entry reports that it did nothing.
#include "filters/two_stage_filter.h"

namespace vq {

bool RunTwoStageFilterPass(const FilterPassImage&, int, std::int32_t, std::int32_t,
                           bool* completed, LockedFlag*) {
  if (completed != nullptr) *completed = false;
  return false;
}

}  // namespace vq
