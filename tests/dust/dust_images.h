#pragma once
// Generated test images for the dust kernels: planar-row images of a flat or gently varying
// background with dark or light specks and lines planted in them, and their defect maps.
#include <cstdint>
#include <vector>

#include "dust/band_defects.h"
#include "dust/defect_fill.h"

namespace vq::test {

template <class Sample>
struct PlanarImage {
  int width = 0;
  int height = 0;
  int planes = 1;
  std::vector<Sample> samples;
  std::vector<std::uint8_t> map;

  PlanarImage(int w, int h, int p, int value)
      : width(w),
        height(h),
        planes(p),
        samples(static_cast<std::size_t>(w) * h * p, static_cast<Sample>(value)),
        map(static_cast<std::size_t>(w) * h, 0) {}

  [[nodiscard]] Sample& At(int row, int column, int plane = 0) {
    return samples[(static_cast<std::size_t>(row) * planes + plane) * width + column];
  }
  [[nodiscard]] Sample At(int row, int column, int plane = 0) const {
    return samples[(static_cast<std::size_t>(row) * planes + plane) * width + column];
  }
  [[nodiscard]] std::uint8_t& Label(int row, int column) {
    return map[static_cast<std::size_t>(row) * width + column];
  }
  // Sets a rectangle of every plane to `value`.
  void Plant(int top, int left, int rows, int columns, int value) {
    for (int r = top; r < top + rows; ++r) {
      for (int c = left; c < left + columns; ++c) {
        for (int p = 0; p < planes; ++p) At(r, c, p) = static_cast<Sample>(value);
      }
    }
  }
  [[nodiscard]] FrameColorMode Mode() const {
    return planes == 3 ? FrameColorMode::Color : FrameColorMode::Grey;
  }
  // The whole image as one buffer.
  [[nodiscard]] DefectBuffer<Sample> Buffer() {
    DefectBuffer<Sample> b;
    b.image = samples.data();
    b.rowStride = static_cast<std::ptrdiff_t>(width) * planes;
    b.colourMode = Mode();
    b.rows = height;
    b.imageHeight = height;
    b.imageWidth = width;
    b.map = map.data();
    return b;
  }
  [[nodiscard]] DefectWindow<Sample> Window() {
    DefectWindow<Sample> w;
    w.image = samples.data();
    w.rows = height;
    w.width = width;
    w.mapStride = width;
    w.planes = planes;
    w.rowStride = static_cast<std::ptrdiff_t>(width) * planes;
    w.planeOffset = width;
    w.map = map.data();
    w.imageHeight = height;
    return w;
  }
  [[nodiscard]] int CountLabel(std::uint8_t label) const {
    int n = 0;
    for (std::uint8_t m : map) n += m == label ? 1 : 0;
    return n;
  }
  // Fills the marked pixels of the whole image with window `c`.
  bool Fill(int c, std::vector<std::uint8_t>* order) {
    order->assign(map.size(), 0);
    FillBuffer<Sample> f;
    f.image = samples.data();
    f.colourMode = Mode();
    f.planeOffset = width;
    f.rowStride = static_cast<std::ptrdiff_t>(width) * planes;
    f.map = map.data();
    f.order = order->data();
    f.rows = height;
    f.width = width;
    return FillMarkedPixels(c, f, FillArea{0, height, 0, width, 0, height}, {});
  }
};

}  // namespace vq::test
