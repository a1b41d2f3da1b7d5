// The convolution engine and the classic descreen filter: every road (direct plain, direct
// SSE, running sums for equal weights) against a plain two-dimensional convolution written
// here, over band widths, plane layouts and both sample sizes.
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "filters/classic_descreen.h"

using namespace vq;

namespace {

// How samples lie in memory. In planar rows each row holds its first plane's samples, then the
// second's, then the third's.
struct Layout {
  const char* name;
  int planes;        // planes the image holds: 1 or 3
  bool interleaved;  // pixel stride 3, plane stride 1 (else planar rows)
};

// An image without row padding whose strides count samples, not bytes, so the same arithmetic
// serves 8 and 16 bits.
template <typename T>
struct TestImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  Layout layout{};
  std::vector<T> samples;

  [[nodiscard]] std::int32_t RowStride() const { return width * layout.planes; }
  [[nodiscard]] std::int32_t PixelStride() const { return layout.interleaved ? 3 : 1; }
  // 0 for a single plane, as there is no next plane to step to; otherwise 1 sample when
  // interleaved and a whole row of one plane when planar.
  [[nodiscard]] std::int32_t PlaneStride() const {
    if (layout.planes == 1) return 0;
    return layout.interleaved ? 1 : width;
  }
  // Not const, so tests that read a const image first copy it or cast the const away.
  [[nodiscard]] T& At(std::int32_t x, std::int32_t y, int p) {
    return samples[static_cast<std::size_t>(y * RowStride() + x * PixelStride() +
                                            p * PlaneStride())];
  }
  // Describes the whole image as one band: rowCount equals clampRows and the band is as wide as
  // the image, so borders clamp at the true edges.
  [[nodiscard]] FilterRows Rows() const {
    FilterRows rows;
    rows.rowCount = height;
    rows.clampRows = height;
    rows.imageWidth = width;
    rows.bandWidth = width;
    rows.rowStride = RowStride();
    rows.pixelStride = PixelStride();
    rows.planeStride = PlaneStride();
    return rows;
  }
};

// A printed screen: a dot pattern of period 4 over a diagonal gradient and a hard edge.
template <typename T>
TestImage<T> ScreenImage(std::int32_t width, std::int32_t height, Layout layout) {
  constexpr double kMax = sizeof(T) == 1 ? 255.0 : 65535.0;
  TestImage<T> image{width, height, layout, {}};
  image.samples.assign(static_cast<std::size_t>(width) * height * layout.planes, 0);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      for (int p = 0; p < layout.planes; ++p) {
        // Squares of 2 x 2 pixels alternate, shifted by one column per plane so that a mix-up of
        // planes shows. At 8 bits the left half alternates between 0 and 165 and the right half
        // between 89 and 255; the clamped ends test saturation.
        const double dot = ((x + p) % 4 < 2) == (y % 4 < 2) ? 0.35 : -0.35;
        const double base = x < width / 2 ? 0.3 : 0.7;
        image.At(x, y, p) = static_cast<T>(std::clamp(base + dot, 0.0, 1.0) * kMax);
      }
    }
  }
  return image;
}

// The plain two-dimensional convolution with clamped borders, clamped to the sample range.
template <typename T>
TestImage<T> Reference(TestImage<T> image, const std::vector<double>& kernel, std::int32_t n) {
  constexpr double kMax = sizeof(T) == 1 ? 255.0 : 65535.0;
  // The sums read this untouched copy; reading `image` would mix in pixels already filtered.
  const TestImage<T> source = image;
  const std::int32_t r = n / 2;
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      for (int p = 0; p < image.layout.planes; ++p) {
        double sum = 0.0;
        for (std::int32_t k = -r; k <= r; ++k) {
          for (std::int32_t l = -r; l <= r; ++l) {
            const std::int32_t yy = std::clamp(y + k, 0, image.height - 1);
            const std::int32_t xx = std::clamp(x + l, 0, image.width - 1);
            sum += kernel[static_cast<std::size_t>((k + r) * n + l + r)] *
                   const_cast<TestImage<T>&>(source).At(xx, yy, p);
          }
        }
        // The cast cuts off the fraction, which is why comparisons with this result allow a
        // difference of 1.
        image.At(x, y, p) = static_cast<T>(std::clamp(sum, 0.0, kMax));
      }
    }
  }
  return image;
}

