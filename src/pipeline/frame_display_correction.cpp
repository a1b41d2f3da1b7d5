#include "pipeline/frame_display_correction.h"

#include <algorithm>
#include <array>
#include <vector>

#include "color/colour_state.h"
#include "pipeline/tone_curves.h"
#include "pipeline/tone_tables.h"

namespace vq {

namespace {

DibRect Clip(DibRect r, const DibView& view) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, view.width);
  r.bottom = std::min(r.bottom, view.height);
  return r;
}

ByteTable Gradation(const FrameSettings& frame, int channel, const ToneContext& tone) {
  ByteTable table{};
  BuildGradationCurve(table, frame.tone[channel], channel, frame, tone);
  return table;
}

bool TransformRows(TransformHandle transform, const DibView& view, const DibRect& r) {
  const std::int32_t w = r.right - r.left;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = view.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 4;
    if (!TransformImageRows(transform, row, row, w, 1, false, 4 * w, 4, 1)) return false;
  }
  return true;
}

bool GreyToScreen(TransformHandle transform, const DibView& view, const DibRect& r) {
  const std::int32_t w = r.right - r.left;
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w));
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = view.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 4;
    for (std::int32_t x = 0; x < w; ++x) grey[x] = row[x * 4];
    // The screen colour lands in blue, green, red of each pixel.
    if (!TransformGreyRowsToDisplay(transform, grey.data(), row + 2, w, 1, w, 1, 4 * w, 4, -1)) {
      return false;
    }
  }
  return true;
}

// Line art: levels below the threshold become black, the rest white.
ByteTable LineArtTable(const FrameSettings& frame, const ToneContext& tone) {
  const int brightness = frame.tone[0].brightness;
  const bool flipped = frame.invert != 0 || tone.internalNegative;
  // The brightness may carry any stored value; the threshold must index a byte table.
  const int threshold = std::clamp(flipped ? 128 + brightness : 128 - brightness, 0, 255);
  std::array<std::uint16_t, 256> transfer{};
  BuildTransferCurve(transfer, tone.workingGamma, 0, 0, frame, tone);
  const int level = transfer[threshold];
  ByteTable table{};
  for (int i = 0; i < 256; ++i) table[i] = i < level ? 0 : 255;
  return table;
}

bool CorrectColour(const DibView& view, const DibRect& r, const FrameSettings& frame,
                   const FrameAreaCorrection& c) {
  const ByteTable red = Gradation(frame, 1, c.tone);
  const ByteTable green = Gradation(frame, 2, c.tone);
  const ByteTable blue = Gradation(frame, 3, c.tone);
  if (frame.invert) InvertDibRect(view, r);
  ApplyLutsToDibRect(view, red, green, blue, r, nullptr, nullptr);
  if (c.colourTransform != nullptr && !c.tone.internalNegative) return TransformRows(c.colourTransform, view, r);
  return true;
}

bool CorrectGrey(const DibView& view, const DibRect& r, const FrameSettings& frame,
                 const FrameAreaCorrection& c, const ByteTable& table, bool invertAfter) {
  if (frame.invert && !invertAfter) InvertDibRect(view, r);
  GreyConversion conversion;
  conversion.view = view;
  conversion.table = &table;
  conversion.rect = r;
  ConvertDibRectToGrey(conversion, c.grey);
  if (frame.invert && invertAfter) InvertDibRect(view, r);
  if (c.greyTransform != nullptr && !invertAfter) return GreyToScreen(c.greyTransform, view, r);
  return true;
}

}  // namespace

bool CorrectFrameArea(const DibView& display, const FrameSettings& frame,
                      const FrameAreaCorrection& correction) {
  const DibRect r = Clip(correction.area, display);
  if (r.left >= r.right || r.top >= r.bottom || display.bitsPerPixel != 32) return false;
  const bool colour = frame.colorMode == static_cast<std::int32_t>(FrameColorMode::Color);
  const bool grey = frame.colorMode == static_cast<std::int32_t>(FrameColorMode::Grey);
  if (frame.bitsPerSample == 16 && frame.highDynamicRange != 0) {
    // Unprocessed high-dynamic-range data: colour is shown as it is, grey only converted.
    if (colour) return true;
    ByteTable identity;
    IdentityByteTable(identity);
    return CorrectGrey(display, r, frame, correction, identity, false);
  }
  if (colour && frame.bitsPerSample != 1) return CorrectColour(display, r, frame, correction);
  if (grey && frame.bitsPerSample != 1) {
    return CorrectGrey(display, r, frame, correction, Gradation(frame, 0, correction.tone), false);
  }
  return CorrectGrey(display, r, frame, correction, LineArtTable(frame, correction.tone), true);
}

}  // namespace vq
