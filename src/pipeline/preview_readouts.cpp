/*
 * Takes readings from three-plane 16-bit images: means, extremes, clipped levels, histograms and
 * the level pairs made from them. A reading first cuts its rectangle to the image and gives up
 * when nothing is left, so the pixel loops index samples without further checks.
 * ComputeAutoLevelPairs builds on ComputeHistogramLevels and passes its levels through the display
 * conversion. MeasurePatchGrid stands apart: it reads no pixels, but lays out patches and hands
 * them to a callback.
 */
#include "pipeline/preview_readouts.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pipeline/display_conversion.h"

namespace vq {

namespace {

IntRect Clip(IntRect r, const PreviewImageView& image) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, image.width);
  r.bottom = std::min(r.bottom, image.height);
  return r;
}

bool Empty(const IntRect& r) { return r.left >= r.right || r.top >= r.bottom; }

IntRect Whole(const PreviewImageView& image) { return {0, 0, image.width, image.height}; }

// `margin` is the percentage taken off each extent in total, half of it at either side: 200 pixels
// with margin 10 lose 10 * 200 / 200 = 10 on each side and keep 180.
IntRect Inset(IntRect r, int margin) {
  const std::int32_t dx = margin * (r.right - r.left) / 200;
  const std::int32_t dy = margin * (r.bottom - r.top) / 200;
  return {r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

// The inset unrotated rectangle turned about its centre: a pixel counts when its centre,
// turned back, lies inside.
class TurnedRect {
 public:
  TurnedRect(const IntRect& r, double angle)
      : r_(r),
        cx_((r.left + r.right) / 2.0),
        cy_((r.top + r.bottom) / 2.0),
        cos_(std::cos(angle)),
        sin_(std::sin(angle)) {}
  [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
    // The 0.5 moves from the pixel's corner to its centre; the point is then turned by the
    // opposite angle, which allows a plain comparison with the unturned edges. Right and bottom
    // edges are exclusive, as in the clipped rectangles.
    const double dx = x + 0.5 - cx_;
    const double dy = y + 0.5 - cy_;
    const double ux = cx_ + dx * cos_ + dy * sin_;
    const double uy = cy_ - dx * sin_ + dy * cos_;
    return ux >= r_.left && ux < r_.right && uy >= r_.top && uy < r_.bottom;
  }

 private:
  IntRect r_;
  double cx_, cy_, cos_, sin_;
};

}  // namespace

namespace {

std::optional<Rgb16> AverageInRect(const PreviewImageView& image, const IntRect& square) {
  if (image.samples == nullptr) return std::nullopt;
  const IntRect r = Clip(square, image);
  if (Empty(r)) return std::nullopt;
  std::uint64_t sums[3] = {0, 0, 0};
  for (std::int32_t row = r.top; row < r.bottom; ++row)
    for (int p = 0; p < 3; ++p)
      for (std::int32_t col = r.left; col < r.right; ++col) sums[p] += image.At(col, row, p);
  // The divisor is the size of the clipped square, so a square hanging over the border gives the
  // mean of the pixels it really covers. Adding 0.5 before truncating rounds halves up: a mean of
  // 1.5 becomes 2.
  const double n = static_cast<double>(r.right - r.left) * (r.bottom - r.top);
  Rgb16 out;
  for (int p = 0; p < 3; ++p) out[p] = static_cast<std::uint16_t>(std::trunc(sums[p] / n + 0.5));
  return out;
}

}  // namespace

std::optional<Rgb16> AveragePixelAround(const PreviewImageView& image, std::int32_t x,
                                        std::int32_t y, std::int32_t radius) {
  // The far edges are exclusive, hence the + 1: radius 0 reads the single pixel, radius 1 a square
  // of 3 x 3.
  return AverageInRect(image, {x - radius, y - radius, x + radius + 1, y + radius + 1});
}

std::optional<Rgb16> AveragePixelAroundDisplayed(const PreviewImageView& image, std::int32_t x,
                                                 std::int32_t y, std::int32_t radius,
                                                 const OrientationSwitches& orientation) {
  const IntRect square{x - radius, y - radius, x + radius + 1, y + radius + 1};
  return AverageInRect(image, UnorientRect(square, Whole(image), orientation));
}

std::optional<DarkestAndBrightest> FindDarkestAndBrightest(const PreviewImageView& image,
                                                           const IntRect* area, const Rgb16& lower,
                                                           const Rgb16& upper) {
  if (image.samples == nullptr) return std::nullopt;
  const IntRect r = Clip(area ? *area : Whole(image), image);
  if (Empty(r)) return std::nullopt;
  for (int c = 0; c < 3; ++c) {
    // This also keeps the division below from meeting a zero or negative range; the answer is the
    // default pair, not nullopt.
    if (upper[c] <= lower[c]) return DarkestAndBrightest{};
  }
  DarkestAndBrightest result;
  bool first = true;
  double darkLevel = 0;
  double brightLevel = 0;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    for (std::int32_t x = r.left; x < r.right; ++x) {
      double level = 0;
      bool inside = true;
      Rgb16 v;
      for (int c = 0; c < 3 && inside; ++c) {
        v[c] = image.At(x, y, c);
        // A channel outside its limits ends the loop early and drops the pixel, so `v` is complete
        // whenever it is stored. With limits 100 and 300 a value of 150 counts as 0.25.
        const double n = (static_cast<double>(v[c]) - lower[c]) / (upper[c] - lower[c]);
        inside = n >= 0 && n <= 1;
        level += n;
      }
      if (!inside) continue;
      level /= 3;
      // `first` lets the first accepted pixel set both results; the strict comparisons then keep
      // the earliest pixel among equal levels.
      if (first || level < darkLevel) {
        result.darkest = v;
        darkLevel = level;
      }
      if (first || level > brightLevel) {
        result.brightest = v;
        brightLevel = level;
      }
      first = false;
    }
  }
  return result;
}

