/*
 * Builds the matrix from camera values to D50 XYZ for a given scene white, and finds the scene
 * white that belongs to a camera neutral. Both directions go through MappingFor, which blends the
 * calibrations for a white and multiplies them into one XYZ-to-camera matrix. CameraWhiteFor then
 * uses a forward matrix if there is one and otherwise inverts that matrix and adapts the white to
 * D50. WhiteOfNeutral has to iterate, because the blend depends on the very white it looks for.
 * Failures travel up as empty optionals, and AsShotWhite turns them into D50.
 */
#include "raw/camera_colour.h"

#include <algorithm>
#include <cmath>

#include "core/small_matrix.h"
#include "raw/colour_temperature.h"

namespace vq {
namespace {

// Upper bound on the rounds in WhiteOfNeutral; the last estimate is returned even if it has not
// settled by then.
constexpr int kWhiteIterations = 30;
constexpr double kWhiteTolerance = 1e-7;

RawMatrix3 Blend(const RawMatrix3& a, const RawMatrix3& b, double weightOfA) {
  RawMatrix3 m{};
  for (std::size_t i = 0; i < m.size(); ++i) {
    m[i] = weightOfA * a[i] + (1.0 - weightOfA) * b[i];
  }
  return m;
}

RawMatrix3 Diagonal(const RawVector3& v) { return {v[0], 0, 0, 0, v[1], 0, 0, 0, v[2]}; }

// The calibrations that carry a colour matrix, with the weight of the first for a white.
struct Interpolated {
  RawMatrix3 colorMatrix;
  RawMatrix3 cameraCalibration;
  std::optional<RawMatrix3> forwardMatrix;
};

// Looks at the first two calibrations at most and skips those without a colour matrix, so sets[0]
// may be the file's second one.
std::optional<Interpolated> InterpolateFor(const RawColourInfo& colour, Chromaticity white) {
  const RawCalibration* sets[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 0; i < std::min(colour.calibrationCount, 2); ++i) {
    if (colour.calibrations[static_cast<std::size_t>(i)].colorMatrix) {
      sets[count++] = &colour.calibrations[static_cast<std::size_t>(i)];
    }
  }
  if (count == 0) {
    return std::nullopt;
  }
  double weight = 1.0;  // of sets[0]
  if (count == 2) {
    double t0 = TemperatureOfIlluminant(sets[0]->illuminant);
    double t1 = TemperatureOfIlluminant(sets[1]->illuminant);
    // An unknown or equal pair of temperatures keeps the weight at 1, the first set alone; equal
    // ones would divide by zero. With 3000 K and 6000 K, a white of 4000 K gives (1/4000 - 1/6000)
    // / (1/3000 - 1/6000) = 0.5.
    if (t0 > 0.0 && t1 > 0.0 && t0 != t1) {
      const double t = TemperatureOfChromaticity(white).kelvin;
      // Linear in reciprocal temperature, held at the ends.
      weight = std::clamp((1.0 / t - 1.0 / t1) / (1.0 / t0 - 1.0 / t1), 0.0, 1.0);
    }
  } else {
    // With a single calibration both ends are the same set, so the blends below need no special
    // case.
    sets[1] = sets[0];
  }
  Interpolated out{};
  out.colorMatrix = Blend(*sets[0]->colorMatrix, *sets[1]->colorMatrix, weight);
  out.cameraCalibration = Blend(sets[0]->cameraCalibration.value_or(kIdentityMatrix),
                                sets[1]->cameraCalibration.value_or(kIdentityMatrix), weight);
  // A forward matrix in only one set is ignored, and CameraWhiteFor then takes the inversion path
  // unless it is given an override.
  if (sets[0]->forwardMatrix && sets[1]->forwardMatrix) {
    out.forwardMatrix = Blend(*sets[0]->forwardMatrix, *sets[1]->forwardMatrix, weight);
  }
  return out;
}

// Analog balance times camera calibration: reference camera values to this camera's.
RawMatrix3 ReferenceToCamera(const RawColourInfo& colour, const Interpolated& m) {
  RawMatrix3 out{};
  Multiply3x3(Diagonal(colour.analogBalance), m.cameraCalibration, out);
  return out;
}

// The interpolated matrices for a white with the XYZ-to-camera matrix they give; none
// without a colour matrix or when that matrix is singular.
struct Mapping {
  Interpolated matrices;
  RawMatrix3 xyzToCamera;
};

std::optional<Mapping> MappingFor(const RawColourInfo& colour, Chromaticity white) {
  const std::optional<Interpolated> m = InterpolateFor(colour, white);
  if (!m) {
    return std::nullopt;
  }
  Mapping out{*m, {}};
  Multiply3x3(ReferenceToCamera(colour, *m), m->colorMatrix, out.xyzToCamera);
  // The inverse itself is dropped; it only proves that the matrix can be inverted. Callers that
  // invert xyzToCamera again ignore the result for that reason.
  RawMatrix3 check{};
  if (!Invert3x3(out.xyzToCamera, check)) {
    return std::nullopt;
  }
  return out;
}

}  // namespace

bool IsPositiveNeutral(const RawVector3& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x) && x > 0.0; });
}

