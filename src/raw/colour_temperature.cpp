/*
 * Turns a temperature and tint into a white and back by interpolating in one table, and gives the
 * temperatures of named illuminants. Both directions find two neighbouring lines and a fraction f
 * between them, then let Between supply the locus point and the tint direction, so they measure
 * tint alike. Interpolation runs in mired, not kelvin. The table must stay strictly ascending in
 * mired: the searches walk it upwards, and the spacing is a divisor.
 */
#include "raw/colour_temperature.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vq {
namespace {

// Robertson's isotemperature lines: reciprocal megakelvin, the locus point (u, v) and the
// slope of the line through it.
struct IsotemperatureLine {
  // A million divided by the kelvin: 200 stands for 5000 K, and 0 for an infinite temperature.
  double mired;
  double u;
  double v;
  // dv/du along the line; negative in every entry, so larger u goes with smaller v.
  double slope;
};

constexpr IsotemperatureLine kLines[] = {
    {0, 0.18006, 0.26352, -0.24341},   {10, 0.18066, 0.26589, -0.25479},
    {20, 0.18133, 0.26846, -0.26876},  {30, 0.18208, 0.27119, -0.28539},
    {40, 0.18293, 0.27407, -0.30470},  {50, 0.18388, 0.27709, -0.32675},
    {60, 0.18494, 0.28021, -0.35156},  {70, 0.18611, 0.28342, -0.37915},
    {80, 0.18740, 0.28668, -0.40955},  {90, 0.18880, 0.28997, -0.44278},
    {100, 0.19032, 0.29326, -0.47888}, {125, 0.19462, 0.30141, -0.58204},
    {150, 0.19962, 0.30921, -0.70471}, {175, 0.20525, 0.31647, -0.84901},
    {200, 0.21142, 0.32312, -1.0182},  {225, 0.21807, 0.32909, -1.2168},
    {250, 0.22511, 0.33439, -1.4512},  {275, 0.23247, 0.33904, -1.7298},
    {300, 0.24010, 0.34308, -2.0637},  {325, 0.24792, 0.34655, -2.4681},
    {350, 0.25591, 0.34951, -2.9641},  {375, 0.26400, 0.35200, -3.5814},
    {400, 0.27218, 0.35407, -4.3633},  {425, 0.28039, 0.35577, -5.3762},
    {450, 0.28863, 0.35714, -6.7262},  {475, 0.29685, 0.35823, -8.5955},
    {500, 0.30505, 0.35907, -11.324},  {525, 0.31320, 0.35968, -15.628},
    {550, 0.32129, 0.36011, -23.325},  {575, 0.32931, 0.36038, -40.770},
    {600, 0.33724, 0.36051, -116.45},
};
constexpr std::size_t kLineCount = std::size(kLines);

// One tint unit is this far in the uv plane.
constexpr double kTintStep = 1.0 / 3000.0;

struct Uv {
  double u;
  double v;
};

// The CIE 1960 conversion: D50 (0.34567, 0.35850) gives u = 0.2092, v = 0.3254.
Uv UvOf(Chromaticity c) {
  const double d = -2.0 * c.x + 12.0 * c.y + 3.0;
  return {4.0 * c.x / d, 6.0 * c.y / d};
}

Chromaticity ChromaticityOfUv(Uv p) {
  const double d = 2.0 * p.u - 8.0 * p.v + 4.0;
  return {3.0 * p.u / d, 2.0 * p.v / d};
}

// The unit vector along line i, pointing to the magenta side (below the locus).
Uv Direction(std::size_t i) {
  // Dividing by the length of (1, slope) gives a unit vector, so an offset along it is a true uv
  // distance.
  const double n = std::sqrt(1.0 + kLines[i].slope * kLines[i].slope);
  return {1.0 / n, kLines[i].slope / n};
}

// The locus point and the isotemperature direction a fraction f from line i to line i + 1.
void Between(std::size_t i, double f, Uv* point, Uv* direction) {
  // Needs i + 1 inside the table; both callers stop at the last pair.
  const IsotemperatureLine& a = kLines[i];
  const IsotemperatureLine& b = kLines[i + 1];
  *point = {a.u + f * (b.u - a.u), a.v + f * (b.v - a.v)};
  // Unit vectors are blended, not slopes, which run from -0.24 to -116. The blend is shorter than
  // 1 when they differ, hence the second normalising.
  const Uv da = Direction(i);
  const Uv db = Direction(i + 1);
  Uv d{da.u + f * (db.u - da.u), da.v + f * (db.v - da.v)};
  const double n = std::hypot(d.u, d.v);
  *direction = {d.u / n, d.v / n};
}

}  // namespace

