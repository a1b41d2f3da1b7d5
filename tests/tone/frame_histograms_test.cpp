/*
 * Feeds short pixel rows and single pixels to a histogram counter and checks the bins and the
 * values passed to the grey callback. All pixels of one counter share a running dither nibble, so
 * the order of the calls fixes the expected 16-bit values.
 */
#include "tone/frame_histograms.h"

#include <doctest/doctest.h>

#include <vector>

namespace vq {
namespace {

struct GreyCalls {
  std::vector<std::uint16_t> reds;
};

// Returning red unchanged makes the grey bin equal to the 8-bit red value, and the log keeps the
// expanded value.
std::uint16_t RedAsGrey(void* context, std::uint16_t r, std::uint16_t, std::uint16_t) {
  static_cast<GreyCalls*>(context)->reds.push_back(r);
  return r;
}

TEST_CASE("rows count each channel, mirror negatives and skip other depths") {
  FrameHistograms h;
  GreyCalls calls;
  HistogramCounter counter(h, RedAsGrey, &calls);
  const std::uint8_t bgr[] = {10, 20, 30, 40, 50, 60};        // two 24-bit pixels
  const std::uint8_t bgrx[] = {10, 20, 30, 99, 1, 2, 3, 99};  // two 32-bit pixels
  counter.CountRow(bgr, 2, 24, false);
  counter.CountRow(bgrx, 2, 32, true);
  // A depth of 16 adds nothing, so the total stays at 2 + 2 pixels.
  counter.CountRow(bgr, 2, 16, false);
  CHECK(HistogramTotal(h[HistogramChannel::Red]) == 4);
  CHECK(h[HistogramChannel::Red][30] == 1);
  CHECK(h[HistogramChannel::Red][60] == 1);
  CHECK(h[HistogramChannel::Red][255 - 30] == 1);
  CHECK(h[HistogramChannel::Blue][255 - 1] == 1);
  CHECK(h[HistogramChannel::Average][20] == 1);  // (30 + 20 + 10) / 3
  CHECK(h[HistogramChannel::Grey][30] == 1);     // the grey function's value / 256
  CHECK(h[HistogramChannel::Grey][255 - 3] == 1);
  // 16-bit expansion with the shared dither nibble 15, 14, 13, ...
  REQUIRE(calls.reds.size() == 4);
  CHECK(calls.reds[0] == 30 * 256 + 15 * 16);
  CHECK(calls.reds[1] == 60 * 256 + 14 * 16);
  CHECK(calls.reds[3] == (255 - 3) * 256 + 12 * 16);
}

TEST_CASE("the dither nibble wraps from 0 to 15") {
  FrameHistograms h;
  GreyCalls calls;
  HistogramCounter counter(h, RedAsGrey, &calls);
  for (int i = 0; i < 17; ++i) counter.CountPixel(0, 0, 0);
  // For black the value is the nibble times 16: call 16 reaches 0 and call 17 starts again at 15.
  CHECK(calls.reds[15] == 0);
  CHECK(calls.reds[16] == 15 * 16);
}

}  // namespace
}  // namespace vq
