/*
 * Corrects one frame's area of the display image in place. CorrectFrameArea clips the area and
 * picks the path by colour mode and bit depth. Colour goes through the tone curves, colour
 * management, the frame's colour steps, then the region correction and separation preview if
 * given. Grey and line art go through a single table, and grey may then pass a screen transform. A
 * colour tool's cube takes the colour management and colour steps along with the area, but not the
 * tone curves.
 */
#include "pipeline/frame_display_correction.h"

#include <algorithm>
#include <array>
#include <vector>

#include "pipeline/frame_colour_steps.h"
#include "tone/tone_curves.h"
#include "tone/tone_tables.h"

namespace vq {

namespace {

// An area outside the view comes back with its edges crossed, such as left 900 and right 800, so
// the caller must test for that before use.
DibRect Clip(DibRect r, const DibView& view) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, view.width);
  r.bottom = std::min(r.bottom, view.height);
  return r;
}

// Channel 0 is the curve for grey; 1, 2 and 3 are those for red, green and blue.
ByteTable Gradation(const FrameSettings& frame, int channel, const ToneContext& tone) {
  ByteTable table{};
  BuildGradationCurve(table, frame.tone[channel], channel, frame, tone);
  return table;
}

// The display image's pixels are B, G, R, 0.
bool TransformRows(TransformHandle transform, const DibView& view, const DibRect& r) {
  const auto w = static_cast<std::uint32_t>(r.right - r.left);
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = view.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 4;
    // Each row is its own call, since the rectangle may be narrower than the bitmap. A failure
    // leaves the rows above it already transformed.
    if (!TranslateBits(transform, row, BitmapFormat::XrgbQuads, w, 1, 4 * w, row,
                       BitmapFormat::XrgbQuads, 4 * w)) {
      return false;
    }
  }
  return true;
}

// Takes the first byte of each pixel as its grey level, so the rectangle must have been converted
// to grey before.
bool GreyToScreen(TransformHandle transform, const DibView& view, const DibRect& r) {
  const auto w = static_cast<std::uint32_t>(r.right - r.left);
  std::vector<std::uint8_t> grey(w);
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = view.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 4;
    for (std::uint32_t x = 0; x < w; ++x) grey[x] = row[x * 4];
    if (!TranslateBits(transform, grey.data(), BitmapFormat::Gray8, w, 1, w, row,
                       BitmapFormat::XrgbQuads, 4 * w)) {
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
  // With level 100, 99 becomes 0 and 100 becomes 255; level 0 makes everything white.
  for (int i = 0; i < 256; ++i) table[i] = i < level ? 0 : 255;
  return table;
}

// True means that the first `count` dithered tables exist and have a size, which
// DitheredQuantisers relies on when it dereferences them.
bool UsesDithered(const FrameAreaCorrection& c, int count) {
  for (int i = 0; i < count; ++i) {
    if (c.dithered[i] == nullptr || c.dithered[i]->TableSize() == 0) return false;
  }
  return !c.toolPreview;
}

// The channel's gradation built into its dithered table; the quantiser applies it.
ChannelQuantisers DitheredQuantisers(const FrameSettings& frame, const FrameAreaCorrection& c,
                                     int firstChannel, int count) {
  ChannelQuantisers quantisers{};
  for (int i = 0; i < count; ++i) {
    // The curve overwrites the table inside the caller's dithered object, and the quantiser keeps
    // a pointer to that object. For colour, entry 0 takes channel 1, which is red.
    BuildGradationCurve(c.dithered[i]->Table(), frame.tone[firstChannel + i], firstChannel + i,
                        frame, c.tone);
    quantisers[i] = {DitheredLut::RunQuantiser, c.dithered[i]};
  }
  return quantisers;
}

// A 3-D table over the rows of a rectangle of B, G, R, 0 pixels.
void LookUpRows(const ColourLut3D& table, const DibView& view, const DibRect& r) {
  constexpr std::int32_t kRedByte = 2;
  const PixelLayout layout{4, -1};
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* red = view.Row(y) + static_cast<std::ptrdiff_t>(r.left) * 4 + kRedByte;
    ApplyColourLutRow(red, red, &table, r.right - r.left, layout, layout, 0, 0, nullptr);
  }
}

