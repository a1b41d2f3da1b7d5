/*
 * Works out the densitometer panel's next state purely from the arguments, keeping nothing between
 * calls. ClickChannelLabel makes the channel mask and HiddenChannels turns it into the bits of the
 * greyed labels, so both treat -1 as no channel hidden. The orientation step returns a changed
 * copy, which the caller has to store.
 */
#include "host/densitometer_rules.h"

namespace vq {
namespace {

bool Same(RgbSample a, RgbSample b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// `count` must stay below 32 for the shift; 3 gives binary 111.
std::uint32_t FullMask(int count) { return (1u << count) - 1u; }

constexpr int kTurnsPerCircle = 4;
constexpr int kHalfTurn = 2;

}  // namespace

bool DensitometerUnchanged(const DensitometerCache& cache, DensitometerMode mode, bool colourFlag,
                           RgbSample display, RgbSample before, RgbSample third) {
  return cache.valid && cache.mode == mode && cache.colourFlag == colourFlag &&
         Same(cache.after, display) && Same(cache.before, before) && Same(cache.third, third);
}

// With three channels, a click on channel 1 at mask -1 gives 7 ^ 2 = 5; channel 0 next gives 4,
// and channel 2 then empties the mask, so it returns to -1. A channel out of range leaves the mask
// as it was.
std::int16_t ClickChannelLabel(std::int16_t mask, int channel, int count) {
  if (channel < 0 || channel >= count) return mask;
  const std::uint32_t full = FullMask(count);
  const std::uint32_t shown =
      mask == kAllChannelsShown ? full : static_cast<std::uint32_t>(mask) & full;
  const std::uint32_t next = shown ^ (1u << channel);
  return next == 0 || next == full ? kAllChannelsShown : static_cast<std::int16_t>(next);
}

std::uint32_t HiddenChannels(std::int16_t mask, int count) {
  if (mask == kAllChannelsShown) return 0;
  // The complement is cut to `count` bits: mask 5 of three channels gives 2.
  return ~static_cast<std::uint32_t>(mask) & FullMask(count);
}

DensitometerMode NextDensitometerMode(DensitometerMode mode) {
  const int next = static_cast<int>(mode) + 1;
  return next > static_cast<int>(DensitometerMode::Lch) ? DensitometerMode::Rgb
                                                        : static_cast<DensitometerMode>(next);
}

int FloatingDensitometerHeight(DensitometerMode mode, int templateHeight, int rowPitch) {
  // The template holds four rows and grey shows one.
  constexpr int kGreyRowsLess = 3;
  switch (mode) {
    case DensitometerMode::Cmyk:
      return templateHeight + rowPitch;
    case DensitometerMode::Grey:
      return templateHeight - kGreyRowsLess * rowPitch;
    default:
      return templateHeight - rowPitch;
  }
}

FrameOrientation ApplyOrientationButton(FrameOrientation o, OrientationButton button) {
  switch (button) {
    case OrientationButton::MirrorVertical:
      o.flipVertical = !o.flipVertical;
      break;
    case OrientationButton::MirrorHorizontal:
      o.flipHorizontal = !o.flipHorizontal;
      break;
    case OrientationButton::Turn:
      o.quarterTurns = (o.quarterTurns + 1) % kTurnsPerCircle;
      break;
    case OrientationButton::TurnBack:
      // Adding 3 instead of subtracting 1 keeps the remainder from going negative: 0 turns back to
      // 3.
      o.quarterTurns = (o.quarterTurns + kTurnsPerCircle - 1) % kTurnsPerCircle;
      break;
  }
  // A frame flipped vertically at 3 turns, now mirrored horizontally, ends unflipped at (3 + 2) %
  // 4 = 1.
  if (o.flipHorizontal && o.flipVertical) {
    o.flipHorizontal = o.flipVertical = false;
    o.quarterTurns = (o.quarterTurns + kHalfTurn) % kTurnsPerCircle;
  }
  // The remainder keeps the sign in C++, so a negative count needs the second step: -1 becomes 3.
  o.quarterTurns = ((o.quarterTurns % kTurnsPerCircle) + kTurnsPerCircle) % kTurnsPerCircle;
  return o;
}

}  // namespace vq
