#pragma once
// The soft-proof table of the preview: every internal RGB colour of the grid sent to the
// output (proof reference space, output profile or output tables) and back, or, when only
// one printing plate is selected, that plate shown as a grey picture. Plain RGB output has
// the working space's own channels as its plates.
#include <cstdint>
#include <memory>

#include "color/colour_service.h"
#include "ui/output_colour_mode.h"
#include "colorcorrect/colour_lut_3d.h"

namespace vq {

// Bit k shows plate k (output channels in their order); -1 shows all.
inline constexpr std::int16_t kAllPlates = -1;

struct OutputPreviewSettings {
  // Proof printing: both transforms of the reference space set and the proof on.
  bool proofActive = false;
  TransformHandle toReference = nullptr;
  TransformHandle fromReference = nullptr;
  OutputColourMode mode = OutputColourMode::Rgb;
  bool colourManagement = false;  // the colour service is available (profile output)
  bool outputCmyk = false;        // the output profile is CMYK (else RGB or Lab)
  TransformHandle toOutput = nullptr;
  TransformHandle fromOutput = nullptr;
  double conversionGamma = 2.2;  // of the Lab conversion for table output
  std::int16_t cmykPlates = kAllPlates;
  std::int16_t rgbPlates = kAllPlates;
};

// Null only when memory is short; the identity grid whenever no output applies.
[[nodiscard]] std::unique_ptr<ColourLut3D> BuildOutputPreviewLut(
    const OutputPreviewSettings& settings);

// The position of a selected plate: the number of the selection's lowest set bit (0 for none).
[[nodiscard]] int PlatePosition(std::int16_t selection);

}  // namespace vq
