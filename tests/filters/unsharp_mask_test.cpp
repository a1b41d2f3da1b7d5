// The row cores of the unsharp mask and the grain filter.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "filters/test_pictures.h"
#include "filters/unsharp_mask.h"

using namespace vq;

namespace {

// Row y of a grey image filtered by the grey core of its depth.
template <typename T>
std::vector<T> GreyRow(const std::vector<T>& image, int width, int height, int y,
                       const SharpenParams& params) {
  GreyRows<T> rows{};
  for (int k = 0; k < 7; ++k) {
    const int r = std::clamp(y + k - 3, 0, height - 1);
    rows.rows[k] = image.data() + static_cast<std::size_t>(r) * width;
  }
  std::vector<T> out(static_cast<std::size_t>(width));
  rows.out = out.data();
  SharpenScratch scratch;
  if constexpr (sizeof(T) == 1) {
    SharpenRowGray8(rows, width, params, scratch);
  } else {
    SharpenRowGray16(rows, width, params, scratch);
  }
  return out;
}

// Three planes that all read the seven rows of one `width`-sample plane; into `out`.
template <typename T>
PlaneRows<T> SamePlanes(const T* image, int width, std::vector<T> out[3]) {
  PlaneRows<T> planes{};
  for (int c = 0; c < 3; ++c) {
    out[c].resize(static_cast<std::size_t>(width));
    for (int k = 0; k < 7; ++k) planes.rows[c][k] = image + k * width;
    planes.out[c] = out[c].data();
  }
  return planes;
}

// A vertical step from `dark` to `light` between columns 4 and 5 of a 10 x 7 image.
std::vector<std::uint8_t> Step(int dark, int light) {
  std::vector<std::uint8_t> image(70);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 10; ++x)
      image[y * 10 + x] = static_cast<std::uint8_t>(x < 5 ? dark : light);
  }
  return image;
}

}  // namespace

TEST_CASE("an edge is sharpened by the amount the contours and the intensity give") {
  SharpenParams p;  // the frame's defaults: threshold 1 level, 15 %, contours 50 %
  struct Case {
    int oversharpen;
    int dark;   // the dark side's sample next to the edge
    int light;  // the light side's
  };
  // Without an overshoot limit the centre moves by (d x (50 x 15 / 100) + 50) / 100 levels,
  // d in tenths of a level and faded in over the darker half; the default limit allows 5 %
  // of the distance to black and white beyond the neighbourhood.
  const Case cases[] = {{400, 82, 223}, {20, 95, 203}, {0, 100, 200}};
  for (const Case& c : cases) {
    CAPTURE(c.oversharpen);
    p.oversharpen = c.oversharpen;
    const std::vector<std::uint8_t> row = GreyRow(Step(100, 200), 10, 7, 3, p);
    CHECK(row[4] == c.dark);
    CHECK(row[5] == c.light);
    CHECK(row[2] == 100);  // away from the edge: flat
    CHECK(row[7] == 200);
    CHECK(row[0] == 100);  // the border columns pass
  }
}

TEST_CASE("flat areas, weak edges and narrow rows pass unchanged") {
  for (const UsmMatrixSize m :
       {UsmMatrixSize::ThreeByThree, UsmMatrixSize::FiveByFive, UsmMatrixSize::SevenBySeven}) {
    CAPTURE(static_cast<int>(m));
    SharpenParams p;
    p.matrix = m;
    p.threshold = 0;
    p.oversharpen = 400;
    const std::vector<std::uint8_t> flat(10 * 7, 77);
    CHECK(GreyRow(flat, 10, 7, 3, p) == std::vector<std::uint8_t>(10, 77));
    const std::vector<std::uint16_t> flat16(10 * 7, 40000);
    CHECK(GreyRow(flat16, 10, 7, 3, p) == std::vector<std::uint16_t>(10, 40000));
    // 12.7 levels of threshold leave a 10-level edge alone.
    p.threshold = 127;
    const std::vector<std::uint8_t> weak = Step(100, 110);
    const std::vector<std::uint8_t> expected(weak.begin() + 30, weak.begin() + 40);
    CHECK(GreyRow(weak, 10, 7, 3, p) == expected);
    // A row narrower than the matrix.
    p.threshold = 0;
    const std::vector<std::uint8_t> narrow = {0, 255, 0, 255, 0, 255, 0};
    CHECK(GreyRow(narrow, 1, 7, 3, p) == std::vector<std::uint8_t>{255});
  }
}

