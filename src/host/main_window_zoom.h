#pragma once
// The main window's zoom: the steps in and out of the current view, a click or a dragged
// rectangle on the preview, a rectangle of a chosen percent placed with the mouse, and the
// zoomed view shown and remembered for the next start.
#include <windows.h>

#include "core/short_rect.h"

namespace vq {

// The next zoom step above or below the current view as a scale, or 0 when there is none.
[[nodiscard]] double NextZoomInStep();
[[nodiscard]] double NextZoomOutStep();

// Leaves the zoomed view for the whole source.
void LeaveZoom(HWND window);
// Zooms in one step centred on a point of the preview control.
void ZoomInAtPoint(HWND window, POINT controlPoint);
// Zooms to a percentage around the centre of the view.
void ZoomToPercent(HWND window, int percent);
// Zooms out around the view's centre; scale 0 means the next step. A view that would be
// larger than the source leaves the zoom.
void ZoomOutToScale(HWND window, double scale);

// From a press on the preview: moving 10 pixels or more with the button down draws an
// inverted rectangle from the press to the cursor, and the view zooms to it at the
// release; a release before that zooms in one step at the press.
void ClickOrDragZoom(HWND window);
// The rectangle that `percent` would show follows the cursor over the preview until a click
// places it (Escape gives up).
void ZoomToPercentAtCursor(HWND window, int percent);
// Shows a part of the source (scan units) and stores it as the zoom of the current
// orientation; the window takes the part's shape first, as far as the screen allows.
// `animate` shows the part on the old view for a moment first.
void ZoomToSourceRect(HWND window, const RectD& rect, bool animate = false);

}  // namespace vq
