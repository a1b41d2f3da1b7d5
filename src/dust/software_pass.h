#pragma once
// The software removal of one parameter set over the temporary image: the file is walked in
// a window of at most 400 rows (plus the correction margin); each window is examined for
// small defects and long scratches, its finished rows are filled and written back in place,
// and the rows the next window still needs stay in memory as its halo.
#include <cstdint>
#include <functional>
#include <optional>

#include "core/file_handle.h"
#include "dust/descratch_params.h"
#include "dust/descratch_progress.h"
#include "dust/dust_mask.h"

namespace vq {

class RowWorkers;

inline constexpr int kSoftwarePassWindowRows = 400;

// The window sizes of a set: correction window c, variance window n, halo rows D and new
// rows per window E (0 when the whole image must fit in one window).
struct SoftwarePassGeometry {
  int correctionWindow = 7;
  int varianceWindow = 16;
  int halo = 16;
  int newRows = kSoftwarePassWindowRows - 16;
};
[[nodiscard]] SoftwarePassGeometry SoftwarePassGeometryOf(const DescratchParams& set);

// The temporary image: planar rows of 8- or 16-bit samples from offset 0.
struct SoftwarePassImage {
  FileHandle file;
  int width = 0;
  int height = 0;
  std::uint32_t rowBytes = 0;
  int bits = 8;
  FrameColorMode colourMode = FrameColorMode::Color;
};

enum class SoftwarePassResult {
  Done,
  Cancelled,  // rows already written stay corrected
  TooTall,    // the image does not fit the window with its halo
  Failed,     // no file, a bad geometry, a read or write error, no memory
};

// Removes the set's dust and scratches inside `mask`; with `area` (the mask's bounding box)
// only its rows and columns are corrected. `cancelled` is asked after each step. With
// `workers` the detection and the fill are shared out over their threads, and finished rows
// are written while the next window is examined; every byte written is the same.
[[nodiscard]] SoftwarePassResult RunSoftwarePass(const SoftwarePassImage& image,
                                                 const DescratchParams& set, const DustMask& mask,
                                                 std::optional<MaskRect> area,
                                                 const DescratchStepProgress& progress,
                                                 const std::function<bool()>& cancelled,
                                                 RowWorkers* workers = nullptr);

}  // namespace vq
