#pragma once
// Removes the halftone screen of a scanned print while keeping edges, and optionally text,
// sharp: a map of the local deviation of a lightly smoothed copy chooses, pixel by pixel,
// one of 200 Gaussian kernels, applied along the rows and then down the columns.
#include <cstdint>

#include "filters/block_grid.h"
#include "filters/image_op_progress.h"
#include "filters/padded_tile.h"
#include "filters/simd_path.h"

namespace vq {

class RowWorkers;

struct AdaptiveDescreenSettings {
  bool retainText = false;
  double screenRatio = 0.0;
  std::int32_t blockSize = 75;
  float sensitivity = 50.0f;  // 1..100
  float adaptation = 50.0f;   // 1..100
};

enum class DescreenOutcome : std::uint8_t { Done, Cancelled, Failed };

// Descreens `source` (one or three planes, border 12) in place; `work` is a tile of the same
// geometry holding a copy of its pixels. A cancel in the first stage or the row pass leaves
// the source as it was; one in the column pass leaves the columns before it filtered. A
// failure is written to the error log and reported as Failed. With `workers` the lines of
// the smoothing are shared among them; the result is the same.
template <typename T>
[[nodiscard]] DescreenOutcome DescreenAdap(PaddedTile<T>& source, PaddedTile<T>& work,
                                           const AdaptiveDescreenSettings& settings,
                                           const ImageOpProgress& progress, SimdPath path,
                                           RowWorkers* workers = nullptr);

// The deviation map: per pixel the standard deviation of the (2R + 1)^2 box around it in a
// copy smoothed with `fir`, R = border / 2 - 1, summed over the planes in thirds. False
// when cancelled.
template <typename T>
[[nodiscard]] bool DeviationMap(const PaddedTile<T>& source, PaddedTile<T>& map,
                                const class LowPassFir& fir, const ImageOpProgress& progress,
                                SimdPath path);

// The smoothing stage: rows from `source` into `work`, then columns back, each pixel with the
// kernel its class and deviation choose (cutoffs from a / loDivisor up to 3 x a x hiFactor).
// False when cancelled.
template <typename T>
[[nodiscard]] bool AdaptiveSmoothTile(PaddedTile<T>& source, PaddedTile<T>& work,
                                      const PaddedTile<T>& map, const BlockGrid& grid, double a,
                                      double loDivisor, double hiFactor, std::int32_t border,
                                      const ImageOpProgress& progress, SimdPath path,
                                      RowWorkers* workers = nullptr);

}  // namespace vq
