/*
 * Derives from the settings and the image's colour description a camera-to-working-space matrix
 * and three 16-bit tone tables. The setters store their input and mark the derived neutral and
 * matrix as stale; ColourData and BuildCurveTables renew them when needed. The two results belong
 * together: the tables divide each channel by the neutral, and the matrix expects values balanced
 * that way. SelectCameraProfile looks at the current image's matrices, so it must follow
 * SetImageColour and SetChartProfiles.
 */
#include "raw/raw_develop_engine.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstring>

#include "core/plain_text.h"
#include "core/small_matrix.h"
#include "raw/colour_chart.h"
#include "raw/colour_temperature.h"
#include "raw/saturation_matrix.h"
#include "raw/tone_response.h"

namespace vq {
namespace {

constexpr double kFullScale = 65535.0;

// The field may fill all 64 bytes without a terminator, hence the bounded length. The view is
// valid only as long as the field.
std::string_view TextOf(const char (&field)[64]) { return {field, strnlen(field, sizeof field)}; }

RawMatrix3 Diagonal(const RawVector3& v) { return {v[0], 0, 0, 0, v[1], 0, 0, 0, v[2]}; }

// Needs a positive largest value. (1, 2, 1.6) becomes (0.5, 1, 0.8), so that the gains 1/n are 2,
// 1 and 1.25 and no channel is darkened by the balance.
RawVector3 NormalisedToLargest(RawVector3 v) {
  const double largest = std::max({v[0], v[1], v[2]});
  for (double& x : v) {
    x /= largest;
  }
  return v;
}

}  // namespace

RawDevelopEngine::RawDevelopEngine(WhiteBalancePresets presets) : presets_(std::move(presets)) {
  workingToXyz_ = DefaultWorkingSpaceToXyzD50();
  (void)Invert3x3(workingToXyz_, xyzToWorking_);
}

void RawDevelopEngine::SetState(const RawDevelopState& state) {
  state_ = state;
  mustRenew_ = true;
}

void RawDevelopEngine::SetImageColour(const RawColourInfo& colour) {
  colour_ = colour;
  mustRenew_ = true;
}

// An index into the old list means nothing in the new one, so the selection is dropped and
// SelectCameraProfile has to be called again.
void RawDevelopEngine::SetChartProfiles(std::vector<ChartProfile> profiles) {
  chartProfiles_ = std::move(profiles);
  chartIndex_.reset();
  profileSelected_ = false;
  mustRenew_ = true;
}

// Gives the first match. The index holds only until a profile is erased or the list is replaced.
std::optional<std::size_t> RawDevelopEngine::ChartFor(std::string_view make,
                                                      std::string_view model) const {
  for (std::size_t i = 0; i < chartProfiles_.size(); ++i) {
    if (EqualIgnoringCase(chartProfiles_[i].make, make) &&
        EqualIgnoringCase(chartProfiles_[i].model, model)) {
      return i;
    }
  }
  return std::nullopt;
}

std::optional<ChartProfile> RawDevelopEngine::SelectedChartProfile() const {
  if (!chartIndex_) {
    return std::nullopt;
  }
  return chartProfiles_[*chartIndex_];
}

// Points into the profile list, so the pointer must not be kept across a change of that list.
const RawMatrix3* RawDevelopEngine::ChartForward() const {
  return chartIndex_ ? &chartProfiles_[*chartIndex_].forwardMatrix : nullptr;
}

// The chart is looked up whatever `useImageMatrices` says; the flag only decides whether the
// image's own matrices also count as a profile. When neither is found, Derive works from the
// neutral alone.
bool RawDevelopEngine::SelectCameraProfile(std::string_view make, std::string_view model,
                                           bool useImageMatrices) {
  chartIndex_ = ChartFor(make, model);
  profileSelected_ = chartIndex_.has_value() || (useImageMatrices && HasCameraMatrices(colour_));
  mustRenew_ = true;
  return profileSelected_;
}

// The inverse goes to a local first, so a singular matrix leaves the old pair intact and the two
// members stay each other's inverse.
bool RawDevelopEngine::SetWorkingSpace(const RawMatrix3& rgbToXyzD50) {
  RawMatrix3 inverse{};
  if (!Invert3x3(rgbToXyzD50, inverse)) {
    return false;
  }
  workingToXyz_ = rgbToXyzD50;
  xyzToWorking_ = inverse;
  mustRenew_ = true;
  return true;
}

// The comparison comes after clamping, so an out-of-range value that clamps to the current one
// causes no renewal.
void RawDevelopEngine::ApplySettings(const RawDevelopSettings& settings) {
  const RawDevelopSettings clamped = ClampRawDevelopSettings(settings);
  if (!(clamped == settings_)) {
    settings_ = clamped;
    mustRenew_ = true;
  }
}

void RawDevelopEngine::SetWhiteBalanceGains(double redOverGreen, double blueOverGreen) {
  RawDevelopSettings s = settings_;
  s.whiteBalanceMode = WhiteBalanceMode::Picked;
  s.pickedMultipliers[0] = static_cast<float>(redOverGreen);
  s.pickedMultipliers[1] = 1.0f;
  s.pickedMultipliers[2] = static_cast<float>(blueOverGreen);
  ApplySettings(s);
}

// Exposure counts in stops: a setting of 1 with a baseline of 0.5 gives 2^1.5, about 2.83. The
// image's baseline wins unless it is 0; then the state's is used, with a non-finite one taken as
// 0.
double RawDevelopEngine::ExposureFactor() const {
  const double baseline = std::isfinite(state_.baselineExposure) ? state_.baselineExposure : 0.0;
  return std::exp2(settings_.exposure +
                   (colour_.baselineExposure != 0.0 ? colour_.baselineExposure : baseline));
}

// Tries the image's neutral, then the state's neutral, then the state's gains, whose reciprocals
// form a neutral with green at 1. Each source must be positive, which keeps later divisions away
// from zero.
std::optional<RawVector3> RawDevelopEngine::RecordedNeutral() const {
  if (colour_.asShotNeutral && IsPositiveNeutral(*colour_.asShotNeutral)) {
    return colour_.asShotNeutral;
  }
  const RawVector3 fromState{state_.asShotNeutral[0], state_.asShotNeutral[1],
                             state_.asShotNeutral[2]};
  if (IsPositiveNeutral(fromState)) {
    return fromState;
  }
  if (state_.redGain > 0.0f && state_.blueGain > 0.0f) {
    return RawVector3{1.0 / state_.redGain, 1.0, 1.0 / state_.blueGain};
  }
  return std::nullopt;
}

// A preset index without an entry, or a picked neutral that yields no white, leaves the switch and
// ends at the as-shot white like the AsShot mode.
Chromaticity RawDevelopEngine::SceneWhite() const {
  switch (settings_.whiteBalanceMode) {
    case WhiteBalanceMode::Preset:
      if (const auto preset = presets_.At(settings_.presetIndex)) {
        return ChromaticityOfTemperature(preset->kelvin, preset->tint);
      }
      break;
    case WhiteBalanceMode::Temperature:
      return ChromaticityOfTemperature(settings_.temperature, settings_.tint);
    case WhiteBalanceMode::Picked: {
      const RawVector3 neutral{1.0 / settings_.pickedMultipliers[0],
                               1.0 / settings_.pickedMultipliers[1],
                               1.0 / settings_.pickedMultipliers[2]};
      if (const auto white = WhiteOfNeutral(colour_, neutral)) {
        return *white;
      }
      break;
    }
    case WhiteBalanceMode::AsShot:
      break;
  }
  RawColourInfo recorded = colour_;
  // The state fills in only when the image records neither a neutral nor a white point, and it
  // does so in a copy, so colour_ stays as it was set.
  if (!recorded.asShotNeutral && !recorded.asShotWhiteXY) {
    recorded.asShotNeutral = RecordedNeutral();
  }
  return AsShotWhite(recorded);
}

// The resulting cameraToXyz takes unbalanced camera values in both branches. If a selected profile
// yields no camera white, control falls through to the neutral-only branch.
RawDevelopEngine::Derived RawDevelopEngine::Derive() const {
  Derived d{};
  const RawMatrix3* chart = ChartForward();
  if (profileSelected_) {
    if (const auto white = CameraWhiteFor(colour_, SceneWhite(), chart)) {
      d.neutral = white->neutral;
      d.cameraToXyz = white->cameraToXyz;
      d.matched = true;
      return d;
    }
  }
  // Without colour matrices the white balance still comes from the recorded or picked
  // neutral, and the camera values are taken as working-space values (or go through the
  // chart profile when there is one).
  std::optional<RawVector3> neutral = RecordedNeutral();
  // Only the picked mode replaces the recorded neutral here; preset and temperature modes keep it.
  if (settings_.whiteBalanceMode == WhiteBalanceMode::Picked) {
    neutral = RawVector3{1.0 / settings_.pickedMultipliers[0], 1.0 / settings_.pickedMultipliers[1],
                         1.0 / settings_.pickedMultipliers[2]};
  }
  // Without a usable neutral all channels are treated alike, and the reciprocals below stay
  // finite.
  d.neutral =
      neutral && IsPositiveNeutral(*neutral) ? NormalisedToLargest(*neutral) : RawVector3{1, 1, 1};
  const RawVector3 inverseNeutral{1.0 / d.neutral[0], 1.0 / d.neutral[1], 1.0 / d.neutral[2]};
  if (chart != nullptr) {
    // The chart matrix expects balanced values, so the division by the neutral stands on its right
    // and is applied first.
    Multiply3x3(*chart, Diagonal(inverseNeutral), d.cameraToXyz);
    d.matched = true;
  } else {
    // ColourData multiplies by the neutral and by xyzToWorking_ again, which cancels both factors:
    // apart from saturation, the final matrix is then the identity up to rounding.
    Multiply3x3(workingToXyz_, Diagonal(inverseNeutral), d.cameraToXyz);
  }
  return d;
}

void RawDevelopEngine::Renew() {
  derived_ = Derive();
  mustRenew_ = false;
}

void RawDevelopEngine::UpdateColourProfile() { Renew(); }

RawColourData RawDevelopEngine::ColourData() {
  if (mustRenew_) {
    Renew();
  }
  // The curves divide by the neutral; the matrix takes balanced values back to camera ones.
  RawMatrix3 balancedToXyz{};
  Multiply3x3(derived_.cameraToXyz, Diagonal(derived_.neutral), balancedToXyz);
  RawColourData data{};
  Multiply3x3(xyzToWorking_, balancedToXyz, data.matrix);
  RawMatrix3 saturation{};
  // Saturation is multiplied on the left, so it acts last, on working-space values. It is rounded
  // to a whole number: 0.4 passes the first test but is handed over as 0.
  if (settings_.saturation != 0.0f &&
      MakeSaturationMatrix(saturation.data(),
                           static_cast<std::int8_t>(std::lround(settings_.saturation)))) {
    Multiply3x3(saturation, data.matrix, data.matrix);
  }
  // Finds the lowest output that a full-scale camera value reaches in any channel. With neutral
  // (0.5, 1, 0.8) and an exposure factor of 0.9 the gains are 1.8, 0.9 and 1.125; after the cap at
  // 1, green's 0.9 goes through the curve and, with a rising curve, sets the level.
  double clip = 1.0;
  for (double n : derived_.neutral) {
    const double gain = ExposureFactor() / n;
    clip = std::min(clip, CameraCurveValue(std::min(gain, 1.0), settings_.curve,
                                           settings_.brightness, settings_.contrast));
  }
  data.clipLevel = clip;
  data.noHighlightBlend = settings_.noHighlightBlend != 0;
  return data;
}

// The curve is handed out even when the result is false; the result tells only whether a profile
// is selected.
bool RawDevelopEngine::CurvesAvailable(RawCurveParameters* curve) const {
  if (curve != nullptr) {
    *curve = settings_.curve;
  }
  return profileSelected_;
}

bool RawDevelopEngine::BuildCurveTables(std::span<std::uint16_t> red,
                                        std::span<std::uint16_t> green,
                                        std::span<std::uint16_t> blue,
                                        const RawCurveParameters* curve) {
  // Longer tables are accepted, but only their first kRawCurveEntries entries are written.
  if (red.size() < kRawCurveEntries || green.size() < kRawCurveEntries ||
      blue.size() < kRawCurveEntries) {
    return false;
  }
  if (mustRenew_) {
    Renew();
  }
  const std::span<std::uint16_t> tables[3] = {red, green, blue};
  // A curve passed in replaces only the shape; brightness and contrast still come from the
  // settings.
  const RawCurveParameters& shape = curve != nullptr ? *curve : settings_.curve;
  const bool straight = IsStraightCurve(shape, settings_.brightness, settings_.contrast);
  for (int c = 0; c < 3; ++c) {
    const double gain = ExposureFactor() / derived_.neutral[static_cast<std::size_t>(c)];
    for (std::size_t i = 0; i < kRawCurveEntries; ++i) {
      // With a gain of 2, entry 20,000 becomes 40,000 / 65,535, about 0.61, and a straight curve
      // stores 40,000. Entry 40,000 would reach 80,000 and is capped at full scale, which also
      // keeps the 16-bit cast in range.
      const double linear = std::min(static_cast<double>(i) * gain / kFullScale, 1.0);
      const double out =
          straight ? linear
                   : CameraCurveValue(linear, shape, settings_.brightness, settings_.contrast);
      tables[c][i] = static_cast<std::uint16_t>(std::lround(out * kFullScale));
    }
  }
  return true;
}

void RawDevelopEngine::ApplyToneResponse16(std::span<std::uint16_t> table, double exposure,
                                           double secondExposure) const {
  // For an empty table, size() - 1 would wrap round to a huge last index.
  if (!table.empty()) {
    ApplyToneResponse(table, static_cast<std::uint32_t>(table.size() - 1), exposure,
                      secondExposure);
  }
}

void RawDevelopEngine::ApplyToneResponse8(std::span<std::uint8_t> table, double exposure,
                                          double secondExposure) const {
  ApplyToneResponse(table, exposure, secondExposure);
}

void RawDevelopEngine::AdjustTransferCurve(std::span<std::uint16_t>, std::int32_t) const {}

// A failed fit returns before anything is changed. Otherwise the new matrix replaces the camera's
// first matching profile or is appended, and it is selected at once.
bool RawDevelopEngine::ProfileFromColourChart(
    std::span<const RawVector3, kColourChartPatches> patches) {
  const std::optional<ChartFit> fit = FitColourChart(patches);
  if (!fit) {
    return false;
  }
  const RawMatrix3* forward = &fit->forwardMatrix;
  // The chart also gives the white balance of its light.
  SetWhiteBalanceGains(fit->neutral[1] / fit->neutral[0], fit->neutral[1] / fit->neutral[2]);
  const std::string make(TextOf(state_.make));
  const std::string model(TextOf(state_.model));
  if (const auto existing = ChartFor(make, model)) {
    chartProfiles_[*existing].forwardMatrix = *forward;
  } else {
    chartProfiles_.push_back({make, model, *forward});
  }
  chartIndex_ = ChartFor(make, model);
  profileSelected_ = true;
  // Needed even after SetWhiteBalanceGains: with unchanged gains ApplySettings marks nothing, yet
  // the chart matrix may be new.
  mustRenew_ = true;
  return true;
}

// Erasing shifts the later profiles, so the index is dropped. The image's own matrices, when it
// has them, then serve as the profile.
void RawDevelopEngine::ClearChartProfile() {
  if (const auto existing = ChartFor(TextOf(state_.make), TextOf(state_.model))) {
    chartProfiles_.erase(chartProfiles_.begin() + static_cast<std::ptrdiff_t>(*existing));
  }
  chartIndex_.reset();
  profileSelected_ = HasCameraMatrices(colour_);
  mustRenew_ = true;
}

}  // namespace vq
