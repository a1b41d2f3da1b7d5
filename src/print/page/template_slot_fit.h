#pragma once
// How a picture is put into a template slot: which of the two turns to match the other,
// and the picture and item rectangles that fit or fill the slot.
#include <optional>

#include "pipeline/orientation.h"

namespace vq {

// `rect` scaled to fit inside `target` with its proportion kept, centred on it.
[[nodiscard]] IntRect ScaleRectInto(const IntRect& rect, const IntRect& target);
// `rect` with width and height exchanged about its centre.
[[nodiscard]] IntRect SwapExtentAboutCentre(const IntRect& rect);

struct SlotFitInput {
  IntRect slot;          // the slot's item rectangle
  double slotAngle = 0;  // degrees
  IntRect picture;       // the picture's picture rectangle
  double pictureAngle = 0;
  double bitmapRatio = 1;    // width / height of the picture's bitmap, unturned
  bool pictureCrop = false;  // the picture is cropped by its frame
  bool rotateToFit = false;
  bool cropToFill = false;
};

struct SlotFit {
  IntRect picture;  // both centred on the slot
  IntRect item;
  double pictureAngle = 0;
  // Set when the slot turned to the picture instead: its new rectangle and angle.
  std::optional<IntRect> slot;
  double slotAngle = 0;
};

// Nothing for an empty slot or picture rectangle.
[[nodiscard]] std::optional<SlotFit> FitPictureIntoSlot(const SlotFitInput& in);

}  // namespace vq
