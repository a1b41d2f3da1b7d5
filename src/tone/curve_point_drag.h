#pragma once
// Taking the curve points of the edited tone block with the mouse: an active point follows
// the cursor (end points vertically only); an inner point also moves sideways, never closer
// than 6 pixels to its left neighbour or 4 to its right one, and the inactive points
// between it and the nearest active ones are spread in proportion. Every change is stored
// into the frame at once.
#include <array>
#include <cstdint>

#include "tone/curve_graph.h"
#include "tone/tone_curves.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr int kLeftPointSpacing = 6;   // pixels right of the previous point, at least
inline constexpr int kRightPointSpacing = 4;  // pixels left of the next point, at least

// Stores one change of the edited block into the frame: the block before it is kept, the
// inactive points follow the curve through the active ones, and the difference goes to
// every selected channel.
template <typename Change>
void StoreToneEdit(ToneEditState* edit, FrameSettings* frame, Change&& change) {
  const ToneBlock previous = edit->edited;
  change(edit->edited);
  RefitToneCurvePoints(edit);
  StoreEditedToneBlock(*edit, previous, frame);
}

// Makes the point active or inactive and refits the curve.
void ToggleCurvePointActive(ToneEditState* edit, FrameSettings* frame, int point);

struct CurveDragModifiers {
  bool shift = false;  // vertical movement only
  bool alt = false;    // the input stays where it was at the start
};

struct CurvePointDrag {
  CurveGraphGeometry geometry;
  int point = 0;
  bool rgbDisplay = true;
  GraphPoint start;  // cursor at the press
  GraphPoint last;   // cursor at the last move
  int startY = 0;    // the point's start position in pixels from the plot edges
  int startX = 0;
  std::array<std::int16_t, kToneBasePoints> startInputs{};
};

[[nodiscard]] CurvePointDrag BeginCurvePointDrag(const CurveGraphGeometry& geometry,
                                                 const ToneBlock& edited, int point,
                                                 GraphPoint cursor, bool rgbDisplay);
// Moves the point for a new cursor position; false when nothing changed (the cursor stood
// still). The last cursor position is remembered either way.
bool DragCurvePoint(CurvePointDrag* drag, ToneEditState* edit, FrameSettings* frame,
                    GraphPoint cursor, CurveDragModifiers modifiers);

}  // namespace vq
