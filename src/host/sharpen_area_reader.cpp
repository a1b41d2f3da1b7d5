/*
 * Runs the final image chain over a small frame and collects its bands in one tightly packed
 * buffer. The result is all or nothing: a missing source, an invalid resolution, an unsuitable
 * format or an incomplete read gives none.
 */
#include "host/sharpen_area_reader.h"

#include <algorithm>
#include <span>

#include "host/final_image.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "pipeline/final_image_run.h"

namespace vq {

std::optional<SharpenAreaRows> ReadSharpenArea(const FrameSettings& area) {
  PluginStateBlock& state = PluginState();
  SourceImageState& source = CurrentSourceImage();
  if (!source.HasSource()) return std::nullopt;
  // Works on a copy, because the resolution is computed into the frame.
  FrameSettings frame = area;
  if (!ComputeScanResolution(&frame, source.ScanDeviceValues()).valid) return std::nullopt;
  const bool transparency = state.transparencyMode != 0;
  const OptionsRecord& options = state.settings.options;
  FinalImageRun run;
  if (!run.Open(source, frame, options, transparency,
                FinalImageStepsFor(frame, options, source, transparency))
           .IsOk()) {
    return std::nullopt;
  }
  const BandFormat format = run.Format();
  // The buffer holds one byte per sample, so other depths are refused.
  if (format.depth != 8 || format.rows <= 0 || format.columns <= 0) return std::nullopt;
  SharpenAreaRows rows;
  rows.width = format.columns;
  rows.height = format.rows;
  rows.planes = format.colourChannels;
  // Computed in 64 bits; 400 columns of 3 channels give rows of 1200 bytes without padding.
  const std::int64_t rowBytes = std::int64_t{rows.width} * rows.planes;
  rows.samples.assign(static_cast<std::size_t>(rowBytes * rows.height), 0);
  std::int32_t first = 0;
  // Advances by the rows really produced: after 30 of 100 rows, the next read starts at row 30
  // with room for 70.
  while (first < rows.height) {
    const std::span<std::uint8_t> rest(rows.samples.data() + rowBytes * first,
                                       static_cast<std::size_t>(rowBytes * (rows.height - first)));
    const std::int32_t count = std::min(rows.height - first, kBandLinesColour);
    const SourceRows got = run.Bands().ReadRows(rest, first, count, rowBytes);
    // A read that yields nothing before the end of the image counts as a failure; otherwise the
    // loop would never finish.
    if (got.failed || (got.produced <= 0 && !got.endOfImage)) return std::nullopt;
    first += got.produced;
    if (got.endOfImage) break;
  }
  run.Close();
  // The image may end early, and the rows left would still be zero.
  if (first < rows.height) return std::nullopt;
  return rows;
}

}  // namespace vq