// The kernel is written row by row and must hold exactly n * n weights: the copy goes by the
// kernel's length, not by the matrix size.
DoubleMatrix MatrixOf(const std::vector<double>& kernel, std::int32_t n) {
  DoubleMatrix matrix;
  matrix.Allocate(n, n);
  std::copy(kernel.begin(), kernel.end(), matrix.Data());
  return matrix;
}

// Runs one named road over the whole image in the order the engine is used here: kernel, Begin for
// the sample size, Filter. The image comes by value, so filtering in place changes this function's
// copy and never the caller's picture.
template <typename T>
TestImage<T> Filtered(TestImage<T> image, const std::vector<double>& kernel, std::int32_t n,
                      DescreenRoad road, bool inPlace = true) {
  BoxFilterKernel filter;
  REQUIRE(filter.SetDescreenKernel(MatrixOf(kernel, n), n, nullptr));
  // Copied before filtering, so a separate destination starts with the source's size and content.
  TestImage<T> out = image;
  T* destination = inPlace ? image.samples.data() : out.samples.data();
  if constexpr (sizeof(T) == 1) {
    REQUIRE(filter.Begin8(image.samples.data(), destination, nullptr, image.Rows()));
  } else {
    REQUIRE(filter.Begin16(image.samples.data(), destination, nullptr, image.Rows()));
  }
  REQUIRE(filter.Filter<T>(road, image.samples.data(), destination, nullptr, 0, image.height, 0,
                           image.width));
  return inPlace ? image : out;
}

// Walks the samples of `a` by index, so `b` must have the same size and layout.
template <typename T>
int LargestDifference(const TestImage<T>& a, const TestImage<T>& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    largest = std::max(largest, std::abs(int(a.samples[i]) - int(b.samples[i])));
  }
  return largest;
}

std::vector<double> Box(std::int32_t n) {
  return std::vector<double>(static_cast<std::size_t>(n) * n, 1.0 / (n * n));
}

// A symmetric kernel with negative lobes (it overshoots at edges), summing to 1.
std::vector<double> Lobed(std::int32_t n) {
  // Dividing by the sum keeps flat areas at their value, but the raw sum can be negative. For n =
  // 3 it is about -0.245, so the signs flip: the centre becomes about -4.1, the sides 0.26 and the
  // corners 1.01, still adding up to 1.
  std::vector<double> kernel(static_cast<std::size_t>(n) * n);
  const std::int32_t r = n / 2;
  double sum = 0.0;
  for (std::int32_t k = -r; k <= r; ++k) {
    for (std::int32_t l = -r; l <= r; ++l) {
      const double d = std::hypot(k, l);
      sum += kernel[static_cast<std::size_t>((k + r) * n + l + r)] =
          std::cos(d * 1.7) / (1.0 + d * d);
    }
  }
  for (double& v : kernel) v /= sum;
  return kernel;
}

// Tests pick these by index: 0 is interleaved, 1 planar with three planes, 2 a single plane.
// Reordering them changes what those tests cover.
constexpr Layout kLayouts[] = {
    {"interleaved RGB", 3, true}, {"planar rows", 3, false}, {"one plane", 1, false}};

// Compares each road with the reference for every size and layout. Running sums rely on equal
// weights, so that road is tried with box kernels alone.
template <typename T>
void CheckRoads() {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    std::int32_t size;
    bool box;
  };
  // Bands narrower than the radius, widths off the four-column groups, the descreen sizes.
  const Case cases[] = {{1, 9, 5, false},   {5, 12, 17, true},  {37, 23, 7, false},
                        {38, 40, 17, true}, {41, 35, 33, true}, {13, 7, 3, false}};
  for (const Case& c : cases) {
    for (const Layout& layout : kLayouts) {
      CAPTURE(c.width);
      CAPTURE(c.size);
      CAPTURE(layout.name);
      // The lobed kernel has weights of both signs, so its sums can leave the sample range and the
      // clamping is tested as well.
      const std::vector<double> kernel = c.box ? Box(c.size) : Lobed(c.size);
      const TestImage<T> image = ScreenImage<T>(c.width, c.height, layout);
      const TestImage<T> expected = Reference(image, kernel, c.size);
      CHECK(LargestDifference(Filtered(image, kernel, c.size, DescreenRoad::Plain), expected) <= 1);
      CHECK(LargestDifference(Filtered(image, kernel, c.size, DescreenRoad::Sse), expected) <= 1);
      if (c.box) {
        CHECK(LargestDifference(Filtered(image, kernel, c.size, DescreenRoad::RunningSums),
                                expected) <= 1);
      }
      // Into a buffer of its own, the same as in place.
      CHECK(LargestDifference(Filtered(image, kernel, c.size, DescreenRoad::Plain, false),
                              Filtered(image, kernel, c.size, DescreenRoad::Plain)) == 0);
    }
  }
}

