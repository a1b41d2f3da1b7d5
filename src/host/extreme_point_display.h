#pragma once
// The run's display of the current frame's darkest or brightest point: shown while F5 or F6
// is held in the scan-control window, or while the left half of the frame-information
// button is pressed, and taken away when the key or the button goes up.
namespace vq {

// Marks the point on the main window's preview, has the densitometer measure it and shows
// the matching resolution in the Frame page's resolution field.
void ShowExtremePoint(bool brightest);
// Removes the marker and the painted pixels and shows the frame's own resolution again.
void HideExtremePoint();

}  // namespace vq
