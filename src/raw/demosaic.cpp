#include "raw/demosaic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "core/row_ranges.h"

namespace vq {
namespace {

constexpr int kChannels = 3;
constexpr std::int32_t kFullScale = 65535;
constexpr std::uint32_t kMinEdgeDirectedSide = 3;  // mirroring by two needs three samples
// Rows of a range shared out: enough that a range outweighs handing it to a thread.
constexpr std::int32_t kMinRangeRows = 32;

std::uint16_t Clamp16(double value) {
  return static_cast<std::uint16_t>(std::clamp(value, 0.0, static_cast<double>(kFullScale)) + 0.5);
}

// Samples of a plane (the mosaic, or one channel of the RGB result) addressed directly,
// for pixels far enough from the borders.
struct DirectPlane {
  const std::uint16_t* samples;
  std::int64_t width;
  std::int64_t stride;  // samples from one pixel to the next
  [[nodiscard]] std::int32_t At(std::int64_t x, std::int64_t y) const {
    return samples[(y * width + x) * stride];
  }
};

// The same with mirrored borders; mirroring about the edge sample keeps a two-by-two
// pattern's colours in place.
struct MirroredPlane {
  const std::uint16_t* samples;
  std::int64_t width;
  std::int64_t stride;
  std::int64_t height;
  [[nodiscard]] std::int32_t At(std::int64_t x, std::int64_t y) const {
    return samples[(Mirror(y, height) * width + Mirror(x, width)) * stride];
  }
  static std::int64_t Mirror(std::int64_t i, std::int64_t n) {
    if (i < 0) i = -i;
    if (i >= n) i = 2 * (n - 1) - i;
    return std::clamp<std::int64_t>(i, 0, n - 1);
  }
};

// The colours of a two-by-two pattern by the parity of row and column.
struct BayerColours {
  explicit BayerColours(const CfaLayout& cfa)
      : colours{cfa.colours[0], cfa.colours[1], cfa.colours[2], cfa.colours[3]} {}
  [[nodiscard]] CfaColour At(std::int64_t x, std::int64_t y) const {
    return colours[(y & 1) * 2 + (x & 1)];
  }
  CfaColour colours[4];
};

std::uint16_t Clamp16(std::int32_t value) {
  return static_cast<std::uint16_t>(std::clamp(value, 0, kFullScale));
}

// Green at a red or blue site, interpolated along the direction (horizontal or vertical) in
// which the image changes least, with a second-derivative correction from the site's colour.
template <typename Plane>
inline std::uint16_t GreenAt(const Plane& m, std::int64_t x, std::int64_t y) {
  const std::int32_t c = m.At(x, y);
  const std::int32_t left = m.At(x - 1, y), right = m.At(x + 1, y);
  const std::int32_t up = m.At(x, y - 1), down = m.At(x, y + 1);
  const std::int32_t laplaceH = 2 * c - m.At(x - 2, y) - m.At(x + 2, y);
  const std::int32_t laplaceV = 2 * c - m.At(x, y - 2) - m.At(x, y + 2);
  const std::int32_t gradientH = std::abs(left - right) + std::abs(laplaceH);
  const std::int32_t gradientV = std::abs(up - down) + std::abs(laplaceV);
  // Four times the estimate along each direction: twice the neighbours' sum plus the correction.
  const std::int32_t alongH = 2 * (left + right) + laplaceH;
  const std::int32_t alongV = 2 * (up + down) + laplaceV;
  if (gradientH < gradientV) return Clamp16((alongH + 2) >> 2);
  if (gradientV < gradientH) return Clamp16((alongV + 2) >> 2);
  return Clamp16((alongH + alongV + 4) >> 3);
}

// Where the samples of a colour nearest to a site lie: at the site itself, to its left and
// right, above and below it, or on its four diagonals.
enum class Nearest : std::uint8_t { Site, Across, Down, Diagonal };

// The same for every site of a two-by-two pattern's phase, by colour (red, blue) and the
// parity of row and column.
struct NearestSamples {
  explicit NearestSamples(const BayerColours& bayer) {
    for (int c = 0; c < 2; ++c) {
      const CfaColour colour = c == 0 ? CfaColour::Red : CfaColour::Blue;
      for (std::int64_t y = 0; y < 2; ++y) {
        for (std::int64_t x = 0; x < 2; ++x) {
          // Rows and columns 2 and 3 have the parity of 0 and 1 and neighbours on all sides.
          const std::int64_t sx = x + 2, sy = y + 2;
          where[c][y][x] = bayer.At(sx, sy) == colour       ? Nearest::Site
                           : bayer.At(sx - 1, sy) == colour ? Nearest::Across
                           : bayer.At(sx, sy - 1) == colour ? Nearest::Down
                                                            : Nearest::Diagonal;
        }
      }
    }
  }
  [[nodiscard]] Nearest At(int colourIndex, std::int64_t x, std::int64_t y) const {
    return where[colourIndex][y & 1][x & 1];
  }
  Nearest where[2][2][2];
};

// Red or blue from the colour difference to green, averaged over the nearest samples of
// that colour: two in line at green sites, four diagonal at the opposite colour's sites.
template <typename Plane>
inline std::uint16_t ColourAt(const Plane& m, const Plane& green, Nearest nearest, std::int64_t x,
                              std::int64_t y) {
  const auto difference = [&](std::int64_t sx, std::int64_t sy) {
    return m.At(sx, sy) - green.At(sx, sy);
  };
  switch (nearest) {
    case Nearest::Site:
      return static_cast<std::uint16_t>(m.At(x, y));
    case Nearest::Across:
      return Clamp16(green.At(x, y) + ((difference(x - 1, y) + difference(x + 1, y) + 1) >> 1));
    case Nearest::Down:
      return Clamp16(green.At(x, y) + ((difference(x, y - 1) + difference(x, y + 1) + 1) >> 1));
    case Nearest::Diagonal:
      break;
  }
  return Clamp16(green.At(x, y) + ((difference(x - 1, y - 1) + difference(x + 1, y - 1) +
                                    difference(x - 1, y + 1) + difference(x + 1, y + 1) + 2) >>
                                   2));
}

// Runs `pixel(x, y, interior)` over rows first..first+count-1, `interior` true where every
// sample within `reach` lies inside the image; the interior of each row runs as one loop.
template <typename Pixel>
void ForEachPixel(std::uint32_t width, std::uint32_t height, std::int64_t reach, std::int64_t first,
                  std::int64_t count, Pixel&& pixel) {
  const std::int64_t w = width, h = height;
  for (std::int64_t y = first; y < first + count; ++y) {
    if (y < reach || y >= h - reach || w <= 2 * reach) {
      for (std::int64_t x = 0; x < w; ++x) pixel(x, y, false);
      continue;
    }
    for (std::int64_t x = 0; x < reach; ++x) pixel(x, y, false);
    for (std::int64_t x = reach; x < w - reach; ++x) pixel(x, y, true);
    for (std::int64_t x = w - reach; x < w; ++x) pixel(x, y, false);
  }
}

// Green everywhere first, then red and blue from it: each pass shares its rows out, and the
// second starts once every row of green is done.
void DemosaicEdgeDirected(std::span<const std::uint16_t> mosaic, std::uint32_t width,
                          std::uint32_t height, const CfaLayout& cfa, std::span<std::uint16_t> rgb,
                          RowWorkers* workers) {
  const BayerColours bayer(cfa);
  const DirectPlane direct{mosaic.data(), width, 1};
  const MirroredPlane mirrored{mosaic.data(), width, 1, height};
  const auto rows = static_cast<std::int32_t>(height);
  constexpr std::int64_t kGreenReach = 2;
  (void)ForEachRowRange(workers, rows, kMinRangeRows, [&](std::int32_t first, std::int32_t count) {
    ForEachPixel(width, height, kGreenReach, first, count,
                 [&](std::int64_t x, std::int64_t y, bool inside) {
                   std::uint16_t& g = rgb[static_cast<std::size_t>(y * width + x) * kChannels + 1];
                   if (bayer.At(x, y) == CfaColour::Green) {
                     g = static_cast<std::uint16_t>(direct.At(x, y));
                   } else {
                     g = inside ? GreenAt(direct, x, y) : GreenAt(mirrored, x, y);
                   }
                 });
    return true;
  });
  const DirectPlane directGreen{rgb.data() + 1, width, kChannels};
  const MirroredPlane mirroredGreen{rgb.data() + 1, width, kChannels, height};
  const NearestSamples nearest(bayer);
  constexpr std::int64_t kColourReach = 1;
  (void)ForEachRowRange(workers, rows, kMinRangeRows, [&](std::int32_t first, std::int32_t count) {
    ForEachPixel(width, height, kColourReach, first, count,
                 [&](std::int64_t x, std::int64_t y, bool inside) {
                   std::uint16_t* out = &rgb[static_cast<std::size_t>(y * width + x) * kChannels];
                   const Nearest red = nearest.At(0, x, y), blue = nearest.At(1, x, y);
                   if (inside) {
                     out[0] = ColourAt(direct, directGreen, red, x, y);
                     out[2] = ColourAt(direct, directGreen, blue, x, y);
                   } else {
                     out[0] = ColourAt(mirrored, mirroredGreen, red, x, y);
                     out[2] = ColourAt(mirrored, mirroredGreen, blue, x, y);
                   }
                 });
    return true;
  });
}

// The average of the same colour's nearest samples, for rows first..first+count-1.
void AverageRows(std::span<const std::uint16_t> mosaic, std::uint32_t width, std::uint32_t height,
                 const CfaLayout& cfa, std::span<std::uint16_t> rgb, std::int64_t first,
                 std::int64_t count) {
  for (std::int64_t y = first; y < first + count; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      for (int channel = 0; channel < kChannels; ++channel) {
        const std::size_t at = static_cast<std::size_t>(y * width + x);
        if (static_cast<int>(
                cfa.At(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x))) == channel) {
          rgb[at * kChannels + static_cast<std::size_t>(channel)] = mosaic[at];
          continue;
        }
        double sum = 0;
        int found = 0;
        for (std::int64_t reach = 1; reach <= 2 && found == 0; ++reach) {
          for (std::int64_t dy = -reach; dy <= reach; ++dy) {
            for (std::int64_t dx = -reach; dx <= reach; ++dx) {
              const std::int64_t sx = x + dx, sy = y + dy;
              if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
              if (static_cast<int>(cfa.At(static_cast<std::uint32_t>(sy),
                                          static_cast<std::uint32_t>(sx))) != channel)
                continue;
              sum += mosaic[static_cast<std::size_t>(sy * width + sx)];
              ++found;
            }
          }
        }
        rgb[at * kChannels + static_cast<std::size_t>(channel)] =
            found > 0 ? Clamp16(sum / found) : 0;
      }
    }
  }
}

}  // namespace

