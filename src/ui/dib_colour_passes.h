#pragma once
// Colour passes and measurements over rectangles of 24- and 32-bit bitmap rows. Passes
// rewrite pixels in place, one run per row; measurements only read (FindPixelWithSum may
// mark). Rectangles are clipped to the bitmap; other depths are left alone and count nothing.
// Where the system's grey mixing or a region test is needed, the caller hands it in.
#include <array>
#include <cstdint>

#include "ui/dib_layout.h"
#include "ui/dib_pixel_ops.h"

namespace vq {

using ByteTable = std::array<std::uint8_t, 256>;
using Histogram = std::array<std::uint32_t, 256>;

// The grey value of a pixel under the current grey-conversion mode (8- or 16-bit samples).
using GreyFromRgb8Fn = int (*)(int red, int green, int blue);
using GreyFromRgb16Fn = int (*)(int red, int green, int blue);

// One channel's quantiser: its run operation rewrites samples (steps in bytes).
struct ChannelQuantiser {
  void (*run)(const void* self, const std::uint8_t* source, std::uint8_t* target, int rows,
              int samplesPerRow, std::ptrdiff_t sourceRowStep, std::ptrdiff_t sourceSampleStep,
              std::ptrdiff_t targetRowStep, std::ptrdiff_t targetSampleStep) = nullptr;
  const void* self = nullptr;
};
using ChannelQuantisers = std::array<ChannelQuantiser, 3>;  // red, green, blue

// The display colour grid: 32 x 32 x 32 cells of 4 bytes (blue, green, red, unused).
inline constexpr std::size_t kColourGridBytes = 32 * 32 * 32 * 4;

// Blue, green and red through their tables. With a colour grid (at least kColourGridBytes of
// rows) each pixel takes the cell that the tabled values select; else with quantisers each
// channel's run goes through its quantiser.
void ApplyLutsToDibRect(const DibView& view, const ByteTable& red, const ByteTable& green,
                        const ByteTable& blue, DibRect rect, const ChannelQuantisers* quantisers,
                        const DibView* colourGrid);

struct GreyConversion {
  DibView view;
  int channel = 0;  // 1 red, 2 green, 3 blue, 0 mixed
  const ByteTable* table = nullptr;
  DibRect rect{};
  bool average = false;
  const ChannelQuantisers* quantisers = nullptr;
};
void ConvertDibRectToGrey(const GreyConversion& conversion, GreyFromRgb8Fn grey);

enum ChannelFlags : unsigned { kShowRed = 1, kShowGreen = 2, kShowBlue = 4 };
void ShowDibChannels(const DibView& view, unsigned channelFlags, const ByteTable* table,
                     DibRect rect, GreyFromRgb8Fn grey);

// The COLORREF of the mean colour of the square of `radius` around (x, y), cut to the bitmap.
[[nodiscard]] ColourRef AverageDibColor(const DibView& view, std::int32_t x, std::int32_t y,
                                        int radius);

struct Rgb8 {
  std::uint8_t red, green, blue;
};
// Mean colour of the pixels whose grey lies in low..high (luminance: `grey`, else the mean
// of the three bytes); bytes complemented first with `invert`. 0, 0, 0 when none counted.
[[nodiscard]] Rgb8 AverageColourInRegion(const DibView& view, bool invert, int low, int high,
                                         DibRect rect, const RowSpans* spans, bool luminance,
                                         GreyFromRgb8Fn grey);

// A test of one pixel position (the caller orients it and tests its quadrilateral).
struct PixelTest {
  bool (*inside)(const void* context, std::int32_t x, std::int32_t y) = nullptr;
  const void* context = nullptr;
};
struct RegionSums {
  std::int64_t red = 0, green = 0, blue = 0;
  std::int64_t redSquares = 0, greenSquares = 0, blueSquares = 0;
  std::int64_t count = 0;
};
[[nodiscard]] RegionSums SumDibRegion(const DibView& view, bool invert, DibRect rect,
                                      const PixelTest* test);

struct DibHistograms {
  Histogram* red = nullptr;
  Histogram* green = nullptr;
  Histogram* blue = nullptr;
  Histogram* luminance = nullptr;
  Histogram* average = nullptr;
};
// Adds the pixels of the region to the histograms (which are not cleared here).
void HistogramOfDibRect(const DibView& view, bool invert, const DibHistograms& histograms,
                        DibRect rect, const RowSpans* spans, GreyFromRgb16Fn grey16);

struct SaturationHistogram {
  std::array<std::uint32_t, 6> sectorCounts{};
  std::array<std::uint32_t*, 6> sectors{};  // each of `buckets` entries
  int mode = 0;                             // 6: split by hue sector; else all in sector 0
  int buckets = 256;
  DibView view;
  DibRect rect{};
  const RowSpans* spans = nullptr;
  int low = 0;
  int high = 255;
};
void SaturationHistogramOfDibRect(SaturationHistogram& histogram);

// The rectangle shrunk by `insetPercent` (limited to 80 in place) and cut to the bitmap.
[[nodiscard]] DibRect InsetMeasureRect(const DibView& view, DibRect rect,
                                       std::int16_t& insetPercent);
// The smallest (or with `brightest` the largest) R + G + B over the region.
[[nodiscard]] int DibRectExtremeSum(const DibView& view, bool brightest, DibRect rect,
                                    const RowSpans* spans, std::int16_t& insetPercent);
// The last pixel of the region whose R + G + B equals `sum`; with `mark` each match is
// painted white (sum below 382) or black.
struct PixelMatch {
  Rgb8 colour{};
  std::int32_t x = 0;
  std::int32_t y = 0;
};
[[nodiscard]] bool FindPixelWithSum(const DibView& view, int sum, DibRect rect,
                                    const RowSpans* spans, std::int16_t& insetPercent,
                                    PixelMatch* match, bool mark);

}  // namespace vq
