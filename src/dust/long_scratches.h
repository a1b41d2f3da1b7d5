#pragma once
// The detector of long thin scratches that run down the columns (or along the rows): a
// profile smoothed along the scratch direction, its steps across it paired by the defect
// line rule, and a column marked once the pair has been found in enough consecutive rows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dust/band_defects.h"
#include "dust/descratch_params.h"
#include "dust/descratch_progress.h"
#include "dust/dust_mask.h"

namespace vq {

struct ScratchSettings {
  int width = 5;       // W: the widest scratch, in pixels
  int contrast = 5;    // C
  int length = 30;     // L: consecutive rows (columns) a scratch must be found in
  int continuity = 4;  // K: half-length of the smoothing along the scratch
  bool light = true;
  bool vertical = true;
  int imageWidth = 0;
  int imageHeight = 0;
  int planes = 1;

  // A length that no band can reach: the image is too short for the smoothing.
  [[nodiscard]] bool Usable() const { return length > 0; }
};

// The settings of a set for an image; the length is kept above the continuity and within
// the image (it may come out at 0 or below for a short image, which detects nothing).
[[nodiscard]] ScratchSettings ScratchSettingsOf(const DescratchParams& set, int imageWidth,
                                                int imageHeight, int planes);

// The normalised Gaussian weights along a scratch: 2K + 1 of them.
[[nodiscard]] std::vector<float> BuildScratchWeights(int continuity);

// The work arrays of one pass: n positions across the scratches (the width for vertical and
// the height for horizontal ones). The run counts carry from row to row for the whole pass.
struct ScratchArrays {
  std::vector<std::int32_t> differences;
  std::vector<std::uint8_t> flags;
  std::vector<std::int16_t> counts;
  std::vector<float> profile;  // n times planes
  std::vector<std::uint8_t> inside;

  // False when memory is short.
  [[nodiscard]] bool Allocate(int n, int planes);
};

// Marks the long scratches of the band rows [firstRow, endRow) with label 2 in the buffer's
// map. False, with nothing changed, when a buffer or the work arrays are missing.
template <class Sample>
bool DetectLongScratches(const DefectBuffer<Sample>& buffer, int firstRow, int endRow,
                         const ScratchSettings& settings, ScratchArrays* arrays,
                         const std::vector<float>& weights, const DustMask& mask,
                         const DescratchStepProgress& progress);

}  // namespace vq
