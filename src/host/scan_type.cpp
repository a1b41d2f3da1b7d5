/*
 * Rewrites a frame when the user picks another scan type or filter, and decodes the
 * positive/negative list value. SelectScanType changes the depth and what depends on it, such as
 * filter, rotation and resolution, and reports side effects in a ScanTypeOutcome. Helpers that
 * look at the old depth have to run before SetMode overwrites it. Both frame-changing entry points
 * end by fitting the frame to the device: one adjusts the resolution, the other the scales.
 */
#include "host/scan_type.h"

#include <algorithm>
#include <cmath>

#include "core/fixed_point.h"
#include "host/frame_page_fields.h"

namespace vq {
namespace {

// The largest value a signed 16-bit field can hold, which is the type the resolution is cast to.
constexpr std::int32_t kLargestResolution = 32767;

bool IsLineArt(const FrameSettings& frame) { return frame.bitsPerSample == 1; }

void SetMode(FrameSettings* frame, FrameColorMode mode, std::uint8_t bits) {
  frame->colorMode = mode;
  frame->bitsPerSample = bits;
}

// Clears the filter code and the descreen switch together, since the switch would otherwise
// outlive its filter. The outcome is marked even if no filter was set.
void FilterOff(FrameSettings* frame, ScanTypeOutcome* outcome) {
  frame->filterType = FilterType::None;
  frame->descreenSetting = 0;
  outcome->filterReset = true;
}

// A frame that leaves line art takes back the Q-factor of the scan settings.
void LeaveLineArt(FrameSettings* frame, const FrameSettings& scanSettings) {
  // With a ruling of 150 and a restored factor of 2.0 the output resolution becomes 300. Other
  // depths keep the factor they have.
  if (IsLineArt(*frame)) {
    frame->qFactor = scanSettings.qFactor;
    frame->outputResolution = static_cast<std::int16_t>(
        std::clamp(TruncateToInt32(frame->screenRuling * frame->qFactor), 0, kLargestResolution));
  }
}

// The area becomes the unrotated rectangle.
void RemoveRotation(FrameSettings* frame, ScanTypeOutcome* outcome) {
  // An unrotated frame keeps its area and is not reported as changed.
  if (frame->rotationAngle == 0.0f) {
    return;
  }
  frame->rotationAngle = 0.0f;
  frame->areaLeft = frame->unrotatedRect[0];
  frame->areaTop = frame->unrotatedRect[1];
  frame->areaWidth = frame->unrotatedRect[2];
  frame->areaHeight = frame->unrotatedRect[3];
  // The copy of the area is brought along, so that it does not go on describing the rotated one.
  std::copy(std::begin(frame->unrotatedRect), std::end(frame->unrotatedRect),
            std::begin(frame->areaCopy));
  outcome->rotationRemoved = true;
}

void SixteenBit(FrameSettings* frame, FrameColorMode mode, bool hdr,
                const FrameSettings& scanSettings, ScanTypeOutcome* outcome) {
  // Has to precede SetMode, because it recognises line art by the old bit depth.
  LeaveLineArt(frame, scanSettings);
  SetMode(frame, mode, 16);
  frame->highDynamicRange = hdr ? 1 : 0;
  if (hdr) {
    FilterOff(frame, outcome);
  }
}

void AddInfrared(FrameSettings* frame, ScanTypeOutcome* outcome) {
  frame->infraredWithHdr = 1;
  frame->savedDescratchMode = frame->descratchMode;
  frame->descratchMode = kInfraredDescratchMode;
  outcome->infraredChanged = true;
  RemoveRotation(frame, outcome);
}

// Keeps the output resolution within what the device delivers at the frame's scales.
void LimitResolution(FrameSettings* frame, const ScanDevice& device) {
  const auto& steps = device.resolutionSteps;
  const double smaller = std::min(frame->scaleX, frame->scaleY);
  const double larger = std::max(frame->scaleX, frame->scaleY);
  if (steps.empty() || smaller <= 0.0) {
    return;
  }
  // The larger scale sets the upper limit and the smaller one the lower, so both axes fit. With a
  // top step of 1200, a maximum scale of 400 and a larger scale of 200, the limit is 1200 * 400 /
  // 200 = 2400. Cutting the upper limit down and rounding the lower one up keeps whole numbers
  // inside the range.
  const double rMax = std::min<double>(
      std::trunc(steps.back() * static_cast<double>(device.maxScalePercent) / larger),
      kLargestResolution);
  const double rMin =
      std::ceil(steps.front() * static_cast<double>(device.minScalePercent) / smaller);
  double r = frame->outputResolution;
  if (r > rMax) {
    r = rMax;
  } else if (r < rMin) {
    r = rMin;
  } else {
    return;
  }
  frame->outputResolution = static_cast<std::int16_t>(r);
  // The ruling follows the new resolution, so that ruling times factor still matches it: 2400 at a
  // factor of 1.5 gives 1600. A factor of zero or less is replaced by 1 to keep the division
  // valid.
  const double q = frame->qFactor > 0.0 ? frame->qFactor : 1.0;
  frame->screenRuling = static_cast<std::int16_t>(std::trunc(r / q));
}

}  // namespace

ScanTypeOutcome SelectScanType(FrameSettings* frame, int type, const FrameSettings& scanSettings,
                               const ScanDevice& device) {
  ScanTypeOutcome outcome;
  const auto chosen = static_cast<ScanType>(type);
  // Cleared up front because the 8-bit and line art cases do not touch it; SixteenBit sets it
  // again where it applies.
  frame->highDynamicRange = 0;
  const bool infraredType =
      chosen == ScanType::ColourHdrInfrared || chosen == ScanType::GreyHdrInfrared;
  if (!infraredType && frame->infraredWithHdr != 0) {
    frame->descratchMode = frame->savedDescratchMode;
    frame->infraredWithHdr = 0;
    outcome.infraredChanged = true;
    outcome.infraredTagRemoved = true;
  }
  switch (chosen) {
    case ScanType::Colour:
    case ScanType::Grey:
      LeaveLineArt(frame, scanSettings);
      SetMode(frame, chosen == ScanType::Colour ? FrameColorMode::Color : FrameColorMode::Grey, 8);
      break;
    case ScanType::LineArt:
      // Only on entering line art. Choosing it again leaves the factor and resolution of the frame
      // alone.
      if (!IsLineArt(*frame)) {
        frame->qFactor = 1.0;
        frame->outputResolution = frame->screenRuling;
      }
      SetMode(frame, FrameColorMode::Grey, 1);
      FilterOff(frame, &outcome);
      RemoveRotation(frame, &outcome);
      break;
    case ScanType::Colour48:
    case ScanType::ColourHdr:
      SixteenBit(frame, FrameColorMode::Color, chosen == ScanType::ColourHdr, scanSettings,
                 &outcome);
      break;
    case ScanType::Grey16:
    case ScanType::GreyHdr:
      SixteenBit(frame, FrameColorMode::Grey, chosen == ScanType::GreyHdr, scanSettings, &outcome);
      break;
    case ScanType::ColourHdrInfrared:
      AddInfrared(frame, &outcome);
      SixteenBit(frame, FrameColorMode::Color, true, scanSettings, &outcome);
      break;
    case ScanType::GreyHdrInfrared:
      AddInfrared(frame, &outcome);
      SixteenBit(frame, FrameColorMode::Grey, true, scanSettings, &outcome);
      break;
    // An unknown type keeps the colour mode and depth, yet the clearing above and the limit below
    // still apply.
    default:
      break;
  }
  // Comes last, since the cases above may have set a new output resolution.
  LimitResolution(frame, device);
  return outcome;
}

// The three switches are cleared first, so that nothing of the previous filter remains when the
// new one sets fewer of them.
void ApplyFilterChoice(FrameSettings* frame, FilterType filter, const ScanDevice& device) {
  constexpr float kAdaptiveStrength = 50.0f;
  frame->filterType = filter;
  frame->descreenSetting = 0;
  frame->autoDescreenSettingA = 0;  // combined with sharpening
  frame->autoDescreenSettingB = 0;  // the adaptive descreener
  switch (filter) {
    case FilterType::DescreenAndSharpen:
      frame->autoDescreenSettingA = 1;
      // Combined descreening needs the plain descreen switch as well, which the next case sets.
      [[fallthrough]];
    case FilterType::Descreen:
      frame->descreenSetting = 1;
      break;
    case FilterType::AutoDescreen:
      frame->moirePreviewOff = 0;
      frame->retainEdges = 0;
      break;
    case FilterType::AutoDescreenSharpen:
      frame->moirePreviewOff = 1;
      frame->retainEdges = 0;
      break;
    case FilterType::AutoDescreenStrong:
      frame->retainEdges = 1;
      frame->retainText = 1;
      frame->autoDescreenSensitivity = kAdaptiveStrength;
      frame->autoDescreenAdaptation = kAdaptiveStrength;
      break;
    default:
      break;
  }
  // The three adaptive variants share these switches; the switch statement above sets only what
  // tells them apart.
  if (filter == FilterType::AutoDescreen || filter == FilterType::AutoDescreenSharpen ||
      filter == FilterType::AutoDescreenStrong) {
    frame->descreenSetting = 1;
    frame->autoDescreenSettingB = 1;
  }
  (void)ClampScaleToResolutionRange(&frame->scaleX, frame->outputResolution, device);
  (void)ClampScaleToResolutionRange(&frame->scaleY, frame->outputResolution, device);
}

PositiveNegativeChoice PositiveNegativeFromValue(std::int32_t value) {
  PositiveNegativeChoice choice;
  choice.positive = value == 0;
  choice.negative = value >= 2;
  // Film profiles start at value 3 and are numbered from 1, so 5 means profile 3. Value 2 is
  // negative without a profile, which is left at 0.
  choice.filmProfile = value >= 3 ? value - 2 : 0;
  return choice;
}

}  // namespace vq