// A progress display that asks to stop at row `rows` - 1, counting the texts it was shown.
struct CancelAfter {
  // The update callback returns true to stop: with `rows` = 10 that happens at position 9, after
  // ten rows. The text callback holds `this`, so the object must stay where it was built while the
  // callbacks are in use.
  explicit CancelAfter(std::int32_t rows) {
    progress.setText = [this](std::int32_t id) { texts.push_back(id); };
    progress.update = [rows](std::int32_t position, std::int32_t) { return position + 1 >= rows; };
  }
  ImageOpProgress progress;
  std::vector<std::int32_t> texts;
};

}  // namespace

TEST_CASE("every descreen road gives the plain convolution, at 8 and 16 bits") {
  CheckRoads<std::uint8_t>();
  CheckRoads<std::uint16_t>();
}

TEST_CASE("a kernel of equal weights takes the running sums; others the direct sum") {
  BoxFilterKernel box;
  REQUIRE(box.SetDescreenKernel(MatrixOf(Box(17), 17), 17, nullptr));
  CHECK(box.Road() == DescreenRoad::RunningSums);
  BoxFilterKernel lobed;
  REQUIRE(lobed.SetDescreenKernel(MatrixOf(Lobed(17), 17), 17, nullptr));
  // Either direct road is accepted here; the test rules out just the running sums, which cannot
  // represent unequal weights.
  CHECK(lobed.Road() != DescreenRoad::RunningSums);
}

TEST_CASE(
    "the engine's edges: a one-tap kernel copies, a shifted tap repeats the first row "
    "and column") {
  const TestImage<std::uint8_t> image = ScreenImage<std::uint8_t>(9, 6, kLayouts[0]);
  CHECK(LargestDifference(Filtered(image, {1.0}, 1, DescreenRoad::Plain), image) == 0);
  // Weight 1 at the top-left corner of a 3 x 3 kernel: each pixel takes its upper-left
  // neighbour, the first row and column their own (clamped) values.
  std::vector<double> shift(9, 0.0);
  // Index 0 is k = l = -1, the sample one row up and one column left. An asymmetric kernel also
  // exposes a road that mirrors or transposes the weights.
  shift[0] = 1.0;
  TestImage<std::uint8_t> out = Filtered(image, shift, 3, DescreenRoad::Sse);
  TestImage<std::uint8_t> source = image;
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      CHECK(out.At(x, y, 1) == source.At(std::max(x - 1, 0), std::max(y - 1, 0), 1));
    }
  }
}

TEST_CASE("the kernel's size is recorded in the frame; a matrix too small is refused") {
  FrameSettings frame{};
  BoxFilterKernel filter;
  CHECK(filter.SetDescreenKernel(MatrixOf(Box(21), 21), 21, &frame));
  CHECK(frame.descreenWindow == 21);
  // The radius is the size halved without remainder: 21 / 2 = 10, ten taps on each side of the
  // centre.
  CHECK(filter.Radius() == 10);
  CHECK_FALSE(filter.SetDescreenKernel(MatrixOf(Box(5), 5), 7, &frame));
}

