/*
 * Fits a picture to a template slot by first settling which of the two turns, then sizing the
 * rectangles in the slot's orientation, and last swapping them back if the picture was the one
 * turned. The rectangles are stored unturned, with the angle beside them.
 */
#include "print/page/template_slot_fit.h"

#include <algorithm>
#include <cmath>

#include "print/page/page_geometry.h"

namespace vq {
namespace {

std::int32_t Width(const IntRect& r) { return r.right - r.left; }
std::int32_t Height(const IntRect& r) { return r.bottom - r.top; }
// A square counts as landscape.
bool Landscape(const IntRect& r) { return Width(r) >= Height(r); }

// A quarter turn between two angles, compared as whole degrees.
bool QuarterTurnApart(double a, double b) {
  // The casts drop fractions, so 90.7 against 0 is a quarter turn but 89.9 is not.
  const auto difference = static_cast<long>(a) - static_cast<long>(b);
  return difference == 90 || difference == -90 || difference == 270 || difference == -270;
}

}  // namespace

IntRect ScaleRectInto(const IntRect& rect, const IntRect& target) {
  const double w = Width(rect);
  const double h = Height(rect);
  if (w <= 0 || h <= 0) return target;
  // The smaller factor keeps both sides inside: 400 x 300 into 200 x 200 scales by 0.5 to 200 x
  // 150.
  const double scale = std::min(Width(target) / w, Height(target) / h);
  const IntRect scaled{0, 0, static_cast<std::int32_t>(w * scale),
                       static_cast<std::int32_t>(h * scale)};
  return CenterRectOn(scaled, target);
}

IntRect SwapExtentAboutCentre(const IntRect& rect) {
  const IntRect swapped{0, 0, Height(rect), Width(rect)};
  return CenterRectOn(swapped, rect);
}

std::optional<SlotFit> FitPictureIntoSlot(const SlotFitInput& in) {
  // The negated comparison also rejects a ratio that is not a number.
  if (Width(in.slot) <= 0 || Height(in.slot) <= 0 || Width(in.picture) <= 0 ||
      Height(in.picture) <= 0 || !(in.bitmapRatio > 0)) {
    return std::nullopt;
  }
  SlotFit fit;
  IntRect picture = in.picture;
  IntRect slot = in.slot;
  fit.slotAngle = in.slotAngle;
  const bool turnPicture = Landscape(picture) != Landscape(slot) && in.rotateToFit;
  if (turnPicture) {
    fit.pictureAngle = in.slotAngle + 90;
    picture = SwapExtentAboutCentre(picture);
  } else if (QuarterTurnApart(in.pictureAngle, in.slotAngle)) {
    // Here the slot gives way: it takes the picture's angle and exchanged sides, and everything
    // below is fitted to that new rectangle.
    slot = SwapExtentAboutCentre(slot);
    fit.slot = slot;
    fit.slotAngle = in.pictureAngle;
    fit.pictureAngle = in.pictureAngle;
  } else {
    fit.pictureAngle = in.slotAngle;
  }

  // The bitmap's proportion, turned the way the picture rectangle now lies.
  const bool bitmapLandscape = in.bitmapRatio >= 1;
  // A 1.5 bitmap in a portrait rectangle is fitted as 1 / 1.5.
  const double ratio = bitmapLandscape == Landscape(picture) ? in.bitmapRatio : 1 / in.bitmapRatio;
  if (in.cropToFill) {
    fit.picture = FitRectToRatio(slot, ratio, true);
    fit.item = slot;
  } else {
    fit.item = ScaleRectInto(picture, slot);
    fit.picture = in.pictureCrop ? FitRectToRatio(fit.item, ratio, true) : fit.item;
  }
  // Undoes the swap made for sizing: a 400 x 300 picture in a 200 x 300 slot was sized as 200 x
  // 266 and is stored as 266 x 200 with the added 90 degrees.
  if (turnPicture) {
    fit.picture = SwapExtentAboutCentre(fit.picture);
    fit.item = SwapExtentAboutCentre(fit.item);
  }
  fit.picture = CenterRectOn(fit.picture, slot);
  fit.item = CenterRectOn(fit.item, slot);
  return fit;
}

}  // namespace vq
