/*
 * Does the zoom arithmetic on plain numbers, without windows or session state. Percents are whole
 * numbers while scales are fractions, and the step functions take the former and return the
 * latter, with 0.0 for no step.
 */
#include "host/zoom_steps.h"

#include <algorithm>
#include <cmath>

namespace vq {

std::int32_t ZoomPercentOfScale(double scale) {
  return static_cast<std::int32_t>(std::lround(scale * 100.0));
}

// At 100 with a largest zoom of 200 the answer is 2.0; at 200 the next step, 400, is too large and
// gives 0.0.
double NextZoomInStep(std::int32_t percent, std::int32_t largestPercent) {
  for (const std::int32_t step : kZoomStepsPercent) {
    if (step > percent) {
      return step > largestPercent ? 0.0 : step / 100.0;
    }
  }
  return 0.0;
}

double NextZoomOutStep(std::int32_t percent, std::int32_t smallestPercent) {
  for (auto it = kZoomStepsPercent.rbegin(); it != kZoomStepsPercent.rend(); ++it) {
    if (*it < percent) {
      // A step equal to the smallest percent is refused too: from 33 with a smallest of 25 the
      // result is 0.0.
      return *it > smallestPercent ? *it / 100.0 : 0.0;
    }
  }
  return 0.0;
}

// For current 40, smallest 20 and largest 100 the entries are Full, 25, 33, 40, 50, 66 and 100
// with ids 1 to 7, and the chosen id is 4.
ZoomMenuModel BuildZoomMenuModel(std::int32_t current, std::int32_t smallest,
                                 std::int32_t largest) {
  ZoomMenuModel menu;
  menu.smallestPercent = smallest == kZoomPercentUnknown ? current : smallest;
  const std::int32_t s = menu.smallestPercent;
  menu.entries.push_back({kZoomMenuFullId, 0});
  std::int16_t nextId = kZoomMenuFullId + 1;
  bool currentListed = current == s;
  for (const std::int32_t step : kZoomStepsPercent) {
    if (step <= s) {
      continue;
    }
    if (step > largest) {
      break;
    }
    if (!currentListed && current > s && current < step) {
      menu.entries.push_back({nextId, current});
      menu.chosenId = nextId++;
      currentListed = true;
    }
    menu.entries.push_back({nextId, step});
    if (step == current) {
      menu.chosenId = nextId;
      currentListed = true;
    }
    ++nextId;
  }
  return menu;
}

RectD FitRectToShape(const RectD& rect, double heightPerWidth, PointD extent) {
  RectD fitted = rect;
  // Only one side grows: a 100 by 100 rectangle at 0.5 height per width becomes 200 wide and stays
  // 100 high.
  if (heightPerWidth > 0.0 && rect.width > 0.0 && rect.height > 0.0) {
    if (rect.height / rect.width > heightPerWidth) {
      fitted.width = rect.height / heightPerWidth;
    } else {
      fitted.height = rect.width * heightPerWidth;
    }
  }
  // Cutting to the extent comes before placing, so that the position is worked out from the final
  // size.
  fitted.width = std::min(fitted.width, extent.x);
  fitted.height = std::min(fitted.height, extent.y);
  fitted.x = std::clamp(rect.x + (rect.width - fitted.width) / 2, 0.0,
                        std::max(0.0, extent.x - fitted.width));
  fitted.y = std::clamp(rect.y + (rect.height - fitted.height) / 2, 0.0,
                        std::max(0.0, extent.y - fitted.height));
  return fitted;
}

}  // namespace vq
