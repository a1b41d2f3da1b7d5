#pragma once
// Frames created, selected, moved, duplicated, deleted, resized and turned with the mouse on
// the preview item. Each operation runs inside the left-button press that started it: it
// polls the cursor and the button, draws the outline inverted while it tracks, writes the
// current frame and brings the preview up to date once the button is released.
#include <windows.h>

#include <cstdint>

#include "pipeline/frame_preview.h"

namespace vq {

// What the cursor is over, and so what a left-button press starts.
enum class PreviewHitMode : std::int16_t {
  Nothing = 0,
  Outside = 1,       // create a frame (with Alt: duplicate the current one)
  CurrentFrame = 2,  // move the current frame
  OtherFrame = 3,    // make another frame current and move it
  ResizeHandle = 4,
  RotationHandle = 6,
};

inline constexpr std::int16_t kCursorMoveFrame = 227;
inline constexpr std::int16_t kCursorSelectFrame = 118;
inline constexpr std::int16_t kCursorResizeCorner = 124;
inline constexpr std::int16_t kCursorResizeVertical = 125;
inline constexpr std::int16_t kCursorResizeHorizontal = 126;

struct PreviewHit {
  PreviewHitMode mode = PreviewHitMode::Nothing;
  int clickedFrame = 0;       // 1-based list position of the frame under the cursor (mode 3)
  std::int16_t cursorId = 0;  // 0: leave the cursor as it is
};
// The hit test of a point in the item's client coordinates (without Ctrl).
[[nodiscard]] PreviewHit HitTestPreview(const FramePreview& preview, POINT point);

// Drags out a new frame from the cursor; or, with a target, places one there. False when no
// frame was added (too small, outside the scan area, or no context).
bool CreateFrameWithMouse(FramePreview& preview, const RECT* target = nullptr,
                          const ShortRect* start = nullptr, float angle = 0.0f,
                          const RectD* unrotated = nullptr, bool refresh = true,
                          bool keepList = false);
// Moves the current frame with the mouse until the button is released; with `copyAllowed` a
// drag and drop may also copy it elsewhere.
void DragCurrentFrame(FramePreview& preview, FrameSettings before, bool copyAllowed = true);
// Makes the frame at the 1-based position current and moves it.
void SelectFrameAndDrag(FramePreview& preview, int clickedFrame);
// Adds a copy of the current frame with its top-left corner at the cursor; the current
// frame stays current.
void DuplicateFrameAtCursor(FramePreview& preview);
// Removes what belongs to the current frame outside it: its mask region from the preview, its
// red-eye region and its IPTC and pixel-cloning records unless another frame uses them.
void DeleteRecordsOfCurrentFrame(FramePreview& preview);
// Deletes the current frame (only while another one exists); false when it did nothing.
bool RemoveCurrentFrame(FramePreview& preview);
void ResizeFrameWithMouse(FramePreview& preview);
void RotateFrameWithMouse(FramePreview& preview);
// A line for the focus area along the axes the source focuses on.
void TrackFocusLine(FramePreview& preview, RECT* out, const RECT& bounds);
// A line for the focus area, free or along one axis, as the rectangle it spans.
void TrackConstrainedLine(FramePreview& preview, RECT* out, const RECT& bounds, bool horizontal,
                          bool vertical);

}  // namespace vq