ShortRect AreaRect(const DibRect& area) {
  // Coordinates beyond 16 bits are held at the limit, so 40000 becomes 32767 rather than a
  // negative number.
  auto s = [](std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
  return {s(area.top), s(area.left), s(area.bottom), s(area.right)};
}

// The colour steps run on the frame's area and, for a colour tool, on its cube of colours.
class ColourPass {
 public:
  ColourPass(const DibView& view, const DibRect& r, const FrameAreaCorrection& c)
      : view_(view), r_(r), c_(c) {
    if (c.colourCube != nullptr) {
      *c.colourCube = MakeColourCube();
      // The view points into the caller's vector, which must therefore not be reallocated while
      // the pass is in use.
      cube_ = ViewRows(c.colourCube->data(), kColourCubeWidth, kColourCubeRows,
                       kColourCubeWidth * 4, 32);
    }
  }
  // A step that fails on the cube drops the cube; the frame's own area still counts.
  template <class Step>
  bool Run(Step step) {
    // The cube goes first and its failure is not reported; the caller finds its vector empty
    // instead. The return value is that of the frame's area alone.
    if (cube_.pixels != nullptr && !step(cube_, DibRect{0, 0, kColourCubeWidth, kColourCubeRows})) {
      c_.colourCube->clear();
      cube_ = DibView{};
    }
    return step(view_, r_);
  }
  [[nodiscard]] bool IsCube(const DibView& v) const { return v.pixels != view_.pixels; }

 private:
  DibView view_;
  DibRect r_;
  const FrameAreaCorrection& c_;
  DibView cube_{};
};

bool ManageColours(ColourPass& pass, const FrameAreaCorrection& c) {
  // An internal negative gets neither the calibration table nor the transform. For other frames
  // the table wins if both are given, and with neither the colours stay as they are.
  if (c.tone.internalNegative) return true;
  // The calibration's lookup stands in for a transform in input mode "calibration".
  if (c.calibrationTable != nullptr) {
    return pass.Run([&](const DibView& v, const DibRect& r) {
      LookUpRows(*c.calibrationTable, v, r);
      return true;
    });
  }
  if (c.colourTransform != nullptr) {
    return pass.Run(
        [&](const DibView& v, const DibRect& r) { return TransformRows(c.colourTransform, v, r); });
  }
  return true;
}

bool CorrectColour(const DibView& view, const DibRect& r, const FrameSettings& frame,
                   const FrameAreaCorrection& c) {
  const ByteTable red = Gradation(frame, 1, c.tone);
  const ByteTable green = Gradation(frame, 2, c.tone);
  const ByteTable blue = Gradation(frame, 3, c.tone);
  // Inverted before the curves, so that the gradations act on the inverted levels.
  if (frame.invert) InvertDibRect(view, r);
  if (UsesDithered(c, 3)) {
    const ChannelQuantisers quantisers = DitheredQuantisers(frame, c, 1, 3);
    ApplyLutsToDibRect(view, red, green, blue, r, &quantisers, nullptr);
  } else {
    ApplyLutsToDibRect(view, red, green, blue, r, nullptr, nullptr);
  }
  // Created after the tone curves have run on the area, so the cube enters colour management with
  // its plain grid values.
  ColourPass pass(view, r, c);
  if (!ManageColours(pass, c)) return false;
  FrameColourSteps steps;
  if (!steps.Build(frame, AreaRect(c.area), c.masks, c.negativeSet)) return false;
  // The cube is a grid of colours, not a place on the frame: no mask limits its steps.
  FrameColourSteps cubeSteps;
  if (c.colourCube != nullptr && !cubeSteps.Build(frame, AreaRect(c.area), nullptr, c.negativeSet))
    c.colourCube->clear();
  if (!pass.Run([&](const DibView& v, const DibRect& rect) {
        return pass.IsCube(v) ? cubeSteps.ApplyDib(v, rect) : steps.ApplyDib(v, rect);
      })) {
    return false;
  }
  if (frame.regionName[0] != '\0' && c.regionCorrection && !c.regionCorrection(view, r, frame))
    return false;
  // The region correction and this preview touch the area but not the cube. The preview comes last
  // and so sees the finished colours.
  if (c.separationPreview != nullptr) LookUpRows(*c.separationPreview, view, r);
  return true;
}

// `invertAfter` is the line art order: the table first, then the inversion, and no screen
// transform. Otherwise the table works on inverted levels.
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

std::vector<std::uint8_t> MakeColourCube() {
  std::vector<std::uint8_t> cube(static_cast<std::size_t>(kColourCubeWidth) * kColourCubeRows * 4);
  for (int i = 0; i < 32; ++i)
    for (int j = 0; j < 32; ++j)
      for (int k = 0; k < 32; ++k) {
        // Red and green choose the row and blue the column: i 2, j 3, k 4 is row 67, column 4,
        // holding B 35, G 27, R 19. Values run from 3 to 251 in steps of 8.
        std::uint8_t* p =
            &cube[((static_cast<std::size_t>(i) * 32 + j) * kColourCubeWidth + k) * 4];
        p[0] = static_cast<std::uint8_t>(k * 8 + 3);
        p[1] = static_cast<std::uint8_t>(j * 8 + 3);
        p[2] = static_cast<std::uint8_t>(i * 8 + 3);
        p[3] = 0;
      }
  return cube;
}

bool CorrectFrameArea(const DibView& display, const FrameSettings& frame,
                      const FrameAreaCorrection& correction) {
  const DibRect r = Clip(correction.area, display);
  // False can thus mean that nothing of the area is visible, not just that a step failed.
  if (r.left >= r.right || r.top >= r.bottom || display.bitsPerPixel != 32) return false;
  const bool colour = frame.colorMode == FrameColorMode::Color;
  const bool grey = frame.colorMode == FrameColorMode::Grey;
  if (frame.bitsPerSample == 16 && frame.highDynamicRange != 0) {
    // Unprocessed high-dynamic-range data: colour is shown as it is, grey only converted.
    if (colour) return true;
    ByteTable identity;
    IdentityByteTable(identity);
    return CorrectGrey(display, r, frame, correction, identity, false);
  }
  if (colour && frame.bitsPerSample != 1) return CorrectColour(display, r, frame, correction);
  if (grey && frame.bitsPerSample != 1) {
    if (UsesDithered(correction, 1)) {
      // The curve goes into the first dithered table; the conversion itself is the identity.
      const ChannelQuantisers quantisers = DitheredQuantisers(frame, correction, 0, 1);
      // Grey has a single curve, so the same quantiser serves all three display channels.
      const ChannelQuantisers all{quantisers[0], quantisers[0], quantisers[0]};
      ByteTable identity;
      IdentityByteTable(identity);
      if (frame.invert) InvertDibRect(display, r);
      GreyConversion conversion;
      conversion.view = display;
      conversion.table = &identity;
      conversion.rect = r;
      conversion.quantisers = &all;
      ConvertDibRectToGrey(conversion, correction.grey);
      return correction.greyTransform == nullptr ||
             GreyToScreen(correction.greyTransform, display, r);
    }
    return CorrectGrey(display, r, frame, correction, Gradation(frame, 0, correction.tone), false);
  }
  // One-bit frames end here even in colour mode, as does any mode that is neither colour nor grey.
  return CorrectGrey(display, r, frame, correction, LineArtTable(frame, correction.tone), true);
}

}  // namespace vq
