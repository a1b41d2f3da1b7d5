/*
 * Turns a picked colour into changes of the frame's tone blocks. The colour is first inverted for
 * an inverted frame, then the questions are asked, and only after that is the frame changed, so a
 * declined click leaves it as it was. Shadow and highlight clicks set one end of each active
 * channel's range, while a neutral click edits a set of curve points loaded from the frame and
 * stored back on success. Active channels are 1 to 3 in colour and channel 0 alone otherwise.
 */
#include "pipeline/set_point_pipette.h"

#include <algorithm>
#include <cstring>

#include "tone/curve_points.h"
#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {
namespace {

constexpr int kMinimumSpread = 20;
constexpr int kDarkHighlightLimit = 153;
constexpr int kBrightShadowLimit = 102;
constexpr int kCurveSlots = 4;

struct Candidates {
  int shadow;
  int highlight;
};

// Both ends are worked out whichever pipette is in use, each kept at least 20 levels from the
// opposite end now set. With shadow 10 and highlight 240, a value of 235 gives a shadow of 220 and
// a highlight of 235.
Candidates CandidatesOf(const ToneBlock& block, int value) {
  return {std::min<int>(value, block.highlight - kMinimumSpread),
          std::clamp<int>(value, block.shadow + kMinimumSpread, 255)};
}

bool ChannelSet(const FrameSettings& frame, int channel) {
  const bool colour = frame.colorMode == FrameColorMode::Color;
  return colour ? channel >= 1 : channel == 0;
}

double NeutralTargetLevel(const FrameSettings& frame, const std::array<std::uint8_t, 3>& picked,
                          const PipetteContext& context) {
  // A fixed target is a percentage of darkness: 20 gives 80 / 100 * 255 = 204.
  if (context.options.neutralTargetFixed) {
    return (100.0 - context.options.neutralTarget) / 100.0 * 255.0;
  }
  RgbSample8 sample{picked[0], picked[1], picked[2]};
  if (context.correction != nullptr) {
    // The balance is cleared on a copy, so the target level does not depend on neutral points set
    // earlier.
    FrameSettings withoutBalance = frame;
    for (ToneBlock& block : withoutBalance.tone)
      std::memset(block.greyBalance, 0, sizeof block.greyBalance);
    CorrectColourSample(&sample, withoutBalance, *context.correction, context.services);
  }
  // The mean of the corrected channels keeps the brightness and drops the cast: 120, 130 and 140
  // give 130.
  return (sample[0] + sample[1] + sample[2]) / 3.0;
}

PipetteResult ApplyNeutral(FrameSettings* frame, const PipetteClick& click, int values[4],
                           const PipetteContext& context) {
  const double level = NeutralTargetLevel(*frame, click.picked, context);
  CurvePointSet points(kCurveSlots);
  LoadCurvePoints(*frame, &points);
  // A click within half a marker of an existing point removes that point and adds nothing.
  const int near =
      points.FindNear(click.x, click.y, click.markerWidth / 2.0, click.markerHeight / 2.0);
  if (near >= 0) {
    points.ClearAt(near);
    StoreCurvePoints(&points, frame);
    return PipetteResult::NeutralPointRemoved;
  }
  CurvePoint point;
  point.x = click.x;
  point.y = click.y;
  static const ToneContext kPlainTone{};
  const ToneContext& tone = context.correction != nullptr ? context.correction->tone : kPlainTone;
  // Each active channel pairs the picked value with the table position found for the common target
  // level. The table leaves out the grey balance because that is what the new point is meant to
  // supply.
  for (int c = 0; c < kToneChannels; ++c) {
    if (!ChannelSet(*frame, c)) continue;
    std::array<std::uint8_t, 256> table{};
    BuildChannelLutWithoutGreyBalance(table, *frame, c, tone);
    point.source[c] = values[c] / 255.0;
    point.target[c] = static_cast<int>(FindLevelInByteTable(table, level)) / 255.0;
  }
  // The wider search, over a full marker size, replaces a close neighbour instead of placing a
  // second point beside it. It runs before AddPoint so that the neighbour's slot is already free.
  const int wide = points.FindNear(click.x, click.y, click.markerWidth, click.markerHeight);
  if (wide >= 0) points.ClearAt(wide);
  // On a conflict only the local point set has changed. The frame still holds its old points,
  // including a neighbour cleared just above.
  if (!points.AddPoint(point)) {
    if (context.confirm) context.confirm(kNeutralConflictMessage);
    return PipetteResult::NeutralConflict;
  }
  StoreCurvePoints(&points, frame);
  return PipetteResult::Applied;
}

}  // namespace

