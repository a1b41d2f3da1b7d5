// The processing run as the band source of the host delivery: the delivery's own engine
// gathers the run's rows, puts 8-bit colour back into R, G, B and stops on a failed source.
#include <doctest/doctest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "pipeline/band_engine.h"
#include "pipeline/band_source.h"
#include "memory_reader.h"
#include "neutral_run_fixture.h"
#include "pipeline/processing_run.h"
#include "pipeline/processing_run_bands.h"
#include "tone_fixture.h"

using namespace vq;
using vq::test::MemoryReader;

namespace {

// What one delivery produced: the bands' bytes joined in order, the step that ended the loop, and
// the number of rows received.
struct Delivery {
  std::vector<std::uint8_t> samples;
  BandStep last = BandStep::Delivered;
  std::int32_t rows = 0;
};

Delivery Deliver(MemoryReader& reader, int bits, std::int32_t width, std::int32_t height) {
  // Declared first and so destroyed last: the record outlives the context and the run built from
  // it.
  auto options = std::make_unique<OptionsRecord>();
  const ProcessingRunContext context = test::NeutralRunContext(*options, bits);
  FrameSettings frame = test::NeutralFrame(bits, FrameColorMode::Color);
  // The output size equals the source rectangle, so each delivered sample has exactly one source
  // sample to be compared with.
  frame.outputWidth = static_cast<std::uint16_t>(width);
  frame.outputHeight = static_cast<std::uint16_t>(height);
  ProcessingRun run;
  REQUIRE(run.Prepare(frame, false, {&reader, {0, 0, width, height}, 3}, context) == Status::Ok());
  ProcessingRunBands bands(run);
  BandFormat format;
  // Rows, columns and depth must agree with the frame prepared above. The other fields keep
  // BandFormat's defaults.
  format.rows = height;
  format.columns = width;
  format.depth = static_cast<std::int16_t>(bits);
  BandEngine engine(format, {}, HostSampleLayout::Planar);
  REQUIRE(engine.AllocateBuffers());
  Delivery out;
  HostBand band;
  const std::int64_t rowBytes = BandRowBytes(format);
  // Each band is copied out before Next is called again, so nothing depends on how long
  // band.samples stays valid. Finished and Failed both end the loop, and the caller tells them
  // apart by last.
  while ((out.last = engine.Next(bands, &band)) == BandStep::Delivered) {
    out.samples.insert(out.samples.end(), band.samples,
                       band.samples + band.rect.Height() * rowBytes);
    out.rows += band.rect.Height();
  }
  return out;
}

}  // namespace

TEST_CASE("the host delivery takes the run's bands and gets the source in R, G, B") {
  for (const int bits : {8, 16}) {
    CAPTURE(bits);
    MemoryReader reader(31, 420);
    const Delivery d = Deliver(reader, bits, 31, 420);
    CHECK(d.last == BandStep::Finished);
    REQUIRE(d.rows == 420);
    int wrong = 0;
    for (std::int32_t y = 0; y < 420; ++y) {
      for (int p = 0; p < 3; ++p) {
        for (std::int32_t x = 0; x < 31; ++x) {
          // Each row holds three runs of 31 samples, one per plane: y = 2, p = 1, x = 5 gives (2 x
          // 3 + 1) x 31 + 5 = 222, which is byte 444 at 16 bits.
          const std::size_t at = (static_cast<std::size_t>(y) * 3 + p) * 31 + x;
          // At 8 bits the high byte of the source is expected, so 0x1234 becomes 0x12.
          const std::uint16_t want = bits == 16 ? reader.At(p, x, y) : reader.At(p, x, y) >> 8;
          std::uint16_t got = d.samples[at];
          if (bits == 16) {
            std::memcpy(&got, d.samples.data() + 2 * at, 2);
          }
          wrong += got != want ? 1 : 0;
        }
      }
    }
    CHECK(wrong == 0);
  }
  MemoryReader failing(31, 420);
  failing.failAtLine = 333;
  const Delivery d = Deliver(failing, 8, 31, 420);
  CHECK(d.last == BandStep::Failed);
  CHECK(d.rows < 333);
}
