#pragma once
// The dust-removal preview render: the frame's parameter sets applied one after another,
// up to the set being edited, to the full-resolution detail the main preview shows. A set
// with software methods runs the detection and correction of the whole-image pass on the
// detail as one band (its fill window 5 where the pass uses 7 for dust alone); a set with
// the infrared method is handed to the caller's stage run. In the defects view the marks
// are only coloured: red to be corrected, green found in texture and left alone.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "dust/descratch_params.h"
#include "dust/descratch_progress.h"
#include "dust/detail_pixels.h"
#include "dust/dust_mask.h"

namespace vq {

// What the dialog's view shows (stored in the options as these numbers).
enum class DescratchViewMode : std::int32_t {
  Original = 0,  // untouched
  Defects = 1,   // specks red, protected marks green
  Corrected = 2,
};

// One software set's run on the detail.
struct DustPreviewJob {
  DetailPixels detail;
  DescratchParams set{};
  DescratchViewMode viewMode = DescratchViewMode::Corrected;
  // The detail's origin in image pixels: detail pixel (r, c) is image pixel (r + dy, c + dx).
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  // The set's mask in image pixels (none: the whole image) and the bounding box it has.
  const DustMask* mask = nullptr;
  std::optional<MaskRect> maskBounds;
  // In realtime preview only this rectangle (detail pixels) is corrected.
  std::optional<MaskRect> realtime;
};

// The fill window of the preview: 3, 5 or 7 by the scratch width, 5 with scratches off.
[[nodiscard]] int PreviewFillWindow(const DescratchParams& set);

// Runs the set's dust and scratch removal (or marking) on the detail. False, with the
// detail as it was, when there is nothing to do or no memory.
bool RenderSoftwareSet(const DustPreviewJob& job, const DescratchStepProgress& progress);

// Colours every marked pixel by its brightness: labels 1..7 red, 8 green.
void MarkDetailDefects(const DetailPixels& detail, const std::uint8_t* map,
                       const DescratchStepProgress& progress);

// The render of the sets into the detail.
struct DescratchRenderRequest {
  DetailPixels detail;
  DescratchWorkingSets sets;  // with the edit state stored into the current set
  bool expert = false;
  bool infraredMode = false;
  DescratchViewMode viewMode = DescratchViewMode::Corrected;
  std::int32_t dx = 0;
  std::int32_t dy = 0;
  std::optional<MaskRect> realtime;
  // The region of a set's mask in image pixels; none for an empty name or a missing record.
  std::function<std::optional<DustMask>(const DescratchParams& set)> maskOf;
  // The infrared stage run of one set in the view mode given; false when it failed.
  std::function<bool(const DescratchParams& set, DescratchViewMode mode)> runInfrared;
  // Progress: the passes of this render (0 for one), then each set's start and its steps.
  std::function<void(std::int32_t passes)> beginPasses;
  std::function<void(std::int32_t pass, const DescratchParams& set, DescratchViewMode mode)>
      beginPass;
  DescratchStepProgress progress;
};

// Whether the request renders anything at all: the defects or the corrected view, or the
// infrared mode with an infrared current set (which the stage analyses in any view).
[[nodiscard]] bool RendersSets(const DescratchRenderRequest& request);

// Renders every set from the first to the current one: earlier sets corrected, the current
// one in the dialog's view mode. Returns the number of passes run.
std::int32_t RenderDescratchSets(DescratchRenderRequest& request);

// The share in percent of the histogram's counts at levels low..high (inclusive); 0 when
// there are none.
[[nodiscard]] float HistogramRangeShare(const std::uint32_t* histogram, std::int32_t levels,
                                        std::int32_t low, std::int32_t high);
// The same over the bytes of `rows` rows (`rowStep` apart) of `samples` samples each
// (`pixelStep` apart).
[[nodiscard]] float ByteRangeSharePercent(const std::uint8_t* data, std::ptrdiff_t rowStep,
                                          std::ptrdiff_t pixelStep, std::int32_t samples,
                                          std::int32_t rows, std::int32_t low, std::int32_t high);

}  // namespace vq
