#pragma once
// The picture-settings window beside the main window while the source is a camera raw image:
// what it reads and writes of the run (the current frame's development values, the preview
// it re-renders, the histogram and navigator it shows) and the colour-chart pick it asks for.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/frame_settings.h"
#include "raw/picture_frame_values.h"

namespace vq {

// Hands the window its calls into the main window's run.
void ConnectPictureSettings();
// Opens the window for a camera raw source and closes it for any other; the own-window list
// follows.
void ShowPictureSettingsForSource(HWND mainWindow);
void ClosePictureSettings();

// A click in the chart-pick mode: the square around the point of the preview control, in
// source pixels, waits for the next timer tick.
void PickColourChartAt(HWND mainWindow, POINT inPreview);
// The timer's part: a chart waiting to be measured is measured on the source's raw values,
// and the window and the preview follow. True when a profile was made.
bool MeasurePendingChartForPreview();

// The frame's own development values and back.
[[nodiscard]] PictureFrameValues PictureValuesOf(const FrameSettings& frame);
void SetPictureValues(FrameSettings* frame, const PictureFrameValues& values);

// The rendered preview, unzoomed, as 24-bit rows of the given size (padded to four bytes,
// top row first).
[[nodiscard]] bool RenderNavigatorRows(int width, int height, std::vector<std::uint8_t>& rows);

}  // namespace vq
