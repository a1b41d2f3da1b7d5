/*
 * Runs the descreening of a scanned temporary image from end to end on real files, then checks its
 * resolution classes and resizing alone. Each file test writes a synthetic screen picture, calls
 * DescreenTempImage with settings and callbacks, and reads the file back at the size the call
 * left. The automatic path detects the screen itself; the classic path hands the image and a
 * kernel to a filter callback. Cancelled runs must leave both the file and its recorded size as
 * they were.
 */
#include <doctest/doctest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "filters/low_pass_fir.h"
#include "filters/screen_pictures.h"
#include "filters/temp_image_descreen.h"

namespace vq {

namespace {

std::string TempPath(const char* name) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr ? folder : "/tmp") + "/" + name;
}

// The picture as a temporary image file; removed when the fixture goes.
template <typename T>
struct TempImage {
  std::string path;
  TempImageSize size;

  TempImage(const char* name, const test::PlanarPicture<T>& picture) : path(TempPath(name)) {
    // A leftover from an earlier run could be longer than the new picture, and its tail would
    // spoil the exact length check in Read.
    std::remove(path.c_str());
    UniqueFileHandle file(OpenOrCreateFile(path.c_str()));
    REQUIRE(file);
    REQUIRE(WriteFileAt(file.Get(), 0, picture.samples.data(), picture.samples.size() * sizeof(T)));
    // The size has to describe the file exactly. DescreenTempImage takes it by reference and
    // changes it when the image is replaced.
    size = {picture.width, picture.height,
            static_cast<std::int32_t>(picture.width * picture.planes * sizeof(T))};
  }
  ~TempImage() { std::remove(path.c_str()); }

  test::PlanarPicture<T> Read(int planes) const {
    test::PlanarPicture<T> picture{size.width, size.height, planes, {}};
    // Uses the current size, so after a successful run this expects the reduced image, and the
    // length check catches old bytes left behind it.
    picture.samples.resize(static_cast<std::size_t>(size.width) * size.height * planes);
    UniqueFileHandle file(OpenExistingFile(path.c_str()));
    std::uint64_t length = 0;
    REQUIRE(GetFileLength(file.Get(), &length));
    CHECK(length == picture.samples.size() * sizeof(T));
    REQUIRE(ReadFileAt(file.Get(), 0, picture.samples.data(), picture.samples.size() * sizeof(T)));
    return picture;
  }
};

// Standard deviation of the first plane, as the root of the mean square less the squared mean. The
// margin keeps border effects out and must be under half of either side, or no samples are left to
// divide by.
template <typename T>
double Deviation(const test::PlanarPicture<T>& picture, int margin) {
  double sum = 0, squares = 0, count = 0;
  for (int y = margin; y < picture.height - margin; ++y) {
    for (int x = margin; x < picture.width - margin; ++x) {
      const double v = picture.At(x, y, 0);
      sum += v;
      squares += v * v;
      count += 1;
    }
  }
  const double mean = sum / count;
  return std::sqrt(squares / count - mean * mean);
}

// The numbers belong together: 150 lines at 600 dpi give 150 / 600 / 1.25 = 0.2. The saved
// resolution of 400 is two thirds of the input, as are targets like 320 x 280 for a 480 x 420
// picture.
TempImageDescreenSettings SixHundredDpi(int targetWidth, int targetHeight) {
  TempImageDescreenSettings s;
  s.inputResolution = 600;
  s.referenceResolution = 600;
  s.screenRatio = 0.2;
  s.inputScreen = 150;
  s.targetWidth = targetWidth;
  s.targetHeight = targetHeight;
  s.savedInputResolution = 400;
  s.lastScreenRuling = 150;
  return s;
}

}  // namespace

