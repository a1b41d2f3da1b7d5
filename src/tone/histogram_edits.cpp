/*
 * Applies edits to tone blocks, keeping related values in order. Typed values go through
 * SetToneField and its limits, and ReconcileRangeAndCompression then brings the other pair into
 * line. Drags work from a copy of the block taken at their start and adjust both pairs at once.
 * Colour-cast removal is separate: it derives the points of the three colour channels from a
 * measured basis and can later tell whether they still match.
 */
#include "tone/histogram_edits.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

// At exactly this distance the midtone marker has no room left: half of 20, less the 10 levels it
// keeps from the highlight, is 0.
constexpr int kPointGap = 20;  // shadow and highlight points stay this far apart
constexpr int kRangeGap = 10;  // the output range and the compression pairs likewise
constexpr int kMidtoneLimit = 20;

std::int16_t* FieldOf(ToneBlock* b, ToneField field) {
  switch (field) {
    case ToneField::ShadowPoint:
      return &b->shadow;
    case ToneField::HighlightPoint:
      return &b->highlight;
    case ToneField::Midtones:
      return &b->midtoneCorrection;
    case ToneField::ShadowOutput:
      return &b->outputMinimum;
    case ToneField::HighlightOutput:
      return &b->outputMaximum;
    case ToneField::CompressionLow:
      return &b->compressionLow;
    case ToneField::CompressionHigh:
      return &b->compressionHigh;
  }
  return &b->shadow;
}

std::int16_t Level(int v) { return static_cast<std::int16_t>(std::clamp(v, 0, 255)); }

}  // namespace

int InkPercentOfLevel(int level) { return static_cast<int>((255 - level) / 2.55 + 0.5); }

int LevelOfInkPercent(int percent) {
  // Integer arithmetic: 2.55 x 100 in floating point truncates to 254.
  return Level((100 - std::clamp(percent, 0, 100)) * 255 / 100);
}

int ToneFieldValue(const ToneBlock& block, ToneField field) {
  return *FieldOf(const_cast<ToneBlock*>(&block), field);
}

// The output range is limited by the compression pair and the reverse: with compressionHigh at
// 200, the shadow output may take 0..190.
ToneFieldLimits LimitsOfToneField(const ToneBlock& b, ToneField field) {
  switch (field) {
    case ToneField::ShadowPoint:
      return {0, b.highlight - kPointGap};
    case ToneField::HighlightPoint:
      return {b.shadow + kPointGap, 255};
    case ToneField::Midtones:
      return {-kMidtoneLimit, kMidtoneLimit};
    case ToneField::ShadowOutput:
      return {0, b.compressionHigh - kRangeGap};
    case ToneField::HighlightOutput:
      return {b.compressionLow + kRangeGap, 255};
    case ToneField::CompressionLow:
      return {0, b.outputMaximum - kRangeGap};
    case ToneField::CompressionHigh:
      return {b.outputMinimum + kRangeGap, 255};
  }
  return {};
}

bool SetToneField(ToneBlock* block, ToneField field, int value) {
  const ToneFieldLimits limits = LimitsOfToneField(*block, field);
  // Limits that cross (a stored block out of order) give way to the field's own range.
  const int low = std::min(limits.low, limits.high);
  // With the highlight at 100, a shadow of 90 is stored as 80 and the function returns true, so
  // the caller can tell that the typed value was not kept.
  const int kept = std::clamp(value, low, limits.high);
  *FieldOf(block, field) = static_cast<std::int16_t>(kept);
  return kept != value;
}

int ShownToneFieldValue(const ToneBlock& block, ToneField field, bool levelDisplay) {
  const int v = ToneFieldValue(block, field);
  if (field == ToneField::Midtones || levelDisplay) return v;
  return InkPercentOfLevel(v);
}

// Percentages are coarser than levels, so a round trip can shift a value: level 128 is shown as
// 50, and 50 comes back as 127.
int LevelOfShownValue(ToneField field, int shown, bool levelDisplay) {
  if (field == ToneField::Midtones || levelDisplay) return shown;
  return LevelOfInkPercent(shown);
}

