/*
 * Builds neutral tone blocks and a frame filled with them, as a known starting point for tests to
 * change.
 */
#pragma once
// A frame whose four tone blocks hold the default curves.
#include "ui/frame_settings.h"

namespace vq::test {

inline ToneBlock DefaultCurve() {
  ToneBlock b{};
  constexpr std::int16_t kLevels[kToneBasePoints] = {0, 32, 64, 128, 192, 224, 255};
  b.curveVersion = 1;
  // Equal input and output points make a straight curve; fields not set here stay zero, such as
  // contrast.
  for (int i = 0; i < kToneBasePoints; ++i) b.inputPoints[i] = b.outputPoints[i] = kLevels[i];
  b.shadow = 0;
  b.highlight = 255;
  b.outputMinimum = 0;
  b.outputMaximum = 255;
  b.gamma = 1.0;
  b.compressionLow = 0;
  b.compressionHigh = 255;
  return b;
}

inline FrameSettings CurveFrame(FrameColorMode mode) {
  FrameSettings f{};
  f.colorMode = mode;
  f.bitsPerSample = 8;
  for (ToneBlock& b : f.tone) b = DefaultCurve();
  return f;
}

}  // namespace vq::test
