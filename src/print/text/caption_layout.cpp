#include "print/text/caption_layout.h"

#include <cmath>
#include <utility>

namespace vq {

namespace {

int Scaled(int pixels, double scale) {
  return scale > 0 ? static_cast<int>(std::lround(pixels * scale)) : pixels;
}

// How the box is placed along the picture's edge: a turned caption beside the picture
// reads along that edge, so a quarter turn swaps its start and end.
TextAlignment PlacingAlignment(TextPlacement placement, TextAlignment alignment, int turns) {
  const bool beside = placement == TextPlacement::kLeft || placement == TextPlacement::kRight;
  if (!beside) return turns % 2 != 0 ? TextAlignment::kCentre : alignment;
  if (turns % 2 == 0) return TextAlignment::kCentre;
  if (turns == 1 && alignment == TextAlignment::kLeft) return TextAlignment::kRight;
  if (turns == 1 && alignment == TextAlignment::kRight) return TextAlignment::kLeft;
  return alignment;
}

int AvailableWidth(const TextBlock& block, int blockIndex, bool sideways, const IntRect& base,
                   const IntRect& page, int gap) {
  const int width = base.right - base.left;
  const int height = base.bottom - base.top;
  if (blockIndex == 1) return sideways ? height : width;
  switch (block.placement) {
    case TextPlacement::kLeft:
      return sideways ? height : base.left - page.left - gap;
    case TextPlacement::kRight:
      return sideways ? height : page.right - gap - base.right;
    case TextPlacement::kAbove:
      return sideways ? base.top - page.top - gap : width;
    case TextPlacement::kBelow:
      break;
  }
  return sideways ? page.bottom - gap - base.bottom : width;
}

void Align(int& start, int& end, int size, TextAlignment alignment) {
  if (alignment == TextAlignment::kRight) start = end - size;
  if (alignment == TextAlignment::kCentre) start += (end - start - size) / 2;
  end = start + size;
}

}  // namespace

CaptionBox LayOutCaption(const PlacedImageState& item, int blockIndex, const CaptionFrame& frame,
                         const MeasureCaption& measure) {
  CaptionBox box;
  const TextBlock& block = item.blocks[blockIndex == 1 ? 1 : 0];
  const bool textBox = item.freeText != 0;
  const bool slot = item.IsTemplateSlot();
  if (!textBox && !slot && block.plainText.empty() && block.richText == DefaultRichText())
    return box;
  const int turns = ((block.quarterTurns % 4) + 4) % 4;
  const bool sideways = turns % 2 != 0;
  const IntRect& base = frame.base;
  const int gap = Scaled(2, frame.scale);
  const TextPlacement placement = block.placement;
  box.alignment = block.alignment;

  if (textBox || slot) {
    const int inset = textBox ? Scaled(4, frame.scale) : 0;
    box.rect = {base.left + inset, base.top + inset, base.right - inset, base.bottom - inset};
    box.lineWidth = sideways ? box.rect.bottom - box.rect.top : box.rect.right - box.rect.left;
    box.measured = measure(box.lineWidth);
    return box;
  }

  const int available = AvailableWidth(block, blockIndex, sideways, base, frame.page, gap);
  box.lineWidth = available;
  box.measured = measure(available);
  const bool beside = placement == TextPlacement::kLeft || placement == TextPlacement::kRight;
  int w = box.measured.width;
  int h = box.measured.height;
  if (sideways) std::swap(w, h);

  IntRect r = base;
  const int width = base.right - base.left;
  const int height = base.bottom - base.top;
  const TextAlignment along = PlacingAlignment(placement, block.alignment, turns);
  if (blockIndex == 1) {
    switch (placement) {
      case TextPlacement::kBelow:
        r.top = r.bottom - h;
        break;
      case TextPlacement::kAbove:
        r.bottom = r.top + h;
        break;
      case TextPlacement::kRight:
        r.left = r.right - w;
        break;
      case TextPlacement::kLeft:
        r.left += (sideways ? w : h) / 2;
        r.right = r.left + w;
        break;
    }
  } else {
    switch (placement) {
      case TextPlacement::kBelow:
        r.top += height;
        r.bottom = r.top + h;
        break;
      case TextPlacement::kAbove:
        r.bottom -= height;
        r.top = r.bottom - h;
        break;
      case TextPlacement::kRight:
        r.left += width;
        r.right = r.left + w;
        break;
      case TextPlacement::kLeft:
        r.right -= width;
        r.left = r.right - w;
        break;
    }
  }
  if (beside) {
    Align(r.top, r.bottom, h, along);
    const int shift = placement == TextPlacement::kRight ? gap : -gap;
    r.left += shift;
    r.right += shift;
  } else {
    Align(r.left, r.right, w, along);
    const int shift = placement == TextPlacement::kBelow ? gap : -gap;
    r.top += shift;
    r.bottom += shift;
  }
  box.rect = r;
  return box;
}

}  // namespace vq