TEST_CASE("automatic descreening of a 600 dpi scan of a 150 lpi screen for 400 dpi output") {
  const auto picture = test::ScreenPicture<std::uint8_t>(480, 420, 3, 4.0, 0.42, 0.2);
  TempImage<std::uint8_t> file("vq_descreen_adaptive.raw", picture);
  TempImageDescreenSettings settings = SixHundredDpi(320, 280);
  settings.detectScreen = true;
  settings.retainEdges = true;
  std::vector<double> ruled;
  TempImageDescreenServices services;
  services.setScreenRatio = [&](double ruling) {
    ruled.push_back(ruling);
    return ruling / 600.0 / 1.25;
  };
  REQUIRE(DescreenTempImage(file.path, file.size, 8, settings, services) ==
          TempImageDescreenStatus::Done);
  CHECK(file.size.width == 320);
  CHECK(file.size.height == 280);
  CHECK(file.size.rowBytes == 960);
  const auto result = file.Read(3);
  // The screen shows up as variation, so removing it must cut the deviation to under an eighth.
  // The plane means that follow make sure this was not done by losing the tone.
  CHECK(Deviation(result, 20) < Deviation(picture, 20) / 8.0);
  for (int p = 0; p < 3; ++p) {
    CHECK(std::abs(test::PlaneMean(result, p) - test::PlaneMean(picture, p)) < 3.0);
  }
  CHECK(ruled.empty());  // detected, and the saved 400 dpi holds 1.2 x 150 lpi

  // A cancel leaves the file as the scan wrote it.
  TempImage<std::uint8_t> again("vq_descreen_adaptive.raw", picture);
  // Returning true from the progress callback asks for a cancel. This picture has the same path as
  // the first one and replaces it on disk, so the first must not be read again from here on.
  services.progress.update = [](std::int32_t, std::int32_t) { return true; };
  CHECK(DescreenTempImage(again.path, again.size, 8, settings, services) ==
        TempImageDescreenStatus::Cancelled);
  CHECK(again.size.width == 480);
  CHECK(again.Read(3).samples == picture.samples);
}

TEST_CASE("the classic path: the frame's kernel, a ratio never set, cancels and failures") {
  const auto picture = test::ScreenPicture<std::uint16_t>(60, 40, 1, 4.0, 0.5, 0.2);
  TempImageDescreenSettings settings = SixHundredDpi(40, 30);
  settings.screenRatio = 0.0;  // derived from the frame's 150 lpi: 150 / 600 / 1.25
  settings.referenceResolution = 0;
  int calls = 0;
  bool answer = true;
  DoubleMatrix seen;
  TempImageDescreenServices services;
  // Stands in for the real filter and leaves the samples alone, so the new size seen later comes
  // from the reduction that follows it. The answer is captured by reference, which lets the test
  // turn later calls into cancels.
  services.classicFilter = [&](const PlanarRowImage& image, const DoubleMatrix& kernel, int size) {
    ++calls;
    CHECK(image.width == 60);
    CHECK(image.bits == 16);
    CHECK(size == 17);
    seen = kernel;
    return answer;
  };
  {
    // The blocks matter: each picture removes its file on leaving, before the next one is created
    // under the same name.
    TempImage<std::uint16_t> file("vq_descreen_classic.raw", picture);
    REQUIRE(DescreenTempImage(file.path, file.size, 16, settings, services) ==
            TempImageDescreenStatus::Done);
    CHECK(file.size.width == 40);
    CHECK(file.Read(1).samples.size() == 40 * 30);
    LowPassFir expected;
    (void)expected.Design(150.0 / 600.0 / 1.25, 17, 0);
    expected.Build2D();
    REQUIRE(seen.Rows() == 17);
    CHECK(seen.At(8, 8) == doctest::Approx(expected.Kernel2D().At(8, 8)));
    // The ratio and the reference resolution were both given as 0, and neither may reach the
    // kernel as a division that yields infinity or NaN.
    CHECK(std::isfinite(seen.Sum()));
  }
  answer = false;  // a cancel in the filter leaves the file as it was
  {
    TempImage<std::uint16_t> file("vq_descreen_classic.raw", picture);
    CHECK(DescreenTempImage(file.path, file.size, 16, settings, services) ==
          TempImageDescreenStatus::Cancelled);
    CHECK(file.size.width == 60);
    CHECK(file.Read(1).samples == picture.samples);
  }
  services.classicFilter = nullptr;
  {
    TempImage<std::uint16_t> file("vq_descreen_classic.raw", picture);
    // Without a filter callback the classic path cannot run. That is reported as a failure and is
    // distinct from a cancel.
    CHECK(DescreenTempImage(file.path, file.size, 16, settings, services) ==
          TempImageDescreenStatus::Failed);
  }
  {
    TempImage<std::uint16_t> file("vq_descreen_classic.raw", picture);
    // One row more asks for 41 x 120 = 4920 bytes of a file of 4800. The mismatch is found before
    // any filtering.
    file.size.height = 41;  // the file holds 40 rows
    CHECK(DescreenTempImage(file.path, file.size, 16, settings, services) ==
          TempImageDescreenStatus::CannotOpen);
  }
  // The successful and the cancelled run reached the filter; the missing callback and the wrong
  // size did not.
  CHECK(calls == 2);
}

