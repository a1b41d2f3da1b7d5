#pragma once
// The main window's size follows its preview: the controls after a size change, the
// rectangle allowed while a border is dragged, and the fit of the whole window to the view.
#include <windows.h>

namespace vq {

void LayoutMainWindow(HWND window);
// The preview's frame item paints its whole face, not only its edge.
void PaintPreviewFrameWhole(HWND window);
// Edges 1 to 8 as the platform names them; 0 and -1 re-fit the rectangle as a whole.
void ConstrainMainWindowRect(HWND window, int edge, RECT* proposed);
// The size stored for the picture's kind and shape when it fits the screen (unless
// `ignoreStored`); otherwise, with `resize` the preview grows to what the work area holds
// for the picture's shape (while zoomed, the preview keeps its size along its leading side in
// the zoom box's shape), without it the window keeps its size as near as the shape allows.
// The window is kept on the work area.
void FitMainWindowToImage(HWND window, bool resize, bool ignoreStored = false);
// After the zoom box or the frame changed: the window takes the shape of what the preview
// shows; meanwhile the frame's own area is held aside (`MainWindowSession::heldFrameArea`).
void FitMainWindowToZoom(HWND window);
// The preview shows the picture turned and mirrored as the current frame now is; the window
// takes the turned picture's shape.
void FollowFrameOrientation(HWND window);
// Moves the main window right of the scan-control or picture-settings window where they
// would cover its palette, and fits it to the room left.
void KeepPaletteUncovered(HWND window);
// Stores where the windows stand, for the next start.
void SaveWindowPlaces();

}  // namespace vq
