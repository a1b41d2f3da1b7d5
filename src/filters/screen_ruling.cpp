/*
 * Converts between the ways a ruling reaches the program (list text, typed number, detected ratio)
 * and a whole number per inch, and bounds that number by what a device can scan. The functions
 * share no state. Some round and others truncate, so a trip through the centimetre display can
 * change a ruling: 85 per inch shows as 33, and 33 typed comes back as 83.
 */
#include "filters/screen_ruling.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vq {
namespace {

constexpr double kCentimetresPerInch = 2.54;
constexpr double kRatioPerRuling = 1.25;
constexpr double kHighestScanPixels = 32000.0;

bool Holds(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

}  // namespace

std::int32_t ParseScreenRuling(std::string_view text) {
  const std::size_t open = text.rfind('(');
  const std::size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return 0;
  std::string_view inside = text.substr(open + 1, close - open - 1);
  while (!inside.empty() && inside.front() == ' ') inside.remove_prefix(1);
  long value = 0;
  const auto [end, error] = std::from_chars(inside.data(), inside.data() + inside.size(), value);
  if (error != std::errc() || end == inside.data()) return 0;
  if (Holds(text, "lpcm") || Holds(text, "dpcm")) {
    return static_cast<std::int32_t>(
        std::floor(static_cast<double>(value) * kCentimetresPerInch + 0.5));
  }
  if (Holds(text, "lpi") || Holds(text, "dpi")) return static_cast<std::int32_t>(value);
  return 0;
}

// Without a resolution list the ruling passes unchanged. The lower limit is applied last and so
// wins when the two limits cross.
std::int32_t ClampScreenRuling(std::int32_t ruling, const ScreenRulingLimits& limits) {
  if (limits.resolutions.empty()) return ruling;
  double upper = limits.sourceResolution * limits.maxScalePercent / 200.0;
  const double highestUsable = limits.longerSideInches > 0
                                   ? kHighestScanPixels / limits.longerSideInches
                                   : kHighestScanPixels;
  // Starting from the lowest resolution keeps a usable value even if none lies below the limit. A
  // 10 inch side allows resolutions under 3200.
  std::int32_t best = limits.resolutions.front();
  for (const std::int16_t r : limits.resolutions) {
    if (r < highestUsable) best = std::max<std::int32_t>(best, r);
  }
  upper = std::min(upper, best / 2.0);
  // Adding 99 before the division and flooring later rounds a whole product up: 25 percent of 50
  // gives 1349 / 100, so 13.
  const double lower = (limits.minScalePercent * limits.resolutions.front() + 99.0) / 100.0;
  double result = std::min<double>(ruling, upper);
  result = std::max(result, std::floor(lower));
  return static_cast<std::int32_t>(result);
}

double ScreenUnitFactor(bool centimetres) { return centimetres ? kCentimetresPerInch : 1.0; }

std::int32_t ShownScreenRuling(std::int32_t perInch, bool centimetres) {
  return static_cast<std::int32_t>(std::floor(perInch / ScreenUnitFactor(centimetres) + 0.5));
}

std::int32_t TypedScreenRuling(double entry, bool centimetres) {
  return static_cast<std::int32_t>(entry * ScreenUnitFactor(centimetres));
}

std::int32_t ScreenRulingFromRatio(double inputResolution, double ratio) {
  return static_cast<std::int32_t>(inputResolution * ratio * kRatioPerRuling);
}

}  // namespace vq
