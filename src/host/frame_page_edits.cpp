/*
 * Turns text typed into the fields of a frame page into changes to a FrameSettings record, and
 * maps between the page's fields and its dialog controls. The numeric edits parse the text with
 * the frame's current value as fallback, limit the result to what the device or image allows,
 * store it, and report in an EditResult whether the entry needs correcting and which other fields
 * must be rewritten. Sides are held in inches and scales in percent, and resolution stays equal to
 * screen ruling times Q-factor, apart from rounding. Edits of Q-factor, resolution and screen
 * ruling finish in LimitScaleToDevice, because a new resolution changes which scales the device
 * can deliver. When the pixel dimension is locked, both scales are equal and are tied to the
 * output resolution instead of being limited separately.
 */
#include "host/frame_page_edits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/fixed_point.h"
#include "host/resource_ids.h"
#include "pipeline/frame_geometry.h"
#include "pipeline/frame_polygon.h"
#include "ui/number_field.h"
#include "ui/units.h"

namespace vq {
namespace {

constexpr double kScaleTolerance = 0.1;   // percent
constexpr double kLengthTolerance = 0.1;  // inches
// Each pass halves the search interval, so 48 passes narrow a 20 inch side to well under a
// billionth of an inch.
constexpr int kFitIterations = 48;
// The stored resolution and screen ruling are 16-bit fields.
constexpr double kLargestStoredResolution = 32767.0;

FrameAxis Other(FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? FrameAxis::Vertical : FrameAxis::Horizontal;
}

// Takes the front of the list as the smallest step and LargestStep takes the back, so
// resolutionSteps must be in ascending order. An empty list gives 0, which the callers treat as
// having no device range.
double SmallestStep(const ScanDevice& device) {
  return device.resolutionSteps.empty() ? 0.0 : device.resolutionSteps.front();
}
double LargestStep(const ScanDevice& device) {
  return device.resolutionSteps.empty() ? 0.0 : device.resolutionSteps.back();
}

NumberFieldResult Read(std::string_view text, double fallback) {
  return ParseNumberField(text, fallback, true);
}

std::int16_t StoredResolution(double value) {
  // The clamp comes before the narrowing cast: 40000 is stored as 32767 instead of wrapping to a
  // negative number.
  return static_cast<std::int16_t>(
      std::clamp(AddHalfAndTruncate(value), 0, static_cast<int>(kLargestStoredResolution)));
}

// The screen ruling that goes with a resolution at the frame's Q-factor.
std::int16_t ScreenForResolution(double resolution, double qFactor) {
  // Without a positive Q-factor the ruling equals the resolution, which also avoids a division by
  // zero.
  return StoredResolution(qFactor > 0.0 ? resolution / qFactor : resolution);
}

bool NativeResolution(const FrameSettings& frame) { return frame.lockPixelDimension != 0; }

// The scale limited as the user's edit of one axis must be.
double LimitScale(double value, FrameAxis axis, const FrameSettings& frame,
                  const FramePageContext& context) {
  return context.locks.scalesLinked ? LimitLinkedScale(value, axis, frame, context.device)
                                    : LimitUnlinkedScale(value, frame, context.device);
}

// Native resolution: the output keeps the source's pixels, so a scale changes the resolution.
void FollowScaleWithResolution(FrameSettings* frame, double scale, double sourceResolution) {
  // A zero or negative scale has no matching resolution, so the stored resolution and ruling stay
  // as they were.
  if (scale <= 0.0) {
    return;
  }
  // Halving the scale doubles the resolution: a source of 300 at 50 percent gives 300 * 100 / 50 =
  // 600. The ruling is then derived from the stored, already clamped value, so the two fields
  // agree.
  frame->outputResolution = StoredResolution(sourceResolution * 100.0 / scale);
  frame->screenRuling = ScreenForResolution(frame->outputResolution, frame->qFactor);
}

// Stores a new scale on one axis, the other following as the options say.
PageFieldSet StoreScale(FrameSettings* frame, const FramePageContext& context, FrameAxis axis,
                        double scale) {
  const FrameAxis other = Other(axis);
  PageFieldSet rewrite = 0;
  // Locked pixels allow one scale only, so the other axis takes the same value even if the two
  // differed before.
  if (NativeResolution(*frame)) {
    SetFrameScale(frame, other, static_cast<float>(scale));
    rewrite = ScaleField(other) | OutputField(other);
  } else if (context.locks.scalesLinked) {
    // The old scale must be read before this axis is overwritten below, because the ratio between
    // the axes comes from it. With X at 100 and Y at 50, a new X of 200 moves Y to 200 * 50 / 100
    // = 100. If the old scale is zero there is no ratio and the other axis keeps its value.
    const double current = FrameScale(*frame, axis);
    if (current > 0.0) {
      SetFrameScale(frame, other, static_cast<float>(scale * FrameScale(*frame, other) / current));
    }
    rewrite = ScaleField(other) | OutputField(other);
  }
  SetFrameScale(frame, axis, static_cast<float>(scale));
  if (NativeResolution(*frame)) {
    FollowScaleWithResolution(frame, scale, context.device.sourceResolution);
  }
  return rewrite;
}

// The corner that stays in place while a turned frame changes size: its top-left corner as
// it lies turned on the image.
PointD TurnedTopLeft(const double (&rect)[4], double angle) {
  // The rectangle turns about its centre, so the corner is the centre plus the turned half
  // diagonal. The angle is in radians, as std::cos and std::sin expect.
  const double cx = rect[0] + rect[2] / 2.0;
  const double cy = rect[1] + rect[3] / 2.0;
  const double dx = -rect[2] / 2.0;
  const double dy = -rect[3] / 2.0;
  return {cx + std::cos(angle) * dx - std::sin(angle) * dy,
          cy + std::sin(angle) * dx + std::cos(angle) * dy};
}

// The unrotated rectangle of the given size whose turned top-left corner is `anchor`.
FrameArea RectAtAnchor(PointD anchor, double width, double height, double angle) {
  // Inverse of TurnedTopLeft: it steps from the corner to the centre along the turned half
  // diagonal, then back to the unturned corner. At angle 0, an anchor of (1, 2) and a size of 4 by
  // 2 give the centre (3, 3) and the rectangle (1, 2, 4, 2).
  const double hx = width / 2.0;
  const double hy = height / 2.0;
  const double cx = anchor.x + std::cos(angle) * hx - std::sin(angle) * hy;
  const double cy = anchor.y + std::sin(angle) * hx + std::cos(angle) * hy;
  return {cx - hx, cy - hy, width, height};
}

// Where a frame may lie; an unknown source extent sets no bounds.
RectD Bounds(const FramePageContext& context) {
  // A zoomed preview confines the frame to the zoom box, but only if that box has a positive size;
  // otherwise the whole scan extent applies.
  if (context.previewZoomed && context.zoomBox.width > 0.0 && context.zoomBox.height > 0.0) {
    return context.zoomBox;
  }
  const PointD extent = context.device.scanExtent;
  if (extent.x <= 0.0 || extent.y <= 0.0) {
    constexpr double kUnbounded = 1e9;
    return {-kUnbounded, -kUnbounded, 2 * kUnbounded, 2 * kUnbounded};
  }
  return {0.0, 0.0, extent.x, extent.y};
}

bool Inside(const FrameArea& box, const RectD& bounds) {
  // The turned box comes from sines and cosines, so a frame exactly on the edge can land a
  // rounding error outside; the slack still accepts it.
  constexpr double kSlack = 1e-9;
  return box.x >= bounds.x - kSlack && box.y >= bounds.y - kSlack &&
         box.x + box.width <= bounds.x + bounds.width + kSlack &&
         box.y + box.height <= bounds.y + bounds.height + kSlack;
}

// The largest side on `axis`, at most `wanted`, whose turned rectangle stays in the bounds.
double FitSide(PointD anchor, double wanted, double otherSide, FrameAxis axis, double angle,
               const RectD& bounds) {
  // The rectangle is rebuilt from the anchor for each trial side, so the turned top-left corner
  // stays put while the centre moves.
  const auto fits = [&](double side) {
    const double w = axis == FrameAxis::Horizontal ? side : otherSide;
    const double h = axis == FrameAxis::Horizontal ? otherSide : side;
    return Inside(RotatedRectBounds(RectAtAnchor(anchor, w, h, angle), angle), bounds);
  };
  if (fits(wanted)) {
    return wanted;
  }
  // Bisection between a side taken to fit and one known not to. Only sides that passed the test
  // are moved into low, so the result is either a tested side or 0 when no trial fitted. The
  // callers raise it to kSmallestFrameSide, since a zero side would later be a divisor.
  double low = 0.0;
  double high = wanted;
  for (int i = 0; i < kFitIterations; ++i) {
    const double mid = (low + high) / 2.0;
    (fits(mid) ? low : high) = mid;
  }
  return low;
}

// Writes the unrotated rectangle about the anchor, its turned bounding box as the area and
// the area's copy.
void StoreGeometry(FrameSettings* frame, PointD anchor, double width, double height) {
  const float angle = frame->rotationAngle;
  StoreTurnedFrameGeometry(frame, RectAtAnchor(anchor, width, height, angle), angle);
}

// Returns a reference into unrotatedRect, so assigning to the result changes the frame. The turned
// area is not updated by that; StoreGeometry has to follow.
double& UnscaledSide(FrameSettings* frame, FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? frame->unrotatedRect[2] : frame->unrotatedRect[3];
}

bool OutputFixed(const FramePageContext& context, FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? context.locks.outputWidthFixed
                                       : context.locks.outputHeightFixed;
}

bool Descreening(const FrameSettings& frame) {
  return frame.filterType == FilterType::Descreen ||
         frame.filterType == FilterType::DescreenAndSharpen;
}

// With the output size of the axis fixed, the scale follows a new unscaled side.
PageFieldSet KeepOutputSize(FrameSettings* frame, const FramePageContext& context, FrameAxis axis,
                            std::string_view outputText, double oldSide) {
  const int unit = context.units.length;
  const double side = UnscaledSide(frame, axis);
  // The fallback is the output size from before the edit, so it needs oldSide: the frame already
  // holds the new side here. With a fixed output of 4 inches at 100 percent, growing the side from
  // 4 to 8 inches gives a scale of 4 * 100 / 8 = 50.
  const double fallback =
      ConvertToUnit(FrameScale(*frame, axis) * oldSide / 100.0, unit, frame->outputResolution);
  const double typed = Read(outputText, fallback).value;
  const double outputInches = ConvertFromUnit(typed, unit, frame->outputResolution);
  double scale = side > 0.0 ? outputInches * 100.0 / side : FrameScale(*frame, axis);
  // With locked pixels the resolution absorbs the change, so the scale is not limited to the
  // device range.
  if (!NativeResolution(*frame)) {
    scale = LimitScale(scale, axis, *frame, context);
  }
  if (Descreening(*frame) && frame->outputResolution > 0) {
    // Keeps resolution times scale at no more than twice the input screen. An input screen of 150
    // at an output resolution of 300 caps the scale at 150 * 200 / 300 = 100 percent. A resolution
    // of zero is excluded above because it is the divisor.
    scale = std::min(scale, frame->inputScreen * 200.0 / frame->outputResolution);
  }
  PageFieldSet rewrite = static_cast<PageFieldSet>(ScaleField(axis));
  if (NativeResolution(*frame)) {
    frame->scaleX = frame->scaleY = static_cast<float>(scale);
    FollowScaleWithResolution(frame, scale, context.device.sourceResolution);
    return rewrite | ScaleField(Other(axis)) | PageField::Resolution | PageField::Screen;
  }
  if (context.locks.scalesLinked) {
    // StoreScale also moves the other axis, so its rewrite set is merged with the one for this
    // axis.
    return rewrite | StoreScale(frame, context, axis, scale);
  }
  SetFrameScale(frame, axis, static_cast<float>(scale));
  return rewrite;
}

}  // namespace

PageField UnscaledField(FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? PageField::UnscaledWidth : PageField::UnscaledHeight;
}
PageField ScaleField(FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? PageField::ScaleX : PageField::ScaleY;
}
PageField OutputField(FrameAxis axis) {
  return axis == FrameAxis::Horizontal ? PageField::OutputWidth : PageField::OutputHeight;
}

// Sets one unturned side. The turned top-left corner stays fixed, the new side is cut to what fits
// the bounds, and with a fixed output size the scale is recomputed to make up for the change.
// outputText is the text of the matching output field and is read only in that last case.
EditResult ApplyUnscaledSizeField(FrameSettings* frame, const FramePageContext& context,
                                  FrameAxis axis, std::string_view text,
                                  std::string_view outputText) {
  const int unit = context.units.length;
  const double r = LengthResolution(*frame, context);
  const double area = axis == FrameAxis::Horizontal ? frame->areaWidth : frame->areaHeight;
  double fallbackLimit = ConvertToUnit(SourceExtent(context, axis), unit, frame->outputResolution);
  // Pixel counts are whole, so the limit drops its fraction rather than offering a partial pixel
  // beyond the source.
  if (IsPixelUnit(context.units)) {
    fallbackLimit = std::trunc(fallbackLimit);
  }
  const NumberFieldResult typed = Read(text, std::min(ConvertToUnit(area, unit, r), fallbackLimit));
  const double wanted = std::max(kSmallestFrameSide, ConvertFromUnit(typed.value, unit, r));

  const double angle = frame->rotationAngle;
  // The anchor and the old side must be taken before the frame is changed: the anchor depends on
  // the old size, and the old side is needed below for the proportion and the old output size.
  const PointD anchor = TurnedTopLeft(frame->unrotatedRect, angle);
  const RectD bounds = Bounds(context);
  const FrameAxis other = Other(axis);
  const double oldSide = UnscaledSide(frame, axis);
  double side = std::max(kSmallestFrameSide,
                         FitSide(anchor, wanted, UnscaledSide(frame, other), axis, angle, bounds));

  EditResult result;
  // Compares in inches with the size as typed, before the minimum was applied. Typing 10 inches
  // where only 8 fit differs by 2 and asks for correction, while a difference under 0.1 inch is
  // accepted.
  result.needsCorrection =
      std::fabs(side - ConvertFromUnit(typed.value, unit, r)) >= kLengthTolerance || typed.invalid;
  UnscaledSide(frame, axis) = side;
  StoreGeometry(frame, anchor, frame->unrotatedRect[2], frame->unrotatedRect[3]);

  if (OutputFixed(context, axis)) {
    // With both output sizes fixed the other side follows in proportion, so the frame keeps its
    // shape: changing 4 by 6 to a width of 2 gives a height of 6 * 2 / 4 = 3. It is fitted again
    // with the new side in place, and may end up shorter than the proportion asks.
    if (OutputFixed(context, other) && oldSide > 0.0) {
      const double grown = UnscaledSide(frame, other) * side / oldSide;
      const double fitted =
          std::max(kSmallestFrameSide, FitSide(anchor, grown, side, other, angle, bounds));
      UnscaledSide(frame, other) = fitted;
      StoreGeometry(frame, anchor, frame->unrotatedRect[2], frame->unrotatedRect[3]);
      result.rewrite |= static_cast<PageFieldSet>(UnscaledField(other));
    }
    result.rewrite |= KeepOutputSize(frame, context, axis, outputText, oldSide);
  }
  // The output and file size fields are added only for an accepted entry; fields already changed
  // by the fixed-output step are reported either way.
  if (!result.needsCorrection) {
    result.rewrite |= PageField::OutputWidth | PageField::OutputHeight | PageField::FileSize;
  }
  return result;
}

EditResult ApplyScaleField(FrameSettings* frame, const FramePageContext& context, FrameAxis axis,
                           std::string_view text) {
  const double sourceResolution = context.device.sourceResolution;
  const NumberFieldResult typed = Read(text, ShownScale(*frame, context, axis));
  double scale = typed.value;
  // In pixel units the typed percentage relates pixels to pixels, so it is converted to the stored
  // scale. Typing 100 with a source of 600 and an output resolution of 300 stores 100 * 600 / 300
  // = 200 percent.
  if (IsPixelUnit(context.units) && frame->outputResolution > 0) {
    scale = scale * sourceResolution / frame->outputResolution;
  }
  // With locked pixels the scale is taken as it is, so only text that parsed as invalid can then
  // ask for correction.
  const double limited =
      NativeResolution(*frame) ? scale : LimitScale(scale, axis, *frame, context);
  EditResult result;
  result.needsCorrection = std::fabs(limited - scale) > kScaleTolerance || typed.invalid;
  result.rewrite = StoreScale(frame, context, axis, limited);
  if (!result.needsCorrection) {
    result.rewrite |= PageField::FileSize | PageField::OutputWidth | PageField::OutputHeight;
    if (NativeResolution(*frame)) {
      result.rewrite |= PageField::Resolution | PageField::Screen;
    }
  }
  return result;
}

namespace {

// An output size typed for an extent of the frame (its own side or its turned area): the
// scale that gives it, limited like any scale edit.
EditResult ApplyOutputForExtent(FrameSettings* frame, const FramePageContext& context,
                                FrameAxis axis, std::string_view text, double extent,
                                double shown) {
  const int unit = context.units.length;
  const double r = frame->outputResolution;
  const NumberFieldResult typed = Read(text, shown);
  // The extent is converted to the unit of the typed number, so their quotient is a plain
  // percentage: 6 typed for an extent of 4 gives 150 percent. An empty extent keeps the current
  // scale instead of dividing by zero.
  const double unscaled = ConvertToUnit(extent, unit, r);
  const double scale = unscaled > 0.0 ? typed.value * 100.0 / unscaled : FrameScale(*frame, axis);
  const double limited =
      NativeResolution(*frame) ? scale : LimitScale(scale, axis, *frame, context);
  EditResult result;
  result.needsCorrection = std::fabs(limited - scale) > kScaleTolerance || typed.invalid;
  // Three ways to store the scale: locked pixels set both axes and move the resolution, linked
  // scales carry the other axis along in proportion, and otherwise only this axis changes.
  if (NativeResolution(*frame)) {
    frame->scaleX = frame->scaleY = static_cast<float>(limited);
    FollowScaleWithResolution(frame, limited, context.device.sourceResolution);
  } else if (context.locks.scalesLinked) {
    (void)StoreScale(frame, context, axis, limited);
  } else {
    SetFrameScale(frame, axis, static_cast<float>(limited));
  }
  if (!result.needsCorrection) {
    result.rewrite =
        OutputField(Other(axis)) | PageField::ScaleX | PageField::ScaleY | PageField::FileSize;
    if (NativeResolution(*frame)) {
      result.rewrite |= PageField::Resolution | PageField::Screen;
    }
  }
  return result;
}

}  // namespace

EditResult ApplyOutputSizeField(FrameSettings* frame, const FramePageContext& context,
                                FrameAxis axis, std::string_view text) {
  return ApplyOutputForExtent(frame, context, axis, text, UnscaledExtent(*frame, axis),
                              ShownOutputSize(*frame, context, axis));
}

// Uses the extent of the turned area where ShownOutputSize serves the frame's own side.
// ApplyAreaOutputField passes the same extent and this value as fallback, so unchanged text leads
// back to the current scale.
double ShownAreaOutputSize(const FrameSettings& frame, const FramePageContext& context,
                           FrameAxis axis) {
  return ConvertToUnit(FrameScale(frame, axis) / 100.0 * AreaExtent(frame, axis),
                       context.units.length, frame.outputResolution);
}

EditResult ApplyAreaOutputField(FrameSettings* frame, const FramePageContext& context,
                                FrameAxis axis, std::string_view text) {
  return ApplyOutputForExtent(frame, context, axis, text, AreaExtent(*frame, axis),
                              ShownAreaOutputSize(*frame, context, axis));
}

EditResult ApplyQFactorField(FrameSettings* frame, const FramePageContext& context,
                             std::string_view text) {
  const NumberFieldResult typed = Read(text, frame->qFactor);
  // One-bit frames have a Q-factor of 1 whatever is typed. Other frames keep one decimal, cut off
  // rather than rounded, so 1.57 becomes 1.5.
  double q = 1.0;
  if (frame->bitsPerSample != 1) {
    q = std::trunc(typed.value * 10.0) / 10.0;
    const double screen = frame->screenRuling;
    const double smaller = std::min(frame->scaleX, frame->scaleY);
    const double larger = std::max(frame->scaleX, frame->scaleY);
    double qMin = 1.0;
    double qMax = kLargestQFactor;
    // The resolution is ruling times Q-factor, and resolution times scale must lie within the
    // device's steps times its scale limits; solving for the Q-factor gives this range. The
    // smaller scale sets the minimum and the larger one the maximum, so both axes qualify. With a
    // ruling of 150, a larger scale of 200, a top step of 600 and a largest scale of 100, the
    // maximum is 600 * 100 / (150 * 200) = 2.
    if (screen > 0.0 && smaller > 0.0 && !context.device.resolutionSteps.empty()) {
      qMin = std::max(
          1.0, SmallestStep(context.device) * context.device.minScalePercent / (screen * smaller));
      qMax = std::min(kLargestQFactor, LargestStep(context.device) *
                                           context.device.maxScalePercent / (screen * larger));
    }
    // The upper limit is applied last, so it decides if the two limits cross.
    q = std::min(std::max(q, qMin), qMax);
  }
  EditResult result;
  // Asks for correction once the stored value is about 0.05 or more from the typed one: 1.57
  // stored as 1.5 does, 1.53 stored as 1.5 does not.
  result.needsCorrection =
      std::trunc((std::fabs(q - typed.value) + 0.05) * 10.0) >= 1.0 || typed.invalid;
  frame->qFactor = q;
  // The ruling is kept and the resolution follows. It must be stored before LimitScaleToDevice,
  // which reads it from the frame.
  frame->outputResolution = StoredResolution(frame->screenRuling * q);
  result.rewrite = LimitScaleToDevice(frame, context.device, 0.0);
  if (!result.needsCorrection) {
    result.rewrite |= PageField::QFactor | PageField::UnscaledWidth | PageField::UnscaledHeight |
                      PageField::OutputWidth | PageField::OutputHeight | PageField::ScaleX |
                      PageField::ScaleY | PageField::FileSize | PageField::Resolution |
                      PageField::Screen;
  }
  return result;
}

EditResult ApplyResolutionField(FrameSettings* frame, const FramePageContext& context,
                                std::string_view text) {
  // The field may show another unit than per inch. Multiplying by this factor gives the stored
  // per-inch value, and dividing by it gives the shown one.
  const double f = PerInchFactor(context.units.resolution);
  const NumberFieldResult typed = Read(text, frame->outputResolution / f);
  const double o = typed.value * f;
  const bool ranged = !context.device.resolutionSteps.empty();
  const auto largest =
      static_cast<std::int64_t>(LargestStep(context.device)) * context.device.maxScalePercent / 100;
  // Adding 99 before dividing by 100 rounds up, so the limit never falls below what the device can
  // do: a step of 75 at 25 percent is 18.75 and becomes 19.
  const auto smallest = (static_cast<std::int64_t>(context.device.minScalePercent) *
                             static_cast<std::int64_t>(SmallestStep(context.device)) +
                         99) /
                        100;
  // The record holds the resolution in 16 bits: a device range beyond that ends there.
  const double upper = ranged ? std::min(static_cast<double>(largest), kLargestStoredResolution)
                              : kLargestStoredResolution;
  const double lower = ranged ? static_cast<double>(smallest) : 1.0;
  // The lower limit is applied last, so it wins over the upper one.
  const double r = std::max(std::min(o, upper), lower);
  EditResult result;
  // Compares whole numbers in the unit shown, so a change the field would not display asks for no
  // correction. The added 0.01 keeps a value such as 117.9999, left by the unit conversion, from
  // being cut to 117. Empty text asks for correction here too.
  result.needsCorrection =
      std::trunc(o / f + 0.01) != std::trunc(r / f + 0.01) || typed.invalid || typed.empty;
  frame->outputResolution = static_cast<std::int16_t>(std::trunc(r));
  // The Q-factor is kept and the ruling follows: 300 at a Q-factor of 1.5 gives 200.
  frame->screenRuling = ScreenForResolution(r, frame->qFactor);
  result.rewrite = LimitScaleToDevice(frame, context.device, 0.0);
  if (!result.needsCorrection) {
    result.rewrite |= PageField::Screen | PageField::FileSize | PageField::ScaleX |
                      PageField::ScaleY | PageField::UnscaledWidth | PageField::UnscaledHeight |
                      PageField::OutputWidth | PageField::OutputHeight;
  }
  return result;
}

EditResult ApplyScreenRulingField(FrameSettings* frame, const FramePageContext& context,
                                  std::string_view text) {
  const double f = PerInchFactor(context.units.screen);
  const NumberFieldResult typed = Read(text, frame->screenRuling / f);
  const double o = typed.value * f;
  const double q = frame->qFactor > 0.0 ? frame->qFactor : 1.0;
  const bool ranged = !context.device.resolutionSteps.empty();
  // The largest ruling whose resolution still fits the 16-bit field. At a Q-factor of 2 it is
  // 16383, which gives a resolution of 32766.
  const double stored = std::trunc(kLargestStoredResolution / q);
  // The upper limit is cut down and the lower one rounded up, so a whole ruling at either end
  // still gives a resolution inside the device range.
  const double upper = ranged ? std::min(std::trunc(LargestStep(context.device) *
                                                    context.device.maxScalePercent / (q * 100.0)),
                                         stored)
                              : stored;
  const double lower =
      ranged
          ? std::ceil(SmallestStep(context.device) * context.device.minScalePercent / (q * 100.0))
          : 1.0;
  const double r = std::max(std::min(o, upper), lower);
  EditResult result;
  result.needsCorrection = std::trunc(o / f + 0.01) != std::trunc(r / f + 0.01) || typed.invalid;
  // The Q-factor is kept and the resolution follows the ruling, the reverse of
  // ApplyResolutionField.
  frame->outputResolution = StoredResolution(r * q);
  frame->screenRuling = static_cast<std::int16_t>(std::trunc(r));
  result.rewrite = LimitScaleToDevice(frame, context.device, 0.0);
  if (!result.needsCorrection) {
    result.rewrite |= PageField::Resolution | PageField::FileSize | PageField::ScaleX |
                      PageField::ScaleY | PageField::OutputWidth | PageField::OutputHeight |
                      PageField::UnscaledWidth | PageField::UnscaledHeight;
  }
  return result;
}

// Stores a name cut to kFrameNameLength. A name already in use is refused and the frame's previous
// name put back; with an empty result the frame counts as unnamed and the page is told to show it
// as untitled.
EditResult ApplyFrameNameField(FrameSettings* frame, std::string_view text,
                               const std::function<bool(std::string_view)>& nameTaken) {
  const std::string typed(text.substr(0, kFrameNameLength));
  std::string stored = typed;
  // Copied out before the buffer is cleared below, since it may have to be written back. The
  // length is bounded so that a name without a terminator is not read past the buffer.
  const std::string own =
      frame->hasName != 0 ? std::string(frame->name, strnlen(frame->name, sizeof frame->name - 1))
                          : std::string();
  // The frame's own name is never put to nameTaken, so confirming the field unchanged cannot be
  // refused as a duplicate.
  const bool unchanged = frame->hasName != 0 && typed == own;
  // nameTaken may be an empty std::function, meaning no check; calling it then would throw.
  if (!unchanged && !typed.empty() && nameTaken && nameTaken(typed)) {
    stored = own;
  }
  frame->hasName = stored.empty() ? 0 : 1;
  // Clearing the whole buffer and copying at most its size less one leaves a terminating zero in
  // place and no remains of a longer old name.
  std::memset(frame->name, 0, sizeof frame->name);
  std::memcpy(frame->name, stored.data(), std::min(stored.size(), sizeof frame->name - 1));
  EditResult result;
  result.needsCorrection = stored != typed;
  result.showUntitled = stored.empty();
  if (result.showUntitled) {
    result.rewrite = static_cast<PageFieldSet>(PageField::Name);
  }
  return result;
}

// Brings the scales into line with the stored output resolution and returns the scale fields to
// rewrite. The resolution argument matters only with locked pixels, where a nonzero value replaces
// the device's source resolution. Without a positive output resolution nothing changes.
PageFieldSet LimitScaleToDevice(FrameSettings* frame, const ScanDevice& device, double resolution) {
  const double r = frame->outputResolution;
  if (r <= 0.0) {
    return 0;
  }
  const PageFieldSet scales = PageField::ScaleX | PageField::ScaleY;
  if (NativeResolution(*frame)) {
    const double source = resolution != 0.0 ? resolution : device.sourceResolution;
    // Reverses FollowScaleWithResolution: a source of 300 at an output resolution of 600 gives 50
    // percent on both axes.
    frame->scaleY = static_cast<float>(source * 100.0 / r);
    frame->scaleX = frame->scaleY;
    return scales;
  }
  PageFieldSet rewrite = 0;
  // Both limits are a step times a percentage and are compared with resolution times scale, so the
  // factor of 100 cancels. An empty step list makes them 0 and skips the tests below.
  const double highest = LargestStep(device) * device.maxScalePercent;
  const double lowest = SmallestStep(device) * device.minScalePercent;
  if (highest > 0.0) {
    // Dividing both scales by the same factor keeps their ratio. At a resolution of 600 with
    // scales 200 and 100 and a limit of 60000, k is 120000 / 60000 = 2 and the scales become 100
    // and 50.
    const double k = std::max(r * frame->scaleX, r * frame->scaleY) / highest;
    if (k > 1.0) {
      frame->scaleX = static_cast<float>(frame->scaleX / k);
      frame->scaleY = static_cast<float>(frame->scaleY / k);
      rewrite = scales;
    }
  }
  if (lowest > 0.0) {
    // Uses the scales as the step above left them. Here k is below 1, so dividing by it enlarges
    // both; a zero scale makes k zero and is left alone, which avoids a division by zero.
    const double k = std::min(r * frame->scaleX, r * frame->scaleY) / lowest;
    if (k < 1.0 && k > 0.0) {
      frame->scaleX = static_cast<float>(frame->scaleX / k);
      frame->scaleY = static_cast<float>(frame->scaleY / k);
      rewrite = scales;
    }
  }
  return rewrite;
}

// The page has a first and a second group of size controls; swapAxes makes the first group stand
// for the vertical axis. Controls that belong to no axis also carry the first axis, and an unknown
// id gives a default-constructed result.
FramePageControl FramePageControlFor(int controlId, bool swapAxes) {
  const FrameAxis first = swapAxes ? FrameAxis::Vertical : FrameAxis::Horizontal;
  const FrameAxis second = Other(first);
  switch (controlId) {
    case IDC_FRAME_UNSCALED_FIRST:
      return {FramePageFieldKind::Unscaled, first};
    case IDC_FRAME_SCALE_FIRST:
      return {FramePageFieldKind::Scale, first};
    case IDC_FRAME_OUTPUT_FIRST:
      return {FramePageFieldKind::Output, first};
    case IDC_FRAME_UNSCALED_SECOND:
      return {FramePageFieldKind::Unscaled, second};
    case IDC_FRAME_SCALE_SECOND:
      return {FramePageFieldKind::Scale, second};
    case IDC_FRAME_OUTPUT_SECOND:
      return {FramePageFieldKind::Output, second};
    case IDC_FRAME_SCREEN:
      return {FramePageFieldKind::Screen, first};
    case IDC_FRAME_RESOLUTION:
      return {FramePageFieldKind::Resolution, first};
    case IDC_FRAME_QFACTOR:
      return {FramePageFieldKind::QFactor, first};
    case IDC_FRAME_NAME:
      return {FramePageFieldKind::Name, first};
    default:
      return {};
  }
}

// Reverse of FramePageControlFor, and must apply swapAxes the same way: with swapped axes
// UnscaledWidth belongs to the second control there and here. FileSize has an id only in this
// direction, because it is rewritten but not edited through that mapping.
int FramePageControlId(PageField field, bool swapAxes) {
  const bool widthFirst = !swapAxes;
  switch (field) {
    case PageField::UnscaledWidth:
      return widthFirst ? IDC_FRAME_UNSCALED_FIRST : IDC_FRAME_UNSCALED_SECOND;
    case PageField::UnscaledHeight:
      return widthFirst ? IDC_FRAME_UNSCALED_SECOND : IDC_FRAME_UNSCALED_FIRST;
    case PageField::ScaleX:
      return widthFirst ? IDC_FRAME_SCALE_FIRST : IDC_FRAME_SCALE_SECOND;
    case PageField::ScaleY:
      return widthFirst ? IDC_FRAME_SCALE_SECOND : IDC_FRAME_SCALE_FIRST;
    case PageField::OutputWidth:
      return widthFirst ? IDC_FRAME_OUTPUT_FIRST : IDC_FRAME_OUTPUT_SECOND;
    case PageField::OutputHeight:
      return widthFirst ? IDC_FRAME_OUTPUT_SECOND : IDC_FRAME_OUTPUT_FIRST;
    case PageField::QFactor:
      return IDC_FRAME_QFACTOR;
    case PageField::Screen:
      return IDC_FRAME_SCREEN;
    case PageField::Resolution:
      return IDC_FRAME_RESOLUTION;
    case PageField::FileSize:
      return IDC_FRAME_FILE_SIZE;
    case PageField::Name:
      return IDC_FRAME_NAME;
  }
  // Reached only by a value that matches none of the cases, such as several fields combined; the
  // argument must be a single field.
  return 0;
}

}  // namespace vq
