/*
 * Decides how the tool buttons and command buttons look, from a frame and a small context, without
 * touching a window. ComputeToolChangeFlags compares the frame with the defaults and stores the
 * results in it; ToolButtonState later reads most of its "changed" states from those flags, so
 * they have to be recomputed after an edit before the buttons are drawn. ToolUnavailable is the
 * shared rule behind both the greyed picture and the refused click.
 */
#include "host/scan_tool_buttons.h"

#include <algorithm>
#include <iterator>

#include "host/resource_ids.h"
#include "tone/tone_curves.h"
#include "ui/resource_ids.h"

namespace vq {
namespace {

// The percentages of an untouched curve at its base points, in point order. They fall because
// Percent counts downwards: value 0 is 100 percent and value 255 is 0.
constexpr int kNominalPercent[kToneBasePoints] = {100, 87, 75, 50, 25, 12, 0};
constexpr int kCorrectedOffsetPoints = 5;  // points 1 to 5 of a channel's offsets

// Both ends are included, so {0, 0} is one block and not an empty range.
struct BlockRange {
  int first;
  int last;
};
// Colour frames are judged by their red, green and blue blocks, others by the master block.
BlockRange ExaminedBlocks(const FrameSettings& frame) {
  if (frame.colorMode == FrameColorMode::Color) {
    return {static_cast<int>(ToneChannel::Red), static_cast<int>(ToneChannel::Blue)};
  }
  return {0, 0};
}

// Takes one flat row of numbers; the two-dimensional tables are passed in row by row.
template <typename Range>
bool AnyNonZero(const Range& values) {
  return std::any_of(std::begin(values), std::end(values), [](auto v) { return v != 0; });
}

bool SelectiveDiffers(const FrameSettings& frame, const ToolDefaults& defaults) {
  if (!std::equal(std::begin(frame.globalCorrection), std::end(frame.globalCorrection),
                  std::begin(defaults.globalCorrection))) {
    return true;
  }
  if (AnyNonZero(frame.globalCorrectionExtra) || AnyNonZero(frame.hueCorrection)) {
    return true;
  }
  // Only the table of the kind in use counts. Values left in the other table do not mark the tool
  // as changed.
  if (frame.selectiveCorrectionKind == SelectiveCorrection::SixColourMatrix) {
    return std::any_of(std::begin(frame.sixColourMatrix), std::end(frame.sixColourMatrix),
                       [](const auto& row) { return AnyNonZero(row); });
  }
  return std::any_of(std::begin(frame.twelveSectorTable), std::end(frame.twelveSectorTable),
                     [](const auto& row) { return AnyNonZero(row); });
}

// Adding 0.5 before the cast rounds to the nearest percent, for values from 0 to 255. For example
// 127 gives 50.2 + 0.5, cut to 50, and 128 gives 49.8 + 0.5, also 50.
int Percent(int value) { return static_cast<int>((255 - value) / 2.55 + 0.5); }

// Compares in whole percents, which absorbs the rounding of 8-bit values: at the middle point 127
// and 128 both pass as 50, while 126 gives 51 and counts as a change. The input position and the
// evaluated curve must both be nominal, since a point moved along the diagonal alters the input
// too.
bool GradationDiffers(const FrameSettings& frame) {
  const BlockRange blocks = ExaminedBlocks(frame);
  for (int b = blocks.first; b <= blocks.last; ++b) {
    const ToneBlock& block = frame.tone[b];
    for (int j = 0; j < kToneBasePoints; ++j) {
      const int in = block.inputPoints[j];
      const int curve = EvaluateTonePoint(j, block.outputPoints[j], in, block).output;
      if (Percent(in) != kNominalPercent[j] || Percent(curve) != kNominalPercent[j]) {
        return true;
      }
    }
  }
  return false;
}

bool LevelsDiffer(const FrameSettings& frame, const ToolDefaults& defaults) {
  const BlockRange blocks = ExaminedBlocks(frame);
  for (int b = blocks.first; b <= blocks.last; ++b) {
    const ToneBlock& block = frame.tone[b];
    // Output limits are held against the fixed full range 0 to 255, the other four values against
    // the caller's defaults. One deviating block is enough.
    if (block.outputMinimum != 0 || block.outputMaximum != 255 || block.shadow != defaults.shadow ||
        block.highlight != defaults.highlight || block.compressionLow != defaults.targetLow ||
        block.compressionHigh != defaults.targetHigh) {
      return true;
    }
  }
  return false;
}

bool GlobalColourDiffers(const FrameSettings& frame) {
  const BlockRange blocks = ExaminedBlocks(frame);
  for (int b = blocks.first; b <= blocks.last; ++b) {
    const std::int16_t* offsets = frame.globalCorrectionOffsets[b];
    // Element 0 is skipped; the range runs over elements 1 to 5, as the end pointer is one past
    // the last.
    if (std::any_of(offsets + 1, offsets + 1 + kCorrectedOffsetPoints,
                    [](std::int16_t v) { return v != 0; })) {
      return true;
    }
  }
  return false;
}

// The flag counts only together with 16 bits, so one left set on an 8-bit frame has no effect
// here.
bool HighDynamicRange(const FrameSettings& frame) {
  return frame.bitsPerSample == 16 && frame.highDynamicRange != 0;
}

// Bitmap ids of one button, one for each state ToolButtonState can pick.
struct ButtonImages {
  int normal;
  int changed;  // 0: none
  int unavailable;
  int open;
};
ButtonImages ImagesOf(ScanToolButton button, const ButtonContext& context) {
  switch (button) {
    case ScanToolButton::Expert:
      return {IDB_TOOL_EXPERT, 0, IDB_TOOL_EXPERT_OFF, IDB_TOOL_EXPERT};
    case ScanToolButton::GlobalColour:
      return {IDB_TOOL_GLOBAL_COLOUR, IDB_TOOL_GLOBAL_COLOUR_CHANGED, IDB_TOOL_GLOBAL_COLOUR_OFF,
              IDB_TOOL_GLOBAL_COLOUR};
    case ScanToolButton::SelectiveColour:
      return {IDB_TOOL_SELECTIVE, IDB_TOOL_SELECTIVE_CHANGED, IDB_TOOL_SELECTIVE_OFF,
              IDB_TOOL_SELECTIVE};
    case ScanToolButton::Gradation:
      return {IDB_TOOL_GRADATION, IDB_TOOL_GRADATION_CHANGED, IDB_TOOL_GRADATION_OFF,
              IDB_TOOL_GRADATION};
    case ScanToolButton::Histogram:
      return {IDB_TOOL_HISTOGRAM, IDB_TOOL_HISTOGRAM_CHANGED, IDB_TOOL_HISTOGRAM_OFF,
              IDB_TOOL_HISTOGRAM};
    case ScanToolButton::AutoAdjust:
      // The kind of image type alters only the normal and changed pictures; the greyed and open
      // ones are shared.
      return context.autoAlikeChannels
                 ? ButtonImages{IDB_TOOL_AUTO_ALIKE, IDB_TOOL_AUTO_ALIKE_CHANGED, IDB_TOOL_AUTO_OFF,
                                IDB_TOOL_AUTO_OPEN}
                 : ButtonImages{IDB_TOOL_AUTO, IDB_TOOL_AUTO_CHANGED, IDB_TOOL_AUTO_OFF,
                                IDB_TOOL_AUTO_OPEN};
    case ScanToolButton::HighlightShadow:
      return {IDB_TOOL_HIGHLIGHT_SHADOW, 0, IDB_TOOL_HIGHLIGHT_SHADOW_OFF,
              IDB_TOOL_HIGHLIGHT_SHADOW};
    case ScanToolButton::Zoom:
      break;
  }
  return {IDB_TOOL_ZOOM_IN, 0, IDB_TOOL_ZOOM_IN, IDB_TOOL_ZOOM_OUT};
}

// Selective colour and automatic adjustment take their state from the context, the other three
// from the frame's flags. ComputeToolChangeFlags also sets colourCorrectionInUse, but that flag is
// not what decides the selective button here.
bool Changed(const FrameSettings& frame, ScanToolButton button, const ButtonContext& context) {
  switch (button) {
    case ScanToolButton::GlobalColour:
      return frame.channelCorrectionInUse != 0;
    case ScanToolButton::SelectiveColour:
      return context.selectiveInUse;
    case ScanToolButton::Gradation:
      return frame.gradationInUse != 0;
    case ScanToolButton::Histogram:
      return frame.toneRangeInUse != 0;
    case ScanToolButton::AutoAdjust:
      return context.autoMatchingActive;
    default:
      return false;
  }
}

}  // namespace

void ComputeToolChangeFlags(FrameSettings* frame, const ToolDefaults& defaults) {
  frame->colourCorrectionInUse = SelectiveDiffers(*frame, defaults) ? 1 : 0;
  frame->gradationInUse = GradationDiffers(*frame) ? 1 : 0;
  frame->toneRangeInUse = LevelsDiffer(*frame, defaults) ? 1 : 0;
  frame->channelCorrectionInUse = GlobalColourDiffers(*frame) ? 1 : 0;
}

// Zoom has to be tested first, as it stays usable with data that rules out the other tools. A high
// dynamic range frame loses the rest, and a 1-bit frame keeps gradation alone.
bool ToolUnavailable(const FrameSettings& frame, ScanToolButton button) {
  if (button == ScanToolButton::Zoom) {
    return false;
  }
  if (HighDynamicRange(frame)) {
    return true;
  }
  return frame.bitsPerSample == 1 && button != ScanToolButton::Gradation;
}

bool ClickOpensTool(const FrameSettings& frame, ScanToolButton button) {
  return !ToolUnavailable(frame, button);
}

// The order of the tests is the order of precedence: unavailable hides open, and open hides
// changed. A running tool with altered settings therefore shows its open picture.
ButtonState ToolButtonState(const FrameSettings& frame, ScanToolButton button,
                            const ButtonContext& context) {
  if (button == ScanToolButton::Zoom) {
    if (!context.open) {
      return {IDB_TOOL_ZOOM_IN, false};
    }
    const int bitmap = context.zoomKind == 1   ? IDB_TOOL_ZOOM_OUT_FIRST
                       : context.zoomKind == 2 ? IDB_TOOL_ZOOM_OUT_SECOND
                                               : IDB_TOOL_ZOOM_OUT;
    return {bitmap, true};
  }
  const ButtonImages images = ImagesOf(button, context);
  if (ToolUnavailable(frame, button)) {
    return {images.unavailable, false};
  }
  if (context.open) {
    return {images.open, true};
  }
  if (images.changed != 0 && Changed(frame, button, context)) {
    return {images.changed, false};
  }
  return {images.normal, false};
}

BottomButtonTexts ComputeBottomButtonTexts(const FrameSettings* frame,
                                           const BottomButtonContext& context) {
  BottomButtonTexts texts;
  // Alt wins over the other keys. Shift counts only without Ctrl, so Ctrl and Shift together leave
  // the options text.
  texts.optionString = context.altDown                          ? IDS_BUTTON_RESET
                       : context.shiftDown && !context.ctrlDown ? IDS_BUTTON_RESET_ALL
                                                                : IDS_BUTTON_OPTIONS;
  texts.scanString = IDS_BUTTON_SCAN;
  // Editing a job outranks batch mode, and both outrank the frame's own type. Without a frame the
  // last branch is reached and gives the grey icon.
  if (context.editingJob) {
    texts.scanString = IDS_BUTTON_SAVE;
    texts.scanIcon = IDB_SCAN_SAVE;
  } else if (context.batchMode) {
    texts.scanString = IDS_BUTTON_PROCESS;
    texts.scanIcon = IDB_SCAN_BATCH;
  } else if (frame != nullptr && frame->colorMode == FrameColorMode::Color) {
    if (HighDynamicRange(*frame)) {
      texts.scanIcon = IDB_SCAN_RGB;
    } else if (context.rgbOutputForced) {
      texts.scanIcon = context.outputMode == OutputColourMode::Lab ? IDB_SCAN_LAB : IDB_SCAN_RGB;
    } else {
      texts.scanIcon = IDB_SCAN_COLOUR;
    }
  } else {
    texts.scanIcon =
        frame != nullptr && frame->bitsPerSample == 1 ? IDB_SCAN_LINE_ART : IDB_SCAN_GREY;
  }
  // Alt swaps the action for its alternative, which depends on the zoom; while a job is edited
  // neither matters.
  if (context.editingJob) {
    texts.prescanString = IDS_BUTTON_PREVIEW;
  } else if (context.zoomed) {
    texts.prescanString = context.altDown ? IDS_BUTTON_OPEN : IDS_BUTTON_ZOOM;
  } else {
    texts.prescanString = context.altDown ? IDS_BUTTON_PREVIEW : IDS_BUTTON_OPEN;
  }
  return texts;
}

int CancelButtonString(bool editingJob, bool cancel) {
  return editingJob || cancel ? IDS_SCAN_BUTTON_CANCEL : IDS_BUTTON_QUIT;
}

// On a 100 by 100 button, (25, 25) sums to 0.5 and gives the shadow zone, (50, 50) sums to 1.0 and
// gives the middle, and (75, 75) sums to 1.5 and gives the highlight zone. An empty button gives
// the middle, which also avoids dividing by zero.
ToolZoneCursor ButtonZoneCursor(int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) {
    return ToolZoneCursor::MidTone;
  }
  // The narrowing to float decides cases on the border: at (60, 60) of 100 by 100 the sum 1.2
  // becomes about 1.20000005, which exceeds 1.2 and gives the highlight zone. Kept in double it
  // would not.
  const float s =
      static_cast<float>(static_cast<double>(y) / height + static_cast<double>(x) / width);
  const double sum = s;
  if (sum < 0.66) {
    return ToolZoneCursor::Shadow;
  }
  if (sum > 1.2) {
    return ToolZoneCursor::Highlight;
  }
  return ToolZoneCursor::MidTone;
}

}  // namespace vq
