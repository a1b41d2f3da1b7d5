#include "color/raw_working_space.h"

#include "color/colour_space_math.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

// The white that XYZ values relative to the working white are taken to (as Lab takes them).
constexpr double kD50WhiteXyz[3] = {0.96417, 1.0, 0.82487};

}  // namespace

RawMatrix3 WorkingSpaceToXyzD50() {
  // Lab takes XYZ relative to its white as relative to D50; the development does the same.
  const std::array<double, 9> relative = WorkingSpaceRelativeXyz();
  RawMatrix3 matrix{};
  for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i] = relative[i] * kD50WhiteXyz[i / 3];
  return matrix;
}

void RefreshRawWorkingSpace() { RefreshRawColourMatrix(WorkingSpaceToXyzD50()); }

}  // namespace vq
