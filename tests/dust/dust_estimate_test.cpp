/*
 * Checks how dust settings are derived from resolution and picture contrast, using flat and
 * striped bitmaps whose contrast is known in advance. The quantile test feeds a hand-filled
 * histogram directly.
 */
#include "dust/dust_estimate.h"

#include <doctest/doctest.h>
#include <vector>

namespace vq {
namespace {

struct Detail {
  int width, height;
  std::vector<std::uint8_t> bgr;  // 3 bytes a pixel, blue first, as in a bitmap

  Detail(int w, int h, std::uint8_t value)
      : width(w), height(h), bgr(static_cast<std::size_t>(w) * h * 3, value) {}
  [[nodiscard]] DetailPixels Pixels() {
    return {bgr.data() + 2, width, height, static_cast<std::ptrdiff_t>(width) * 3, 3, -1};
  }
};

TEST_CASE("the defect size follows the effective resolution") {
  struct Case {
    std::uint16_t ppi;
    int size;
  };
  // The values sit on both sides of a step, such as 600 and 601 or 4400 and 4401, and show that
  // the size stays at 12 up to the largest resolution.
  for (const Case c : {Case{0, 1}, Case{600, 1}, Case{601, 2}, Case{900, 2}, Case{1200, 3},
                       Case{4400, 11}, Case{4401, 12}, Case{65535, 12}}) {
    CHECK(DefectSizeForResolution(c.ppi) == c.size);
  }
  CHECK(EffectiveResolution(50.0f, 2400) == 1200);
  // The result is 16 bits wide, so a negative scale gives 0 and a huge one stops at 65535 instead
  // of wrapping.
  CHECK(EffectiveResolution(-3.0f, 2400) == 0);
  CHECK(EffectiveResolution(1e9f, 2400) == 65535);
}

TEST_CASE("a flat detail gives the highest detection, a contrasty one the lowest") {
  DustEstimate flat;
  // The temporary Detail lives until the call returns, so the pointer from Pixels stays valid for
  // just that long.
  REQUIRE(EstimateDustParameters(Detail(40, 30, 128).Pixels(), 600, &flat));
  CHECK(flat.defectSize == 1);
  CHECK(flat.detection == 100);
  CHECK(flat.intensityWeight * 100 / 256 == 21);

  // Columns alternate 0 and 210 in red only: every pair one column apart differs by 210.
  Detail stripes(40, 30, 0);
  for (int r = 0; r < 30; ++r) {
    for (int c = 1; c < 40; c += 2)
      stripes.bgr[(static_cast<std::size_t>(r) * 40 + c) * 3 + 2] = 210;
  }
  DustEstimate busy;
  REQUIRE(EstimateDustParameters(stripes.Pixels(), 600, &busy));
  CHECK(busy.detection == 1);
  CHECK(busy.intensityWeight * 100 / 256 == 99);

  // A detail 2 pixels wide is refused, and the caller's earlier values must survive the refusal.
  DustEstimate untouched{7, 33, 5};
  CHECK_FALSE(EstimateDustParameters(Detail(2, 30, 9).Pixels(), 600, &untouched));
  CHECK(untouched.detection == 33);
}

TEST_CASE("the quantile is the first level whose running share exceeds the fraction") {
  ContrastHistogram h{};
  int level = -1;
  CHECK_FALSE(HistogramQuantile(h, 0.95f, &level));
  h[3] = 94;
  h[10] = 5;
  h[200] = 1;
  // The total is 100. Level 3 brings the running share to 0.94, which is not above 0.95, and level
  // 10 brings it to 0.99.
  REQUIRE(HistogramQuantile(h, 0.95f, &level));
  CHECK(level == 10);
}

}  // namespace
}  // namespace vq
