#pragma once
// From camera values to CIE XYZ under D50 by a raw file's own calibration: the two sets of
// matrices are interpolated by the reciprocal colour temperature of the scene white between
// the temperatures of their illuminants.
#include <optional>

#include "raw/chromaticity.h"
#include "raw/raw_image.h"

namespace vq {

// Every component finite and above zero: a neutral that can be divided by.
[[nodiscard]] bool IsPositiveNeutral(const RawVector3& v);

// Whether the colour description has a colour matrix to work with.
[[nodiscard]] bool HasCameraMatrices(const RawColourInfo& colour);

struct CameraWhite {
  RawVector3 neutral;      // camera values of the white, the largest 1
  RawMatrix3 cameraToXyz;  // camera values to XYZ (D50); neutral maps to the D50 white
};

// The mapping for a scene white; none without a usable colour matrix. A forward matrix
// given in `forwardOverride` takes the place of the file's own.
[[nodiscard]] std::optional<CameraWhite> CameraWhiteFor(
    const RawColourInfo& colour, Chromaticity white, const RawMatrix3* forwardOverride = nullptr);

// The scene white whose camera values are `neutral`; none without a usable colour matrix or
// for a neutral that is not positive.
[[nodiscard]] std::optional<Chromaticity> WhiteOfNeutral(const RawColourInfo& colour,
                                                         const RawVector3& neutral);

// The scene white the file records: its as-shot white, or the white of its as-shot neutral;
// D50 when it records neither or they cannot be used.
[[nodiscard]] Chromaticity AsShotWhite(const RawColourInfo& colour);

}  // namespace vq