void DragToneMarker(ToneBlock* b, const ToneBlock& start, ToneField field, int levels) {
  // Counted from the start block and not from the current one, so `levels` must be the whole
  // distance dragged so far; repeated calls do not add up.
  const int wanted = ToneFieldValue(start, field) + levels;
  switch (field) {
    case ToneField::ShadowPoint:
    case ToneField::HighlightPoint:
    case ToneField::Midtones:
      (void)SetToneField(b, field, wanted);
      break;
    case ToneField::ShadowOutput:
      b->outputMinimum = static_cast<std::int16_t>(std::clamp(
          wanted, 0, std::max(0, std::min(b->outputMaximum, b->compressionHigh) - kRangeGap)));
      // Comparing with the start value lets the pushed field return when the drag is reversed.
      // From output 20 and compression 10, a drag of -15 puts both at 5; going back to -5 gives 15
      // and 10 again.
      b->compressionLow = std::min(start.compressionLow, b->outputMinimum);
      break;
    case ToneField::HighlightOutput:
      b->outputMaximum = static_cast<std::int16_t>(std::clamp(
          wanted, std::min(255, std::max(b->outputMinimum, b->compressionLow) + kRangeGap), 255));
      b->compressionHigh = std::max(start.compressionHigh, b->outputMaximum);
      break;
    case ToneField::CompressionLow:
      b->compressionLow = static_cast<std::int16_t>(std::clamp(
          wanted, 0, std::max(0, std::min(b->compressionHigh, b->outputMaximum) - kRangeGap)));
      // Here the compression pushes the output inwards: from compression 0 and output 5, a drag of
      // 12 puts both at 12. The limit above also counts outputMaximum, so the pushed minimum keeps
      // its gap.
      b->outputMinimum = std::max(start.outputMinimum, b->compressionLow);
      break;
    case ToneField::CompressionHigh:
      b->compressionHigh = static_cast<std::int16_t>(std::clamp(
          wanted, std::min(255, std::max(b->compressionLow, b->outputMinimum) + kRangeGap), 255));
      b->outputMaximum = std::min(start.outputMaximum, b->compressionHigh);
      break;
  }
}

// The pair that was typed stays and the other one yields. With output minimum 5 and compression
// low 10, typing the range lowers the compression to 5, while typing the compression raises the
// output to 10.
void ReconcileRangeAndCompression(ToneBlock* b, bool rangeTyped) {
  if (rangeTyped) {
    b->compressionLow = std::min(b->compressionLow, b->outputMinimum);
    b->compressionHigh = std::max(b->compressionHigh, b->outputMaximum);
  } else {
    b->outputMinimum = std::max(b->outputMinimum, b->compressionLow);
    b->outputMaximum = std::min(b->outputMaximum, b->compressionHigh);
  }
}

void ResetHistogramBlock(ToneBlock* b) {
  b->shadow = 0;
  b->highlight = 255;
  b->outputMinimum = 0;
  b->outputMaximum = 255;
  b->compressionLow = 0;
  b->compressionHigh = 255;
  b->midtoneCorrection = 0;
  for (auto& pair : b->greyBalance) pair[0] = pair[1] = 0;
}

CastRemovalBasis CastRemovalBasisOf(const std::array<int, 3>& shadows,
                                    const std::array<int, 3>& highlights) {
  CastRemovalBasis basis;
  basis.valid = true;
  basis.lo = *std::min_element(shadows.begin(), shadows.end());
  basis.hi = *std::max_element(highlights.begin(), highlights.end());
  for (std::size_t c = 0; c < 3; ++c) {
    basis.shadowOffset[c] = shadows[c] - basis.lo;
    basis.highlightOffset[c] = highlights[c] - basis.hi;
  }
  return basis;
}

namespace {
// Moves each channel from the common level towards its measured one. Shadows 10, 20 and 15 have lo
// 10 and offsets 0, 10 and 5, so 50 percent gives 10, 15 and 12. Integer division drops fractions
// towards the common level, and 100 percent restores the measured points exactly.
std::array<int, 2> CastPoints(const CastRemovalBasis& basis, int percent, std::size_t c) {
  const int p = std::clamp(percent, 0, 100);
  return {basis.lo + basis.shadowOffset[c] * p / 100,
          basis.hi + basis.highlightOffset[c] * p / 100};
}
}  // namespace

void ApplyCastRemoval(const CastRemovalBasis& basis, int percent, FrameSettings* frame) {
  // The percentage is stored even without a valid basis; only the points are then left alone.
  frame->colourCastRemoval = static_cast<std::uint8_t>(std::clamp(percent, 0, 100));
  if (!basis.valid) return;
  for (std::size_t c = 0; c < 3; ++c) {
    const auto [shadow, highlight] = CastPoints(basis, percent, c);
    // Block 0 belongs to the master and is skipped, so red, green and blue are blocks 1 to 3.
    ToneBlock& b = frame->tone[c + 1];
    b.shadow = Level(shadow);
    b.highlight = Level(highlight);
  }
}

bool CastRemovalMatches(const CastRemovalBasis& basis, int percent, const FrameSettings& frame) {
  if (!basis.valid) return false;
  for (std::size_t c = 0; c < 3; ++c) {
    const auto [shadow, highlight] = CastPoints(basis, percent, c);
    const ToneBlock& b = frame.tone[c + 1];
    // Must round and clamp exactly as ApplyCastRemoval does, or points it has just set would count
    // as changed by hand.
    if (b.shadow != Level(shadow) || b.highlight != Level(highlight)) return false;
  }
  return true;
}

}  // namespace vq
