/*
 * Checks the bitmap rectangle operations against references worked out pixel by pixel or row by
 * row. Both sides start from the same bytes and the whole buffers are compared, so a stray write
 * outside the clipped rectangle or into the row padding fails just as a wrong colour does. The
 * input transform works from colour state that SetupColourState installs beforehand, while the
 * display transform is handed in by the caller.
 */
#include "color/dib_colour_rows.h"

#include <doctest/doctest.h>
#include <lcms2.h>

#include <vector>

#include "color/colour_matrix.h"
#include "color/colour_state.h"
#include "color/colour_fixture.h"
#include "color/profile_file.h"
#include "core/scratch_folder.h"

namespace vq {
namespace {

// A bitmap of distinct colours; `pad` bytes end each row so the stride is not the width.
struct Fixture {
  // 37 is odd, so the byte pattern repeats only after 256 bytes. The largest buffer here is 32 x 5
  // = 160 bytes, so no two bytes are equal and a misplaced read shows. At 24 bits the stride is 7
  // x 3 + 4 = 25, not even a multiple of four.
  Fixture(int bits, int width = 7, int height = 5) : bits(bits), width(width), height(height) {
    stride = width * (bits / 8) + 4;
    pixels.resize(std::size_t(stride) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t(i * 37 + 11);
  }
  // The view points into `pixels`, so it is valid only while the fixture lives and the vector
  // keeps its storage.
  DibView View() { return ViewRows(pixels.data(), width, height, std::uint32_t(stride), bits); }
  int bits, width, height, stride;
  std::vector<std::uint8_t> pixels;
};

// The reference: the pixels inside the clipped rectangle each through `op` on their own.
template <class PixelOp>
std::vector<std::uint8_t> EachPixel(Fixture f, DibRect rect, PixelOp op) {
  // `f` is a copy: the caller's bitmap stays as it was, ready for the operation under test.
  const DibRect r = ClipDibRect(rect, f.width, f.height);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      op(&f.pixels[std::size_t(y) * f.stride + std::size_t(x) * (f.bits / 8)], x);
  return f.pixels;
}

// One rectangle inside the bitmap, one reaching past its edges, and one that ends before it starts
// and so covers nothing.
const DibRect kRects[] = {{1, 1, 5, 4}, {-3, 2, 40, 9}, {4, 4, 2, 2}};

TEST_CASE("a colour matrix over a bitmap rectangle equals the matrix pixel by pixel") {
  const double matrix[9] = {0.9, 0.3, -0.1, 0.05, 1.2, 0.0, -0.2, 0.1, 1.3};
  for (int bits : {24, 32, 8}) {
    for (const DibRect& rect : kRects) {
      Fixture f(bits);
      const auto expected = EachPixel(f, rect, [&](std::uint8_t* p, int) {
        if (bits == 8) return;  // other depths are left alone
        // All three channels are read before the first is written, since the result replaces them
        // in place. Bytes lie B, G, R: for 11, 48, 85 the new red is 76.5 + 14.4 - 1.1 + 0.5 =
        // 90.3, stored as 90 in p[2].
        const double r = p[2], g = p[1], b = p[0];
        for (int c = 0; c < 3; ++c) {
          const double v = matrix[3 * c] * r + matrix[3 * c + 1] * g + matrix[3 * c + 2] * b + 0.5;
          p[2 - c] = std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : int(v));
        }
      });
      ApplyMatrixToDibRect(f.View(), matrix, rect);
      CHECK(f.pixels == expected);
    }
  }
}

std::vector<std::uint8_t> RgbProfileBytes(double gamma) {
  cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE p = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
  // One curve fills all three slots, so it is freed once; the profile holds its own duplicate.
  cmsFreeToneCurve(curve);
  return test::SaveEngineProfile(p);
}

TEST_CASE("the input and display transforms over a rectangle equal their rows pixel by pixel") {
  LoadColorSystem();
  test::ScratchFolder folder;
  const std::string internal = folder.File("internal.icc");
  const std::string input = folder.File("input.icc");
  REQUIRE(WriteFileReplacing(internal, test::SrgbProfileBytes()));
  REQUIRE(WriteFileReplacing(input, RgbProfileBytes(1.4)));
  ColourStateSettings settings;
  settings.internal = internal;
  settings.scannerReflective = input;
  REQUIRE(SetupColourState(settings).IsOk());
  REQUIRE(IsInputMatchingActive(false));

  for (int bits : {24, 32}) {
    for (const DibRect& rect : kRects) {
      Fixture f(bits);
      const auto expected = EachPixel(f, rect, [&](std::uint8_t* p, int) {
        std::uint8_t work[4];
        TransformRowToInternal(p, p, 1, bits / 8, BitmapFormat::XrgbQuads, work, nullptr, false);
      });
      // Guards against an empty proof: if the transform changed nothing, a function that did
      // nothing would pass too. An empty rectangle rightly changes nothing.
      if (!DibRectEmpty(ClipDibRect(rect, f.width, f.height))) REQUIRE(expected != f.pixels);
      TransformDibRectToInternal(f.View(), rect, nullptr, false);
      CHECK(f.pixels == expected);
    }
  }

  // Grey to the display: each row's run of the rectangle from its left edge (the dither
  // counts columns of the run), the pixels outside untouched.
  const auto grey = test::OpenBytes(test::GreyProfileBytes(1.8));
  const auto srgb = test::OpenBytes(test::SrgbProfileBytes());
  Result<UniqueTransform> display = CreateProfileTransform(grey.get(), srgb.get(), false);
  REQUIRE(display.IsOk());
  const DibRect rect{2, 1, 6, 4};
  Fixture f(32);
  std::vector<std::uint8_t> expected = f.pixels;
  for (int y = rect.top; y < rect.bottom; ++y) {
    std::uint8_t* run = &expected[std::size_t(y) * f.stride + std::size_t(rect.left) * 4];
    std::vector<std::uint8_t> copy(run, run + (rect.right - rect.left) * 4);
    REQUIRE(TransformGreyRowsToDisplay(display.Value().get(), copy.data(), copy.data() + 2,
                                       rect.right - rect.left, 1, 0, 4, 0, 4, -1));
    // The fourth byte of each pixel keeps the fixture's value, so the rectangle call must preserve
    // it.
    for (std::size_t i = 0; i < copy.size(); ++i)
      if (i % 4 != 3) run[i] = copy[i];
  }
  CHECK(TransformDibRectToDisplay(f.View(), rect, display.Value().get()));
  CHECK(f.pixels == expected);
  CHECK_FALSE(TransformDibRectToDisplay(f.View(), rect, nullptr));
  // The colour state outlives this test case, so default settings replace the ones naming the
  // scratch profiles.
  REQUIRE(SetupColourState(ColourStateSettings{}).IsOk());
}

}  // namespace
}  // namespace vq