Chromaticity ChromaticityOfTemperature(double kelvin, double tint) {
  // The finite check comes first because clamp would let NaN through.
  const double t =
      std::clamp(std::isfinite(kelvin) ? kelvin : 5000.0, kLowestTemperature, kHighestTemperature);
  const double mired = std::clamp(1.0e6 / t, kLines[0].mired, kLines[kLineCount - 1].mired);
  std::size_t i = 0;
  // Stops at the last pair at the latest. 6500 K is 153.8 mired, so i is the 150 line and f = 3.85
  // / 25 = 0.154.
  while (i + 2 < kLineCount && mired > kLines[i + 1].mired) {
    ++i;
  }
  const double f = (mired - kLines[i].mired) / (kLines[i + 1].mired - kLines[i].mired);
  Uv point{};
  Uv direction{};
  Between(i, f, &point, &direction);
  // A tint of 30 moves the white by 0.01 in uv.
  const double offset = (std::isfinite(tint) ? tint : 0.0) * kTintStep;
  return ChromaticityOfUv({point.u + direction.u * offset, point.v + direction.v * offset});
}

TemperatureAndTint TemperatureOfChromaticity(Chromaticity white) {
  const Uv p = UvOf(white);
  // Signed distance of the white from line i, positive on the side of larger v. The square root
  // makes distances to lines of different slope comparable.
  auto distance = [&](std::size_t i) {
    const IsotemperatureLine& l = kLines[i];
    return ((p.v - l.v) - l.slope * (p.u - l.u)) / std::sqrt(1.0 + l.slope * l.slope);
  };
  // The distances change sign between the two lines that enclose the white.
  std::size_t i = 0;
  double previous = distance(0);
  double f = 0.0;
  for (std::size_t k = 1; k < kLineCount; ++k) {
    const double current = distance(k);
    i = k - 1;
    if ((previous <= 0.0) != (current <= 0.0) || k + 1 == kLineCount) {
      // Distances of 0.003 and -0.001 give f = 0.75; equal ones would divide by zero.
      f = previous == current ? 0.0 : previous / (previous - current);
      break;
    }
    previous = current;
  }
  f = std::clamp(f, 0.0, 1.0);
  Uv point{};
  Uv direction{};
  Between(i, f, &point, &direction);
  const double mired = kLines[i].mired + f * (kLines[i + 1].mired - kLines[i].mired);
  // The offset from the locus projected on the unit direction, in tint units; unlike the
  // temperature it is not clamped.
  const double tint = ((p.u - point.u) * direction.u + (p.v - point.v) * direction.v) / kTintStep;
  // Guards the division at the table's first line, where mired is 0.
  const double kelvin = mired > 0.0 ? 1.0e6 / mired : kHighestTemperature;
  return {std::clamp(kelvin, kLowestTemperature, kHighestTemperature), tint};
}

double TemperatureOfIlluminant(RawIlluminant source) {
  switch (source) {
    case RawIlluminant::Daylight:
    case RawIlluminant::Flash:
    case RawIlluminant::FineWeather:
      return 5500.0;
    case RawIlluminant::Fluorescent:
    case RawIlluminant::CoolWhiteFluorescent:
      return 4150.0;
    case RawIlluminant::Tungsten:
      return 2850.0;
    case RawIlluminant::CloudyWeather:
      return 6500.0;
    case RawIlluminant::Shade:
      return 7500.0;
    case RawIlluminant::DaylightFluorescent:
      return 6430.0;
    case RawIlluminant::DayWhiteFluorescent:
      return 5000.0;
    case RawIlluminant::WhiteFluorescent:
      return 3450.0;
    case RawIlluminant::WarmWhiteFluorescent:
      return 2940.0;
    case RawIlluminant::StandardA:
      return 2856.0;
    case RawIlluminant::StandardB:
      return 4874.0;
    case RawIlluminant::StandardC:
      return 6774.0;
    // The D series lies slightly above its round names because the radiation constant was revised:
    // 6500 * 1.4388 / 1.438 is 6504.
    case RawIlluminant::D55:
      return 5503.0;
    case RawIlluminant::D65:
      return 6504.0;
    case RawIlluminant::D75:
      return 7504.0;
    case RawIlluminant::D50:
      return 5003.0;
    case RawIlluminant::IsoStudioTungsten:
      return 3200.0;
    default:
      return 0.0;
  }
}

}  // namespace vq
