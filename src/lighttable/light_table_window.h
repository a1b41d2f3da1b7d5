#pragma once
// The light-table window seen from the main window: made hidden once per run, shown and
// hidden in turn with the main window, torn down with it.
#include <windows.h>

#include <cstdint>

namespace vq {

struct LightTableCallbacks;

// Makes the hidden window with a copy of the callbacks; an existing window is returned as
// it is. Null when it cannot be made.
HWND CreateLightTableWindow(const LightTableCallbacks& callbacks);
// Stops the workers, keeps the layout and selection, and destroys the window.
void DestroyLightTable();

[[nodiscard]] bool LightTableVisible();
// Shows the window over the main window, hiding the other floating windows; false when it
// cannot be shown.
[[nodiscard]] bool ShowLightTable();
// Hides the window and returns to the main window, showing the floating windows again when
// asked; false, with the window left in place, while an import runs.
[[nodiscard]] bool HideLightTable(bool showFloatingWindows, bool stayInPlugin);
// A floating window that would appear while the light table is in front: it is shown again
// when the user returns to the main window.
void RegisterFloatingWindow(HWND window);
// The overview has a selection that is not all JPEG files (turning is offered for JPEG only).
[[nodiscard]] bool SelectionHasNonJpeg();

// Whether the image the light table last opened came from the album (1) or not (0); taken
// once by the source switch, which keeps it in the new source's album flag.
[[nodiscard]] std::uint8_t TakePendingAlbumMark();

// The one-byte album flag of the device store; 0 when it is missing.
[[nodiscard]] std::uint8_t GetAlbmFlag();
void SetAlbmFlag(std::uint8_t flag);

}  // namespace vq
