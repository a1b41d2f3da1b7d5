#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>

#include "ui/bitmap_drawing.h"
#include "ui/alpha_blend.h"
#include "ui/dib_section.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr std::uint32_t kBlue = 0x000000FF;  // bytes blue, green, red, alpha
constexpr std::uint32_t kWhite = 0x00FFFFFF;
constexpr std::uint32_t kKey = 0x00FF00FF;  // magenta stays transparent

struct Section32 {
  Section32(int width, int height) : width(width) {
    HBITMAP made = nullptr;
    CreateRectDib(nullptr, RECT{0, 0, width, height}, &made, &pixels, 32);
    bitmap.Reset(made);
  }
  std::uint32_t& At(int x, int y) { return static_cast<std::uint32_t*>(pixels)[y * width + x]; }
  int width;
  void* pixels = nullptr;
  GdiObject<HBITMAP> bitmap;
};

TEST_CASE("a bitmap is blended at its own size, centred, with its key colour left out") {
  Section32 canvas(24, 24);
  REQUIRE(canvas.bitmap);
  for (int i = 0; i < 24 * 24; ++i) static_cast<std::uint32_t*>(canvas.pixels)[i] = kBlue;
  Section32 picture(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) picture.At(x, y) = kWhite;
  picture.At(0, 0) = kKey;

  const MemoryDcSelection dc(nullptr, canvas.bitmap.Get());
  const RECT position{6, 6, 18, 18};  // centre (12, 12): the 4 x 4 picture lands at 10..13
  REQUIRE(AlphaBlendBitmap(dc.Dc(), picture.bitmap.Get(), position, 128, kKey));
  GdiFlush();
  const std::uint32_t blended = canvas.At(12, 12) & 0xFFFFFF;
  const int red = (blended >> 16) & 255, green = (blended >> 8) & 255, blue = blended & 255;
  CHECK(red >= 127);
  CHECK(red <= 129);
  CHECK(green == red);
  CHECK(blue >= 254);
  CHECK((canvas.At(10, 10) & 0xFFFFFF) == kBlue);  // the key pixel
  CHECK((canvas.At(11, 10) & 0xFFFFFF) == blended);
  CHECK((canvas.At(9, 12) & 0xFFFFFF) == kBlue);
  CHECK((canvas.At(14, 12) & 0xFFFFFF) == kBlue);
  CHECK((canvas.At(13, 13) & 0xFFFFFF) == blended);
}

}  // namespace
}  // namespace vq