TEST_CASE("a cancel in the progress window stops after its row") {
  for (const DescreenRoad road :
       {DescreenRoad::Plain, DescreenRoad::Sse, DescreenRoad::RunningSums}) {
    const TestImage<std::uint16_t> image = ScreenImage<std::uint16_t>(16, 100, kLayouts[1]);
    // The same road filters the full image for comparison, so the finished rows can be required to
    // match exactly, without the tolerance of 1.
    const TestImage<std::uint16_t> whole = Filtered(image, Box(5), 5, road);
    TestImage<std::uint16_t> cut = image;
    BoxFilterKernel filter;
    REQUIRE(filter.SetDescreenKernel(MatrixOf(Box(5), 5), 5, nullptr));
    REQUIRE(filter.Begin16(cut.samples.data(), cut.samples.data(), nullptr, cut.Rows()));
    CancelAfter cancel(10);
    // The filter is given a pointer, so `cancel` has to live until Filter returns.
    filter.ShowProgress(&cancel.progress);
    CHECK_FALSE(filter.Filter<std::uint16_t>(road, cut.samples.data(), cut.samples.data(), nullptr,
                                             0, cut.height, 0, cut.width));
    CHECK(cancel.texts == std::vector<std::int32_t>{kDescreeningTextId});
    const auto rowsFrom = [](const TestImage<std::uint16_t>& of, std::int32_t from,
                             std::int32_t to) {
      return std::vector<std::uint16_t>(of.samples.begin() + from * of.RowStride(),
                                        of.samples.begin() + to * of.RowStride());
    };
    // Rows 0 to 9 are finished, including the one at which the stop was asked for. From row 10 on
    // the image must still hold its original samples, as the filter works in place.
    CHECK(rowsFrom(cut, 0, 10) == rowsFrom(whole, 0, 10));
    CHECK(rowsFrom(cut, 10, 100) == rowsFrom(image, 10, 100));
  }
}

TEST_CASE("the masked chroma smoothing keeps lightness and follows the mask") {
  // Plane 0 stays; under a mask of 0 planes 1 and 2 take the 3 x 3 mean, under 50 they stay.
  TestImage<std::uint8_t> image = ScreenImage<std::uint8_t>(8, 8, kLayouts[1]);
  const TestImage<std::uint8_t> source = image;
  std::vector<std::uint8_t> mask(image.samples.size(), 0);
  TestImage<std::uint8_t> maskImage{8, 8, kLayouts[1], mask};
  // The mask has the image's layout, and 50 is set in column 5 of plane 1 alone; everywhere else
  // it stays 0.
  for (std::int32_t y = 0; y < 8; ++y) maskImage.At(5, y, 1) = 50;
  FilterKernel kernel;
  REQUIRE(kernel.BuildKernel(3));
  REQUIRE(kernel.Begin8(image.samples.data(), image.samples.data(), nullptr, image.Rows()));
  REQUIRE(kernel.Apply(image.samples.data(), image.samples.data(), nullptr, 0, 8,
                       maskImage.samples.data(), 8 * 3, 1, 8));
  // The expected mean needs the unfiltered neighbours, which `image` no longer holds after
  // filtering in place.
  TestImage<std::uint8_t> in = source;
  CHECK(image.At(3, 3, 0) == in.At(3, 3, 0));
  CHECK(image.At(5, 3, 1) == in.At(5, 3, 1));
  int sum = 0;
  for (int k = -1; k <= 1; ++k)
    for (int l = -1; l <= 1; ++l) sum += in.At(3 + l, 3 + k, 1);
  // sum / 9 drops the remainder, so a rounded result may differ by 1.
  CHECK(std::abs(image.At(3, 3, 1) - sum / 9) <= 1);
}

TEST_CASE("a whole image of planar rows is descreened in place, one plane or three") {
  for (const Layout& layout : {kLayouts[1], kLayouts[2]}) {
    CAPTURE(layout.name);
    TestImage<std::uint16_t> image = ScreenImage<std::uint16_t>(29, 31, layout);
    // Computed before the call below, which overwrites `image` through the byte view.
    const TestImage<std::uint16_t> expected = Reference(image, Lobed(9), 9);
    const PlanarRowImage planar{
        {reinterpret_cast<std::uint8_t*>(image.samples.data()), image.samples.size() * 2},
        image.width,
        image.height,
        layout.planes,
        16};
    REQUIRE(DescreenPlanarRows(planar, MatrixOf(Lobed(9), 9), 9, ImageOpProgress{}));
    CHECK(LargestDifference(image, expected) <= 1);
  }
  // An image whose bytes do not hold its rows is refused untouched.
  std::vector<std::uint8_t> short_(10, 7);
  // Four rows of four 8-bit samples need 16 bytes and the buffer has 10, so the call must fail
  // before it writes anything.
  CHECK_FALSE(DescreenPlanarRows({short_, 4, 4, 1, 8}, MatrixOf(Box(3), 3), 3, {}));
  CHECK(short_ == std::vector<std::uint8_t>(10, 7));
}
