#include "ui/pixel_rows.h"

#include <doctest/doctest.h>

#include <array>
#include <vector>

using namespace vq;
using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

TEST_CASE("planar and interleaved rows convert both ways") {
  const Bytes planar = {1, 2, 10, 20, 100, 200, 3, 4, 30, 40, 130, 140};  // two rows of two pixels
  Bytes interleaved(12), back(12), reversed(12);
  InterleavePlanarRows8(planar.data(), interleaved.data(), 2, 2);
  CHECK(interleaved == Bytes{1, 10, 100, 2, 20, 200, 3, 30, 130, 4, 40, 140});
  DeinterleaveRows8(back.data(), interleaved.data(), 2, 2);
  CHECK(back == planar);
  InterleavePlanarRowsReversed8(planar.data(), reversed.data(), 2, 2);
  CHECK(reversed == Bytes{100, 10, 1, 200, 20, 2, 130, 30, 3, 140, 40, 4});

  const Words planar4 = {1, 2, 3, 4, 5, 6, 7, 8};
  Words quad(8);
  InterleavePlanarRows16x4(planar4.data(), quad.data(), 1, 2);
  CHECK(quad == Words{1, 3, 5, 7, 2, 4, 6, 8});
  Words words(6), planar16(6);
  InterleavePlanarRows16(planar4.data(), words.data(), 1, 2);
  DeinterleaveRows16(planar16.data(), words.data(), 1, 2);
  CHECK(planar16 == Words{1, 2, 3, 4, 5, 6});

  const Bytes rgb = {1, 2, 3, 4, 5, 6};
  Bytes bgr0(8);
  RgbRowToBgr0(rgb.data(), bgr0.data(), 2);
  CHECK(bgr0 == Bytes{3, 2, 1, 0, 6, 5, 4, 0});
}

TEST_CASE("channel copies follow the swap table") {
  const Bytes pixel = {10, 20, 30};
  const struct {
    bool a, b;
    Bytes out;
  } cases[] = {{false, false, {10, 20, 30}},
               {false, true, {20, 10, 30}},
               {true, false, {30, 20, 10}},
               {true, true, {30, 10, 20}}};
  for (const auto& c : cases) {
    Bytes out(3);
    CopyChannels8(pixel.data(), out.data(), 1, 1, {3, 3, 1}, {3, 3, 1}, c.a, c.b);
    CHECK(out == c.out);
  }
  // Interleaved to line-planar with 16-bit samples, and the block path of planar rows.
  const Words in = {1, 2, 3, 4, 5, 6};
  Words planar(6), again(6);
  CopyChannels16(in.data(), planar.data(), 1, 2, {6, 3, 1}, {6, 1, 2}, false, false);
  CHECK(planar == Words{1, 4, 2, 5, 3, 6});
  CopyChannels16(planar.data(), again.data(), 1, 2, {6, 1, 2}, {6, 1, 2}, true, false);
  CHECK(again == Words{3, 6, 2, 5, 1, 4});
}

TEST_CASE("float conversions clamp, swap and stop on cancel") {
  const std::array<float, 3> in = {70000.0f, -3.5f, 12.9f};
  Words out(3);
  CHECK(FloatToSamples(in.data(), out.data(), 1, 1, {3, 3, 1}, {3, 3, 1}, false, nullptr));
  CHECK(out == Words{65535, 0, 12});
  CHECK(FloatToSamples(in.data(), out.data(), 1, 1, {3, 3, 1}, {3, 3, 1}, true, nullptr));
  CHECK(out == Words{0, 65535, 12});

  const Words samples = {1, 2, 3, 4, 5, 6};
  std::array<float, 6> floats{};
  bool cancelled = true;
  const CancelCheck cancel{[](const void* c) { return *static_cast<const bool*>(c); }, &cancelled};
  CHECK_FALSE(
      SamplesToFloat(samples.data(), floats.data(), 2, 1, {3, 3, 1}, {3, 3, 1}, false, &cancel));
  CHECK(floats[2] == 3.0f);
  CHECK(floats[3] == 0.0f);  // the second row was never reached
  cancelled = false;
  CHECK(SamplesToFloat(samples.data(), floats.data(), 2, 1, {3, 3, 1}, {3, 3, 1}, false, &cancel));
  CHECK(floats[5] == 6.0f);
  CHECK_FALSE(SamplesToFloat(nullptr, floats.data(), 1, 1, {3, 3, 1}, {3, 3, 1}, false, nullptr));
}

