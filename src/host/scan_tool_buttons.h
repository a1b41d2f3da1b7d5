#pragma once
// The scan-control window's tool buttons and command buttons as plain rules: the change
// flags a frame carries for the tools, which bitmap and pushed state a button shows, the
// texts of the command buttons, which clicks become commands, and the zone of the
// highlight-and-shadow button under the cursor.
#include <cstdint>

#include "ui/frame_settings.h"
#include "ui/output_colour_mode.h"

namespace vq {

// Tool buttons of the window.
enum class ScanToolButton : int {
  Expert = 1058,
  Zoom = 1060,
  GlobalColour = 1061,
  SelectiveColour = 1062,
  Gradation = 1063,
  Histogram = 1064,
  AutoAdjust = 1065,
  HighlightShadow = 1066,
};
inline constexpr ScanToolButton kScanToolButtons[] = {
    ScanToolButton::Expert,          ScanToolButton::Zoom,           ScanToolButton::GlobalColour,
    ScanToolButton::SelectiveColour, ScanToolButton::Gradation,      ScanToolButton::Histogram,
    ScanToolButton::AutoAdjust,      ScanToolButton::HighlightShadow};

// The defaults the change flags compare against.
struct ToolDefaults {
  std::int8_t globalCorrection[6]{};
  std::int16_t shadow = 0;
  std::int16_t highlight = 255;
  std::int16_t targetLow = 0;  // the colour settings' default targets
  std::int16_t targetHigh = 255;
};

// Sets the four "differs from its defaults" flags of the record.
void ComputeToolChangeFlags(FrameSettings* frame, const ToolDefaults& defaults);

// What a button's tool may do with the frame's data.
[[nodiscard]] bool ToolUnavailable(const FrameSettings& frame, ScanToolButton button);
[[nodiscard]] bool ClickOpensTool(const FrameSettings& frame, ScanToolButton button);

struct ButtonState {
  int bitmap = 0;
  bool pushed = false;
};
struct ButtonContext {
  bool open = false;  // the button's tool runs (for zoom: the preview is zoomed)
  int zoomKind = 0;
  bool selectiveInUse = false;     // selective correction (colour) or grey conversion (grey)
  bool autoAlikeChannels = false;  // the image type treats the channels alike
  bool autoMatchingActive =
      false;  // colour matching of the input is on for the original, negatives off
};
[[nodiscard]] ButtonState ToolButtonState(const FrameSettings& frame, ScanToolButton button,
                                          const ButtonContext& context);

// String and icon ids of the command buttons.
struct BottomButtonTexts {
  int optionString = 0;
  int scanString = 0;
  int scanIcon = 0;
  int prescanString = 0;
};
struct BottomButtonContext {
  bool altDown = false;
  bool shiftDown = false;
  bool ctrlDown = false;
  bool editingJob = false;
  bool batchMode = false;
  bool zoomed = false;
  bool rgbOutputForced = false;
  OutputColourMode outputMode = OutputColourMode::Rgb;
};
[[nodiscard]] BottomButtonTexts ComputeBottomButtonTexts(const FrameSettings* frame,
                                                         const BottomButtonContext& context);
// "Cancel" while a job is edited or a cancel is meant, else "Quit".
[[nodiscard]] int CancelButtonString(bool editingJob, bool cancel);

// The cursor zone of the highlight-and-shadow button: the sum of the relative offsets,
// rounded to single precision, picks the shadow triangle, the pipette or the highlight
// triangle.
enum class ToolZoneCursor : std::int16_t { Highlight = 121, Shadow = 122, MidTone = 264 };
[[nodiscard]] ToolZoneCursor ButtonZoneCursor(int x, int y, int width, int height);

}  // namespace vq
