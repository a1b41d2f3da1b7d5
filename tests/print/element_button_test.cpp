// The image-text dialog's element button as drawn under visual styles: the picture at its
// right with equal margins, blended over the face without its grey background, and the text
// centred in what is left.
#include "print/window/element_button.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <cstdint>

#include "core/win32_handles.h"
#include "ui/dib_section.h"

using namespace vq;

namespace {

constexpr int kWidth = 140, kHeight = 24, kSide = 16;

struct Section {
  GdiObject<HBITMAP> bitmap;
  std::uint32_t* bits = nullptr;
  Section(int w, int h) {
    const BITMAPINFO info = TopDownBitmapInfo(w, h);
    void* pixels = nullptr;
    bitmap =
        GdiObject<HBITMAP>(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    bits = static_cast<std::uint32_t*>(pixels);
  }
};

}  // namespace

TEST_CASE("the element button shows its picture right with equal margins and its text beside") {
  // The picture: its grey background with a red square in the middle.
  Section picture(kSide, kSide);
  REQUIRE(picture.bits != nullptr);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const bool inner = x >= 4 && x < 12 && y >= 4 && y < 12;
      picture.bits[y * kSide + x] = inner ? 0xFF0000u : 0xC0C0C0u;
    }
  }
  Section button(kWidth, kHeight);
  const UniqueCreatedDc dc(CreateCompatibleDC(nullptr));
  const UniqueSelection selected = SelectInto(dc.Get(), button.bitmap.Get());
  PaintElementButton(dc.Get(), {0, 0, kWidth, kHeight}, 0, "Choose Meta Element",
                     static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), picture.bitmap.Get());
  GdiFlush();
  const auto at = [&](int x, int y) { return button.bits[y * kWidth + x] & 0xFFFFFFu; };
  const auto red = [](std::uint32_t p) { return (p >> 16) & 0xFF; };
  const auto green = [](std::uint32_t p) { return (p >> 8) & 0xFF; };
  // 4 pixels above, below and right of it: the picture covers 120..136 x 4..20.
  const std::uint32_t square = at(128, 12);
  CHECK(red(square) > 200);
  CHECK(green(square) < 80);
  CHECK(green(square) > 10);                      // blended over the face, not copied
  CHECK(red(at(123, 12)) == green(at(123, 12)));  // its grey background left out
  CHECK(red(at(132, 12)) == green(at(132, 12)));
  CHECK(red(at(128, 2)) == green(at(128, 2)));
  // The text lies centred left of the picture and never reaches it.
  int first = kWidth, last = -1;
  for (int y = 5; y < kHeight - 5; ++y) {
    for (int x = 3; x < kWidth - 3; ++x) {
      const std::uint32_t p = at(x, y);
      if (red(p) < 64 && green(p) < 64) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  REQUIRE(last > first);
  CHECK(last < 120);
  CHECK(std::abs((first + last) / 2 - 60) <= 4);
}
