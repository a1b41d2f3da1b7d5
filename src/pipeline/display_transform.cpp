/*
 * Prepares the tables and the transform that take a preview to the screen, and converts camera raw
 * samples through curves and a matrix. PrepareDisplayTransform empties the state and refills it
 * according to the kind of source. It only stores the raw parameters and curves; ConvertRawColours
 * receives its own as arguments.
 */
#include "pipeline/display_transform.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {

void DisplayTransformState::Free() {
  tables16.clear();
  tables8.clear();
  // Only an owned handle is deleted. Clearing it and the flag afterwards makes a second call
  // harmless.
  if (ownsTransform && transform != nullptr) DeleteTransform(transform);
  transform = nullptr;
  ownsTransform = false;
  greyOutputProfile = false;
  for (auto& curve : rawCurves) curve.clear();
  raw = RawColourParams{};
}

namespace {

void BuildGammaPlanes(DisplayTransformState& state, double gamma) {
  state.tables16.assign(3 * kDisplayTableEntries, 0);
  for (int p = 0; p < 3; ++p) {
    BuildGammaTable(
        std::span(state.tables16).subspan(p * kDisplayTableEntries, kDisplayTableEntries), 65536,
        gamma, false);
  }
}

void BuildGradationPlanes(DisplayTransformState& state, const FrameSettings& settings,
                          const DisplayTransformInputs& inputs, double sourceGamma) {
  state.tables8.assign(3 * kDisplayTableEntries, 0);
  const int variant = settings.filmProfile == 0 ? 1 : 0;
  const bool mono = inputs.prescanMonochrome && ReadsOnePlane(inputs.colourFilter);
  const bool stretch = inputs.stretchChannels && inputs.tone.sixteenBitPreview;
  for (int p = 0; p < 3; ++p) {
    auto plane = std::span(state.tables8).subspan(p * kDisplayTableEntries, kDisplayTableEntries);
    if (mono && p > 0) {
      // Plane 0 is finished by now, stretch included, so the copies need no stretching of their
      // own.
      std::copy_n(state.tables8.begin(), kDisplayTableEntries, plane.begin());
      continue;
    }
    // Colour planes use tone blocks 1 to 3, while a single-plane scan uses the block of its
    // filter. Stretch factors count from 0, hence `channel - 1` below.
    const int channel = mono ? static_cast<int>(inputs.colourFilter) : p + 1;
    BuildGradationLut8(plane, settings.tone[channel], channel, variant, settings, sourceGamma,
                       inputs.tone);
    if (stretch) StretchTable8(plane, inputs.stretchFactors[mono ? channel - 1 : p]);
  }
}

}  // namespace

bool PrepareDisplayTransform(DisplayTransformState& state, const FrameSettings& settings,
                             const DisplayTransformInputs& inputs) {
  // This runs before the inputs are read, so they must not refer to curves or an owned transform
  // of this same state.
  state.Free();
  double sourceGamma = inputs.sourceGamma > 0 ? inputs.sourceGamma : 1.0;
  if (inputs.cameraRaw) {
    if (inputs.rawCurves != nullptr) state.rawCurves = *inputs.rawCurves;
    state.raw = inputs.raw;
  }
  const bool negative = inputs.tone.internalNegative;
  // A negative gets no 16-bit tables, so ApplyDisplayTransform returns false for it and
  // ConvertForDisplay has to be used directly.
  if (!negative) {
    const double working = inputs.tone.workingGamma > 0 ? inputs.tone.workingGamma : 1.0;
    // A working gamma of 2.2 and a source gamma of 1.1 give tables of gamma 2.0; for camera raw
    // the source gamma is left out and it is 2.2.
    BuildGammaPlanes(state, inputs.cameraRaw ? working : working / sourceGamma);
    if (!inputs.prescanMonochrome) {
      state.transform = inputs.transform;
      state.ownsTransform = inputs.ownsTransform;
      state.greyOutputProfile = inputs.transform != nullptr && inputs.greyOutputProfile;
    }
    // The gamma tables already take the samples to the working gamma.
    sourceGamma = working;
  }
  // The state does not take the transform of a negative, so a handle passed with ownership is
  // deleted here.
  if (negative && inputs.ownsTransform && inputs.transform != nullptr) {
    DeleteTransform(inputs.transform);
  }
  BuildGradationPlanes(state, settings, inputs, sourceGamma);
  return !state.tables8.empty();
}

bool ConvertRawColours(const RawColourParams& params, const RawCurves* curves,
                       const std::uint16_t* source, const SampleLayout& from,
                       std::uint16_t* destination, const SampleLayout& to, std::int32_t rows,
                       std::int32_t cols, bool fast) {
  if (source == nullptr || destination == nullptr) return false;
  // A clip level of 0 would make the desaturation ramp empty: treat it as full scale.
  const double clip = params.clipLevel > 0 ? std::min(params.clipLevel, 1.0) : 1.0;
  const std::int32_t c = static_cast<std::int32_t>(clip * 65535);
  // The blend starts at three quarters of the clip level: a clip of 1.0 gives c = 65535 and d =
  // 49151.
  const std::int32_t d = static_cast<std::int32_t>(c * 0.75);
  std::int64_t k[9];
  // Fixed-point coefficients for the fast path: 1.5 becomes 1536, and 1536 * 1000 >> 10 gives
  // 1500.
  for (int i = 0; i < 9; ++i)
    k[i] = static_cast<std::int64_t>(std::trunc(params.matrix[i] * 1024 + 0.5));
  const auto* m = params.matrix;
  for (std::int32_t y = 0; y < rows; ++y) {
    for (std::int32_t x = 0; x < cols; ++x) {
      std::int64_t in[3];
      for (int p = 0; p < 3; ++p) {
        const std::uint16_t v = source[StridedSampleOffset(from, x, y, p)];
        // A curve that is present is indexed by the full sample, so it needs 65,536 entries. All
        // three inputs are read before any output is written, so source and destination may be the
        // same with equal layouts.
        in[p] = curves && !(*curves)[p].empty() ? (*curves)[p][v] : v;
      }
      std::int64_t out[3];
      for (int r = 0; r < 3; ++r) {
        if (fast) {
          out[r] = (k[3 * r] * in[0] + k[3 * r + 1] * in[1] + k[3 * r + 2] * in[2]) >> 10;
        } else {
          out[r] = static_cast<std::int64_t>(
              std::trunc(m[3 * r] * in[0] + m[3 * r + 1] * in[1] + m[3 * r + 2] * in[2] + 0.5));
        }
      }
      const std::int64_t largest = std::max({in[0], in[1], in[2]});
      // The inputs after the curves decide whether to blend, not the matrix results. `c > d`
      // prevents a division by zero when a tiny clip level makes both 0.
      if (!params.noDesaturation && largest > d && c > d) {
        // A largest input of 57343 gives 8192 / 16384 = 0.5, half way to the mean. From the clip
        // level upwards the pixel becomes fully neutral.
        const double weight = std::min(1.0, static_cast<double>(largest - d) / (c - d));
        const std::int64_t mean = (out[0] + out[1] + out[2]) / 3;
        for (auto& v : out)
          v = static_cast<std::int64_t>(std::trunc(weight * mean + (1 - weight) * v));
      }
      for (int p = 0; p < 3; ++p) {
        // Matrix results can be negative or exceed 16 bits, and without the clamp the cast would
        // wrap them around.
        destination[StridedSampleOffset(to, x, y, p)] =
            static_cast<std::uint16_t>(std::clamp<std::int64_t>(out[p], 0, 65535));
      }
    }
  }
  return true;
}

}  // namespace vq
