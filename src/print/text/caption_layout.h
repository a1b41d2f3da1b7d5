#pragma once
// Where an item's text goes: a caption beside its picture or over it, a text box's text
// inside the box, an empty slot's text on the slot. Pixels of the device drawn on.
#include <functional>

#include "pipeline/orientation.h"
#include "print/items/placed_image_state.h"

namespace vq {

struct TextSize {
  int width = 0, height = 0;
};
// The size of the item's text laid out `width` pixels wide.
using MeasureCaption = std::function<TextSize(int width)>;

struct CaptionFrame {
  IntRect base{0, 0, 0, 0};  // the item's rectangle as drawn
  IntRect page{0, 0, 0, 0};  // the paper's rectangle
  // Drawn width over the item's width on the screen when drawn for the printer or a
  // picture; 0 on the screen.
  double scale = 0;
};

struct CaptionBox {
  IntRect rect{0, 0, 0, 0};
  TextAlignment alignment = TextAlignment::kCentre;  // of the lines inside the box
  TextSize measured;                                 // the text as laid out, unturned
  int lineWidth = 0;                                 // the width the lines were laid out in
};

// The text block's box for an item of the given kind; an empty rectangle when a picture's
// block holds no text.
[[nodiscard]] CaptionBox LayOutCaption(const PlacedImageState& item, int blockIndex,
                                       const CaptionFrame& frame, const MeasureCaption& measure);

}  // namespace vq