TEST_CASE("without overshoot every result stays within its neighbourhood") {
  const int w = 64;
  const int h = 32;
  const auto image = test::EdgePicture<std::uint8_t>(w, h, 1, 255, 30);
  SharpenParams p;
  p.oversharpen = 0;
  p.intensity = 300;
  p.matrix = UsmMatrixSize::SevenBySeven;
  bool changed = false;
  for (int y = 3; y < h - 3; ++y) {
    const auto row = GreyRow(image, w, h, y, p);
    for (int x = 1; x < w - 1; ++x) {
      int lo = 255;
      int hi = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          lo = std::min<int>(lo, image[(y + dy) * w + x + dx]);
          hi = std::max<int>(hi, image[(y + dy) * w + x + dx]);
        }
      }
      CHECK(row[x] >= lo);
      CHECK(row[x] <= hi);
      changed = changed || row[x] != image[y * w + x];
    }
  }
  CHECK(changed);
}

TEST_CASE("the sharpening reaches only as far as the tonal limit, unless shadows soften") {
  // Up to 0 %: the level lies at white, every pixel is beyond it.
  SharpenParams p;
  p.sharpenUpTo = 0;
  p.oversharpen = 400;
  const std::vector<std::uint8_t> step = Step(100, 200);
  const std::vector<std::uint8_t> unchanged(step.begin() + 30, step.begin() + 40);
  CHECK(GreyRow(step, 10, 7, 3, p) == unchanged);
  p.shadowsSoft = true;
  const auto soft = GreyRow(step, 10, 7, 3, p);
  CHECK(soft[4] > 100);  // towards the neighbourhood's mean
  CHECK(soft[5] < 200);
  // A negative counts from black: the amount fades in over the lighter half instead.
  p.shadowsSoft = false;
  p.sharpenUpTo = 100;
  p.negative = true;
  const auto negative = GreyRow(step, 10, 7, 3, p);
  CHECK(negative[4] == 77);
  CHECK(negative[5] == 210);
}

TEST_CASE("the colour cores treat grey pixels as the grey core does") {
  const int w = 48;
  const int h = 7;
  const auto grey = test::EdgePicture<std::uint8_t>(w, h, 1, 255, 20);
  for (const bool grain : {false, true}) {
    for (const UsmMatrixSize m : {UsmMatrixSize::ThreeByThree, UsmMatrixSize::SevenBySeven}) {
      CAPTURE(grain);
      CAPTURE(static_cast<int>(m));
      SharpenParams p;
      p.grain = grain;
      p.matrix = m;
      p.intensity = 80;
      const auto expected = GreyRow(grey, w, h, 3, p);
      // 4-byte pixels with a fourth byte the core must not touch.
      std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
      for (int i = 0; i < w * h; ++i) {
        for (int c = 0; c < 3; ++c) pixels[4 * i + c] = grey[i];
        pixels[4 * i + 3] = 9;
      }
      std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * 4, 9);
      SharpenScratch scratch;
      SharpenRowRGB8(pixels.data() + 3 * w * 4, out.data(), w * 4, w, p, scratch);
      std::vector<std::uint8_t> planar[3];
      SharpenRowPlanar8(SamePlanes(grey.data(), w, planar), w, p, scratch);
      for (int x = 0; x < w; ++x) {
        CAPTURE(x);
        CHECK(out[4 * x] == expected[x]);
        CHECK(out[4 * x + 2] == expected[x]);
        CHECK(out[4 * x + 3] == 9);
        CHECK(planar[1][x] == expected[x]);
      }
    }
  }
}

TEST_CASE("the grain filter smooths flat noise and keeps a strong edge") {
  const int w = 80;
  const int h = 7;
  test::Noise noise(3);
  std::vector<std::uint16_t> image(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      image[y * w + x] = static_cast<std::uint16_t>((x < 40 ? 15000 : 50000) + noise.Around(1500));
    }
  }
  SharpenParams p;
  p.grain = true;
  p.grainIntensity = 100;
  const auto row = GreyRow(image, w, h, 3, p);
  const auto spread = [&](const auto& samples, int first, int last, int stride, int offset) {
    double sum = 0;
    double squares = 0;
    for (int x = first; x < last; ++x) {
      const double v = samples[offset + x * stride];
      sum += v;
      squares += v * v;
    }
    const double n = last - first;
    return std::sqrt(squares / n - (sum / n) * (sum / n));
  };
  CHECK(spread(row, 5, 35, 1, 0) < spread(image, 5, 35, 1, 3 * w) / 2);
  CHECK(std::abs(int{row[38]} - 15000) < 2000);  // the edge stays where it was
  CHECK(std::abs(int{row[41]} - 50000) < 2000);
  // Threshold 0: the row passes.
  p.grainThreshold = 0;
  const std::vector<std::uint16_t> original(image.begin() + 3 * w, image.begin() + 4 * w);
  CHECK(GreyRow(image, w, h, 3, p) == original);
}

