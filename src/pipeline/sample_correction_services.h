#pragma once
// The colour tools' corrections of one picked sample, over the same engines the preview's
// frame areas and the final image use: the input colour transform, the calibration's colour
// table, the camera-raw saturation, the six global colour values, the frame's selective
// layers, the red-eye region and the grey conversion. The application hands one to the
// read-outs and the pipettes; what it was not given leaves the sample as it is.
#include <memory>

#include "color/colour_service.h"
#include "colorcorrect/colour_lut_3d.h"
#include "colorcorrect/mask_region.h"
#include "pipeline/sample_correction.h"
#include "retouch/feathered_selection_mask.h"

namespace vq {

struct SampleCorrectionEngines {
  // The current image's own transform into the working space; null when it has none.
  TransformHandle imageTransform = nullptr;
  // The input profile's transform of the original type, taken in input mode "input profile"
  // when the image has no transform of its own; null while input matching is off.
  TransformHandle inputProfileTransform = nullptr;
  const ColourLut3D* calibration = nullptr;  // input mode "calibration"
  MaskEnvironment* masks = nullptr;          // the layers' stored masks
  GreyMatrixServices* grey = nullptr;        // grey conversion kinds 2 and 3
  // The mask of a stored red-eye region; none without the retouching tools.
  std::unique_ptr<FeatheredSelectionMask> (*redEyeMask)(
      std::string_view regionName, const MaskPlacement& placement,
      const FeatherParameters& parameters) = nullptr;
};

class EngineSampleCorrection final : public SampleCorrectionServices {
 public:
  explicit EngineSampleCorrection(const SampleCorrectionEngines& engines) : engines_(engines) {}

  void ApplyInputTransform(RgbSample8* pixel, InputColourMode mode) override;
  void ApplyCalibrationTable(RgbSample8* pixel) override;
  void ApplySaturation(RgbSample8* pixel, std::int8_t saturation) override;
  void ApplyGlobalColourValues(RgbSample8* pixel, const std::int16_t (&values)[6]) override;
  void ApplyColourLayers(RgbSample8* pixel, const FrameSettings& frame, PixelPoint position,
                         const IntRect* imageRect) override;
  void ApplyRedEye(RgbSample8* pixel, const FrameSettings& frame, PixelPoint position,
                   const IntRect& imageRect) override;
  void ApplyGreyMatrix(RgbSample8* pixel) override;
  void ApplySelectiveGrey(RgbSample8* pixel) override;
  void ApplyGreyMatrix(RgbSample16* pixel) override;
  void ApplySelectiveGrey(RgbSample16* pixel) override;

 private:
  SampleCorrectionEngines engines_;
};

}  // namespace vq