// Tries the whole mapping at D50, so a singular matrix or a D50 neutral that is not positive also
// gives false.
bool HasCameraMatrices(const RawColourInfo& colour) {
  return CameraWhiteFor(colour, kD50White).has_value();
}

std::optional<CameraWhite> CameraWhiteFor(const RawColourInfo& colour, Chromaticity white,
                                          const RawMatrix3* forwardOverride) {
  const std::optional<Mapping> mapping = MappingFor(colour, white);
  if (!mapping) {
    return std::nullopt;
  }
  const Interpolated* m = &mapping->matrices;
  CameraWhite result{};
  Multiply3x3Vector(mapping->xyzToCamera, XyzOfChromaticity(white), result.neutral);
  const double largest = std::max({result.neutral[0], result.neutral[1], result.neutral[2]});
  if (!IsPositiveNeutral(result.neutral) || !(largest > 0.0)) {
    return std::nullopt;
  }
  // Scales the largest component to 1: (0.5, 1.25, 0.75) becomes (0.4, 1, 0.6).
  for (double& n : result.neutral) {
    n /= largest;
  }
  const RawMatrix3* forward = forwardOverride != nullptr ? forwardOverride
                              : m->forwardMatrix         ? &*m->forwardMatrix
                                                         : nullptr;
  if (forward != nullptr) {
    // Forward matrices map white-balanced reference camera values, white = (1, 1, 1).
    RawMatrix3 cameraToReference{};
    if (!Invert3x3(ReferenceToCamera(colour, *m), cameraToReference)) {
      return std::nullopt;
    }
    RawVector3 referenceNeutral{};
    Multiply3x3Vector(cameraToReference, result.neutral, referenceNeutral);
    if (!IsPositiveNeutral(referenceNeutral)) {
      return std::nullopt;
    }
    // Gains that bring the neutral to (1, 1, 1): a reference neutral of (0.5, 1, 0.8) gives 2, 1
    // and 1.25. The forward matrix leads to D50 directly, so this path needs no adaptation.
    const RawMatrix3 balance =
        Diagonal({1.0 / referenceNeutral[0], 1.0 / referenceNeutral[1], 1.0 / referenceNeutral[2]});
    RawMatrix3 step{};
    Multiply3x3(balance, cameraToReference, step);
    Multiply3x3(*forward, step, result.cameraToXyz);
    return result;
  }
  RawMatrix3 cameraToXyz{};
  (void)Invert3x3(mapping->xyzToCamera, cameraToXyz);
  // The neutral was scaled to a largest value of 1; keep it mapping to Y = 1.
  for (double& v : cameraToXyz) {
    v *= largest;
  }
  // The inverse yields XYZ under the scene white; the adaptation moves that white to D50.
  Multiply3x3(BradfordAdaptation(white, kD50White), cameraToXyz, result.cameraToXyz);
  return result;
}

// Repeats from D50: matrices for the current white turn the neutral into XYZ, whose chromaticity
// is the next white.
std::optional<Chromaticity> WhiteOfNeutral(const RawColourInfo& colour, const RawVector3& neutral) {
  if (!IsPositiveNeutral(neutral)) {
    return std::nullopt;
  }
  Chromaticity white = kD50White;
  for (int i = 0; i < kWhiteIterations; ++i) {
    const std::optional<Mapping> mapping = MappingFor(colour, white);
    if (!mapping) {
      return std::nullopt;
    }
    RawMatrix3 cameraToXyz{};
    (void)Invert3x3(mapping->xyzToCamera, cameraToXyz);
    RawVector3 xyz{};
    Multiply3x3Vector(cameraToXyz, neutral, xyz);
    const Chromaticity next = ChromaticityOfXyz(xyz);
    // Written as a negation so that NaN is rejected as well.
    if (!(next.y > 0.0)) {
      return std::nullopt;
    }
    const bool settled = std::abs(next.x - white.x) < kWhiteTolerance &&
                         std::abs(next.y - white.y) < kWhiteTolerance;
    white = next;
    if (settled) {
      break;
    }
  }
  return white;
}

Chromaticity AsShotWhite(const RawColourInfo& colour) {
  if (colour.asShotWhiteXY && (*colour.asShotWhiteXY)[1] > 0.0) {
    return {(*colour.asShotWhiteXY)[0], (*colour.asShotWhiteXY)[1]};
  }
  if (colour.asShotNeutral) {
    // A neutral that gives no white falls through to D50.
    if (const std::optional<Chromaticity> white = WhiteOfNeutral(colour, *colour.asShotNeutral)) {
      return *white;
    }
  }
  return kD50White;
}

}  // namespace vq
