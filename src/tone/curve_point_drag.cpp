/*
 * Turns mouse movement into changes of the edited block's points. BeginCurvePointDrag records the
 * cursor, the point's pixel position and all inputs; DragCurvePoint then works from that start
 * instead of adding up steps, so rounding does not accumulate. An inner point is moved first, then
 * SpreadBetween rearranges the points up to the anchors on both sides. Changes reach the frame
 * through StoreToneEdit, which refits the curve before storing.
 */
#include "tone/curve_point_drag.h"

#include <algorithm>
#include <cmath>

namespace vq {
namespace {

constexpr int kLastPoint = kToneBasePoints - 1;

int EffectiveInput(const ToneBlock& b, int point) {
  return EvaluateTonePoint(point, b.outputPoints[point], b.inputPoints[point], b).level;
}

// Rounds to the nearest level: at sx 2560, position 7 gives 18420 / 1000 = 18. The output passed
// to the fit is 0 because only the fitted input is used.
int InputForPosition(const ToneBlock& b, int point, int position, int sx) {
  const int level = (position * sx + 500) / 1000;
  return std::clamp(FitTonePoint(point, 0, level, b).storedInput, 0, 255);
}

// The spread factor of the points between an anchor and the dragged point; 1 when both
// started at the same input, so that the points between keep their inputs.
double Ratio(int moved, int startMoved, int anchor, int startAnchor) {
  // With the anchor at 0, a drag from 100 to 50 gives 0.5, which takes a point between from 40 to
  // 20.
  const int span = startMoved - startAnchor;
  return span == 0 ? 1.0 : static_cast<double>(moved - anchor) / span;
}

void SpreadBetween(const CurvePointDrag& d, ToneBlock& b, int lo, int i, int hi) {
  const int sx = d.geometry.sx;
  const auto& start = d.startInputs;
  const double left = Ratio(b.inputPoints[i], start[i], b.inputPoints[lo], start[lo]);
  int previous = EffectiveInput(b, lo) * 1000 / sx;
  for (int k = lo + 1; k < i; ++k) {
    // The proportional input goes into the block first because EffectiveInput reads it there; the
    // spacing is then enforced in pixels and the result fitted back.
    b.inputPoints[k] =
        static_cast<std::int16_t>(std::trunc(start[lo] + (start[k] - start[lo]) * left + 0.5));
    int position = (EffectiveInput(b, k) * 1000 + sx / 2) / sx;
    if (position < previous + kLeftPointSpacing) position = previous + kLeftPointSpacing;
    b.inputPoints[k] = static_cast<std::int16_t>(InputForPosition(b, k, position, sx));
    previous = position;
  }
  const double right = Ratio(b.inputPoints[hi], start[hi], b.inputPoints[i], start[i]);
  int next = EffectiveInput(b, hi) * 1000 / sx;
  for (int k = hi - 1; k > i; --k) {
    b.inputPoints[k] =
        static_cast<std::int16_t>(std::trunc(start[hi] - (start[hi] - start[k]) * right + 0.5));
    int position = (EffectiveInput(b, k) * 1000 + sx / 2) / sx;
    // This pass works inwards from the right anchor: with next at 90, a position of 88 becomes 86.
    if (position > next - kRightPointSpacing) position = next - kRightPointSpacing;
    b.inputPoints[k] = static_cast<std::int16_t>(InputForPosition(b, k, position, sx));
    next = position;
  }
}

}  // namespace

void ToggleCurvePointActive(ToneEditState* edit, FrameSettings* frame, int point) {
  if (point < 0 || point > kLastPoint) return;
  edit->pointLocks[point] = edit->pointLocks[point] != 0 ? 0 : 1;
  // The empty change still refits the inactive points and stores the outcome.
  StoreToneEdit(edit, frame, [](ToneBlock&) {});
}

CurvePointDrag BeginCurvePointDrag(const CurveGraphGeometry& geometry, const ToneBlock& edited,
                                   int point, GraphPoint cursor, bool rgbDisplay) {
  CurvePointDrag d;
  d.geometry = geometry;
  d.point = std::clamp(point, 0, kLastPoint);
  d.rgbDisplay = rgbDisplay;
  d.start = cursor;
  d.last = cursor;
  const TonePointValue v =
      EvaluateTonePoint(d.point, edited.outputPoints[d.point], edited.inputPoints[d.point], edited);
  d.startY = v.output * 1000 / geometry.sy;
  d.startX = v.level * 1000 / geometry.sx;
  std::copy(std::begin(edited.inputPoints), std::end(edited.inputPoints), d.startInputs.begin());
  return d;
}

bool DragCurvePoint(CurvePointDrag* d, ToneEditState* edit, FrameSettings* frame, GraphPoint cursor,
                    CurveDragModifiers modifiers) {
  const CurveGraphGeometry& g = d->geometry;
  const int i = d->point;
  // Positive dy means a higher level in both displays: up the screen in RGB, down in CMY.
  const int dy = d->rgbDisplay ? d->start.y - cursor.y : cursor.y - d->start.y;
  const int y = std::clamp(d->startY + dy, 0, g.height);
  const int level = y * g.sy / 1000;

  if (i == 0 || i == kLastPoint) {
    const bool moved = cursor != d->last;
    d->last = cursor;
    if (!moved) return false;
    StoreToneEdit(edit, frame, [&](ToneBlock& b) {
      b.outputPoints[i] =
          static_cast<std::int16_t>(FitTonePoint(i, level, b.inputPoints[i], b).storedOutput);
    });
    return true;
  }

  const ToneBlock& now = edit->edited;
  const int upper = EffectiveInput(now, i + 1) * 1000 / g.sx - kRightPointSpacing;
  const int lower = EffectiveInput(now, i - 1) * 1000 / g.sx + kLeftPointSpacing;
  // Holding x at its last value makes a purely sideways move compare equal and end at the next
  // line.
  if (modifiers.shift) cursor.x = d->last.x;
  if (cursor == d->last) return false;
  d->last = cursor;
  int x = d->rgbDisplay ? d->startX + (cursor.x - d->start.x) : d->startX + (d->start.x - cursor.x);
  // Neighbours at 40 and 48 pixels give upper 44 and lower 46, so x ends at 46.
  if (x > upper) x = upper;
  if (x < lower) x = lower;  // the left neighbour's spacing wins
  if (modifiers.alt) x = d->startX;

  StoreToneEdit(edit, frame, [&](ToneBlock& b) {
    const FittedTonePoint fit = FitTonePoint(i, level, x * g.sx / 1000, b);
    b.outputPoints[i] = static_cast<std::int16_t>(fit.storedOutput);
    if (modifiers.alt) {
      // Puts back the stored input itself, as a trip through pixels could round it to another
      // value.
      b.inputPoints[i] = d->startInputs[i];
    } else if (!modifiers.shift) {
      b.inputPoints[i] = static_cast<std::int16_t>(std::clamp(fit.storedInput, 0, 255));
    }
    // The anchors are the nearest active points, or the end points even when those are inactive.
    int lo = i - 1;
    while (lo > 0 && edit->pointLocks[lo] == 0) --lo;
    int hi = i + 1;
    while (hi < kLastPoint && edit->pointLocks[hi] == 0) ++hi;
    SpreadBetween(*d, b, lo, i, hi);
  });
  return true;
}

}  // namespace vq
