#pragma once
// The automatic tone adjustment of a frame measured on the rendered preview, the picture
// before the frame's own corrections.
#include <optional>

#include "pipeline/auto_sector_correction.h"
#include "pipeline/auto_tone_frames.h"
#include "pipeline/preview_coordinates.h"
#include "ui/packed_dib.h"

namespace vq {

// False when the preview image cannot be read or no pixel of the frame lies on it; the
// frame keeps its tone then (the cast removal of the options is still set).
bool AutoAdjustFrameOnPreview(const PackedDib& renderedPreview, const PreviewView& view,
                              const OptionsRecord& options, FrameSettings* frame,
                              const AutoToneContext& context);

// The automatic sector values of the frame measured on the displayed preview, which shows the
// frame corrected without them; false (the values cleared) when nothing could be measured.
bool AutoSectorCorrectionOnPreview(const PackedDib& displayedPreview, const PreviewView& view,
                                   const OptionsRecord& options, FrameSettings* frame);
// The six sector levels of the frame's area on the displayed preview (corrected without the
// sector values), from which the values are made at any strength; none when nothing counts.
[[nodiscard]] std::optional<SectorLevels> SectorLevelsOnPreview(const PackedDib& displayedPreview,
                                                                const PreviewView& view,
                                                                const OptionsRecord& options,
                                                                const FrameSettings& frame);

}  // namespace vq
