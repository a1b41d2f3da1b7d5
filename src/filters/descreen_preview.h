#pragma once
// The descreened area of the sharpening dialog's panes: while the dialog has taken the
// frame at its descreening resolution, the area read at that resolution is descreened
// (classic or adaptive, detecting the screen when asked) and scaled back over the pane.
#include <cstdint>
#include <functional>
#include <span>

#include "filters/automatic_descreen.h"
#include "filters/image_buffer.h"
#include "filters/padded_tile.h"
#include "filters/simd_path.h"
#include "ui/dib_layout.h"
#include "ui/frame_settings.h"

namespace vq {

struct DescreenState;

// What the dialog's descreening preview keeps between renders. The main window's session
// owns it, so that a new opening of the dialog finds the area last read.
struct DescreenPreviewState {
  bool geometryInForce = false;  // the dialog has switched the frame
  SavedDescreenGeometry saved;   // the frame's geometry before the switch (no pixel size)
  ImageBuffer8 source;           // the area at the descreening resolution: red, green, blue
  ImageBuffer8 descreened;       // the classic filter's result
  double cachedValue = 0.15;     // the screen ratio the classic result was made with
  PaddedTile8 adaptive;          // the adaptive result, before it is scaled to the pane
  double adaptiveValue = 0.15;   // the screen ratio the adaptive result was made with
  bool detectionOff = true;      // no detection until new data is read
  bool detectionDone = true;     // detection has run on the data read
  float detectedValue = 0.14f;
};

// How one render may detect the screen and what it tells the dialog.
struct DescreenPreviewRequest {
  bool detect = false;  // the dialog's "detect screen"
  SimdPath path = SimdPath::Plain;
  // An accepted detection: the frame's screen ratio becomes `ratio`.
  std::function<void(double ratio)> detected;
  // A detection that gave no usable ruling.
  std::function<void()> detectionFailed;
};

struct DescreenPreviewContext {
  DescreenPreviewState* state = nullptr;
  std::int32_t window = 25;  // the classic filter's taps a side
  DescreenPreviewRequest request;
};

// The steps across and down from a pane pixel to the area read at the descreening
// resolution: the frame's resolution against the one it had before the switch.
struct DescreenPreviewScale {
  double x = 1.0;
  double y = 1.0;
};
[[nodiscard]] DescreenPreviewScale DescreenScaleOf(const FrameSettings& frame,
                                                   const DescreenPreviewState& state);

// Keeps the rows read at the descreening resolution (planar within each row: green, red,
// blue, as the chain gives them) as the source of the next renders, which then descreen and
// may detect anew. False when the rows are too short or memory is exhausted.
[[nodiscard]] bool KeepDescreenSource(DescreenPreviewState& state,
                                      std::span<const std::uint8_t> rows, std::int32_t width,
                                      std::int32_t height);
// Shows the kept source undescreened in `target` (32-bit pixels): nearest samples at the
// scale's steps, positions truncated; samples past the source read 0.
void ShowDescreenSource(const DescreenPreviewState& state, const DescreenPreviewScale& scale,
                        const DibView& target);

// Writes the descreened area into `target` (32-bit pixels) when the frame is of a
// descreening type, the dialog has taken it at its descreening resolution and the area read
// covers `area`; false when there is nothing to show, as outside the dialog.
[[nodiscard]] bool RenderDescreenPreview(const DibView& target, const DibRect& area,
                                         const FrameSettings& frame,
                                         DescreenPreviewContext& context);

// Switches the frame to its descreening resolution for the dialog, keeping what it changes;
// when the switch is already in force only the resolution is chosen again.
void TakeDescreenPreviewGeometry(FrameSettings& frame,
                                 std::span<const std::int16_t> sourceResolutions,
                                 DescreenPreviewState& preview, DescreenState& state);
// Gives back what the switch changed, except the quarter turns; nothing when no switch is
// in force. Detection stays off until new data is read.
void RestoreDescreenPreviewGeometry(FrameSettings& frame, DescreenPreviewState& preview);

}  // namespace vq
