#pragma once
// The automatic tone adjustment applied to a frame: the options and the frame's image type
// turned into the adjustment's settings, its result written into the frame's tone blocks,
// and the reset that undoes it.
#include "ui/frame_settings.h"
#include "tone/auto_tone.h"
#include "tone/measured_region.h"

namespace vq {

struct OptionsRecord;

// What the adjustment needs beyond the options and the frame.
struct AutoToneContext {
  bool cameraImage = false;     // the current image is a camera image (the "_DC" thresholds)
  bool transparency = false;    // the original is a transparency
  bool filmConversion = false;  // the negative-film conversion is in effect
  bool shiftHeld = false;       // inverts the keep-cast option
  bool ctrlHeld = false;        // levels from the mean colour of the darkest and brightest pixels
  bool measureOnly = false;
  ImageTypePresetValues preset;         // the frame's user preset, for a preset image type
  CastPreservation presetPreservation;  // and its cast flags
};

// The automatic-contrast option of the image's kind: the transparencies' or the others'.
[[nodiscard]] bool AutoContrastOption(const OptionsRecord& options, bool transparency);

// The settings of the adjustment; also sets the frame's colour-cast removal (0 when the
// cast is kept), which happens even when the adjustment then finds nothing to do.
[[nodiscard]] AutoToneOptions AutoToneOptionsForFrame(const OptionsRecord& options,
                                                      FrameSettings* frame,
                                                      const AutoToneContext& context);

// Writes levels, output range, compression range, midtones and the image type's settings
// into every channel of the result's range and clears its neutral pipette pairs. Nothing
// changes when the adjustment found nothing to do.
void WriteAutoToneIntoFrame(const AutoToneResult& result, FrameSettings* frame);

// The frame's pixels in the preview before its corrections, and the grey conversion in effect.
struct AutoToneMeasurement {
  PreviewPixels image;
  MeasuredRegion region;  // the frame's counting rectangle and outline, inset already
  GreyOfRgb16Fn grey16 = nullptr;
  GreyOfRgb8Fn grey8 = nullptr;
  void* greyContext = nullptr;
};

// The whole adjustment of a frame: counts its histograms, computes and writes the result.
// False when no pixel was counted; the frame then keeps its tone (only the cast removal of
// the options is set).
bool AutoAdjustFromHistogram(const AutoToneMeasurement& measurement, const OptionsRecord& options,
                             FrameSettings* frame, const AutoToneContext& context);

// Undoes the adjustment in the frame's channels of the range and in the edited block; the
// contrast only while the automatic-contrast option of the image's kind is on.
void ResetAutoTone(FrameSettings* frame, ToneBlock* edited, bool autoContrastOption);

}  // namespace vq
