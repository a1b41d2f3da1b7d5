#pragma once
// One frame's area of the 32-bit display image brought to that frame's own corrections, in
// place: gradation tables, inversion, the screen colour transform or the calibration's
// colour table, the frame's colour steps (saturation, global colour values, selective
// layers), its region correction, the separation preview, and the grey and line-art forms.
// The preview shows every frame this way while the live preview is on.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "color/colour_service.h"
#include "colorcorrect/colour_lut_3d.h"
#include "colorcorrect/correction_layers.h"
#include "colorcorrect/mask_region.h"
#include "pipeline/dithered_lut.h"
#include "ui/frame_settings.h"
#include "tone/tone_context.h"
#include "ui/dib_colour_passes.h"

namespace vq {

struct FrameAreaCorrection {
  DibRect area{};                             // the frame's area in display pixels, before clipping
  ToneContext tone;                           // working gamma, negative mode
  TransformHandle colourTransform = nullptr;  // 8-bit screen transform of colour frames
  TransformHandle greyTransform = nullptr;    // 8-bit screen transform of grey frames
  // Input mode "calibration": the calibration's colour table instead of a transform.
  const ColourLut3D* calibrationTable = nullptr;
  MaskEnvironment* masks = nullptr;  // the stored masks of the layers; none: whole frame
  const SectorRecordSet* negativeSet = nullptr;  // a film negative's first colour step
  // The frame's stored region correction inside its region; false when it failed.
  std::function<bool(const DibView&, const DibRect&, const FrameSettings&)> regionCorrection;
  // While the densitometer reads CMYK: the colours as the separation prints them.
  const ColourLut3D* separationPreview = nullptr;
  GreyFromRgb8Fn grey = nullptr;  // the grey mixing of the grey-conversion mode
  // While a recompute holds dithered tables (sources deeper than 8 bits) and no tool preview
  // runs, the gradation curves are built into them, so that steep curves show no steps.
  DitheredTables dithered{};
  bool toolPreview = false;
  // A colour tool that reads its own effect: the cube of colours is made anew here and run
  // through the same colour steps as the frame (not its gradation).
  std::vector<std::uint8_t>* colourCube = nullptr;
};

// 32 pixels wide, 1,024 rows of B, G, R, 0: row 32 i + j, column k holds red 8 i + 3,
// green 8 j + 3 and blue 8 k + 3.
inline constexpr std::int32_t kColourCubeWidth = 32;
inline constexpr std::int32_t kColourCubeRows = 1024;
[[nodiscard]] std::vector<std::uint8_t> MakeColourCube();

// False when nothing of the area lies on the image or a colour step failed.
[[nodiscard]] bool CorrectFrameArea(const DibView& display, const FrameSettings& frame,
                                    const FrameAreaCorrection& correction);

}  // namespace vq
