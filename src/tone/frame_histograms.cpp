/*
 * Counts preview pixels into five histograms, one count in each per pixel. CountRow undoes the
 * blue-first byte order and the negative, then hands each pixel to CountPixel, which also steps
 * the dither that the next pixel will use.
 */
#include "tone/frame_histograms.h"

#include <numeric>

namespace vq {

void HistogramCounter::CountPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  ++histograms_[HistogramChannel::Red][r];
  ++histograms_[HistogramChannel::Green][g];
  ++histograms_[HistogramChannel::Blue][b];
  ++histograms_[HistogramChannel::Average][(r + g + b) / 3];
  const auto expand = [this](std::uint8_t v) {
    // With v = 200 and dither 15 this is 51200 + 240 = 51440. The largest result is 65520, so 16
    // bits hold it.
    return static_cast<std::uint16_t>(v * 256 + dither_ * 16);
  };
  const std::uint16_t r16 = expand(r), g16 = expand(g), b16 = expand(b);
  dither_ = dither_ == 0 ? 15 : dither_ - 1;
  const std::uint16_t grey =
      grey_ != nullptr
          ? grey_(greyContext_, r16, g16, b16)
          : static_cast<std::uint16_t>((static_cast<std::uint32_t>(r16) + g16 + b16 + 1) / 3);
  ++histograms_[HistogramChannel::Grey][grey / 256];
}

void HistogramCounter::CountRow(const std::uint8_t* pixels, int pixelCount, int bitsPerPixel,
                                bool negative) {
  if (bitsPerPixel != 24 && bitsPerPixel != 32) return;
  const int step = bitsPerPixel / 8;
  const std::uint8_t flip = negative ? 0xFF : 0x00;
  for (int i = 0; i < pixelCount; ++i, pixels += step) {
    CountPixel(static_cast<std::uint8_t>(pixels[2] ^ flip),
               static_cast<std::uint8_t>(pixels[1] ^ flip),
               static_cast<std::uint8_t>(pixels[0] ^ flip));
  }
}

std::uint64_t HistogramTotal(const HistogramCounts& counts) {
  // The 64-bit start value makes the whole sum run in 64 bits.
  return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
}

}  // namespace vq
