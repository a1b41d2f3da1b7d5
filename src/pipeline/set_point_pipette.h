#pragma once
// The highlight, shadow and neutral pipettes: a colour picked on the preview becomes the
// white point, the black point or a grey-balance point of the current frame's tone blocks.
// The engine takes the picked colour and the click's place as values and asks the caller
// for the two confirmations; drawing and the densitometer's read-out stay with the window.
#include <array>
#include <cstdint>
#include <functional>

#include "ui/frame_settings.h"
#include "pipeline/sample_correction.h"
#include "tone/tone_context.h"

namespace vq {

enum class PipetteKind : int { Shadow = 301, Highlight = 302, Neutral = 303 };

// Message ids of the pipette's questions and its refusal.
inline constexpr int kHighlightTooDarkQuestion = 102;
inline constexpr int kShadowTooBrightQuestion = 103;
inline constexpr int kNeutralConflictMessage = 145;

struct PipetteOptions {
  std::int16_t highlightOffset = 0;  // percent
  std::int16_t shadowOffset = 0;     // percent, as stored (100 minus the value entered)
  std::uint8_t neutralTarget = 0;    // percent
  bool neutralTargetFixed = false;
};

struct PipetteClick {
  std::array<std::uint8_t, 3> picked{};  // red, green, blue before any correction
  PipetteKind kind = PipetteKind::Highlight;
  bool shift = false;
  double x = 0.0;  // click position as fractions of the whole source
  double y = 0.0;
  double markerWidth = 1.0;  // grey-point marker size as fractions of the preview item
  double markerHeight = 1.0;
};

struct PipetteContext {
  PipetteOptions options;
  // For the neutral pipette's target level when it is not fixed.
  const SampleCorrectionSettings* correction = nullptr;
  SampleCorrectionServices* services = nullptr;
  // Asked with a message id (the two questions; the conflict is only shown): false declines.
  std::function<bool(int messageId)> confirm;
};

enum class PipetteResult { Applied, Declined, NeutralPointRemoved, NeutralConflict };

// The click position of a zoomed preview as fractions of the whole source.
[[nodiscard]] std::array<double, 2> PipettePositionOnSource(
    double itemFractionX, double itemFractionY, bool zoomed, double zoomLeft, double zoomTop,
    double zoomWidth, double zoomHeight, double sourceWidth, double sourceHeight);

// The tool's reset: every tone block's shadow and highlight back to 0 and 255, its output
// range to the full one, and the mid-tone points cleared.
void ResetSetPoints(FrameSettings* frame);

[[nodiscard]] PipetteResult ApplyPipettePoint(FrameSettings* frame, const PipetteClick& click,
                                              const PipetteContext& context);

}  // namespace vq
