#pragma once
// The densitometer panel's rules that need no window: the change test of its readout, the
// clicks on its channel labels, the next colour model, the orientation buttons and the
// floating window's height for a model.
#include <cstdint>

#include "host/densitometer_readout.h"

namespace vq {

// The last samples shown, so that an unchanged refresh returns at once.
struct DensitometerCache {
  bool valid = false;
  DensitometerMode mode = DensitometerMode::Rgb;
  bool colourFlag = false;
  RgbSample after;
  RgbSample before;
  RgbSample third;
};

// True when the readout would show what it shows already. `display` is the measured
// corrected sample (the cache holds the after value it gave).
[[nodiscard]] bool DensitometerUnchanged(const DensitometerCache& cache, DensitometerMode mode,
                                         bool colourFlag, RgbSample display, RgbSample before,
                                         RgbSample third);

// A channel mask of the preview: -1 shows every channel, else bit n shows channel n.
inline constexpr std::int16_t kAllChannelsShown = -1;
// A single click on channel `channel` of `count`: from all channels it keeps the others,
// otherwise it toggles the channel; an empty or full mask shows all again.
[[nodiscard]] std::int16_t ClickChannelLabel(std::int16_t mask, int channel, int count);
// The channels that a mask hides, as bits.
[[nodiscard]] std::uint32_t HiddenChannels(std::int16_t mask, int count);

// A click on the values: the next model, 6 wrapping to 0.
[[nodiscard]] DensitometerMode NextDensitometerMode(DensitometerMode mode);

// The floating window's height for a model, from its height as made from the template
// (which holds four rows) and the pitch of the rows.
[[nodiscard]] int FloatingDensitometerHeight(DensitometerMode mode, int templateHeight,
                                             int rowPitch);

// The frame's orientation after a click on an orientation button. Mirroring both ways is a
// half turn: the flips are cleared and the turns advance by two.
struct FrameOrientation {
  bool flipHorizontal = false;
  bool flipVertical = false;
  int quarterTurns = 0;
  friend bool operator==(const FrameOrientation&, const FrameOrientation&) = default;
};
enum class OrientationButton { MirrorVertical, MirrorHorizontal, Turn, TurnBack };
[[nodiscard]] FrameOrientation ApplyOrientationButton(FrameOrientation orientation,
                                                      OrientationButton button);

}  // namespace vq
