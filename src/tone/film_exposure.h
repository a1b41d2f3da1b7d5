#pragma once
// The film palette's exposure and tolerance controls: a frame's film exposure (0..1) on a
// slider of 0..100 positions and as the text -3.0..+3.0, and the automatic expansion's
// tolerance (0..0.001) on a slider.
#include <string>

namespace vq {

inline constexpr int kExposureSliderMax = 100;
inline constexpr int kToleranceSliderMax = 120;
inline constexpr double kMaxExpansionTolerance = 0.001;

[[nodiscard]] int ExposureToSlider(double exposure);
[[nodiscard]] double SliderToExposure(int position);
// The text of a slider position, with one decimal: (position - 50) / 50 x 3.
[[nodiscard]] std::string ExposureText(int position);
// The slider position of a typed text, clamped to 0..100; `clamped` tells whether the
// number lay outside. A text that is no number gives `fallback`.
[[nodiscard]] int SliderFromExposureText(const std::string& text, int fallback, bool* clamped);

[[nodiscard]] double ToleranceFromSlider(int position, int maximum);
[[nodiscard]] int SliderFromTolerance(double tolerance, int maximum);

}  // namespace vq