TEST_CASE("the filter margin and the parameters follow the frame's type") {
  FrameSettings frame{};
  frame.usmMatrixSize = UsmMatrixSize::FiveByFive;
  struct Case {
    FilterType type;
    int margin;
    bool filtered;
    bool grain;
  };
  const Case cases[] = {{FilterType::None, 1, false, false},
                        {FilterType::UnsharpMask, 2, true, false},
                        {FilterType::Descreen, 1, false, false},
                        {FilterType::AutoSharpenPlus3, 2, true, false},
                        {FilterType::AdaptiveFilter, 3, true, true},
                        {FilterType::AdaptiveFilterVariant, 3, true, true},
                        {FilterType::AutoDescreen, 1, false, false}};
  for (const Case& c : cases) {
    CAPTURE(static_cast<int>(c.type));
    frame.filterType = c.type;
    CHECK(FrameModeClass(frame) == c.margin);
    CHECK(IsBandFiltered(c.type) == c.filtered);
    CHECK(SharpenParamsOf(frame, false).grain == c.grain);
  }
}

TEST_CASE("bright 16-bit colour softens its shadows without overflowing") {
  // Three planes of a step from 50000 to 65000; the 7 x 7 sums of bright colour exceed what
  // 32 bits hold once scaled for the softening ratio.
  const int w = 16;
  std::vector<std::uint16_t> plane(static_cast<std::size_t>(w) * 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < w; ++x) plane[y * w + x] = x < 8 ? 50000 : 65000;
  SharpenParams p;
  p.matrix = UsmMatrixSize::SevenBySeven;
  p.sharpenUpTo = 0;  // every pixel lies beyond the level
  p.shadowsSoft = true;
  p.oversharpen = 400;
  std::vector<std::uint16_t> out[3];
  SharpenScratch scratch;
  SharpenRowRGB16(SamePlanes(plane.data(), w, out), w, p, scratch);
  for (int c = 0; c < 3; ++c) {
    CHECK(out[c][7] > 50000);  // the dark side of the edge lightens a little
    CHECK(out[c][7] < 60000);
    CHECK(out[c][8] < 65000);  // the light side darkens a little
    CHECK(out[c][8] > 55000);
    CHECK(out[c][2] == 50000);
  }
}

TEST_CASE("the grain filter takes the mean of the largest flat window") {
  // A direct reading of the rule over a noisy step, sample by sample.
  const int w = 60;
  const int h = 7;
  const auto image = test::EdgePicture<std::uint8_t>(w, h, 1, 255, 12);
  SharpenParams p;
  p.grain = true;
  p.grainThreshold = 6;
  p.grainIntensity = 70;
  const auto row = GreyRow(image, w, h, 3, p);
  const double limit = 36;
  const double g = 0.7f;
  for (int x = 3; x < w - 3; ++x) {
    CAPTURE(x);
    double mean[3];
    double variance[3];
    int below = 0;
    for (int k = 0; k < 3; ++k) {
      double sum = 0;
      double squares = 0;
      for (int dy = -(k + 1); dy <= k + 1; ++dy) {
        for (int dx = -(k + 1); dx <= k + 1; ++dx) {
          const double v = image[(3 + dy) * w + x + dx];
          sum += v;
          squares += v * v;
        }
      }
      const double n = (2 * k + 3) * (2 * k + 3);
      mean[k] = sum / n;
      variance[k] = squares / n - mean[k] * mean[k];
      if (variance[k] >= limit) break;
      ++below;
    }
    const double c = image[3 * w + x];
    double out = c;
    if (below > 0) {
      out = (1 - g) * c + g * mean[below - 1];
    } else if (variance[0] / limit < 9) {
      const double t = (1 - g) * c + g * mean[0];
      out = t - (t - c) * (variance[0] / limit - 1) / 8;
    }
    CHECK(row[x] == static_cast<int>(out + 0.5));
  }
}
