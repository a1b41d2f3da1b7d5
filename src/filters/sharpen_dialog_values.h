#pragma once
// The sharpening dialog's numbers: which frame field each edit and slider shows, the
// ranges entries are held to, and the slider scales of intensity and threshold (piecewise
// linear, so that the common small values get most of the slider).
#include <cstdint>
#include <optional>

#include "core/piecewise_linear.h"
#include "ui/frame_settings.h"

namespace vq {

enum class SharpenField : std::uint8_t {
  Intensity,  // percent, 0..500
  Threshold,  // shown in percent with one decimal, kept in tenths 0..100
  Oversharpen,
  SharpenUpTo,  // negatives show 100 - value ("sharpen down to")
  LightContour,
  DarkContour,
  TolvIntensity,
  TolvThreshold,
};

// The four slider tables of one dialog run.
class SharpenSliderScales {
 public:
  SharpenSliderScales();
  [[nodiscard]] std::int32_t IntensityFromSlider(std::int32_t position) const;
  [[nodiscard]] std::int32_t SliderFromIntensity(std::int32_t value) const;
  [[nodiscard]] std::int32_t ThresholdFromSlider(std::int32_t position) const;
  [[nodiscard]] std::int32_t SliderFromThreshold(std::int32_t tenths) const;

 private:
  PiecewiseLinear intensity_;
  PiecewiseLinear intensityInverse_;
  PiecewiseLinear threshold_;
  PiecewiseLinear thresholdInverse_;
};

// The value kept for the field, as the frame holds it.
[[nodiscard]] std::int32_t FieldValue(const FrameSettings& frame, SharpenField field);
void SetFieldValue(FrameSettings& frame, SharpenField field, std::int32_t value);

// What a typed entry becomes: the value kept (held to its range) and whether the entry was
// taken as typed. `entry` is none for a text that is no number.
struct FieldEntry {
  std::int32_t value = 0;
  bool accepted = false;
};
[[nodiscard]] FieldEntry TakeFieldEntry(SharpenField field, std::optional<double> entry,
                                        std::int32_t current, bool negative);
// The number the field shows for the kept value.
[[nodiscard]] double ShownFieldValue(SharpenField field, std::int32_t value, bool negative);
// The slider position for the kept value, and the value for a slider position.
[[nodiscard]] std::int32_t SliderForField(const SharpenSliderScales& scales, SharpenField field,
                                          std::int32_t value, bool negative);
[[nodiscard]] std::int32_t FieldFromSlider(const SharpenSliderScales& scales, SharpenField field,
                                           std::int32_t position, bool negative);

}  // namespace vq
