#pragma once
// The numbers a frame's filter choice stands for before a run: the automatic sharpening
// levels' intensity and matrix from the source device's table, and the geometry at which a
// descreened frame is taken from its source.
#include <cstdint>
#include <span>

#include "filters/automatic_descreen.h"
#include "ui/frame_settings.h"

namespace vq {

// One row of an automatic sharpening table; a table's rows ascend by resolution.
struct SharpenRow {
  std::int32_t resolution;  // ppi from which the row applies
  std::int32_t matrixSize;  // 3, 5 or 7
  std::int32_t amount;      // intensity, percent
};

// Two resolution values the image reader recorded for the source file, whose ratio scales
// the resolution the frame asks of it; zero when there are none.
struct SourceResolutionRatio {
  std::uint32_t numerator = 0;
  std::uint32_t denominator = 0;
};

// For an automatic sharpening type with a table, the intensity and matrix that the table
// gives at the frame's resolution, interpolated between its rows; otherwise nothing changes.
void ComputeAutoSharpen(FrameSettings& frame, std::span<const SharpenRow> table,
                        SourceResolutionRatio ratio = {});

// The geometry saved by the last set-up and the values the descreeners and the dialog's
// preview read from it.
struct DescreenState {
  SavedDescreenGeometry saved;
  std::int32_t filterWindow = 25;     // of the last resolution chosen
  std::int32_t lastScreenRuling = 0;  // lines per inch given to SetScreenRatio
};

// Takes the frame at 100 percent with equal resolutions at a descreening resolution of at
// least 600 dpi (stepped to 800, 1200 or 1600 with `steps`) and sizes the classic filter's
// window for it. `sourceResolutions` is the source device's list, ascending.
void ChooseDescreenResolution(FrameSettings& frame, bool steps,
                              std::span<const std::int16_t> sourceResolutions,
                              DescreenState& state);

// Saves the frame's geometry (with its pixel size as computed for the unchanged frame) and
// switches it to the descreening geometry with the filter off, for the run that writes the
// image the whole-image descreening works on.
void PrepareDescreenGeometry(FrameSettings& frame, std::uint16_t outputWidth,
                             std::uint16_t outputHeight,
                             std::span<const std::int16_t> sourceResolutions, DescreenState& state);

// The screen ratio for a screen ruling in lines per inch: ruling / resolution / 1.25, and
// the single-precision 0.8 where that would reach 1.
void SetScreenRatio(FrameSettings& frame, double ruling, DescreenState& state);

}  // namespace vq
