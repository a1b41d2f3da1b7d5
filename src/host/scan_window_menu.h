#pragma once
// The scan-control window's context menu: the image sources, over the Scan button the
// output colour models and over the main window the preview's full size.
#include <windows.h>

namespace vq {

struct ScanControlWindow;

// Shows the menu at the screen point; its commands come back to the window.
void ShowScanWindowMenu(ScanControlWindow& state, POINT screen);
// A right press on the main window's preview shows the menu there; true when it did.
[[nodiscard]] bool ShowsScanWindowMenuOver(ScanControlWindow& state, const MSG& message);
// The menu's command `id` of a source: that source becomes the current one. False when
// `id` names no source.
bool ChooseScanSource(ScanControlWindow& state, int id);

}  // namespace vq
