#pragma once
// The scan-control window's context menu: the image sources, and over the Scan button the
// output colour models.
#include <windows.h>

namespace vq {

struct ScanControlWindow;

// Shows the menu at the screen point; its commands come back to the window.
void ShowScanWindowMenu(ScanControlWindow& state, POINT screen);
// The menu's command `id` of a source: that source becomes the current one. False when
// `id` names no source.
bool ChooseScanSource(ScanControlWindow& state, int id);

}  // namespace vq
