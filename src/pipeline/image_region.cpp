/*
 * Maps pixel coordinates of a region to samples in a strided buffer, and copies, measures and
 * dumps rectangles on top of that. Sample addresses come from SampleAddr, which subtracts the
 * region's corner, so callers pass region coordinates and not buffer offsets. Allocate must
 * succeed before there are samples; until then addresses are null. ChannelStats also needs a
 * physical rectangle, whose size divided by the pixel counts turns scan units into pixels.
 */
#include "pipeline/image_region.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

namespace vq {

// A region 100 pixels wide with 3 planes gets line stride 300, pixel stride 1 and plane stride
// 100.
ImageRegion::ImageRegion(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, std::int32_t planes)
    : ImageRegion(left, top, right, bottom, planes,
                  SampleLayout{(right - left) * planes, 1, right - left}) {}

ImageRegion::ImageRegion(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom, std::int32_t planes, const SampleLayout& layout)
    : rect_{left, top, right, bottom}, planes_(planes), layout_(layout) {}

bool ImageRegion::Allocate() {
  if (rect_.left >= rect_.right || rect_.top >= rect_.bottom || planes_ <= 0) return false;
  if (external_) return samples_ != nullptr;
  // With non-negative strides the bottom right pixel of the last plane has the highest offset, so
  // that offset plus one is the sample count, padding between lines included. The byte size must
  // fit a signed 32-bit number. A refusal here leaves earlier samples in place.
  const std::int64_t last = StridedSampleOffset(layout_, Width() - 1, Height() - 1, planes_ - 1);
  const std::int64_t bytes = (last + 1) * 2;
  if (last < 0 || bytes > std::numeric_limits<std::int32_t>::max()) return false;
  owned_.reset(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(last + 1)]);
  samples_ = owned_.get();
  return samples_ != nullptr;
}

bool ImageRegion::GetPhysicalPixelSize(double* pw, double* ph) const {
  if (!HasPhysicalRect() || Width() <= 0 || Height() <= 0) return false;
  if (pw) *pw = phys_.width / Width();
  if (ph) *ph = phys_.height / Height();
  return true;
}

bool ImageRegion::PhysicalToPixelRect(const RectD& rect, IntRect* out) const {
  double pw = 0;
  double ph = 0;
  if (out == nullptr || !GetPhysicalPixelSize(&pw, &ph)) return false;
  // With pixel size 0.5, physical x 10 and a rectangle from 11.2 to 12.2, the edges fall at 2.4
  // and 4.4 pixels and become 2 and 5, plus the region's left. The result is not limited to the
  // region; ClampPixelRect does that.
  out->left = static_cast<std::int32_t>(std::trunc((rect.x - phys_.x) / pw)) + rect_.left;
  out->top = static_cast<std::int32_t>(std::trunc((rect.y - phys_.y) / ph)) + rect_.top;
  out->right =
      static_cast<std::int32_t>(std::ceil((rect.x + rect.width - phys_.x) / pw)) + rect_.left;
  out->bottom =
      static_cast<std::int32_t>(std::ceil((rect.y + rect.height - phys_.y) / ph)) + rect_.top;
  return true;
}

// A rectangle wholly outside the region comes back with left beyond right or top beyond bottom.
// Callers must take that as empty, as the loops of ChannelStats and DumpRaw do.
void ImageRegion::ClampPixelRect(IntRect* rect) const {
  rect->left = std::max(rect->left, rect_.left);
  rect->top = std::max(rect->top, rect_.top);
  rect->right = std::min(rect->right, rect_.right);
  rect->bottom = std::min(rect->bottom, rect_.bottom);
}

bool ImageRegion::ContainsPixel(std::int32_t x, std::int32_t y) const {
  return rect_.left <= x && x < rect_.right && rect_.top <= y && y < rect_.bottom;
}

// Edges in reverse order fail. An empty rectangle passes, even on the right or bottom edge, where
// PixelAddr is null.
bool ImageRegion::ContainsRect(const IntRect& r) const {
  return rect_.left <= r.left && r.left <= r.right && r.right <= rect_.right &&
         rect_.top <= r.top && r.top <= r.bottom && r.bottom <= rect_.bottom;
}

// Strides larger than needed still count, so padded lines qualify. A single-plane region with the
// default layout is planar and, unless it is one pixel wide, not interleaved, because its plane
// stride is the width.
bool ImageRegion::IsInterleaved() const {
  return layout_.planeStride == 1 && layout_.pixelStride >= planes_ &&
         layout_.lineStride >= layout_.pixelStride * Width();
}

bool ImageRegion::IsPlanar() const {
  return layout_.pixelStride == 1 && layout_.planeStride >= Width() &&
         layout_.lineStride >= layout_.planeStride * planes_;
}

std::uint16_t* ImageRegion::SampleAddr(std::int32_t x, std::int32_t y, std::int32_t plane) const {
  if (samples_ == nullptr || !ContainsPixel(x, y) || plane < 0 || plane >= planes_) return nullptr;
  return samples_ + StridedSampleOffset(layout_, x - rect_.left, y - rect_.top, plane);
}

