#pragma once
// The main window's side of the preview: what the preview reads of the run (source,
// options, the prescan record, the current frame, the previews folder, the device) and the
// control it shows itself in; the prescan that fills it.
#include <windows.h>

#include <filesystem>

#include "core/short_rect.h"
#include "host/main_window_state.h"
#include "pipeline/preview_store.h"
#include "ui/window_state_records.h"

namespace vq {

// The preview shows the colours the final image gets: the same transform into the working
// space, borrowed from the colour engines for each rendering.
[[nodiscard]] DisplayTransformChoice CurrentImageDisplayChoice();
// Points the preview at this run's state and the main window's preview control.
void ConnectPreview(HWND window, const PrescanInterruption& interruption);
void DisconnectPreview();
// Reads the source into the preview at the control's size and shows it; false without a
// source or when the prescan fails or is interrupted.
bool PrescanIntoPreview(HWND window);
// The picture's kind and shape as the stored window sizes tell them apart.
[[nodiscard]] OriginalSituation CurrentOriginalSituation();
// Whether the preview shows a zoomed part of the source; the preview's environment holds it.
[[nodiscard]] bool PreviewZoomed();
// The part of the source the preview shows, in inches: the zoom box or the whole source.
[[nodiscard]] RectD ShownSourceArea();
// Shows a part of the source (inches) at the control's size; false without a source.
bool ShowSourceArea(HWND window, const RectD& area);
// Back to the whole source.
bool ShowWholeSource(HWND window);
// Reads what the preview shows (the whole source or the zoomed part) again, for settings
// that change how the source's samples become the preview; false without a source.
bool ReadShownPreviewAgain(HWND window);
// Fits the preview to the control's present size: from the cache when one fits, else the
// source is read again. False without a source or when that fails.
bool FitPreviewToControl(HWND window);
// The preview orientation becomes the frame's, without refitting anything.
void PreviewTakesFrameOrientation(const FrameSettings& frame);
// The preview orientation goes into the device store of the current source.
void SavePreviewOrientation();
// The zoomed view's box for the next start on this device; empty when not zoomed.
void SaveZoomedPreviewBox();

// The zoom the user left on this device, while it still lies inside the source; called once
// the run's frames are set, since setting them leaves the view unzoomed.
void RestoreStoredPreviewBox();
// Display pixels per source pixel of the view; 1 without a source.
[[nodiscard]] double CurrentPreviewScale(HWND window);

}  // namespace vq
