#include "ui/units.h"

#include <algorithm>

namespace vq {

int ClampUnitIndex(int unit) {
  return std::clamp(unit, 0, static_cast<int>(kDefaultUnitFactors.size()) - 1);
}

namespace {

double Factor(int unit, double custom, const UnitFactors& factors) {
  const int index = ClampUnitIndex(unit);
  return index == static_cast<int>(MeasureUnit::Pixel) ? custom : factors[index];
}

}  // namespace

double ConvertToUnit(double value, int unit, double custom, const UnitFactors& factors) {
  return value * Factor(unit, custom, factors);
}

double ConvertFromUnit(double value, int unit, double custom, const UnitFactors& factors) {
  const double divisor = Factor(unit, custom, factors);
  return divisor == 0.0 ? 0.0 : value / divisor;
}

bool SetMetricUnit(std::int16_t unit, std::int16_t* flag) {
  if (unit == 0 || unit == 1) *flag = unit;
  return false;
}

}  // namespace vq
