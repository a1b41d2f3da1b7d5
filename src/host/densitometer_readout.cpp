/*
 * Turns one RGB sample into the numbers a densitometer column shows, and picks the bitmap ids and
 * the preview region that go with them. The functions keep no state, so results depend on the
 * arguments alone and no call order is needed. A stored mode number first becomes a valid mode,
 * which then selects the row count, the values and the labels. These three switches must agree on
 * the order and number of rows, with unused trailing entries left at 0.
 */
#include "host/densitometer_readout.h"

#include <algorithm>

#include "host/own_colour_conversions.h"

namespace vq {
namespace {

constexpr std::int32_t kFullByte = 255;

// Moves [low, low + size) inside [0, limit) where it fits; a region larger than the limit
// starts at 0.
void KeepInside(std::int32_t* low, std::int32_t* high, std::int32_t limit) {
  const std::int32_t size = *high - *low;
  // The upper limit is applied before the lower one, so an oversized region ends up starting at 0
  // and still reaching past the limit. With limit 100, 80..120 becomes 60..100.
  if (*high > limit) *low = limit - size;
  if (*low < 0) *low = 0;
  *high = *low + size;
}

}  // namespace

// Relies on Rgb and Lch being the lowest and highest enumerators; a stored number outside that
// range falls back to Rgb.
DensitometerMode DensitometerModeFrom(std::int32_t stored) {
  return stored >= static_cast<std::int32_t>(DensitometerMode::Rgb) &&
                 stored <= static_cast<std::int32_t>(DensitometerMode::Lch)
             ? static_cast<DensitometerMode>(stored)
             : DensitometerMode::Rgb;
}

int DensitometerRows(DensitometerMode mode) {
  switch (mode) {
    case DensitometerMode::Cmyk:
      // Four inks plus their total.
      return 5;
    case DensitometerMode::Grey:
      return 1;
    default:
      return 3;
  }
}

RgbSample GreySample(RgbSample sample, bool rounded) {
  // Adding 1 before the division by 3 rounds to nearest: 10, 11, 11 gives 11 instead of 10. The
  // largest sum, 766, still yields 255, so the byte cannot overflow.
  const int sum = sample.red + sample.green + sample.blue + (rounded ? 1 : 0);
  const auto grey = static_cast<std::uint8_t>(sum / 3);
  return {grey, grey, grey};
}

DensitometerValues DensitometerReadout(DensitometerMode mode, RgbSample s, double workingGamma) {
  switch (mode) {
    case DensitometerMode::Rgb:
      return {s.red, s.green, s.blue, 0, 0};
    case DensitometerMode::Cmyk: {
      const std::uint8_t rgb[3] = {s.red, s.green, s.blue};
      std::array<std::uint8_t, 4> cmyk{};
      RgbToPlainCmyk(rgb, cmyk.data());
      return CmykInkReadout(cmyk);
    }
    case DensitometerMode::Lab: {
      const LabValues lab = WorkingSpaceLab(s.red, s.green, s.blue, workingGamma);
      return {lab.lightness, lab.a, lab.b, 0, 0};
    }
    case DensitometerMode::Cmy:
      // Integer division truncates: a channel of 128 reads 127 * 100 / 255 = 49.
      return {(kFullByte - s.red) * 100 / kFullByte, (kFullByte - s.green) * 100 / kFullByte,
              (kFullByte - s.blue) * 100 / kFullByte, 0, 0};
    case DensitometerMode::Hsl: {
      const HslDegrees hsl = RgbToHslDegrees(s.red, s.green, s.blue);
      return {hsl.hue, hsl.saturation, hsl.lightness, 0, 0};
    }
    case DensitometerMode::Grey: {
      const std::uint8_t grey = GreySample(s, true).red;
      // Darkness in percent, rounded to nearest unlike the Cmy rows: grey 128 gives 49.8 + 0.5,
      // shown as 50.
      return {static_cast<std::int32_t>((kFullByte - grey) / 2.55 + 0.5), 0, 0, 0, 0};
    }
    case DensitometerMode::Lch: {
      const LabValues lab = WorkingSpaceLab(s.red, s.green, s.blue, workingGamma);
      const Lch lch = LabToLch(lab.lightness, lab.a, lab.b);
      return {lch.lightness, lch.chroma, lch.hue, 0, 0};
    }
  }
  return {};
}

DensitometerValues CmykInkReadout(const std::array<std::uint8_t, 4>& inks) {
  const auto percent = [](std::uint8_t v) {
    return static_cast<std::int32_t>(v) * 100 / kFullByte;
  };
  const DensitometerValues v{percent(inks[0]), percent(inks[1]), percent(inks[2]), percent(inks[3]),
                             0};
  // The total adds the truncated percentages, so it always matches the rows shown: four inks of
  // 127 read 49 each and 196 together.
  return {v[0], v[1], v[2], v[3], v[0] + v[1] + v[2] + v[3]};
}

OrientationIcons OrientationIconBitmaps(int quarterTurns, bool flipHorizontal, bool flipVertical,
                                        bool loupeHold) {
  constexpr int kTurnsFirst = 307;  // 307..310 for 0..3 turns
  constexpr int kFlipHorizontalOff = 311;
  constexpr int kFlipHorizontalOn = 312;
  constexpr int kFlipVerticalOff = 313;
  constexpr int kFlipVerticalOn = 314;
  constexpr int kHoldOff = 315;
  constexpr int kHoldOn = 316;
  constexpr int kTurnsMask = 3;
  // The mask wraps any turn count into 0..3, negative ones included: 5 gives 308 and -1 gives 310.
  return {kTurnsFirst + (quarterTurns & kTurnsMask),
          flipHorizontal ? kFlipHorizontalOn : kFlipHorizontalOff,
          flipVertical ? kFlipVerticalOn : kFlipVerticalOff, loupeHold ? kHoldOn : kHoldOff};
}

DensitometerLabels DensitometerLabelBitmaps(DensitometerMode mode, std::uint32_t hiddenChannels,
                                            bool greyHidden) {
  // Letters R G B, C M Y K and the total row, normal and greyed.
  constexpr int kR = 410, kG = 405, kB = 401, kC = 404, kM = 409, kY = 412, kK = 400, kTotal = 1090;
  constexpr int kGreyR = 385, kGreyG = 7056, kGreyB = 340, kGreyC = 1094, kGreyM = 1096,
                kGreyY = 1097, kGreyK = 1095;
  constexpr int kLightness = 408, kLabA = 402, kLabB = 399, kHue = 413, kSaturation = 411,
                kGreyKey = 407, kChroma = 403, kLchHue = 406;
  // A set bit means hidden, with bit 0 the first row. In Rgb, hidden channels of 2 with
  // `greyHidden` set give 410, 7056, 401.
  const auto pick = [&](int bit, int normal, int greyed) {
    return greyHidden && (hiddenChannels & (1u << bit)) != 0 ? greyed : normal;
  };
  switch (mode) {
    case DensitometerMode::Rgb:
      return {pick(0, kR, kGreyR), pick(1, kG, kGreyG), pick(2, kB, kGreyB), 0, 0};
    case DensitometerMode::Cmyk:
      return {pick(0, kC, kGreyC), pick(1, kM, kGreyM), pick(2, kY, kGreyY), pick(3, kK, kGreyK),
              kTotal};
    case DensitometerMode::Lab:
      return {kLightness, kLabA, kLabB, 0, 0};
    case DensitometerMode::Cmy:
      // Shares the ink letters with Cmyk but ignores the hidden channels, so these are never
      // greyed.
      return {kC, kM, kY, 0, 0};
    case DensitometerMode::Hsl:
      return {kHue, kSaturation, kLightness, 0, 0};
    case DensitometerMode::Grey:
      return {kGreyKey, 0, 0, 0, 0};
    case DensitometerMode::Lch:
      return {kLightness, kChroma, kLchHue, 0, 0};
  }
  return {};
}

LoupeRegion LoupeRegionAround(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                              std::int32_t previewScaleFactor, std::int32_t imageWidth,
                              std::int32_t imageHeight) {
  // A factor below 1 would make the region empty or inverted.
  const std::int32_t o = std::max(previewScaleFactor, 1);
  LoupeRegion r;
  // An eighth to each side of the point and a quarter across centre the region on it: x 100, w 80
  // and factor 1 give 90..110. Near an edge the region is shifted, not shrunk, so x 5 gives 0..20
  // and the point is off centre.
  r.top = y - h * o / 8;
  r.left = x - w * o / 8;
  r.bottom = r.top + h * o / 4;
  r.right = r.left + w * o / 4;
  KeepInside(&r.left, &r.right, imageWidth);
  KeepInside(&r.top, &r.bottom, imageHeight);
  return r;
}

}  // namespace vq
