#pragma once
// CIE xy chromaticities, XYZ tristimulus values and the Bradford adaptation between whites.
#include <array>

#include "raw/raw_image.h"

namespace vq {

struct Chromaticity {
  double x;
  double y;
};

inline constexpr Chromaticity kD50White{0.34567, 0.35850};
inline constexpr Chromaticity kD65White{0.31271, 0.32902};
inline constexpr RawMatrix3 kIdentityMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};

// The tristimulus value with Y = 1; y must be positive.
[[nodiscard]] RawVector3 XyzOfChromaticity(Chromaticity c);
// The chromaticity of a tristimulus value; D50 for a value without a positive sum.
[[nodiscard]] Chromaticity ChromaticityOfXyz(const RawVector3& xyz);

// Maps colours seen under `from` to the colours that look the same under `to`.
[[nodiscard]] RawMatrix3 BradfordAdaptation(Chromaticity from, Chromaticity to);

// The RGB-to-XYZ matrix of a space given by its primaries and white (Y of white = 1).
// False when the primaries are linearly dependent.
[[nodiscard]] bool MatrixFromPrimaries(Chromaticity red, Chromaticity green, Chromaticity blue,
                                       Chromaticity white, RawMatrix3* rgbToXyz);

// Linear sRGB primaries adapted to D50: the working space until the colour settings name one.
[[nodiscard]] RawMatrix3 DefaultWorkingSpaceToXyzD50();

}  // namespace vq
