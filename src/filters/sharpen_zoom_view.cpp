/*
 * Tracks which rectangle of a bitmap is visible at a given magnification. Zooming, centring and
 * panning all end in Update, which sets the view and the centre together, so the two agree. Init
 * must come first to supply the full rectangle.
 */
#include "filters/sharpen_zoom_view.h"

namespace vq {
namespace {

ZoomPoint Middle(const DibRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

void SharpenZoomView::Init(const DibRect& full) {
  factor_ = kMinFactor;
  full_ = view_ = full;
  centre_ = Middle(full);
}

void SharpenZoomView::Update(ZoomPoint centre) {
  const std::int32_t w = (full_.right - full_.left) / factor_;
  const std::int32_t h = (full_.bottom - full_.top) / factor_;
  // With a bitmap 400 wide at factor 2 the view is 200 wide. A centre at 50 gives -50 to 150,
  // which moves to 0 to 200, and the stored centre becomes 100.
  DibRect v{centre.x - w / 2, centre.y - h / 2, 0, 0};
  v.right = v.left + w;
  v.bottom = v.top + h;
  // Right and bottom first, so that a view wider than the bitmap keeps its left edge.
  if (v.right > full_.right) {
    v.left -= v.right - full_.right;
    v.right = full_.right;
  }
  if (v.bottom > full_.bottom) {
    v.top -= v.bottom - full_.bottom;
    v.bottom = full_.bottom;
  }
  if (v.left < full_.left) {
    v.right += full_.left - v.left;
    v.left = full_.left;
  }
  if (v.top < full_.top) {
    v.bottom += full_.top - v.top;
    v.top = full_.top;
  }
  view_ = v;
  centre_ = Middle(v);
}

bool SharpenZoomView::ZoomBy(int step) {
  const int next = factor_ + step;
  if (next < kMinFactor || next > kMaxFactor) return false;
  factor_ = static_cast<std::int16_t>(next);
  Update(centre_);
  return true;
}

void SharpenZoomView::Centre() { Update(Middle(full_)); }

void SharpenZoomView::Pan(bool first, std::int32_t dx, std::int32_t dy) {
  // The movement counts from the start of the drag, not from the last call, so the rounding of the
  // division does not add up. At factor 4 a movement of 30 shifts the centre by 7.
  if (first) panStart_ = centre_;
  Update({panStart_.x + dx / factor_, panStart_.y + dy / factor_});
}

}  // namespace vq
