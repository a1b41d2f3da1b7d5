/*
 * Converts between print resolutions and knob positions by interpolating within paired tables of
 * percentages and dpi, and works out the knob's place and look. The functions keep no state; the
 * caller passes in the width, position or current look.
 */
#include "print/panels/resolution_slider.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vq {
namespace {

constexpr std::array<double, 5> kPercent = {0, 25, 75, 90, 100};
constexpr std::array<double, 5> kDpi = {75, 150, 400, 800, 1600};

std::int32_t Round(double v) { return static_cast<std::int32_t>(std::lround(v)); }

}  // namespace

std::int32_t SliderUsableWidth(std::int32_t controlWidth) {
  return std::max(controlWidth - kSliderKnobWidth, 0);
}

// Example: 275 dpi lies halfway between 150 and 400, so 25 % plus half of 50 % gives 50 %,
// position 100 of 200.
std::int32_t DpiToSliderPos(double dpi, std::int32_t usableWidth) {
  double percent = 100;
  if (dpi <= kDpi.front()) {
    percent = 0;
  } else {
    for (std::size_t i = 1; i < kDpi.size(); ++i) {
      if (dpi <= kDpi[i]) {
        percent = kPercent[i - 1] +
                  (kPercent[i] - kPercent[i - 1]) * (dpi - kDpi[i - 1]) / (kDpi[i] - kDpi[i - 1]);
        break;
      }
    }
  }
  return Round(usableWidth * percent / 100);
}

std::int32_t SliderPosToDpi(std::int32_t position, std::int32_t usableWidth) {
  if (usableWidth <= 0) return kSliderLowestDpi;
  // Whole percentages are used, so on a wide slider neighbouring positions can give the same dpi.
  const std::int32_t percent = Round(100.0 * position / usableWidth);
  if (percent < 1) return kSliderLowestDpi;
  if (percent > 100) return kSliderHighestDpi;
  std::size_t i = 1;
  while (percent > kPercent[i]) ++i;
  return Round(kDpi[i - 1] + (kDpi[i] - kDpi[i - 1]) * (percent - kPercent[i - 1]) /
                                 (kPercent[i] - kPercent[i - 1]));
}

IntRect SliderKnobRect(std::int32_t position, std::int32_t height) {
  const std::int32_t top = (height - kSliderKnobHeight) / 2;
  return {position, top, position + kSliderKnobWidth, top + kSliderKnobHeight};
}

SliderKnobState HoverKnobState(SliderKnobState current, bool overKnob, bool buttonDown) {
  if (overKnob) return buttonDown ? SliderKnobState::kPressed : SliderKnobState::kHot;
  // A press that began off the knob leaves it normal until the pointer reaches it.
  if (buttonDown && current != SliderKnobState::kNormal) return SliderKnobState::kPressed;
  return SliderKnobState::kNormal;
}

}  // namespace vq
