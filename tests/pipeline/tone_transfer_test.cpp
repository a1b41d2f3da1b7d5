/*
 * Runs short lines of samples through ToneTransfer and through the bit-depth lookup tables. A
 * ToneTransfer takes its curves from a ToneProvider and must be set up with a frame and two gammas
 * before Apply16 or Apply8 is called. Sample layouts are given as strides, so tests can place
 * planes freely and also ask for more room than the destination has.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tone/tone_curves.h"
#include "pipeline/tone_transfer.h"
#include "tone_fixture.h"

using namespace vq;

namespace {

// Three planes of `width` samples per line, planar per line.
std::vector<std::uint16_t> Lines(std::int32_t lines, std::int32_t width) {
  std::vector<std::uint16_t> v(static_cast<std::size_t>(lines * width * 3));
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The factor is odd, so no value repeats within 65536 samples, and a misplaced sample shows.
    // Values wrap from i = 9: 71271 - 65536 = 5735.
    v[i] = static_cast<std::uint16_t>((i * 7919) % 65536);
  }
  return v;
}

}  // namespace

TEST_CASE("neutral frames pass through the tone transfer unchanged, in any plane order") {
  const FrameSettingsAccess frame(test::NeutralFrame(16, FrameColorMode::Color));
  ToneProvider provider{ToneContext{}};
  ToneTransfer transfer(&provider);
  REQUIRE(transfer.SetUp(frame, false, 2.2, 2.2, nullptr));
  CHECK_FALSE(transfer.UsesColour());
  const std::int32_t lines = 3;
  const std::int32_t width = 5;
  // Counted in samples: 15 to the next line, 1 to the next pixel, 5 to the next plane.
  const SampleStrides planar{width * 3, 1, width};
  const std::vector<std::uint16_t> source = Lines(lines, width);
  std::vector<std::uint16_t> out16(source.size());
  REQUIRE(transfer.Apply16(source, out16, lines, width, 3, planar, planar));
  CHECK(out16 == source);
  const int swap[] = {1, 0, 2};
  std::vector<std::uint8_t> out8(source.size());
  REQUIRE(transfer.Apply8(source, out8, lines, width, 3, planar, planar, swap));
  for (std::int32_t y = 0; y < lines; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t red = static_cast<std::size_t>(y * width * 3 + x);
      // The swap puts red in the second plane, so red is read 5 samples further on: source[17]
      // ends up in out8[22], scaled to 8 bits.
      CHECK(out8[red + width] == std::lround(source[red] * 255.0 / 65535.0));
    }
  }
  // Strides that reach past the destination write nothing.
  std::vector<std::uint16_t> small(10, 7);
  // The layout needs 3 x 5 x 3 = 45 samples and there is room for 10. The call must fail before
  // its first write, so all the sevens remain.
  CHECK_FALSE(transfer.Apply16(source, small, lines, width, 3, planar, planar));
  CHECK(small == std::vector<std::uint16_t>(10, 7));
}

TEST_CASE("raw output keeps only the encoding gamma") {
  FrameSettings raw = test::NeutralFrame(16, FrameColorMode::Color);
  raw.highDynamicRange = 1;
  raw.tone[1].contrast = 50;  // ignored for raw output
  const FrameSettingsAccess frame(raw);
  ToneProvider provider{ToneContext{}};
  ToneTransfer transfer(&provider);
  REQUIRE(transfer.SetUp(frame, true, 1.0, 2.2, nullptr));
  CHECK(transfer.UsesColour());
  std::vector<std::uint16_t> gamma(65536);
  BuildGammaTable(gamma, 65536, 2.2, false);
  for (int k = 0; k < 3; ++k) {
    // The tone curve stays an identity despite the contrast, and the step from gamma 1.0 to 2.2
    // sits in the separate encoding table.
    CHECK(transfer.Curve16(k)[40000] == 40000);
    CHECK(transfer.Encode(k)[1000] == gamma[1000]);
  }
  const SampleStrides planar{6, 1, 2};
  const std::vector<std::uint16_t> source = {0, 1000, 2000, 30000, 65535, 12};
  std::vector<std::uint16_t> out(6);
  REQUIRE(transfer.Apply16(source, out, 1, 2, 3, planar, planar));
  for (std::size_t i = 0; i < 6; ++i) {
    CHECK(out[i] == gamma[source[i]]);
  }
}

TEST_CASE("bit-depth gamma tables") {
  const std::optional<GammaLut> lut = CreateGammaLut(16, 8, 1.0);
  REQUIRE(lut);
  CHECK(lut->table[65535] == 255);
  // 255 x 32768 / 65535 = 127.502, which rounds to 128.
  CHECK(lut->table[32768] == std::lround(255 * 32768 / 65535.0));
  const std::vector<std::uint16_t> in = {0xFFFF, 0x8000, 0x0000};
  std::vector<std::uint16_t> out(3);
  const SampleStrides one{1, 1, 1};
  // The 8-bit results are stored in the high byte: 255 becomes 0xFF00 and 128 becomes 0x8000.
  REQUIRE(ApplyLutToLines16(*lut, in, out, 1, 1, 3, one, one, true));
  CHECK(out[0] == 0x8000);  // red and green change places
  CHECK(out[1] == 0xFF00);
  std::vector<double> unit(3);
  REQUIRE(LookupLineToDouble(*lut, in, unit));
  CHECK(unit[0] == 1.0);
  const std::optional<GammaLut> small = CreateGammaLut(8, 16, 1.0);
  REQUIRE(small);
  std::vector<std::uint16_t> back(3);
  const std::vector<double> values = {1.0, 0.5, -3.0};
  REQUIRE(LookupDoubleToLine16(*small, values, back));
  CHECK(back[0] == 65535);
  // 0.5 falls between entries 127 and 128, which hold 32639 and 32896. The tolerance of about 33
  // is smaller than that gap of 257, so the lookup must interpolate.
  CHECK(back[1] == doctest::Approx(32767.5).epsilon(0.001));
  // Negative input is clamped to 0.
  CHECK(back[2] == 0);
  CHECK_FALSE(CreateGammaLut(17, 8, 1.0));
}