TEST_CASE("sample blocks copy only between like layouts") {
  const Words in = {1, 2, 3, 4, 5, 6};
  Words out(6, 9);
  CHECK_FALSE(CopySampleBlock16(in.data(), out.data(), 2, 1, 3, {6, 3, 1}, {6, 1, 2}));
  CHECK(out == Words(6, 9));
  CHECK(CopySampleBlock16(in.data(), out.data(), 2, 1, 3, {6, 3, 1}, {6, 3, 1}));
  CHECK(out == in);
  CHECK_FALSE(CopySampleBlock16(in.data(), out.data(), 0, 1, 3, {6, 1, 2}, {6, 1, 2}));
  CHECK(SampleOffset(2, 3, 1, {100, 3, 1}) == 307);
  CHECK(SampleOffset(-1, 0, 2, {100, 3, 1}) == 2);
}

TEST_CASE("runs shift with the edge repeated") {
  Bytes run = {1, 2, 3, 4, 5};
  CHECK(ShiftRuns8(run.data(), 1, 5, 1, 5, 5, 2));
  CHECK(run == Bytes{1, 1, 1, 2, 3});
  run = {1, 2, 3, 4, 5};
  CHECK(ShiftRuns8(run.data(), 1, 5, 1, 5, 5, -2));
  CHECK(run == Bytes{3, 4, 5, 5, 5});
  CHECK_FALSE(ShiftRuns8(run.data(), 1, 5, 1, 5, 5, 5));
  CHECK(run == Bytes{3, 4, 5, 5, 5});
  Words two = {1, 2, 3, 7, 8, 9};  // one row of two runs
  CHECK(ShiftRuns16(two.data(), 1, 3, 2, 6, 3, 1));
  CHECK(two == Words{1, 1, 2, 7, 7, 8});
}

TEST_CASE("mirrors and flips") {
  const Bytes bits = {0x80, 0x03};
  Bytes mirrored(2);
  MirrorRow1(bits.data(), mirrored.data(), 2);
  CHECK(mirrored == Bytes{0xC0, 0x01});

  // Every depth of MirrorRows mirrored twice gives the row back; once, the first pixel
  // moves to the end.
  for (int bits : {8, 16, 24, 32, 48, 64}) {
    for (bool interleaved : {true, false}) {
      CAPTURE(bits);
      CAPTURE(interleaved);
      const std::size_t rowBytes = std::size_t(bits / 8) * 3;
      Bytes rows(rowBytes * 2), scratch(rowBytes);
      for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::uint8_t(i * 7 + 1);
      const Bytes original = rows;
      MirrorRows(rows.data(), scratch.data(), 2, bits, rowBytes, interleaved);
      CHECK(rows != original);
      if (interleaved) {
        const std::size_t px = bits / 8;
        CHECK(Bytes(rows.end() - px, rows.end()) ==
              Bytes(original.begin() + rowBytes, original.begin() + rowBytes + px));
      }
      MirrorRows(rows.data(), scratch.data(), 2, bits, rowBytes, interleaved);
      CHECK(rows == original);
    }
  }
  const Bytes planar = {1, 2, 3, 4, 5, 6};
  Bytes out(6);
  MirrorPlanarRow8x3(planar.data(), out.data(), 2);
  CHECK(out == Bytes{2, 1, 4, 3, 6, 5});

  Bytes three = {1, 2, 3}, scratch(1);
  FlipRows(three.data(), scratch.data(), 3, 1);
  CHECK(three == Bytes{3, 2, 1});
}

TEST_CASE("rows turn into columns clockwise") {
  const Bytes rows = {1, 2, 3, 4, 5, 6};
  Bytes target(6);
  RotateRowsIntoColumns(rows.data(), target.data(), 2, 8, 3, 3, true);
  CHECK(target == Bytes{4, 1, 5, 2, 6, 3});

  // Line-planar 24-bit: each channel turns on its own.
  const Bytes planar = {1, 2, 10, 20, 100, 200, 3, 4, 30, 40, 130, 140};
  Bytes turned(12);
  RotateRowsIntoColumns(planar.data(), turned.data(), 2, 24, 2, 6, false);
  CHECK(turned == Bytes{3, 1, 30, 10, 130, 100, 4, 2, 40, 20, 140, 200});

  // One bit: three rows of two pixels give two rows of three bits.
  const Bytes bitsIn = {0x80, 0x40, 0xC0};  // rows: 10, 01, 11
  Bytes bitsOut(2, 0);
  RotateRowsIntoColumns(bitsIn.data(), bitsOut.data(), 3, 1, 2, 1, true);
  CHECK(bitsOut == Bytes{0xA0, 0xC0});
}