std::optional<ChannelLevels> ComputeHistogramLevels(const PreviewImageView& image,
                                                    const FrameOnImage* frame, double clipLow,
                                                    double clipHigh, int marginPercent) {
  if (image.samples == nullptr) return std::nullopt;
  const int margin = std::clamp(marginPercent, 0, 80);
  const IntRect r = Clip(Inset(frame ? frame->area : Whole(image), margin), image);
  if (Empty(r)) return std::nullopt;
  // The loop runs over the inset bounding area, and this test rejects the pixels outside the
  // turned rectangle. Without a frame both describe the same inset image at angle 0.
  const TurnedRect turned(Inset(frame ? frame->unrotated : Whole(image), margin),
                          frame ? -frame->angle : 0.0);
  const bool counting = clipLow > 0 || clipHigh > 0;
  std::vector<std::uint32_t> histogram(counting ? 3 * 65536 : 0, 0);
  ChannelLevels levels;
  std::uint64_t count = 0;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    for (std::int32_t x = r.left; x < r.right; ++x) {
      if (!turned.Contains(x, y)) continue;
      for (int p = 0; p < 3; ++p) {
        const std::uint16_t v = image.At(x, y, p);
        levels.low[p] = std::min(levels.low[p], v);
        levels.high[p] = std::max(levels.high[p], v);
        if (counting) ++histogram[p * 65536 + v];
        ++count;
      }
    }
  }
  if (counting) {
    // `count` rises three times per pixel, so the limits are fractions of all planes' samples
    // together: 100 pixels at clipLow 0.01 give a limit of 3, and a channel whose lowest bins hold
    // 2, 1 and 4 gets level 2. A fraction of 0 skips just the empty bins and so yields the minimum
    // or maximum.
    const double lowLimit = clipLow * static_cast<double>(count);
    const double highLimit = clipHigh * static_cast<double>(count);
    for (int p = 0; p < 3; ++p) {
      const std::uint32_t* bins = &histogram[p * 65536];
      double sum = 0;
      std::int32_t low = 0;
      while (low < 65535 && (sum += bins[low]) <= lowLimit) ++low;
      sum = 0;
      std::int32_t high = 65535;
      while (high > 0 && (sum += bins[high]) <= highLimit) --high;
      levels.low[p] = static_cast<std::uint16_t>(low);
      levels.high[p] = static_cast<std::uint16_t>(high);
    }
  }
  return levels;
}

