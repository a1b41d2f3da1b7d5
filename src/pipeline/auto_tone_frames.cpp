/*
 * Runs the automatic tone adjustment on a frame. AutoAdjustFromHistogram turns the options into
 * settings, counts the region's pixels into histograms, has ComputeAutoTone derive values per
 * channel and writes them into the frame's tone blocks. The settings step already changes the
 * frame, because it stores the colour-cast removal there. ComputeAutoTone is also given a callback
 * for mean colours, so the measured image must stay readable until it returns. ResetAutoTone puts
 * tone blocks back to full-range levels.
 */
#include "pipeline/auto_tone_frames.h"

#include "prefs/options_record.h"

namespace vq {
namespace {

constexpr std::int16_t kFullLow = 0;
constexpr std::int16_t kFullHigh = 255;

ToneBlock& Block(FrameSettings* frame, int channel) { return frame->tone[channel]; }

void ClearNeutralPairs(ToneBlock& block) {
  for (auto& pair : block.greyBalance) pair[0] = pair[1] = 0;
}

// Opens the input, output and compression ranges to 0 to 255 and zeroes the midtones; without
// `contrast` the block's contrast stays as it is.
void ResetBlock(ToneBlock& block, bool contrast) {
  block.shadow = kFullLow;
  block.highlight = kFullHigh;
  block.outputMinimum = kFullLow;
  block.outputMaximum = kFullHigh;
  block.compressionLow = kFullLow;
  block.compressionHigh = kFullHigh;
  block.midtoneCorrection = 0;
  block.logarithmicMidtone = 0;
  ClearNeutralPairs(block);
  if (contrast) block.contrast = 0;
}

}  // namespace

bool AutoContrastOption(const OptionsRecord& o, bool transparency) {
  return (transparency ? o.Auto_Contrast_Transp : o.Auto_Contrast) != 0;
}

AutoToneOptions AutoToneOptionsForFrame(const OptionsRecord& o, FrameSettings* frame,
                                        const AutoToneContext& c) {
  AutoToneOptions a;
  a.rgb = frame->colorMode == FrameColorMode::Color;
  a.whiteThreshold = c.cameraImage ? o.Auto_Threshold_White_DC : o.Auto_Threshold_White;
  a.blackThreshold = c.cameraImage ? o.Auto_Threshold_Black_DC : o.Auto_Threshold_Black;
  a.whiteThresholdCountsLevels = o.Auto_Use_Level_Thr_White != 0;
  a.blackThresholdCountsLevels = o.Auto_Use_Level_Thr_Black != 0;
  a.highlightOffsetPercent = o.Auto_Light;
  a.shadowOffsetPercent = o.Auto_Shadow;
  a.middleFactorLight = o.Auto_MiddleFactor_Light;
  a.middleFactorShadow = o.Auto_MiddleFactor_Shadow;
  a.imageType = frame->imageType;
  a.preset = c.preset;
  a.autoContrastOption = AutoContrastOption(o, c.transparency);
  a.filmConversion = c.filmConversion;
  a.limitGammaSlope = o.Special_Limit_Gammaslope != 0;
  // Shift reverses the option: with the option set the cast is kept without Shift and removed with
  // it; with the option clear it is the other way round.
  const bool keepCast = c.shiftHeld != (o.Auto_No_ColourCase_Remove != 0);
  // A preset image type takes its flags from the context, so neither the option nor Shift has a
  // say there.
  a.preservation = IsImageTypePreset(a.imageType) ? c.presetPreservation
                                                  : BuiltInCastPreservation(a.imageType, keepCast);
  frame->colourCastRemoval = a.preservation.cast ? 0 : o.Auto_ColourCase_Remove;
  a.castRemovalPercent = frame->colourCastRemoval;
  // Must follow the two lines that derive the removal strength: a kept cast has set it to 0 by
  // now, and clearing the flag earlier would put the option's strength into the frame.
  if (c.measureOnly) a.preservation.cast = false;
  a.measureOnly = c.measureOnly;
  a.meanColourLevels = c.ctrlHeld && o.Internal_Negative == 0;
  return a;
}

void WriteAutoToneIntoFrame(const AutoToneResult& result, FrameSettings* frame) {
  if (!result.done) return;
  // Both ends are inclusive, and the same index addresses the result's channels and the frame's
  // blocks.
  for (int c = result.firstChannel; c <= result.lastChannel; ++c) {
    const ChannelTone& t = result.channels[static_cast<std::size_t>(c)];
    ToneBlock& block = Block(frame, c);
    block.shadow = t.shadow;
    block.highlight = t.highlight;
    block.outputMinimum = t.rangeMax;
    block.outputMaximum = t.rangeMin;
    block.compressionLow = kFullLow;
    block.compressionHigh = kFullHigh;
    block.midtoneCorrection = t.midtones;
    block.logarithmicMidtone = t.midtoneMode;
    // The values with a flag of their own are optional; where the flag is off, the block keeps
    // what it had.
    if (t.contrastSet) block.contrast = t.contrast;
    if (t.brightnessSet) block.brightness = t.brightness;
    if (t.highlightsSet) block.highlightCorrection = t.highlights;
    if (t.shadowsSet) block.shadowCorrection = t.shadows;
    ClearNeutralPairs(block);
  }
}

namespace {

void MeasureMeanColour(void* context, int low, int high, bool greyLevel, std::uint8_t* rgb) {
  const auto* m = static_cast<const AutoToneMeasurement*>(context);
  const MeanColour mean = MeanColourInLevelRange(m->image, m->region, low, high,
                                                 greyLevel ? m->grey8 : nullptr, m->greyContext);
  rgb[0] = mean.red;
  rgb[1] = mean.green;
  rgb[2] = mean.blue;
}

}  // namespace

bool AutoAdjustFromHistogram(const AutoToneMeasurement& measurement, const OptionsRecord& options,
                             FrameSettings* frame, const AutoToneContext& context) {
  AutoToneOptions settings = AutoToneOptionsForFrame(options, frame, context);
  // The callback's context is a non-const pointer, so it gets a local copy, which outlives the
  // ComputeAutoTone call that may use it.
  AutoToneMeasurement measured = measurement;
  settings.meanColour = {&measured, MeasureMeanColour};
  FrameHistograms histograms;
  HistogramCounter counter(histograms, measurement.grey16, measurement.greyContext);
  CountRegionHistograms(measurement.image, measurement.region, counter);
  const AutoToneResult result = ComputeAutoTone(histograms, settings);
  WriteAutoToneIntoFrame(result, frame);
  return result.done;
}

void ResetAutoTone(FrameSettings* frame, ToneBlock* edited, bool autoContrastOption) {
  const bool rgb = frame->colorMode == FrameColorMode::Color;
  // A colour frame uses blocks 1 to 3, any other frame block 0 alone.
  for (int c = rgb ? 1 : 0; c <= (rgb ? 3 : 0); ++c)
    ResetBlock(Block(frame, c), autoContrastOption);
  if (edited != nullptr) ResetBlock(*edited, autoContrastOption);
}

}  // namespace vq
