#pragma once
// The numbers of the densitometer for one sample in the chosen colour model, and the part
// of the preview that the loupe magnifies around the measured point. Plain data in and out.
#include <array>
#include <cstdint>

namespace vq {

enum class DensitometerMode : std::int32_t {
  Rgb = 0,
  Cmyk = 1,
  Lab = 2,
  Cmy = 3,
  Hsl = 4,
  Grey = 5,
  Lch = 6
};

// A mode read from the settings; a damaged value counts as RGB.
[[nodiscard]] DensitometerMode DensitometerModeFrom(std::int32_t stored);
// Rows the panel shows: CMYK has four and the total ink row, grey one, the others three.
[[nodiscard]] int DensitometerRows(DensitometerMode mode);

struct RgbSample {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};
// The mean of the channels in all three; `rounded` adds one before dividing, as the shown
// samples do (the change-test sample does not).
[[nodiscard]] RgbSample GreySample(RgbSample sample, bool rounded);

// The values of the rows, in the row order of the mode; rows past the mode's count are 0.
// CMYK here is the plain complement with its total ink, for when no output separation exists;
// Lab and LCH are the working space's, at its gamma.
using DensitometerValues = std::array<std::int32_t, 5>;
[[nodiscard]] DensitometerValues DensitometerReadout(DensitometerMode mode, RgbSample sample,
                                                     double workingGamma);
// The CMYK rows for inks given as bytes (0 none, 255 full): percentages and their total.
[[nodiscard]] DensitometerValues CmykInkReadout(const std::array<std::uint8_t, 4>& inks);

// The region of the corrected preview around (x, y) that fills a loupe of w x h at a quarter
// of the preview scale factor, kept inside the image of `imageWidth` x `imageHeight`.
struct LoupeRegion {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};
[[nodiscard]] LoupeRegion LoupeRegionAround(std::int32_t x, std::int32_t y, std::int32_t w,
                                            std::int32_t h, std::int32_t previewScaleFactor,
                                            std::int32_t imageWidth, std::int32_t imageHeight);

// The pictures of the orientation icons: the frame's quarter turns, its horizontal and
// vertical flips, and whether the loupe holds its picture. Without a frame all count as 0.
struct OrientationIcons {
  int turns = 0;
  int flipHorizontal = 0;
  int flipVertical = 0;
  int loupeHold = 0;
};
[[nodiscard]] OrientationIcons OrientationIconBitmaps(int quarterTurns, bool flipHorizontal,
                                                      bool flipVertical, bool loupeHold);

// The label pictures of the rows for a mode; a channel whose bit is set in `hiddenChannels`
// (RGB: bit 0 red, 1 green, 2 blue; CMYK: bit 0 cyan .. 3 black) shows its greyed label
// when `greyHidden` says the preview's channel mask applies to this mode.
using DensitometerLabels = std::array<int, 5>;
[[nodiscard]] DensitometerLabels DensitometerLabelBitmaps(DensitometerMode mode,
                                                          std::uint32_t hiddenChannels,
                                                          bool greyHidden);

}  // namespace vq
