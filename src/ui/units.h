#pragma once
// Length units of the dialogs: values are held in inches and shown in the user's unit.
#include <array>
#include <cstdint>

namespace vq {

enum class MeasureUnit : std::int16_t { Inch = 0, Centimetre = 1, Pica = 2, Point = 3, Pixel = 4 };

// Units per inch, by unit; the pixel factor is the resolution, which the caller supplies.
using UnitFactors = std::array<double, 5>;
inline constexpr UnitFactors kDefaultUnitFactors{1.0, 2.54, 6.0, 72.0, 1.0};

// A unit index outside 0..4 (a damaged setting) counts as the nearest valid unit.
[[nodiscard]] int ClampUnitIndex(int unit);
// value x the unit's factor, or x `custom` for pixels.
[[nodiscard]] double ConvertToUnit(double value, int unit, double custom,
                                   const UnitFactors& factors = kDefaultUnitFactors);
// value / the unit's factor (or / `custom` for pixels); 0 when that divisor is 0.
[[nodiscard]] double ConvertFromUnit(double value, int unit, double custom,
                                     const UnitFactors& factors = kDefaultUnitFactors);
// Stores `unit` into `flag` only when it is 0 or 1 (inch or centimetre); always false.
bool SetMetricUnit(std::int16_t unit, std::int16_t* flag);

}  // namespace vq
