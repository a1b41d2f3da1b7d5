/*
 * Loads a frame's dust-removal sets and looks up the mask that each one names, giving the ids
 * found in set order.
 */
#include "dust/used_dust_masks.h"

#include "colorcorrect/mask_region.h"
#include "dust/descratch_params.h"

namespace vq {

std::vector<std::int32_t> CollectDustMaskIds(const FrameSettings& frame, ResourceFile preferences) {
  const DescratchWorkingSets sets = LoadDescratchSets(frame, false, false);
  std::vector<std::int32_t> ids;
  for (int n = 1; n <= sets.count; ++n) {
    // Sets count from one; two naming the same mask give its id twice.
    const DescratchParams& set = sets.Set(n);
    std::int32_t id = 0;
    if (set.maskName[0] != '\0' &&
        FindRecordByName(preferences, kMaskRecordType, set.maskName, &id))
      ids.push_back(id);
  }
  return ids;
}

}  // namespace vq
