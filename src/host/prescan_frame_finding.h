#pragma once
// Frame finding on a fresh prescan, for runs without user interaction: the first frame the
// detector finds in the prescan's display image becomes the frame's area and angle, shrunk by
// the "Find Frame Inset" percentage (and further while it leaves the prescanned area).
#include <optional>

#include "core/short_rect.h"
#include "pipeline/preview_coordinates.h"
#include "retouch/polygon.h"
#include "ui/frame_settings.h"
#include "ui/packed_dib.h"

namespace vq {

// onFrameList: the selected frame receives the result; otherwise the current settings do,
// through the selected frame's place for the length of the call. Nothing is done without
// stored preview parameters or a selected frame. False only when the prescan failed.
[[nodiscard]] bool FindFramesOnPrescan(bool onFrameList, bool autoAdjust, bool findFrames);

// The first frame the detector finds in a top-down 32-bit display image showing `shownWidth` inches
// of the source across, in its pixels, under "Finding frames..." with Cancel; none when the
// image cannot be read, nothing is found or the user stopped the search.
[[nodiscard]] std::optional<Polygon> FindFrameOnDisplay(const PackedDib& display,
                                                        double shownWidth);

// Records the found outline (preview pixels) as the frame's area and angle, shrunk from `inset`
// percent on until the area lies inside `prescanned` (scan units); the frame keeps what it had
// when no shrink up to 25 percent makes it fit. False then.
bool FitFrameToPrescan(FrameSettings* frame, const Polygon& found, const RectD& prescanned,
                       const PreviewSpace& space, std::int32_t inset);

// Stores the preview parameters of the current source as a run without the user reads it:
// the whole source, previewed 600 pixels on its longer side in the preview's orientation,
// with the current prescan settings. False without a source or when the store refuses them.
bool StoreSourcePreviewParams();

// With findFrames, FindFramesOnPrescan under "Finding frames..."; without, true at once and
// nothing changes.
[[nodiscard]] bool RunFrameFindingWithStatus(bool onFrameList, bool findFrames);

}  // namespace vq
