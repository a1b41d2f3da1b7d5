#pragma once
// The current frame's picture in the densitometer's loupe: the frame's part of the preview,
// turned upright and oriented as the frame will be delivered, fitted into the loupe.
#include <windows.h>

namespace vq {

// Draws it into the loupe of the densitometer page `page` when the loupe holds its picture
// (the options' switch) and a preview exists; with `paint` (page coordinates) only when that
// rectangle meets the loupe.
void DrawLoupeFrameImage(HWND page, const RECT* paint);

}  // namespace vq
