#pragma once
// The part of the sharpening dialog's pane bitmaps that the panes show, magnified 1x to 8x
// around a centre that zooming, panning and picking move; it never leaves the bitmap.
#include <cstdint>

#include "ui/dib_layout.h"

namespace vq {

struct ZoomPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

class SharpenZoomView {
 public:
  static constexpr std::int16_t kMinFactor = 1;
  static constexpr std::int16_t kMaxFactor = 8;

  // Factor 1 over the whole rectangle, centred.
  void Init(const DibRect& full);
  // The view of 1/factor of the full rectangle around `centre`, moved back inside it; the
  // centre becomes the middle of the result.
  void Update(ZoomPoint centre);
  // False (nothing changes) when the factor would leave 1..8.
  bool ZoomBy(int step);
  void Centre();
  // A drag: the first call remembers the centre, each call puts the centre at that plus
  // the movement divided by the factor.
  void Pan(bool first, std::int32_t dx, std::int32_t dy);

  [[nodiscard]] std::int16_t Factor() const { return factor_; }
  [[nodiscard]] const DibRect& View() const { return view_; }
  [[nodiscard]] const DibRect& Full() const { return full_; }
  [[nodiscard]] ZoomPoint CentrePoint() const { return centre_; }

 private:
  std::int16_t factor_ = 1;
  ZoomPoint centre_;
  ZoomPoint panStart_;
  DibRect full_{};
  DibRect view_{};
};

}  // namespace vq
