#pragma once
// Puts a histogram picture on the screen: stretched into a control's client area inside a
// one-pixel frame, with the labels of the strip markers, drawn off screen first.
#include <windows.h>

#include "tone/histogram_display.h"

namespace vq {

// Paints into `dc` over `client`; the layout's marker rectangles come back in the client's
// coordinates. `labelFont` null takes the dialog font.
HistogramLayout PaintHistogram(HDC dc, const RECT& client, const HistogramRequest& request,
                               HFONT labelFont);

}  // namespace vq
