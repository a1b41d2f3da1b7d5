#pragma once
// The resolution slider of the image properties: the knob's position along the usable
// width (the control's width less the knob's) maps to a print resolution piecewise
// linearly, 0 %, 25 %, 75 %, 90 % and 100 % standing for 75, 150, 400, 800 and 1,600 dpi.
#include <cstdint>

#include "pipeline/orientation.h"

namespace vq {

inline constexpr std::int32_t kSliderKnobWidth = 7;
inline constexpr std::int32_t kSliderKnobHeight = 14;
inline constexpr std::int32_t kSliderLowestDpi = 75;
inline constexpr std::int32_t kSliderHighestDpi = 1600;

// The usable width of a slider `controlWidth` pixels wide; never below 0.
[[nodiscard]] std::int32_t SliderUsableWidth(std::int32_t controlWidth);

[[nodiscard]] std::int32_t DpiToSliderPos(double dpi, std::int32_t usableWidth);
// A slider without usable width stands at the lowest resolution.
[[nodiscard]] std::int32_t SliderPosToDpi(std::int32_t position, std::int32_t usableWidth);

// The knob at `position`, vertically centred in a control `height` pixels high.
[[nodiscard]] IntRect SliderKnobRect(std::int32_t position, std::int32_t height);

// The knob's look: as the control stores it in its second window value.
enum class SliderKnobState : std::int32_t { kNormal = 0, kHot = 64, kPressed = 65 };

// The knob's state while the pointer moves: pressed while the button is down over the knob
// or after a press on it, hot over it, else normal.
[[nodiscard]] SliderKnobState HoverKnobState(SliderKnobState current, bool overKnob,
                                             bool buttonDown);

}  // namespace vq
