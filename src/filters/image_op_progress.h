#pragma once
// How a long image operation reports its progress and learns of a cancel, without knowing
// the progress window: the caller fills in what it shows. Unset entries show nothing and
// never cancel.
#include <cstdint>
#include <functional>

#include "filters/resource_ids.h"

namespace vq {

// String ids of the progress texts the descreeners set.
inline constexpr std::int32_t kDescreeningTextId = 12;  // "Descreening"
inline constexpr std::int32_t kInterpolationTextId = IDS_DESCREEN_INTERPOLATION;

struct ImageOpProgress {
  std::function<void(std::int32_t textId)> setText;
  // Moves the bar to position / range; true when the user has cancelled.
  std::function<bool(std::int32_t position, std::int32_t range)> update;

  void SetText(std::int32_t textId) const {
    if (setText) setText(textId);
  }
  [[nodiscard]] bool Update(std::int32_t position, std::int32_t range) const {
    return update && update(position, range);
  }
};

}  // namespace vq
