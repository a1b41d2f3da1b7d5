#pragma once
// The noise-reduction pass of camera raw pictures: 16-bit RGB rows become a float CIE
// L*a*b* working copy, the chroma planes are smoothed by the colour strength and then the
// lightness by the luminance strength (both 0..100), and the rows go back to 16-bit RGB.
// The output's bands come with real image rows above and below, so that the filters see
// the same neighbours across band borders; the preview filters its whole image in place
// with the filter sizes scaled by the preview scale.
#include <cstdint>
#include <string>

#include "core/locked_flag.h"
#include "ui/strided_samples.h"

namespace vq {

// Rows of the output's bands carry this many rows of real image above and below.
inline constexpr std::int32_t kNoiseReductionMargin = 20;

// Where the pass reads and writes. Source and destination share the strides (in samples) and
// point at the band's first row and column; the pass reads `totalRows` rows from `topMargin`
// rows above the source (and `leftMargin` columns left of it), and writes `bandRows` rows of
// `columns` columns.
struct NoiseReductionRows {
  const std::uint16_t* source = nullptr;
  std::uint16_t* destination = nullptr;
  std::int32_t topMargin = 0;
  std::int32_t totalRows = 0;
  std::int32_t bandRows = 0;
  std::int32_t leftMargin = 0;
  std::int32_t width = 0;
  std::int32_t columns = 0;
  SampleLayout layout;
  std::int32_t planes = 3;
};

struct NoiseReductionSettings {
  std::int32_t colourStrength = 0;
  std::int32_t luminanceStrength = 0;
  // The output's bands are filtered at full resolution; the preview at its own scale
  // (preview pixels per source pixel).
  bool fullResolution = true;
  double previewScale = 1.0;
  double exposureFactor = 1.0;   // the development's linear gain
  std::string workingProfile;    // the working space's profile (none: the built-in primaries)
  bool skipSlowFilters = false;  // a quick render: the rows stay as they are
};

// True on success and when there is nothing to do; false when memory runs out, the colour
// conversion cannot be made or `cancel` was set. `completed` (optional) ends true only when
// every stage that ran went to its end. A failure before the last step leaves the
// destination untouched.
[[nodiscard]] bool ApplyNoiseReduction(const NoiseReductionRows& rows,
                                       const NoiseReductionSettings& settings, bool* completed,
                                       LockedFlag* cancel);

}  // namespace vq
