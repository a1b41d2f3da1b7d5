#pragma once
// A small grey 32-bit picture for the bitmap passes' tests: every byte starts at 100.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/dib_layout.h"

namespace vq::test {

template <int Width, int Height>
struct GreyTestPicture {
  static constexpr int kWidth = Width, kHeight = Height;
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(std::size_t{Width} * Height * 4, 100);
  DibView View() { return ViewRows(bytes.data(), Width, Height, Width * 4, 32); }
  void Set(int x, int y, std::uint8_t v) {
    std::uint8_t* p = &bytes[(std::size_t(y) * Width + x) * 4];
    p[0] = p[1] = p[2] = v;
  }
  [[nodiscard]] int Grey(int x, int y) const { return bytes[(std::size_t(y) * Width + x) * 4]; }
};

}  // namespace vq::test
