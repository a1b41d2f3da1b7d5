#pragma once
// The light-table window seen from the main window: whether it shows, and showing or hiding
// it.

namespace vq {

[[nodiscard]] bool LightTableVisible();
// Shows the window over the main window; false when it cannot be shown.
[[nodiscard]] bool ShowLightTable();
// Hides the window and returns to the main window, showing the floating windows again when
// asked; false, with the window left in place, while an import runs.
[[nodiscard]] bool HideLightTable(bool showFloatingWindows, bool stayInPlugin);

}  // namespace vq
