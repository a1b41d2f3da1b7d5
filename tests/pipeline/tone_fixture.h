/*
 * Builds tone blocks and frames whose curves change nothing, for tests to alter.
 */
#pragma once
// Frames with neutral tone settings, as new frames start out.
#include "ui/frame_settings.h"

namespace vq::test {

inline ToneBlock NeutralToneBlock() {
  // Zeroing leaves contrast and the corrections at 0; the lines below set what must not be 0.
  ToneBlock block{};
  constexpr std::int16_t kPoints[kToneBasePoints] = {0, 32, 64, 128, 192, 224, 255};
  for (int i = 0; i < kToneBasePoints; ++i) {
    block.inputPoints[i] = kPoints[i];
    block.outputPoints[i] = kPoints[i];
  }
  block.shadow = 0;
  block.highlight = 255;
  block.outputMinimum = 0;
  block.outputMaximum = 255;
  block.compressionLow = 0;
  block.compressionHigh = 255;
  block.gamma = 2.2;
  return block;
}

inline FrameSettings NeutralFrame(int bits, FrameColorMode mode) {
  FrameSettings frame{};
  frame.version = kFrameSettingsVersion;
  frame.bitsPerSample = static_cast<std::uint8_t>(bits);
  frame.colorMode = mode;
  // Every channel needs this, as a zeroed block would have highlight 0 and gamma 0.
  for (auto& block : frame.tone) {
    block = NeutralToneBlock();
  }
  return frame;
}

}  // namespace vq::test