std::int64_t ComputeHistograms(const PreviewImageView& image, const IntRect* area,
                               const HistogramOutputs& out, std::int32_t bins, double gamma,
                               bool invert) {
  // Cleared before the checks, so the early returns leave zeroed histograms behind.
  for (auto span : {out.all, out.red, out.green, out.blue}) std::fill(span.begin(), span.end(), 0);
  if (image.samples == nullptr || bins < 1 || gamma <= 0) return 0;
  const IntRect r = Clip(area ? *area : Whole(image), image);
  if (Empty(r)) return 0;
  // The power curve once per level instead of three times per pixel.
  const double exponent = 1.0 / gamma;
  std::vector<double> curve(65536);
  for (std::int32_t v = 0; v < 65536; ++v) {
    const double n = v / 65535.0;
    curve[v] = exponent == 1.0 ? n : std::pow(n, exponent);
  }
  const double c = bins - 1;
  auto add = [&](std::span<std::int32_t> histogram, double value) {
    // A span that is too short, the empty one included, is skipped. The others take index 0 to
    // bins - 1, since curve values lie within 0 to 1. With 256 bins a value of 127.5 goes to bin
    // 128, or to 127 when inverted.
    if (histogram.size() < static_cast<std::size_t>(bins)) return;
    const auto bin = static_cast<std::int32_t>(std::trunc(value + 0.5));
    ++histogram[invert ? static_cast<std::int32_t>(c) - bin : bin];
  };
  std::int64_t pixels = 0;
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    for (std::int32_t x = r.left; x < r.right; ++x) {
      const double red = curve[image.At(x, y, 0)];
      const double green = curve[image.At(x, y, 1)];
      const double blue = curve[image.At(x, y, 2)];
      add(out.all, (red + green + blue) * c / 3);
      add(out.red, c * red);
      add(out.green, c * green);
      add(out.blue, c * blue);
      ++pixels;
    }
  }
  return pixels;
}

std::optional<AutoLevelPairs> ComputeAutoLevelPairs(
    const PreviewImageView& image, const FrameOnImage* frame, double clip, int marginPercent,
    const DisplayTransformState& display, double workingGamma, ColourFilter colourFilter) {
  // The upper fraction is 0, so clipping acts on the dark end alone and the high levels are the
  // channel maxima.
  const auto levels = ComputeHistogramLevels(image, frame, clip, 0, marginPercent);
  if (!levels) return std::nullopt;
  AutoLevelPairs result;
  const SampleLayout onePixel{3, 1, 1};
  std::uint8_t low[3];
  std::uint8_t high[3];
  if (!ConvertForDisplay(display, levels->low.data(), onePixel, low, {3, 1, 1}, 1, 1, false) ||
      !ConvertForDisplay(display, levels->high.data(), onePixel, high, {3, 1, 1}, 1, 1, false)) {
    return std::nullopt;
  }
  for (int c = 0; c < 3; ++c) {
    result.bytes[2 + 2 * c] = low[c];
    result.bytes[3 + 2 * c] = high[c];
    result.pairs[c + 1][0] = static_cast<float>(levels->low[c] / 65535.0);
    result.pairs[c + 1][1] = static_cast<float>(levels->high[c] / 65535.0);
  }
  if (ReadsOnePlane(colourFilter)) {
    // The filter's number indexes `pairs` directly, where plane c stands at c + 1.
    const auto channel = static_cast<int>(colourFilter);
    result.pairs[0][0] = result.pairs[channel][0];
    result.pairs[0][1] = result.pairs[channel][1];
    return result;
  }
  if (workingGamma <= 0.1) return std::nullopt;
  // The master is averaged after raising to 1 / gamma and then raised back: with gamma 2, channel
  // levels 0.04, 0.16 and 0.36 become 0.2, 0.4 and 0.6, whose mean 0.4 gives 0.16.
  double lowSum = 0;
  double highSum = 0;
  for (int c = 1; c <= 3; ++c) {
    lowSum += std::pow(result.pairs[c][0], 1.0 / workingGamma);
    highSum += std::pow(result.pairs[c][1], 1.0 / workingGamma);
  }
  result.pairs[0][0] = static_cast<float>(std::pow(lowSum / 3, workingGamma));
  result.pairs[0][1] = static_cast<float>(std::pow(highSum / 3, workingGamma));
  return result;
}

bool MeasurePatchGrid(const RectD& area, std::int32_t columns, std::int32_t rows, double marginX,
                      double marginY,
                      const std::function<bool(const RectD& patch, std::int32_t index)>& measure) {
  if (!measure || columns <= 0 || rows <= 0 || !(marginX < 1) || !(marginY < 1)) return false;
  const double cellWidth = area.width / columns;
  const double cellHeight = area.height / rows;
  std::int32_t index = 0;
  for (std::int32_t j = 0; j < rows; ++j) {
    for (std::int32_t i = 0; i < columns; ++i) {
      // Half the margin lies on each side of the cell: width 10 in 5 columns with marginX 0.5
      // gives cells of 2, a first patch at 0.5 and patches 1 wide.
      const RectD patch{area.x + (marginX / 2 + i) * cellWidth,
                        area.y + (marginY / 2 + j) * cellHeight, (1 - marginX) * cellWidth,
                        (1 - marginY) * cellHeight};
      if (!measure(patch, index++)) return false;
    }
  }
  return true;
}

}  // namespace vq
