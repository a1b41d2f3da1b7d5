/*
 * Turns a file's two resolutions into a rising series of steps and scales its pixel size to the
 * last of them. The larger resolution sets both the series and the scaling; the ratio of the two
 * is kept so that ComputeScanExtent can undo the difference afterwards.
 */
#include "pipeline/resolution_steps.h"

#include <algorithm>
#include <limits>

namespace vq {
namespace {

constexpr std::int32_t kFirstStep = 50;
constexpr std::int32_t kTopStepBound = 16384;  // no steps beyond the file's own above this

// Works in double so that the product cannot overflow 32 bits, and clamps before the cast, which
// is undefined for values out of range.
std::int32_t FullExtent(std::uint32_t pixels, std::int32_t top, std::int32_t m) {
  const double v = static_cast<double>(pixels) * top / m + 0.5;
  return static_cast<std::int32_t>(
      std::min(v, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

}  // namespace

std::int32_t UsableResolution(std::int32_t ppi) {
  return ppi > 0 && ppi <= kLargestResolution ? ppi : kFallbackResolution;
}

// At 300 ppi both ways the entries are 50, 100, 200, 300, 400, 800 and 1500; a width of 3000
// pixels then gives a full width of 15000.
ResolutionSteps BuildResolutionSteps(std::int32_t horizontalPpi, std::int32_t verticalPpi,
                                     std::uint32_t width, std::uint32_t height) {
  const std::int32_t h = UsableResolution(horizontalPpi);
  const std::int32_t v = UsableResolution(verticalPpi);
  ResolutionSteps s;
  auto& e = s.entries;
  e[0] = static_cast<std::uint16_t>(std::min(h, kFirstStep));
  s.count = 1;
  s.resolutionRatio = static_cast<double>(h) / v;
  const std::int32_t m = std::max(h, v);
  if (m > kFirstStep) {
    int i = 1;
    bool reached = false;
    for (; i < kMaxResolutionSteps; ++i) {
      e[i] = static_cast<std::uint16_t>(e[i - 1] * 2);
      ++s.count;
      if (e[i] >= m) {
        e[i] = static_cast<std::uint16_t>(m);
        reached = true;
        break;
      }
    }
    int k = i + 1;
    // The largest resolution that passes is 3276 (five times it is 16380); from 3277 up the file's
    // own resolution is the last step.
    if (reached && k < kMaxResolutionSteps && 5 * m < kTopStepBound) {
      // Continue the doubling series that the file's own resolution cut short.
      e[k] = static_cast<std::uint16_t>(e[k - 2] * 2);
      ++s.count;
      for (++k; k < kMaxResolutionSteps; ++k) {
        e[k] = static_cast<std::uint16_t>(e[k - 1] * 2);
        ++s.count;
        if (e[k] >= 5 * m) {
          e[k] = static_cast<std::uint16_t>(5 * m);
          break;
        }
      }
    }
  }
  s.minResolution = e[0];
  s.maxResolution = e[static_cast<std::size_t>(s.count - 1)];
  s.fullWidth = FullExtent(width, s.maxResolution, m);
  s.fullHeight = FullExtent(height, s.maxResolution, m);
  return s;
}

}  // namespace vq

namespace vq {

// A 6000 by 3000 pixel file at 600 by 300 ppi has a full size of 30000 by 15000 at 3000 and a
// ratio of 2, so both sides come out as 10.
PointD ComputeScanExtent(const ResolutionSteps& steps) {
  const double r = steps.maxResolution > 0 ? steps.maxResolution : 1.0;
  const double q = steps.resolutionRatio;
  const double w = steps.fullWidth;
  const double h = steps.fullHeight;
  if (q >= 1.0) {
    return {w / r, h / r * q};
  }
  return {w / r / q * 2.0, h / r * 2.0};
}

}  // namespace vq
