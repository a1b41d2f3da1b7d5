#pragma once
// The run's answers to the scan-control window's Option and automatic-adjustment buttons:
// what they do to the current frame, the options and the preview of the main window.
#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "filters/filter_tool_host.h"
#include "host/scan_window.h"
#include "tone/frame_histograms.h"

namespace vq {

// Fills the session's calls for the options dialog and the automatic adjustment; the main
// window is the one whose preview and palette follow.
void ConnectScanWindowTools(HWND mainWindow, ScanWindowSession& session);

// The automatic adjustment of the current frame on the preview, shown at once; false (with
// a beep) when there is no preview to measure.
bool AutoAdjustCurrentFrame(HWND mainWindow);
// Alt with Auto: the current frame's levels, ranges and midtones back to neutral (the contrast
// too while the automatic contrast of the image's kind is on, the automatic sector values
// while they are used); false without a frame.
bool ResetAutoAdjustOfCurrentFrame(HWND mainWindow);

// With the option to adjust every picture as it is opened, the adjustment after the whole
// picture was read into the preview; nothing for a zoomed preview or without one.
void AutoAdjustAfterPrescan(HWND mainWindow);

// The current frame's area of the display image follows its settings, with the frames
// beside it.
void ShowCurrentFrameCorrected();

// The options dialog as the scan-control window runs it, with its follow-ups.
void RunOptionsFromMainWindow(HWND mainWindow);

// The current frame shown afresh, its display image's pixels handed to `edit` with the
// frame's place on them and the preview redrawn; false (nothing edited) without a 32-bit
// display image.
bool EditCurrentFramePreview(const std::function<void(const FramePreviewPicture&)>& edit);

// The current frame's histograms on the preview before its corrections (`baseImage`) or
// after them; none without a preview.
[[nodiscard]] std::optional<FrameHistograms> CurrentFrameHistograms(bool baseImage);
// The automatic adjustment measured on the preview into `frame`, a copy of the current
// frame, without mixing the colour cast; false without a preview.
[[nodiscard]] bool MeasureAutoToneOnPreview(FrameSettings* frame);
// The selective colour dialog's automatic colour: on, the current frame's six sector values
// are measured on its preview corrected without them, with the stored strength; off, they
// are cleared. False without a preview to measure.
bool SetAutoSectorCorrection(bool on);
// The same in two steps for the strength slider's drag: the levels measured once with the
// sector values cleared (none without a preview), then the values made at each strength.
[[nodiscard]] std::optional<std::array<std::int32_t, 6>> MeasureAutoSectorLevels();
void ApplyAutoSectorLevels(const std::array<std::int32_t, 6>& levels, std::int8_t strength);

}  // namespace vq
