#pragma once
// The detector of small light and dark defects: along straight profiles in four directions
// (down the columns, along the rows, both diagonals) it looks for a steep change of
// brightness followed, within the defect size, by a steep change back, and marks the pixels
// between the two edges with label 2 in the defect map. A dust spot is found by every
// direction, a thin line by those that cross it. Nothing is kept between calls.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "dust/descratch_params.h"
#include "dust/descratch_progress.h"

namespace vq {

class RowWorkers;

inline constexpr std::uint8_t kDefectLabel = 2;
inline constexpr int kMaxSmoothingRadius = 5;

// The normalised smoothing kernel across a profile, 2t + 1 weights for radius t (0..5);
// empty for a radius outside the table.
[[nodiscard]] std::vector<float> BuildSmoothingKernel(int radius);

// The one-dimensional rule shared with the long-scratch detector: clears marks[first ..
// last + 1], then marks the positions between a run of steps beyond the threshold of one sign
// (light: rising) and the next run of the other sign, when the steepest edges lie at most
// `maxWidth` apart. False only for a null array.
bool FindRunPairs(const std::int32_t* differences, int first, int last, int maxWidth,
                  std::int32_t threshold, bool light, std::uint8_t* marks);

// A window of image rows in planar-row layout (each row: the first plane's samples for all
// columns, then the second's, then the third's) and its defect map.
template <class Sample>
struct DefectWindow {
  const Sample* image = nullptr;  // row 0 of the window
  int firstRow = 0;               // origin of the examined area inside the window
  int firstColumn = 0;
  int rows = 0;  // the area's size
  int width = 0;
  std::ptrdiff_t mapStride = 0;  // the map's row length
  int planes = 1;                // 1 or 3; a grey sample counts three times
  std::ptrdiff_t rowStride = 0;  // in samples
  std::ptrdiff_t pixelStep = 1;
  std::ptrdiff_t planeOffset = 0;
  std::uint8_t* map = nullptr;  // the map row of window row 0
  int bandFirstRow = 0;         // for the progress percentage only
  int imageHeight = 0;
};

struct DefectLineSettings {
  int defectSize = 1;  // the largest defect width along a profile, 1..12
  int detection = 59;  // the threshold unit, from the set's detection
  DefectType defectType = DefectType::All;
  int smoothingRadius = 1;  // 0..5
};

// Marks the window's defects; false when the image or the map is missing. A failed
// allocation marks nothing. With `workers` the lines are shared out; the marks are the same.
template <class Sample>
bool FindDefectLines(const DefectWindow<Sample>& window, const DefectLineSettings& settings,
                     const DescratchStepProgress& progress, DescratchStep step,
                     RowWorkers* workers = nullptr);

extern template bool FindDefectLines<std::uint8_t>(const DefectWindow<std::uint8_t>&,
                                                   const DefectLineSettings&,
                                                   const DescratchStepProgress&, DescratchStep,
                                                   RowWorkers*);
extern template bool FindDefectLines<std::uint16_t>(const DefectWindow<std::uint16_t>&,
                                                    const DefectLineSettings&,
                                                    const DescratchStepProgress&, DescratchStep,
                                                    RowWorkers*);

}  // namespace vq