TEST_CASE("a failed detection falls back to 133 lines per inch") {
  // 60 lpi at 600 dpi lies outside what the detection accepts at that resolution.
  const auto coarse = test::ScreenPicture<std::uint8_t>(420, 420, 1, 14.14, 0.4, 0.25);
  TempImage<std::uint8_t> file("vq_descreen_coarse.raw", coarse);
  TempImageDescreenSettings settings = SixHundredDpi(420, 420);
  settings.detectScreen = true;
  settings.retainEdges = true;
  std::vector<double> ruled;
  TempImageDescreenServices services;
  services.setScreenRatio = [&](double ruling) {
    ruled.push_back(ruling);
    return ruling / 600.0 / 1.25;
  };
  REQUIRE(DescreenTempImage(file.path, file.size, 8, settings, services) ==
          TempImageDescreenStatus::Done);
  REQUIRE(!ruled.empty());
  // The first ruling passed on must be the fallback, not the 150 from the settings. Later calls
  // may follow, so their number is left open.
  CHECK(ruled.front() == 133.0);
}

TEST_CASE("resolution classes and the reduction of the classic result") {
  struct Class {
    int dpi, expected;
  };
  // The values sit on both sides of each boundary. Note that 999 belongs to class 600, although
  // 998 is in 800 and 1000 in 1200.
  for (const Class c : {Class{600, 600}, Class{700, 600}, Class{701, 800}, Class{998, 800},
                        Class{999, 600}, Class{1000, 1200}, Class{2400, 1200}}) {
    CAPTURE(c.dpi);
    CHECK(DetectionResolutionClass(c.dpi) == c.expected);
  }
  // One plane of 8 x 4: value 10 x row + column.
  std::vector<std::uint8_t> source(32);
  for (int i = 0; i < 32; ++i) source[i] = static_cast<std::uint8_t>(10 * (i / 8) + i % 8);
  // Taking samples 0 and 4 of the first row shows that no averaging happened; a mean would have
  // mixed in the lower rows.
  std::vector<std::uint8_t> quarter(2);  // 1200 dpi for 300: nearest samples
  ResizePlanarRows<std::uint8_t>(source, 8, 4, 1, quarter, 2, 1);
  CHECK(quarter == std::vector<std::uint8_t>{0, 4});
  std::vector<std::uint8_t> twoThirds(6 * 2);  // 8 x 4 to 6 x 2: averaging
  ResizePlanarRows<std::uint8_t>(source, 8, 4, 1, twoThirds, 6, 2);
  // The mean of a 2 x 2 block is truncated: 22 / 4 = 5.5 is stored as 5.
  CHECK(twoThirds[0] == (0 + 1 + 10 + 11) / 4);
  CHECK(twoThirds[5] == (6 + 16) / 2);  // the last column has no right neighbour
  // Index 6 starts the second output row, which begins at source row 4 / 2 = 2.
  CHECK(twoThirds[6] == (20 + 21 + 30 + 31) / 4);
  std::vector<std::uint8_t> larger(16 * 8);  // enlarging averages too
  ResizePlanarRows<std::uint8_t>(source, 8, 4, 1, larger, 16, 8);
  CHECK(larger[0] == (0 + 1 + 10 + 11) / 4);
  CHECK(larger[16 * 7 + 15] == 37);  // last row and column: the sample alone
}

}  // namespace vq
