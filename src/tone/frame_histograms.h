#pragma once
// Histograms of a frame's preview pixels: grey, red, green, blue and average, 256 levels each.

#include <array>
#include <cstdint>

namespace vq {

enum class HistogramChannel : int { Grey = 0, Red = 1, Green = 2, Blue = 3, Average = 4 };
inline constexpr int kHistogramChannels = 5;
inline constexpr int kHistogramLevels = 256;

using HistogramCounts = std::array<std::uint32_t, kHistogramLevels>;

// Held by value (or in a unique_ptr): replacing or dropping a set frees it.
struct FrameHistograms {
  std::array<HistogramCounts, kHistogramChannels> counts{};

  [[nodiscard]] const HistogramCounts& operator[](HistogramChannel c) const {
    return counts[static_cast<int>(c)];
  }
  [[nodiscard]] HistogramCounts& operator[](HistogramChannel c) {
    return counts[static_cast<int>(c)];
  }
};

// The grey value that the grey conversion in effect gives for a 16-bit pixel.
using GreyOfRgb16Fn = std::uint16_t (*)(void* context, std::uint16_t r, std::uint16_t g,
                                        std::uint16_t b);

// Counts pixels into a histogram set. The grey level comes from the pixel expanded to 16 bits
// with a low dither nibble that runs 15, 14, ..., 0 and repeats across the whole count.
class HistogramCounter {
 public:
  HistogramCounter(FrameHistograms& histograms, GreyOfRgb16Fn grey, void* greyContext)
      : histograms_(histograms), grey_(grey), greyContext_(greyContext) {}

  // One row of 24-bit (B, G, R) or 32-bit (B, G, R, x) pixels; other depths count nothing.
  // A negative frame counts each component as 255 - v.
  void CountRow(const std::uint8_t* pixels, int pixelCount, int bitsPerPixel, bool negative);
  void CountPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b);

 private:
  FrameHistograms& histograms_;
  GreyOfRgb16Fn grey_;
  void* greyContext_;
  int dither_ = 15;
};

[[nodiscard]] std::uint64_t HistogramTotal(const HistogramCounts& counts);

}  // namespace vq
