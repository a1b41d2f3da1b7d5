#pragma once
// A rectangle of 16-bit multi-plane samples in any strided layout (planar rows, interleaved or
// other), over memory of its own or someone else's, optionally tied to a rectangle in scan
// units. Preview stages, the renderer, the filter worker and the measuring code hand pixels
// to each other through it. The pixel rectangle is half-open; strides count samples.
#include <cstdint>
#include <memory>
#include <string>

#include "core/corner_quad.h"
#include "core/short_rect.h"
#include "pipeline/orientation.h"
#include "ui/strided_samples.h"

namespace vq {

class ImageRegion {
 public:
  // Planar rows: pixel stride 1, plane stride the width, line stride width x planes.
  ImageRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
              std::int32_t planes);
  ImageRegion(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
              std::int32_t planes, const SampleLayout& layout);
  ImageRegion(const ImageRegion&) = delete;
  ImageRegion& operator=(const ImageRegion&) = delete;

  // Memory for the last addressed sample; the samples are not cleared.
  [[nodiscard]] bool Allocate();

  void SetPhysicalRect(const RectD& rect) { phys_ = rect; }
  [[nodiscard]] bool HasPhysicalRect() const { return phys_.width > 0 && phys_.height > 0; }
  [[nodiscard]] bool GetPhysicalPixelSize(double* pw, double* ph) const;
  // The pixels that cover `rect` (outer edges rounded outward); false without a pixel size.
  [[nodiscard]] bool PhysicalToPixelRect(const RectD& rect, IntRect* out) const;
  void ClampPixelRect(IntRect* rect) const;

  [[nodiscard]] bool ContainsPixel(std::int32_t x, std::int32_t y) const;
  [[nodiscard]] bool ContainsRect(const IntRect& rect) const;
  [[nodiscard]] bool IsInterleaved() const;
  [[nodiscard]] bool IsPlanar() const;

  [[nodiscard]] IntRect Rect() const { return rect_; }
  [[nodiscard]] std::int32_t Width() const { return rect_.right - rect_.left; }
  [[nodiscard]] std::int32_t Height() const { return rect_.bottom - rect_.top; }
  [[nodiscard]] std::int32_t Planes() const { return planes_; }
  [[nodiscard]] const SampleLayout& Layout() const { return layout_; }

  // Null outside the rectangle or without samples.
  [[nodiscard]] std::uint16_t* SampleAddr(std::int32_t x, std::int32_t y, std::int32_t plane) const;
  [[nodiscard]] std::uint16_t* PixelAddr(std::int32_t x, std::int32_t y) const {
    return SampleAddr(x, y, 0);
  }
  [[nodiscard]] std::uint16_t* FirstPixel() const { return PixelAddr(rect_.left, rect_.top); }

  // `count` must equal the plane count.
  [[nodiscard]] bool GetPixel(std::uint16_t* destination, std::int32_t x, std::int32_t y,
                              std::int32_t count) const;
  // A rectangle of this region from or to outside memory whose first sample is the
  // rectangle's top-left one.
  [[nodiscard]] bool CopyIn(const std::uint16_t* source, const IntRect& rect, std::int32_t count,
                            const SampleLayout& sourceLayout);
  [[nodiscard]] bool CopyOut(std::uint16_t* destination, const IntRect& rect, std::int32_t count,
                             const SampleLayout& destinationLayout) const;

  // Mean and sample variance per plane over the pixels whose centres lie inside the
  // quadrilateral (scan units, either winding). `scales` gives full scale per plane (65,535
  // without). False without a physical rectangle or when no pixel is inside.
  [[nodiscard]] bool ChannelStats(double* means, double* variances, const CornerQuad& quad,
                                  const double* scales) const;

  // Writes the rectangle as interleaved little-endian samples to
  // "<prefix><w>x<h>c<planes>_16.raw", for looking at in an image viewer; nothing without a
  // prefix.
  void DumpRaw(const std::string& prefix, IntRect rect) const;
  void DumpRawWhole(const std::string& prefix) const { DumpRaw(prefix, rect_); }

 private:
  IntRect rect_;
  std::int32_t planes_;
  SampleLayout layout_;
  RectD phys_{0, 0, 0, 0};
  std::unique_ptr<std::uint16_t[]> owned_;
  std::uint16_t* samples_ = nullptr;
  bool external_ = false;
};

}  // namespace vq
