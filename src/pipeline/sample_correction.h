#pragma once
// One picked 8-bit RGB sample as the corrected image would show it (read-outs, pipettes,
// histograms and the tone dialogs), and the reduction of an RGB pixel to grey wherever colour
// data becomes grey. The corrections owned by the colour tools reach this code through
// `SampleCorrectionServices`; without them those steps leave the sample as it is.
#include <array>
#include <cstdint>
#include <optional>

#include "ui/frame_settings.h"
#include "pipeline/orientation.h"
#include "tone/tone_context.h"

namespace vq {

enum class GreyConversionKind : std::int32_t { WeightedSum = 1, GreyMatrix = 2, SelectiveGrey = 3 };

// The grey-conversion settings of the tone tools.
struct GreyConversionSettings {
  bool on = false;
  GreyConversionKind kind = GreyConversionKind::WeightedSum;
  double weightRed = 1.0 / 3.0;
  double weightGreen = 1.0 / 3.0;
  double weightBlue = 1.0 / 3.0;
};

using RgbSample8 = std::array<std::uint8_t, 3>;
using RgbSample16 = std::array<std::uint16_t, 3>;

// Grey conversion kinds 2 and 3: the pixel through the grey matrix or selective grey table.
class GreyMatrixServices {
 public:
  virtual ~GreyMatrixServices() = default;
  virtual void ApplyGreyMatrix(RgbSample8* pixel) = 0;
  virtual void ApplySelectiveGrey(RgbSample8* pixel) = 0;
  virtual void ApplyGreyMatrix(RgbSample16* pixel) = 0;
  virtual void ApplySelectiveGrey(RgbSample16* pixel) = 0;
};

class SampleCorrectionServices : public GreyMatrixServices {
 public:
  // The input colour transform of the current image for this colour-management mode.
  virtual void ApplyInputTransform(RgbSample8* pixel, InputColourMode mode) = 0;
  // The IT8 calibration's colour table.
  virtual void ApplyCalibrationTable(RgbSample8* pixel) = 0;
  virtual void ApplySaturation(RgbSample8* pixel, std::int8_t saturation) = 0;
  virtual void ApplyGlobalColourValues(RgbSample8* pixel, const std::int16_t (&values)[6]) = 0;
  // The frame's selective-colour layers at a preview position (0, 0 and no rectangle when
  // the sample has none).
  virtual void ApplyColourLayers(RgbSample8* pixel, const FrameSettings& frame, PixelPoint position,
                                 const IntRect* imageRect) = 0;
  virtual void ApplyRedEye(RgbSample8* pixel, const FrameSettings& frame, PixelPoint position,
                           const IntRect& imageRect) = 0;
};

[[nodiscard]] std::uint8_t GreyFromRgb8(std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                        const GreyConversionSettings& conversion,
                                        GreyMatrixServices* services);
[[nodiscard]] std::uint16_t GreyFromRgb16(std::uint16_t r, std::uint16_t g, std::uint16_t b,
                                          const GreyConversionSettings& conversion,
                                          GreyMatrixServices* services);

// What the correction of one sample reads besides the frame's record.
struct SampleCorrectionSettings {
  ToneContext tone;                   // options and source state for the curves
  bool sourceAboveEightBits = false;  // input colour management happened on the source data
  bool colourCorrectionsOn = true;
  ColourFilter colourFilter = ColourFilter::White;  // grey frames: one plane, or White to mix
  GreyConversionSettings grey;
  // Brightness offset tables: A brightens (working gamma above 1), B darkens.
  std::array<std::uint8_t, 256> brightenOffsets{};
  std::array<std::uint8_t, 256> darkenOffsets{};
};

// Corrects `rgb` in place with the frame's tone, colour and retouching settings. The position
// and rectangle are used only when both are given.
void CorrectColourSample(RgbSample8* rgb, const FrameSettings& frame,
                         const SampleCorrectionSettings& settings,
                         SampleCorrectionServices* services,
                         std::optional<PixelPoint> position = std::nullopt,
                         std::optional<IntRect> imageRect = std::nullopt);

}  // namespace vq
