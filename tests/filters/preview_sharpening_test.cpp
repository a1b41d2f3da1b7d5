// The preview's filter stage: the output's filter on the preview's pixels, inside the area.
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "filters/band_sharpening.h"
#include "filters/preview_sharpening.h"
#include "filters/test_pictures.h"

using namespace vq;

namespace {

// The view points into the pixels of the same object. Returning a Bitmap is fine because a moved
// vector keeps its buffer, but a copy's view would still show the original's pixels.
struct Bitmap {
  std::vector<std::uint8_t> pixels;
  DibView view;
  Bitmap(int width, int height) : pixels(static_cast<std::size_t>(width) * height * 4) {
    view = ViewRows(pixels.data(), width, height, static_cast<std::uint32_t>(width * 4), 32);
  }
};

FrameSettings SharpenFrame(FilterType type, UsmMatrixSize matrix) {
  FrameSettings f;
  // Fields not named below must be 0 rather than indeterminate. The unsharp and the adaptive
  // values are both filled in, so one function serves either filter type.
  std::memset(&f, 0, sizeof f);
  f.filterType = type;
  f.usmMatrixSize = matrix;
  f.usmThreshold = 0;
  f.usmIntensity = 100;
  f.usmSharpenUpTo = 100;
  f.usmLightContour = 50;
  f.usmDarkContour = 50;
  f.usmOversharpen = 20;
  f.adaptiveFilterIntensity = 60;
  f.adaptiveFilterThreshold = 15;
  return f;
}

// A colour picture with edges and noise, its planes as the preview's blue, green and red.
Bitmap Picture(int width, int height, std::vector<std::uint8_t>* planar) {
  *planar = test::EdgePicture<std::uint8_t>(width, height, 3, 255, 20);
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) {
        // Turns planar rows into four-byte pixels. At width 40, the sample x = 2, y = 1, c = 1
        // moves from (3 + 1) * 40 + 2 = 162 to (40 + 2) * 4 + 1 = 169.
        b.pixels[(y * width + x) * 4 + c] = (*planar)[(y * 3 + c) * width + x];
      }
      // A marker in the fourth byte, which the area test expects to be carried over unfiltered.
      b.pixels[(y * width + x) * 4 + 3] = 0xAB;
    }
  }
  return b;
}

}  // namespace

TEST_CASE("the preview's filter gives the output's pixels") {
  const int w = 40;
  const int h = 30;
  for (const FilterType type : {FilterType::UnsharpMask, FilterType::AdaptiveFilterVariant}) {
    for (const UsmMatrixSize m : {UsmMatrixSize::ThreeByThree, UsmMatrixSize::SevenBySeven}) {
      CAPTURE(static_cast<int>(type));
      CAPTURE(static_cast<int>(m));
      std::vector<std::uint8_t> planar;
      const Bitmap source = Picture(w, h, &planar);
      Bitmap target(w, h);
      const FrameSettings frame = SharpenFrame(type, m);
      CHECK(PrevUSM(source.view, target.view, frame, 1, nullptr));
      // The output road's band filter over the same samples in one band.
      BandSharpening band(SharpenParamsOf(frame, false), true, FrameModeClass(frame), w, 8);
      // The band filter works in place and needs ExtraRows() rows of room behind the picture, so
      // the buffer grows before the call.
      planar.resize(planar.size() + static_cast<std::size_t>(band.ExtraRows()) * w * 3);
      std::int32_t ready = 0;
      REQUIRE(band.SharpenBandPlanar(planar, h, w * 3, true, &ready));
      // The whole picture goes in as one band, so no row may be held back for a later call.
      REQUIRE(ready == h);
      // Guards against a filter that does nothing on both roads: equal pixels alone would also fit
      // an untouched copy.
      bool changed = false;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          for (int c = 0; c < 3; ++c) {
            CHECK(target.pixels[(y * w + x) * 4 + c] == planar[(y * 3 + c) * w + x]);
            changed =
                changed || target.pixels[(y * w + x) * 4 + c] != source.pixels[(y * w + x) * 4 + c];
          }
        }
      }
      CHECK(changed);
    }
  }
}

TEST_CASE("the preview's filter writes only its area, and filters only when asked") {
  const int w = 30;
  const int h = 20;
  std::vector<std::uint8_t> planar;
  const Bitmap source = Picture(w, h, &planar);
  const FrameSettings frame = SharpenFrame(FilterType::UnsharpMask, UsmMatrixSize::FiveByFive);
  struct Case {
    DibRect area;
    int filter;
    bool filtered;
  };
  // Right and bottom are exclusive. Rows 3 to 16 leave ten rows with two neighbours on each side,
  // while rows 3 to 6 leave none for the 5 x 5 matrix.
  const Case cases[] = {{{5, 3, 25, 17}, 1, true},
                        {{5, 3, 25, 7}, 1, false},  // four rows: none has two above and below
                        {{0, 0, w, h}, 0, false}};
  for (const Case& c : cases) {
    CAPTURE(c.area.bottom);
    CAPTURE(c.filter);
    Bitmap target(w, h);
    // A fill value outside the area shows any stray write, as those bytes must still be 0x5A
    // afterwards.
    std::memset(target.pixels.data(), 0x5A, target.pixels.size());
    CHECK(PrevUSM(source.view, target.view, frame, c.filter, &c.area) == c.filtered);
    bool changed = false;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const bool inside =
            x >= c.area.left && x < c.area.right && y >= c.area.top && y < c.area.bottom;
        for (int b = 0; b < 4; ++b) {
          const std::uint8_t got = target.pixels[(y * w + x) * 4 + b];
          const std::uint8_t was = source.pixels[(y * w + x) * 4 + b];
          if (!inside) {
            CHECK(got == 0x5A);
          } else if (b == 3) {
            CHECK(got == was);
          } else {
            changed = changed || got != was;
          }
        }
      }
    }
    // When nothing is filtered, the area must still hold the source's pixels rather than the fill,
    // so the call copies even when it returns false.
    CHECK(changed == c.filtered);
  }
}
