#pragma once
// Correlated colour temperature and tint of a white, and back, by Robertson's isotemperature
// lines in the CIE 1960 uv plane. Tint moves across the lines: positive towards magenta.
#include <cstdint>

#include "raw/chromaticity.h"

namespace vq {

inline constexpr double kLowestTemperature = 1667.0;  // the table ends at 600 mired
inline constexpr double kHighestTemperature = 50000.0;

// The white of a temperature (clamped to the table) and tint.
[[nodiscard]] Chromaticity ChromaticityOfTemperature(double kelvin, double tint);

struct TemperatureAndTint {
  double kelvin;
  double tint;
};
// The temperature and tint of a white; the temperature is clamped to the table's ends.
[[nodiscard]] TemperatureAndTint TemperatureOfChromaticity(Chromaticity white);

// The colour temperature of a calibration illuminant; 0 for an unknown or "other" source.
[[nodiscard]] double TemperatureOfIlluminant(RawIlluminant source);

}  // namespace vq
