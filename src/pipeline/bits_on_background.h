#pragma once
// The preview's display path for pictures other than the preview itself: a bitmap drawn
// fitted and oriented over the window background, a band laid out like the preview drawn
// into the preview control, and pictures handed to the host's colour-managed display.
#include <windows.h>

#include "pipeline/preview_store.h"
#include "ui/preview_display_path.h"

namespace vq {

// The source rectangle, mirrored and turned as asked, fitted into the target (aspect kept,
// centred) over the window background. False when nothing could be drawn.
[[nodiscard]] bool DrawBitsOnBackground(const BitsOnBackground& drawing);
// The same, filling the whole target.
[[nodiscard]] bool StretchBitsOnBackground(const BitsOnBackground& drawing);

// Set by the host interface when the host offers a display of its own.
void SetHostDisplayPixels(HostDisplayPixels display);
[[nodiscard]] bool DrawBitmapViaHost(const PackedDib& dib, HDC dc, const RECT& target);

// Rows of a bitmap of the preview's size, oriented like the preview, into its control.
[[nodiscard]] bool DrawPreviewBand(const PreviewEnvironment& env, const PackedDib& dib,
                                   std::int32_t firstRow, std::int32_t rowCount);

// Hands these to the toolkit; bands go into the control of `bands`, which must outlive the
// registration, and are not drawn without one.
void RegisterPreviewDisplayPath(const PreviewEnvironment* bands);

}  // namespace vq
