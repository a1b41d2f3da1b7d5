#pragma once
// The densitometer panel: the colour under the mouse on the preview, before and after the
// current frame's corrections, in the chosen colour model, with a loupe, a swatch and the
// frame's orientation buttons. It is the scan-control window's third page while docked, or
// the only child of its own floating window.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "host/densitometer_rules.h"
#include "ui/frame_settings.h"
#include "host/densitometer_readout.h"
#include "pipeline/orientation.h"
#include "pipeline/sample_correction.h"
#include "pipeline/sample_correction_services.h"

namespace vq {

// Makes the panel where the stored placement puts it. `scanWindow` hosts the docked page.
// `titlesChanged` is called when what the window titles show of the panel changed: the
// colour model, the channel selection or the output's separation.
void CreateDensitometerPanel(HWND scanWindow, HWND mainWindow, void (*titlesChanged)());
// Stores the placement and destroys the panel (with its floating window).
void DestroyDensitometerPanel();
// Closes the panel where it is and opens it at the other place (command 10300).
void ToggleDensitometerPlacement();

// The page (dialog 1548) wherever it lives, the floating window while the page floats, and
// whether it is docked.
[[nodiscard]] HWND DensitometerPage();
[[nodiscard]] HWND GetFloatingDensitometer();
[[nodiscard]] bool DensitometerDocked();

// Measures at the cursor, or at a point of the main window's client area; with a fixed
// point (preview item coordinates) the loupe follows the point and the readout shows the
// fixed point's pixel.
void MeasureDensitometerAtCursor();
void MeasureDensitometerAt(POINT mainWindowPoint, const POINT* fixedPoint = nullptr);
// Shows the readout again from the stored samples; `force` refreshes even when unchanged.
void RefreshDensitometer(bool force = false);
// Shows the readout again, then the current frame's picture in the loupe while the loupe
// holds it (see DrawLoupeFrameImage); nothing without the page. `paint` as there.
void PaintLoupeFrameImage(const RECT* paint);
void SetDensitometerChannelLabels(HWND page);
void RefreshOrientationIcons(HWND page);
// Whether the readout shows the output's inks: while the preview shows the output's
// separation under profile or table output; unless `previewOnly`, also while a proof print
// simulates a CMYK press.
[[nodiscard]] bool IsCmykReadoutActive(bool previewOnly);
// Whether the user asked the preview to show the output's separation (the output-mode icon).
[[nodiscard]] bool DensitometerShowsSeparation();

// What correcting single samples of the current frame reads; nothing without a preview.
struct SampleCorrectionRoad {
  SampleCorrectionSettings settings;
  EngineSampleCorrection services;
};
[[nodiscard]] std::optional<SampleCorrectionRoad> CurrentSampleCorrectionRoad();
// A sample of the unprocessed preview through the current frame's corrections, the
// position-dependent ones at the position on the preview image of the rectangle.
[[nodiscard]] RgbSample CorrectDensitometerSample(RgbSample before, PixelPoint position,
                                                  IntRect imageRect);
// The values of a readout column in a model: inks as the output makes them, HSL through the
// host where it offers it. With `gamutTest`, a colour the output cannot print sets
// `printable` to the colour printed instead.
[[nodiscard]] DensitometerValues DensitometerColumnValues(DensitometerMode mode, RgbSample sample,
                                                          bool gamutTest,
                                                          std::optional<RgbSample>* printable);
// The gamma of the working space the Lab readouts are taken in.
[[nodiscard]] double DensitometerWorkingGamma();
// The reference sample, kept beside the current one while a tool dialog runs: the displayed
// preview's pixel as it is (`displayed`), or the unprocessed one through the corrections.
void SetDensitometerReference(bool displayed);

// The preview's channel selections that the panel's labels edit (-1: all shown).
[[nodiscard]] std::int16_t DensitometerRgbMask();
[[nodiscard]] std::int16_t DensitometerCmykMask();

// The selective colour dialog's pick: the preview's pixel under a screen point through
// `frame`'s corrections; none off the preview or without its images.
[[nodiscard]] std::optional<RgbSample> CorrectedPreviewSampleAt(POINT screen,
                                                                const FrameSettings& frame);

}  // namespace vq