std::array<double, 2> PipettePositionOnSource(double fx, double fy, bool zoomed, double zoomLeft,
                                              double zoomTop, double zoomWidth, double zoomHeight,
                                              double sourceWidth, double sourceHeight) {
  // Without zoom the fractions already refer to the whole source, and an empty source would divide
  // by zero. Zoomed example: fraction 0.5 of a 400-wide view starting at 100 in a 1000-wide source
  // gives (200 + 100) / 1000 = 0.3.
  if (!zoomed || sourceWidth <= 0.0 || sourceHeight <= 0.0) return {fx, fy};
  return {(fx * zoomWidth + zoomLeft) / sourceWidth, (fy * zoomHeight + zoomTop) / sourceHeight};
}

void ResetSetPoints(FrameSettings* frame) {
  std::memset(frame->greyPoints, 0, sizeof frame->greyPoints);
  for (ToneBlock& b : frame->tone) {
    std::memset(b.greyBalance, 0, sizeof b.greyBalance);
    b.shadow = 0;
    b.highlight = 255;
    b.outputMinimum = 0;
    b.outputMaximum = 255;
  }
}

PipetteResult ApplyPipettePoint(FrameSettings* frame, const PipetteClick& click,
                                const PipetteContext& context) {
  std::array<std::uint8_t, 3> picked = click.picked;
  // Done first, so that the brightness limits and the candidates refer to the inverted image: 200
  // becomes 55.
  if (frame->invert != 0) {
    for (std::uint8_t& v : picked) v = static_cast<std::uint8_t>(255 - v);
  }
  // Adding 1 before dividing by 3 rounds to nearest: 10, 10 and 12 give 11 rather than 10.
  const int m = (picked[0] + picked[1] + picked[2] + 1) / 3;
  int values[kToneChannels] = {m, picked[0], picked[1], picked[2]};

  // Without a confirm callback the answer counts as yes.
  auto ask = [&context](int id) { return !context.confirm || context.confirm(id); };
  if (click.kind == PipetteKind::Highlight && m < kDarkHighlightLimit &&
      !ask(kHighlightTooDarkQuestion)) {
    return PipetteResult::Declined;
  }
  if (click.kind == PipetteKind::Shadow && m > kBrightShadowLimit &&
      !ask(kShadowTooBrightQuestion)) {
    return PipetteResult::Declined;
  }
  if (click.kind == PipetteKind::Neutral) {
    PipetteClick inverted = click;
    inverted.picked = picked;
    return ApplyNeutral(frame, inverted, values, context);
  }

  Candidates candidates[kToneChannels];
  for (int c = 0; c < kToneChannels; ++c) candidates[c] = CandidatesOf(frame->tone[c], values[c]);
  const bool colour = frame->colorMode == FrameColorMode::Color;
  // With shift, the colour channels share one value, which moves them together instead of
  // neutralising a cast. Highlight candidates of 230, 240 and 235 all become 240; for shadows the
  // lowest is taken.
  if (click.shift && colour) {
    int lowest = 255, highest = 0;
    for (int c = 1; c < kToneChannels; ++c) {
      lowest = std::min(lowest, candidates[c].shadow);
      highest = std::max(highest, candidates[c].highlight);
    }
    for (int c = 1; c < kToneChannels; ++c) candidates[c] = {lowest, highest};
  }
  // Setting either end discards the frame's neutral points; the loop below clears the matching
  // balance in the active channels only.
  std::memset(frame->greyPoints, 0, sizeof frame->greyPoints);
  const PipetteOptions& o = context.options;
  for (int c = 0; c < kToneChannels; ++c) {
    if (!ChannelSet(*frame, c)) continue;
    ToneBlock& b = frame->tone[c];
    std::memset(b.greyBalance, 0, sizeof b.greyBalance);
    if (click.kind == PipetteKind::Shadow) {
      b.shadow = static_cast<std::int16_t>(candidates[c].shadow);
      if (b.highlight < b.shadow) b.highlight = b.shadow;
      // Integer percent of 255, truncated: 5 gives 12 here, and the same highlight offset gives a
      // maximum of 243.
      b.outputMinimum = static_cast<std::int16_t>(o.shadowOffset * 255 / 100);
      b.compressionLow = 0;
    } else {
      b.highlight = static_cast<std::int16_t>(candidates[c].highlight);
      if (b.shadow > b.highlight) b.shadow = b.highlight;
      b.outputMaximum = static_cast<std::int16_t>(255 - o.highlightOffset * 255 / 100);
      b.compressionHigh = 255;
    }
  }
  return PipetteResult::Applied;
}

}  // namespace vq