bool IsBayerLayout(const CfaLayout& cfa) {
  if (cfa.rows != 2 || cfa.columns != 2) return false;
  const CfaColour a = cfa.colours[0], b = cfa.colours[1], c = cfa.colours[2], d = cfa.colours[3];
  const bool greensOnMain = a == CfaColour::Green && d == CfaColour::Green && b != c &&
                            b != CfaColour::Green && c != CfaColour::Green;
  const bool greensOnOther = b == CfaColour::Green && c == CfaColour::Green && a != d &&
                             a != CfaColour::Green && d != CfaColour::Green;
  return greensOnMain || greensOnOther;
}

void DemosaicByAverage(std::span<const std::uint16_t> mosaic, std::uint32_t width,
                       std::uint32_t height, const CfaLayout& cfa, std::span<std::uint16_t> rgb,
                       RowWorkers* workers) {
  (void)ForEachRowRange(workers, static_cast<std::int32_t>(height), kMinRangeRows,
                        [&](std::int32_t first, std::int32_t count) {
                          AverageRows(mosaic, width, height, cfa, rgb, first, count);
                          return true;
                        });
}

void DemosaicImage(std::span<const std::uint16_t> mosaic, std::uint32_t width, std::uint32_t height,
                   const CfaLayout& cfa, std::span<std::uint16_t> rgb, RowWorkers* workers) {
  if (IsBayerLayout(cfa) && width >= kMinEdgeDirectedSide && height >= kMinEdgeDirectedSide) {
    DemosaicEdgeDirected(mosaic, width, height, cfa, rgb, workers);
  } else {
    DemosaicByAverage(mosaic, width, height, cfa, rgb, workers);
  }
}

}  // namespace vq
