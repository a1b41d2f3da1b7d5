#pragma once
// Automatic tone adjustment: levels, output range, midtones and contrast of each channel,
// derived from a frame's histograms. Plain data in and out; the caller writes the result
// into the frame's tone blocks.

#include <array>
#include <cstdint>

#include "tone/frame_histograms.h"
#include "ui/image_type.h"

namespace vq {

// Which cast the adjustment keeps for an image type.
struct CastPreservation {
  bool cast = false;
  bool highlightCast = false;
  bool shadowCast = false;
};

// The contrast, brightness, highlights and shadows of a user preset, each with its apply flag.
struct ImageTypePresetValues {
  bool found = false;
  bool applyContrast = false, applyBrightness = false, applyHighlights = false,
       applyShadows = false;
  std::int16_t contrast = 0, brightness = 0, highlights = 0, shadows = 0;
};

// The cast flags of the built-in image types. "Highlight cast" keeps the shadow cast and
// "Shadow cast" the highlight cast; both are what files and users know. `defaultCast` is
// Shift held XOR the keep-cast option, for the types without flags of their own.
[[nodiscard]] CastPreservation BuiltInCastPreservation(ImageType imageType, bool defaultCast);

// Mean colour of the measured pixels with a level in [low, high]; the grey level when
// `greyLevel`, else the average of the components (see MeanColourInLevelRange).
struct MeanColourQuery {
  void* context = nullptr;
  void (*measure)(void* context, int low, int high, bool greyLevel, std::uint8_t* rgb) = nullptr;
};

struct AutoToneOptions {
  bool rgb = false;  // channels red, green, blue; else the master only
  std::int8_t whiteThreshold = 0;
  std::int8_t blackThreshold = 0;
  bool whiteThresholdCountsLevels = false;
  bool blackThresholdCountsLevels = false;
  std::int16_t highlightOffsetPercent = 0;
  std::int16_t shadowOffsetPercent = 0;
  float middleFactorLight = 0;
  float middleFactorShadow = 0;
  ImageType imageType = ImageType::Standard;
  ImageTypePresetValues preset;     // the user preset of a preset image type
  bool autoContrastOption = false;  // the option of the image's kind (film or reflective)
  bool filmConversion = false;      // the negative-film conversion is in effect
  bool limitGammaSlope = false;
  CastPreservation preservation;
  std::uint8_t castRemovalPercent = 0;  // already 0 when the cast is kept
  bool measureOnly = false;
  // Ctrl held and not a film negative: shadow and highlight come from the mean colour of the
  // darkest and brightest pixels (only when `meanColour.measure` is given).
  bool meanColourLevels = false;
  MeanColourQuery meanColour;
};

struct ChannelTone {
  std::int16_t shadow = 0, highlight = 255;
  std::int16_t rangeMax = 0, rangeMin = 255;  // shadow output, highlight output
  std::int16_t midtones = 0;
  std::uint8_t midtoneMode = 0;
  bool contrastSet = false, brightnessSet = false, highlightsSet = false, shadowsSet = false;
  std::int16_t contrast = 0, brightness = 0, highlights = 0, shadows = 0;
};

struct AutoToneResult {
  bool done = false;                      // false when the grey histogram is empty
  int firstChannel = 0, lastChannel = 0;  // tone-block channels 0 master, 1..3 red..blue
  std::array<ChannelTone, 4> channels{};
};

// The adjustment of one frame from its histograms.
[[nodiscard]] AutoToneResult ComputeAutoTone(const FrameHistograms& histograms,
                                             const AutoToneOptions& options);

// Six hue sectors' saturation histograms and pixel counts -> one level, the mean of the
// smoothed sector levels (the caller puts it into all six entries).
[[nodiscard]] int SectorSaturationLevel(const std::array<HistogramCounts, 6>& sectors,
                                        const std::array<std::uint32_t, 6>& sectorCounts);

}  // namespace vq
