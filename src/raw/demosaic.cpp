#include "raw/demosaic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace vq {
namespace {

constexpr int kChannels = 3;
constexpr std::int32_t kFullScale = 65535;
constexpr std::uint32_t kMinEdgeDirectedSide = 3;  // mirroring by two needs three samples

std::uint16_t Clamp16(double value) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(value), 0L, static_cast<long>(kFullScale)));
}

// The mosaic seen with mirrored borders; mirroring about the edge sample keeps a two-by-two
// pattern's colours in place.
class MirroredPlane {
 public:
  MirroredPlane(std::span<const std::uint16_t> samples, std::uint32_t width, std::uint32_t height)
      : samples_(samples), width_(static_cast<std::int64_t>(width)), height_(static_cast<std::int64_t>(height)) {}
  [[nodiscard]] std::int32_t At(std::int64_t x, std::int64_t y) const {
    return samples_[static_cast<std::size_t>(Mirror(y, height_) * width_ + Mirror(x, width_))];
  }

 private:
  static std::int64_t Mirror(std::int64_t i, std::int64_t n) {
    if (i < 0) i = -i;
    if (i >= n) i = 2 * (n - 1) - i;
    return std::clamp<std::int64_t>(i, 0, n - 1);
  }
  std::span<const std::uint16_t> samples_;
  std::int64_t width_;
  std::int64_t height_;
};

// Green everywhere: measured where the sensor saw green, else interpolated along the
// direction (horizontal or vertical) in which the image changes least.
std::vector<double> InterpolateGreen(const MirroredPlane& m, std::uint32_t width, std::uint32_t height,
                                     const CfaLayout& cfa) {
  std::vector<double> green(std::size_t{width} * height);
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      double& g = green[static_cast<std::size_t>(y * width + x)];
      const std::int32_t c = m.At(x, y);
      if (cfa.At(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x)) == CfaColour::Green) {
        g = c;
        continue;
      }
      const std::int32_t laplaceH = 2 * c - m.At(x - 2, y) - m.At(x + 2, y);
      const std::int32_t laplaceV = 2 * c - m.At(x, y - 2) - m.At(x, y + 2);
      const double gradientH = std::abs(m.At(x - 1, y) - m.At(x + 1, y)) + std::abs(laplaceH);
      const double gradientV = std::abs(m.At(x, y - 1) - m.At(x, y + 1)) + std::abs(laplaceV);
      const double alongH = (m.At(x - 1, y) + m.At(x + 1, y)) / 2.0 + laplaceH / 4.0;
      const double alongV = (m.At(x, y - 1) + m.At(x, y + 1)) / 2.0 + laplaceV / 4.0;
      g = gradientH < gradientV ? alongH : gradientV < gradientH ? alongV : (alongH + alongV) / 2.0;
      g = std::clamp(g, 0.0, static_cast<double>(kFullScale));
    }
  }
  return green;
}

// Red or blue from the colour difference to green, averaged over the nearest samples of
// that colour (two in line at green sites, four diagonal at the opposite colour's sites).
void FillColourDifference(const MirroredPlane& m, const std::vector<double>& green, std::uint32_t width,
                          std::uint32_t height, const CfaLayout& cfa, CfaColour colour,
                          std::span<std::uint16_t> rgb) {
  const auto mirror = [&](std::int64_t i, std::int64_t n) {
    if (i < 0) i = -i;
    if (i >= n) i = 2 * (n - 1) - i;
    return static_cast<std::size_t>(std::clamp<std::int64_t>(i, 0, n - 1));
  };
  const auto difference = [&](std::int64_t x, std::int64_t y) {
    return m.At(x, y) - green[mirror(y, height) * width + mirror(x, width)];
  };
  const auto isColour = [&](std::int64_t x, std::int64_t y) {
    return cfa.At(static_cast<std::uint32_t>(mirror(y, height)), static_cast<std::uint32_t>(mirror(x, width))) == colour;
  };
  const int channel = static_cast<int>(colour);
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * width + x);
      double value = 0;
      if (isColour(x, y)) {
        value = m.At(x, y);
      } else if (isColour(x - 1, y)) {
        value = green[at] + (difference(x - 1, y) + difference(x + 1, y)) / 2.0;
      } else if (isColour(x, y - 1)) {
        value = green[at] + (difference(x, y - 1) + difference(x, y + 1)) / 2.0;
      } else {
        value = green[at] + (difference(x - 1, y - 1) + difference(x + 1, y - 1) + difference(x - 1, y + 1) +
                             difference(x + 1, y + 1)) / 4.0;
      }
      rgb[at * kChannels + static_cast<std::size_t>(channel)] = Clamp16(value);
    }
  }
}

