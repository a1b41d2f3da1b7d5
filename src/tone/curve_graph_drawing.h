#pragma once
// Draws the tone-curve graph: composed in an off-screen bitmap and copied to the graph item
// in one block, so that the graph does not flicker while points or sliders move.
#include <windows.h>

#include "tone/curve_graph.h"

namespace vq {

struct CurveGraphParts {
  bool border = true;
  bool points = true;
  bool markers = true;
};

// Paints the picture into a DC over `client` (the graph's client rectangle).
void PaintCurveGraph(HDC dc, const RECT& client, const CurveGraphPicture& picture,
                     const CurveGraphState& state, const CurveGraphParts& parts);

// Composes and paints the graph of `item` into `kept` (a bitmap of the item's client size;
// null for one made for the call) and copies it to the item, or to `target` (the item's DC
// of a paint message) when one is given.
void DrawCurveGraph(HWND dialog, int item, const CurveGraphState& state,
                    const CurveGraphParts& parts, HBITMAP kept, HDC target = nullptr);

}  // namespace vq
