#pragma once
// What the processing runs and the preview take from the running application besides the
// frame and the options: the tone tools' services (film curves, calibration points), the
// grey conversion in force, the IT8 calibration's colour table, the stored masks of the
// correction layers and the selective correction state (its default sector set corrects film
// negatives). The application sets them at its start and clears them at its finish; any may
// be absent.
#include <cstdint>

#include "colorcorrect/calibration_tables.h"
#include "colorcorrect/correction_layers.h"
#include "colorcorrect/mask_region.h"
#include "pipeline/sample_correction.h"
#include "tone/tone_context.h"
#include "tone/grey_layer.h"

namespace vq {

struct ChainServices {
  ToneServices* tone = nullptr;
  GreyConversionLayer* grey = nullptr;
  MaskEnvironment* masks = nullptr;
  const It8Calibration* calibration = nullptr;
  const ColourCorrectionState* correction = nullptr;
};

// The set a film negative's colour steps start with; null for other originals or without
// the correction state.
[[nodiscard]] const SectorRecordSet* NegativeSectorSet(bool negativeOriginal);

void SetChainServices(const ChainServices& services);
[[nodiscard]] const ChainServices& CurrentChainServices();

// The grey conversion of a layer as the chain's grey mixing reads it; the plain mean when
// the layer is null or its conversion is not active.
[[nodiscard]] GreyConversionSettings GreyConversionOf(const GreyConversionLayer* layer);

// A layer's matrices as the grey mixing's selective steps.
class GreyLayerServices final : public GreyMatrixServices {
 public:
  explicit GreyLayerServices(GreyConversionLayer* layer) : layer_(layer) {}
  void ApplyGreyMatrix(RgbSample8* pixel) override { layer_->ApplySixColour(pixel->data()); }
  void ApplySelectiveGrey(RgbSample8* pixel) override { layer_->ApplyTwelveSector(pixel->data()); }
  void ApplyGreyMatrix(RgbSample16* pixel) override { layer_->ApplySixColour(pixel->data()); }
  void ApplySelectiveGrey(RgbSample16* pixel) override { layer_->ApplyTwelveSector(pixel->data()); }

 private:
  GreyConversionLayer* layer_;
};

// The grey conversion in force, for the runs; null services when there is no layer.
[[nodiscard]] GreyConversionSettings ChainGreySettings();
[[nodiscard]] GreyMatrixServices* ChainGreyServices();
// The same for the preview's 8-bit bitmap passes.
[[nodiscard]] int ChainGreyFromRgb8(int red, int green, int blue);

}  // namespace vq
