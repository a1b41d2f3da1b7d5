#include "color/raw_working_space.h"

#include "color/colour_space_math.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

// The white that XYZ values relative to the working white are taken to (as Lab takes them).
constexpr double kD50WhiteXyz[3] = {0.96417, 1.0, 0.82487};
constexpr double kLinearGamma = 1.0;

}  // namespace

RawMatrix3 WorkingSpaceToXyzD50() {
  // Each primary alone gives a column; acquiring the tables builds the matrices of the
  // space last set.
  AcquireLabTables(kLinearGamma);
  RawMatrix3 matrix{};
  for (int column = 0; column < 3; ++column) {
    double rgb[3] = {0.0, 0.0, 0.0};
    rgb[column] = 1.0;
    double relative[3];
    RgbToXyzPoint(rgb, relative);
    for (int row = 0; row < 3; ++row) matrix[static_cast<std::size_t>(row * 3 + column)] = relative[row] * kD50WhiteXyz[row];
  }
  ReleaseLabTables();
  return matrix;
}

void RefreshRawWorkingSpace() { RefreshRawColourMatrix(WorkingSpaceToXyzD50()); }

}  // namespace vq
