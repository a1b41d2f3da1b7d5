#pragma once
// Frame finding on a fresh prescan, for runs without user interaction: the first frame the
// detector finds in the prescan's display image becomes the frame's area and angle, shrunk by
// the "Find Frame Inset" percentage (and further while it leaves the prescanned area).
#include <optional>

#include "retouch/polygon.h"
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

// With findFrames, FindFramesOnPrescan under "Finding frames..."; without, true at once and
// nothing changes.
[[nodiscard]] bool RunFrameFindingWithStatus(bool onFrameList, bool findFrames);

}  // namespace vq
