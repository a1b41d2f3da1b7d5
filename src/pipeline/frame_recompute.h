#pragma once
// Brings a frame's area of the display image up to date after its settings or position
// changed: the rendered preview copied in, corrected with the frame's settings (inside the
// turned outline only) or restored and shaded, optionally with the frames under or beside
// it, and painted into the preview item.
#include <windows.h>

#include "pipeline/frame_preview.h"
#include "ui/gdi_handles.h"

namespace vq {

inline constexpr std::int16_t kToolPreviewInset = 1;
inline constexpr std::int16_t kToolPreviewWholeRect = 99;

enum class NeighbourFrames : std::int16_t { None = 0, Overlapping = 1, All = 2 };

struct RecomputeFlags {
  bool restore = false;  // the area gets the rendered image instead of the frame's corrections
  bool paint = true;     // drawn into the preview item at once
  NeighbourFrames neighbours = NeighbourFrames::None;
  bool useStoredArea = false;  // map against the preview image as it was built; nothing painted
  bool shade = true;           // with restore: shaded like every area outside the frames
  HRGN clip = nullptr;         // painting is limited to it when given
};

// True when another frame's area overlaps the frame's in preview pixels.
bool RecomputePreview(FramePreview& preview, FrameSettings frame, const RecomputeFlags& flags);
bool RecomputeFrameArea(FramePreview& preview, FrameSettings* frame, const RecomputeFlags& flags);
// The region of A's preview rectangle without B's (or combined by another mode).
[[nodiscard]] GdiObject<HRGN> AreaChangeRegion(const FramePreview& preview, const RectD& a,
                                               const RectD& b, int combineMode);

}  // namespace vq
