/*
 * Draws a picture with one marked corner through GDI in different orientations and reads single
 * pixels back to see where the corner went. Picture builds the source and At samples the resulting
 * DIB section. The first case takes its expected positions from OrientPoint, so drawing and point
 * mapping must agree; the second checks size and direction of a turned copy with fixed positions.
 */
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdint>

#include "pipeline/oriented_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr std::uint32_t kRed = 0x00ff0000;
constexpr std::uint32_t kWhite = 0x00ffffff;

// A white picture with a red block at its top-left corner.
vq::PackedDib Picture() {
  // The height comes before the width in this call.
  vq::PackedDib dib = vq::CreateDib(kHeight, kWidth, 32, true);
  const vq::DibLock lock(dib);
  for (int y = 0; y < kHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(lock.View().Row(y));
    for (int x = 0; x < kWidth; ++x) row[x] = (x < 60 && y < 40) ? kRed : kWhite;
  }
  return dib;
}

std::uint32_t At(HBITMAP section, int x, int y) {
  const auto view = vq::ViewDibSection(section);
  REQUIRE(view);
  // The top byte of a 32-bit GDI pixel carries no colour, so it is masked off before comparing.
  return reinterpret_cast<const std::uint32_t*>(view->Row(y))[x] & 0x00ffffff;
}

}  // namespace

TEST_CASE("a picture drawn with each orientation puts its corner where the orientation maps it") {
  const vq::PackedDib dib = Picture();
  for (int row = 0; row < 8; ++row) {
    // The three low bits run through the eight combinations of the first three switches; the
    // fourth stays off throughout.
    const vq::OrientationSwitches sw{(row & 1) != 0, (row & 2) != 0, (row & 4) != 0, false};
    CAPTURE(row);
    const LONG w = sw.exchange ? kHeight : kWidth, h = sw.exchange ? kWidth : kHeight;
    HBITMAP raw = nullptr;
    void* bits = nullptr;
    REQUIRE(vq::CreateRectDib(nullptr, RECT{0, 0, w, h}, &raw, &bits, 32));
    const vq::GdiObject<HBITMAP> target(raw);
    // The source rectangle is given as shown: exchanged along with the destination.
    REQUIRE(vq::DrawDibOriented(dib, RECT{0, 0, w, h}, target.Get(), RECT{0, 0, w, h}, sw));
    // Where the middle of the red block lands, by the orientation's own point mapping.
    const vq::PixelPoint red = vq::OrientPoint({30, 20}, {0, 0, kWidth, kHeight}, sw);
    CHECK(At(target.Get(), red.x, red.y) == kRed);
    // The opposite corner must be white, so a target filled with red would not pass.
    const vq::PixelPoint white =
        vq::OrientPoint({kWidth - 30, kHeight - 20}, {0, 0, kWidth, kHeight}, sw);
    CHECK(At(target.Get(), white.x, white.y) == kWhite);
  }
}

TEST_CASE("an oriented copy of a bitmap has exchanged extents with exchange") {
  const vq::PackedDib dib = Picture();
  HBITMAP raw = nullptr;
  void* bits = nullptr;
  REQUIRE(vq::CreateRectDib(nullptr, RECT{0, 0, kWidth, kHeight}, &raw, &bits, 32));
  const vq::GdiObject<HBITMAP> bitmap(raw);
  // Default switches give an upright copy, so the turn below is the only change of orientation.
  REQUIRE(vq::DrawDibOriented(dib, RECT{0, 0, kWidth, kHeight}, bitmap.Get(),
                              RECT{0, 0, kWidth, kHeight}, {}));
  vq::GdiObject<HBITMAP> turned;
  REQUIRE(vq::CreateOrientedBitmap(bitmap.Get(), &turned, {false, false, true, false}));
  BITMAP info{};
  GetObject(turned.Get(), sizeof info, &info);
  CHECK(info.bmWidth == kHeight);
  CHECK(info.bmHeight == kWidth);
  // A clockwise quarter turn takes the top-left corner to the top-right.
  CHECK(At(turned.Get(), kHeight - 20, 30) == kRed);
  // This pixel tells a turn from a plain swap of x and y, which would bring the red point (30, 20)
  // here.
  CHECK(At(turned.Get(), 20, 30) == kWhite);
}
