#pragma once
// A bitmap in a buffer of exactly its size, so that a write past any edge is caught by the
// address sanitizer.
#include <cstdint>
#include <vector>

#include "ui/dib_layout.h"

namespace vq {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct TestImage {
  TestImage(int width, int height, int bits)
      : bytes(*DibStride(width, bits) * std::size_t(height)) {
    view = ViewRows(bytes.data(), width, height, *DibStride(width, bits), bits);
  }
  TestImage(const TestImage& other) : bytes(other.bytes), view(other.view) {
    view.pixels = bytes.data();
  }
  TestImage& operator=(const TestImage&) = delete;

  std::uint8_t* Pixel(int x, int y) { return view.Row(y) + x * view.PixelBytes(); }
  void Set(int x, int y, int r, int g, int b) {
    std::uint8_t* p = Pixel(x, y);
    p[0] = std::uint8_t(b);
    p[1] = std::uint8_t(g);
    p[2] = std::uint8_t(r);
  }
  Rgb At(int x, int y) {
    const std::uint8_t* p = Pixel(x, y);
    return {p[2], p[1], p[0]};
  }
  // Deterministic varied content.
  void Scramble(std::uint32_t seed) {
    for (auto& b : bytes) {
      seed = seed * 1664525u + 1013904223u;
      b = std::uint8_t(seed >> 24);
    }
  }

  std::vector<std::uint8_t> bytes;
  DibView view;
};

}  // namespace vq
