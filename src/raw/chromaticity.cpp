/*
 * Converts between chromaticities and XYZ and builds the 3x3 matrices that rest on them. Matrices
 * are row-major and act on column vectors, so in a product the right-hand factor applies first.
 * Adaptation and primaries both start from XyzOfChromaticity, and the default working space chains
 * the two.
 */
#include "raw/chromaticity.h"

#include "core/small_matrix.h"

namespace vq {
namespace {

constexpr RawMatrix3 kBradford{0.8951, 0.2664, -0.1614, -0.7502, 1.7135,
                               0.0367, 0.0389, -0.0685, 1.0296};

}  // namespace

RawVector3 XyzOfChromaticity(Chromaticity c) { return {c.x / c.y, 1.0, (1.0 - c.x - c.y) / c.y}; }

Chromaticity ChromaticityOfXyz(const RawVector3& xyz) {
  const double sum = xyz[0] + xyz[1] + xyz[2];
  // The negated comparison also sends a NaN sum to D50 instead of dividing by it.
  if (!(sum > 0.0)) {
    return kD50White;
  }
  return {xyz[0] / sum, xyz[1] / sum};
}

RawMatrix3 BradfordAdaptation(Chromaticity from, Chromaticity to) {
  std::array<double, 3> coneFrom{};
  std::array<double, 3> coneTo{};
  Multiply3x3Vector(kBradford, XyzOfChromaticity(from), coneFrom);
  Multiply3x3Vector(kBradford, XyzOfChromaticity(to), coneTo);
  // Each cone response is scaled by the ratio of the two whites, so `from` itself lands on `to`.
  const RawMatrix3 scale{coneTo[0] / coneFrom[0], 0, 0, 0, coneTo[1] / coneFrom[1], 0, 0, 0,
                         coneTo[2] / coneFrom[2]};
  RawMatrix3 inverse{};
  // The Bradford matrix is invertible; its inverse cannot fail.
  (void)Invert3x3(kBradford, inverse);
  RawMatrix3 result{};
  Multiply3x3(scale, kBradford, result);
  Multiply3x3(inverse, result, result);
  return result;
}

bool MatrixFromPrimaries(Chromaticity red, Chromaticity green, Chromaticity blue,
                         Chromaticity white, RawMatrix3* rgbToXyz) {
  const RawVector3 r = XyzOfChromaticity(red);
  const RawVector3 g = XyzOfChromaticity(green);
  const RawVector3 b = XyzOfChromaticity(blue);
  const RawMatrix3 columns{r[0], g[0], b[0], r[1], g[1], b[1], r[2], g[2], b[2]};
  RawMatrix3 inverse{};
  if (!Invert3x3(columns, inverse)) {
    return false;
  }
  // The weights scale the primaries so that RGB (1, 1, 1) gives exactly the white; the columns
  // alone fix only their chromaticities.
  std::array<double, 3> weight{};
  Multiply3x3Vector(inverse, XyzOfChromaticity(white), weight);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      (*rgbToXyz)[row * 3 + column] = columns[row * 3 + column] * weight[column];
    }
  }
  return true;
}

RawMatrix3 DefaultWorkingSpaceToXyzD50() {
  RawMatrix3 d65{};
  (void)MatrixFromPrimaries({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, kD65White, &d65);
  RawMatrix3 result{};
  Multiply3x3(BradfordAdaptation(kD65White, kD50White), d65, result);
  return result;
}

}  // namespace vq