void DemosaicEdgeDirected(std::span<const std::uint16_t> mosaic, std::uint32_t width, std::uint32_t height,
                          const CfaLayout& cfa, std::span<std::uint16_t> rgb) {
  const MirroredPlane m(mosaic, width, height);
  const std::vector<double> green = InterpolateGreen(m, width, height, cfa);
  for (std::size_t i = 0; i < green.size(); ++i) rgb[i * kChannels + 1] = Clamp16(green[i]);
  FillColourDifference(m, green, width, height, cfa, CfaColour::Red, rgb);
  FillColourDifference(m, green, width, height, cfa, CfaColour::Blue, rgb);
}

}  // namespace

bool IsBayerLayout(const CfaLayout& cfa) {
  if (cfa.rows != 2 || cfa.columns != 2) return false;
  const CfaColour a = cfa.colours[0], b = cfa.colours[1], c = cfa.colours[2], d = cfa.colours[3];
  const bool greensOnMain = a == CfaColour::Green && d == CfaColour::Green && b != c && b != CfaColour::Green &&
                            c != CfaColour::Green;
  const bool greensOnOther = b == CfaColour::Green && c == CfaColour::Green && a != d && a != CfaColour::Green &&
                             d != CfaColour::Green;
  return greensOnMain || greensOnOther;
}

void DemosaicByAverage(std::span<const std::uint16_t> mosaic, std::uint32_t width, std::uint32_t height,
                       const CfaLayout& cfa, std::span<std::uint16_t> rgb) {
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      for (int channel = 0; channel < kChannels; ++channel) {
        const std::size_t at = static_cast<std::size_t>(y * width + x);
        if (static_cast<int>(cfa.At(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(x))) == channel) {
          rgb[at * kChannels + static_cast<std::size_t>(channel)] = mosaic[at];
          continue;
        }
        double sum = 0;
        int count = 0;
        for (std::int64_t reach = 1; reach <= 2 && count == 0; ++reach) {
          for (std::int64_t dy = -reach; dy <= reach; ++dy) {
            for (std::int64_t dx = -reach; dx <= reach; ++dx) {
              const std::int64_t sx = x + dx, sy = y + dy;
              if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
              if (static_cast<int>(cfa.At(static_cast<std::uint32_t>(sy), static_cast<std::uint32_t>(sx))) != channel) continue;
              sum += mosaic[static_cast<std::size_t>(sy * width + sx)];
              ++count;
            }
          }
        }
        rgb[at * kChannels + static_cast<std::size_t>(channel)] = count > 0 ? Clamp16(sum / count) : 0;
      }
    }
  }
}

void DemosaicImage(std::span<const std::uint16_t> mosaic, std::uint32_t width, std::uint32_t height,
                   const CfaLayout& cfa, std::span<std::uint16_t> rgb) {
  if (IsBayerLayout(cfa) && width >= kMinEdgeDirectedSide && height >= kMinEdgeDirectedSide) {
    DemosaicEdgeDirected(mosaic, width, height, cfa, rgb);
  } else {
    DemosaicByAverage(mosaic, width, height, cfa, rgb);
  }
}

}  // namespace vq