bool ImageRegion::GetPixel(std::uint16_t* destination, std::int32_t x, std::int32_t y,
                           std::int32_t count) const {
  // The PixelAddr test covers both the position and the presence of samples, so SampleAddr cannot
  // return null in the loop.
  if (destination == nullptr || count != planes_ || PixelAddr(x, y) == nullptr) return false;
  for (std::int32_t p = 0; p < planes_; ++p) destination[p] = *SampleAddr(x, y, p);
  return true;
}

bool ImageRegion::CopyIn(const std::uint16_t* source, const IntRect& r, std::int32_t count,
                         const SampleLayout& sourceLayout) {
  if (!ContainsRect(r) || count != planes_) return false;
  return CopyStridedSamples(source, sourceLayout, PixelAddr(r.left, r.top), layout_,
                            r.right - r.left, r.bottom - r.top, count);
}

bool ImageRegion::CopyOut(std::uint16_t* destination, const IntRect& r, std::int32_t count,
                          const SampleLayout& destinationLayout) const {
  if (!ContainsRect(r) || count != planes_) return false;
  return CopyStridedSamples(PixelAddr(r.left, r.top), layout_, destination, destinationLayout,
                            r.right - r.left, r.bottom - r.top, count);
}

bool ImageRegion::ChannelStats(double* means, double* variances, const CornerQuad& quad,
                               const double* scales) const {
  if (!HasPhysicalRect() || samples_ == nullptr) return false;
  // The centroid is tested as if the corners ran in the normal direction; if it falls outside,
  // they run the other way, and the pixel tests below are told so.
  const bool reversed = !PointInQuadD(CornersCentroid(quad), quad, false);
  const RectD bounds = CornersBounds(quad);
  IntRect r;
  double pw = 0;
  double ph = 0;
  if (!PhysicalToPixelRect(bounds, &r) || !GetPhysicalPixelSize(&pw, &ph)) return false;
  ClampPixelRect(&r);
  std::vector<double> total(planes_, 0.0);
  std::vector<double> squares(planes_, 0.0);
  // Each row is summed in integers, which is exact: a square is below 2^32, so 64 bits hold any
  // row. Only the row totals are added up as doubles.
  std::vector<std::uint64_t> rowSum(planes_);
  std::vector<std::uint64_t> rowSquares(planes_);
  std::uint64_t n = 0;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::fill(rowSum.begin(), rowSum.end(), 0);
    std::fill(rowSquares.begin(), rowSquares.end(), 0);
    const double py = bounds.y + (y - r.top + 0.5) * ph;
    for (std::int32_t x = r.left; x < r.right; ++x) {
      const PointD point{bounds.x + (x - r.left + 0.5) * pw, py};
      if (!PointInQuadD(point, quad, reversed)) continue;
      ++n;
      for (std::int32_t p = 0; p < planes_; ++p) {
        const std::uint64_t v = *SampleAddr(x, y, p);
        rowSum[p] += v;
        rowSquares[p] += v * v;
      }
    }
    for (std::int32_t p = 0; p < planes_; ++p) {
      total[p] += static_cast<double>(rowSum[p]);
      squares[p] += static_cast<double>(rowSquares[p]);
    }
  }
  if (n == 0) return false;
  const double count = static_cast<double>(n);
  for (std::int32_t p = 0; p < planes_; ++p) {
    const double scale = scales ? scales[p] : 65535.0;
    const double t = total[p] / scale;
    const double s = squares[p] / (scale * scale);
    if (means) means[p] = t / count;
    // Values 0.2 and 0.4 give t = 0.6 and s = 0.20, so (0.20 - 0.36 / 2) / 1 = 0.02. A single
    // pixel has no spread and would divide by zero, hence the fixed 0.
    if (variances) variances[p] = n < 2 ? 0.0 : (s - t * t / count) / (count - 1);
  }
  return true;
}

void ImageRegion::DumpRaw(const std::string& prefix, IntRect r) const {
  if (prefix.empty()) return;
  ClampPixelRect(&r);
  // Clamping can turn the edges round, and the file name must not carry a negative size.
  const std::int32_t w = std::max(0, r.right - r.left);
  const std::int32_t h = std::max(0, r.bottom - r.top);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "%dx%dc%d_16.raw", static_cast<int>(w), static_cast<int>(h),
                static_cast<int>(planes_));
  std::FILE* file = std::fopen((prefix + suffix).c_str(), "wb");
  if (file == nullptr) return;
  // For an empty rectangle or a region without samples the file is still created, with no content.
  if (PixelAddr(r.left, r.top) != nullptr) {
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      for (std::int32_t x = r.left; x < r.right; ++x) {
        for (std::int32_t p = 0; p < planes_; ++p) {
          const std::uint16_t v = *SampleAddr(x, y, p);
          // Splitting the value by hand keeps the low byte first on any host: 0x1234 is written as
          // 34 12.
          const unsigned char bytes[2] = {static_cast<unsigned char>(v & 0xFF),
                                          static_cast<unsigned char>(v >> 8)};
          std::fwrite(bytes, 1, 2, file);
        }
      }
    }
  }
  std::fclose(file);
}

}  // namespace vq
