// The final image read in several passes through the processing chain and delivered merged
// by the host delivery: the merge of differently exposed passes, the mean of samples, and
// no pass file left by a delivered, stopped, failed or abandoned image.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/write_fault.h"
#include "memory_reader.h"
#include "neutral_run_fixture.h"
#include "pipeline/band_engine.h"
#include "pipeline/chain_parameters.h"
#include "pipeline/multiscan_bands.h"
#include "pipeline/processing_run.h"
#include "pipeline/processing_run_bands.h"
#include "tone_fixture.h"

namespace fs = std::filesystem;
using namespace vq;
using vq::test::MemoryReader;
using vq::test::NeutralRunContext;

namespace {

constexpr std::int32_t kWidth = 37;
constexpr std::int32_t kHeight = 90;

// The scene as linear light, well past full scale in its brightest parts.
std::int32_t Light(std::int32_t x, std::int32_t y) { return (x * 1777 + y * 1301) % 130000; }

struct Folder {
  fs::path path = fs::temp_directory_path() / "vq_multiscan_bands_test";
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() { fs::remove_all(path); }
  [[nodiscard]] std::size_t Files() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(path), {}));
  }
};

// One pass: the frame read from its source through the processing run of a neutral frame;
// exposure `index` is divided by the chain, which marks its clipped samples.
struct ChainPass {
  MemoryReader reader{kWidth, kHeight};
  std::unique_ptr<OptionsRecord> options = std::make_unique<OptionsRecord>();
  ProcessingRun run;
  std::unique_ptr<ProcessingRunBands> bands;
  bool Open(int bits, int index, const ChainParameters* parameters) {
    ProcessingRunContext context = NeutralRunContext(*options, bits);
    context.multiExposureIndex = index;
    context.chainParameters = parameters;
    FrameSettings frame = test::NeutralFrame(bits, FrameColorMode::Color);
    frame.outputWidth = kWidth;
    frame.outputHeight = kHeight;
    if (!run.Prepare(frame, false, {&reader, {0, 0, kWidth, kHeight}, 3}, context)) return false;
    bands = std::make_unique<ProcessingRunBands>(run);
    return true;
  }
};

// Passes of a device: in an exposure merge pass k is exposed k + 1 times longer and clipped
// at full scale; the least exposed pass is coarse (its low bits are noise). Multi-sampling
// passes differ a little from each other.
struct ExposedPasses final : MultiscanPasses, BandSource {
  bool merge = true;
  int bits = 16;
  int cancelInPass = -1;
  int failAtLine = 0;
  int current = -1;
  int finishedBands = 0;
  std::unique_ptr<ChainPass> pass;
  std::vector<std::uint8_t> marks = std::vector<std::uint8_t>(kWidth * 3 * 10);
  ChainParameters parameters;

  ExposedPasses() { parameters.clipMask = marks; }
  // The sample of the device before the chain divides it.
  static std::uint16_t Exposed(int k, std::int32_t light) {
    const std::int32_t raw = std::min(65535, light * (k + 1));
    return static_cast<std::uint16_t>(k == 0 ? raw & ~0x3F : raw);
  }
  BandSource* OpenPass(int k) override {
    current = k;
    pass = std::make_unique<ChainPass>();
    pass->reader.Fill([&](int p, std::int32_t x, std::int32_t y) {
      if (!merge)
        return static_cast<std::uint16_t>((x * 1500 + y * 200 + p * 3000) % 60000 + k * 256);
      return Exposed(k, Light(x, y));
    });
    pass->reader.failAtLine = failAtLine;
    return pass->Open(bits, merge ? k : 0, &parameters) ? this : nullptr;
  }
  void ClosePass() override { pass.reset(); }
  std::span<const std::uint8_t> ClipMarks() const override { return marks; }
  bool Cancelled() override { return current == cancelInPass; }

  SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t first, std::int32_t count,
                      std::int64_t rowBytes) override {
    return pass->bands->ReadRows(rows, first, count, rowBytes);
  }
  bool FinishBand(const BandView& band) override {
    ++finishedBands;
    return pass->bands->FinishBand(band);
  }
};

BandFormat Format(int bits) {
  BandFormat format;
  format.rows = kHeight;
  format.columns = kWidth;
  format.depth = static_cast<std::int16_t>(bits);
  return format;
}

// The merged image as the host delivery hands it on, planar rows one after the other.
std::vector<std::uint8_t> Deliver(MultiscanBands& bands, int bits, BandStep* last) {
  BandEngine engine(Format(bits), {}, HostSampleLayout::Planar);
  REQUIRE(engine.AllocateBuffers());
  std::vector<std::uint8_t> samples;
  HostBand band;
  const std::int64_t rowBytes = BandRowBytes(Format(bits));
  while ((*last = engine.Next(bands, &band)) == BandStep::Delivered)
    samples.insert(samples.end(), band.samples, band.samples + band.rect.Height() * rowBytes);
  return samples;
}

Status ReadPasses(MultiscanBands& bands, ExposedPasses& passes, int passCount) {
  return bands.Read(kHeight, BandRowBytes(Format(passes.bits)), 3, passes.bits, passes.merge,
                    passCount, passes);
}

}  // namespace

TEST_CASE("an exposure merge takes the shadows from the long pass, the highlights from the short") {
  Folder folder;
  MultiscanBands bands(folder.path);
  ExposedPasses passes;
  REQUIRE(ReadPasses(bands, passes, 2) == Status::Ok());
  CHECK(folder.Files() == 2);
  CHECK(passes.finishedBands > 0);  // each pass went through the chain's band steps
  BandStep last = BandStep::Failed;
  const std::vector<std::uint8_t> image = Deliver(bands, 16, &last);
  CHECK(last == BandStep::Finished);
  REQUIRE(image.size() == static_cast<std::size_t>(kWidth) * kHeight * 3 * 2);
  CHECK(folder.Files() == 0);
  int shadows = 0;
  int highlights = 0;
  int wrong = 0;
  for (std::int32_t y = 0; y < kHeight; ++y)
    for (std::int32_t x = 0; x < kWidth; ++x) {
      std::uint16_t got = 0;
      std::memcpy(&got, image.data() + 2 * ((static_cast<std::size_t>(y) * 3 + 1) * kWidth + x), 2);
      const std::int32_t light = Light(x, y);
      if (light < 31000) {  // exact: the long pass, not the coarse short one
        ++shadows;
        wrong += got != light ? 1 : 0;
      } else if (light > 50000) {  // the short pass, the long one being clipped there
        ++highlights;
        wrong += got != ExposedPasses::Exposed(0, light) ? 1 : 0;
      }
    }
  CHECK(shadows > 500);
  CHECK(highlights > 500);
  CHECK(wrong == 0);
}

TEST_CASE("merged exposures reach the delivery through the frame's tone, at its depth") {
  // A frame whose middle tones are lifted: the merge's linear samples go through its curves.
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  for (ToneBlock& block : frame.tone) block.outputPoints[3] = 160;
  constexpr double kWorkingGamma = 2.2;
  ToneProvider provider{ToneContext{}};
  ToneTransfer expected(&provider);
  REQUIRE(expected.SetUp(FrameSettingsAccess(frame), false, 1.0, kWorkingGamma, nullptr));
  for (const int depth : {8, 16}) {
    CAPTURE(depth);
    Folder folder;
    MultiscanBands bands(folder.path);
    ExposedPasses passes;
    REQUIRE(ReadPasses(bands, passes, 2) == Status::Ok());
    REQUIRE(bands.SetMergedTone(frame, ToneContext{}, false, kWorkingGamma, depth));
    BandStep last = BandStep::Failed;
    const std::vector<std::uint8_t> image = Deliver(bands, depth, &last);
    CHECK(last == BandStep::Finished);
    CHECK(folder.Files() == 0);
    REQUIRE(image.size() == static_cast<std::size_t>(kWidth) * kHeight * 3 * (depth / 8));
    int checked = 0;
    int wrong = 0;
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const std::int32_t light = Light(x, y);
        if (light >= 31000) continue;  // the shadows merge to exactly their light
        for (int plane = 0; plane < 3; ++plane) {
          const std::size_t at = (static_cast<std::size_t>(y) * 3 + plane) * kWidth + x;
          std::uint32_t got = image[at];
          std::uint32_t want = expected.Lut8(plane)[light];
          if (depth == 16) {
            std::uint16_t sample = 0;
            std::memcpy(&sample, image.data() + 2 * at, 2);
            got = sample;
            want = expected.Curve16(plane)[light];
          }
          ++checked;
          wrong += got != want ? 1 : 0;
        }
      }
    CHECK(checked > 1500);
    CHECK(wrong == 0);
  }
  // The lift shows: a linear quarter comes out well above a quarter of full scale.
  CHECK(expected.Lut8(1)[16384] > 140);
}

TEST_CASE("multi-sampling delivers the mean of its passes") {
  for (const int bits : {8, 16}) {
    CAPTURE(bits);
    Folder folder;
    MultiscanBands bands(folder.path);
    ExposedPasses passes;
    passes.merge = false;
    passes.bits = bits;
    REQUIRE(ReadPasses(bands, passes, 3) == Status::Ok());
    BandStep last = BandStep::Failed;
    const std::vector<std::uint8_t> image = Deliver(bands, bits, &last);
    CHECK(last == BandStep::Finished);
    CHECK(folder.Files() == 0);
    // The passes are 256 apart: the mean is the middle pass, whose plane 0 is red.
    const std::int32_t x = 5;
    const std::int32_t y = 7;
    const std::uint32_t middle = (x * 1500 + y * 200) % 60000 + 256;
    std::uint32_t got = 0;
    const std::size_t at = static_cast<std::size_t>(y) * 3 * kWidth + x;
    if (bits == 8) {
      got = image[at];
      CHECK(got == middle >> 8);
    } else {
      std::memcpy(&got, image.data() + 2 * at, 2);
      CHECK(got == middle);
    }
  }
}

TEST_CASE("a stopped, failed, full or abandoned multi-pass image leaves no pass file") {
  Folder folder;
  MultiscanBands bands(folder.path);
  ExposedPasses passes;
  passes.cancelInPass = 1;
  CHECK(ReadPasses(bands, passes, 2).Code() == StatusCode::Cancelled);
  CHECK(folder.Files() == 0);
  passes.cancelInPass = -1;
  passes.failAtLine = 60;
  CHECK_FALSE(ReadPasses(bands, passes, 2).IsOk());
  CHECK(folder.Files() == 0);
  passes.failAtLine = 0;
  for (const int step : {0, 3}) {  // sizing the first pass file, or writing lines
    CAPTURE(step);
    ArmWriteFault(step);
    const Status full = ReadPasses(bands, passes, 2);
    DisarmWriteFault();
    CHECK_FALSE(full.IsOk());
    CHECK(folder.Files() == 0);
  }
  REQUIRE(ReadPasses(bands, passes, 2) == Status::Ok());
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(BandRowBytes(Format(16))) * 10);
  CHECK(bands.ReadRows(rows, 0, 10, BandRowBytes(Format(16))).produced == 10);
  bands.Abandon();
  CHECK(folder.Files() == 0);
}

TEST_CASE("the passes of a frame come from its settings and what the source offers") {
  const std::int32_t sampling[] = {0, 2, 4};
  const MultiscanOffer device{true, sampling};
  const MultiscanOffer imageFile{};
  struct Case {
    int bits;
    std::uint8_t samplingIndex;
    HdrMultiExposure merge;
    int onDevice;
  };
  for (const Case& c :
       {Case{16, 0, HdrMultiExposure::One, 2}, Case{16, 0, HdrMultiExposure::Two, 4},
        Case{8, 2, HdrMultiExposure::Off, 4}, Case{8, 1, HdrMultiExposure::Off, 2},
        Case{8, 9, HdrMultiExposure::Off, 0}, Case{1, 2, HdrMultiExposure::Off, 0},
        Case{8, 0, HdrMultiExposure::Off, 0}}) {
    FrameSettings frame = test::NeutralFrame(c.bits == 1 ? 8 : c.bits, FrameColorMode::Color);
    frame.bitsPerSample = static_cast<std::uint8_t>(c.bits);
    frame.multiExposure = c.samplingIndex;
    frame.hdrMultiExposure = c.merge;
    CAPTURE(c.bits);
    CAPTURE(int{c.samplingIndex});
    CHECK(MultiscanPassCount(frame, device) == c.onDevice);
    CHECK(MultiscanPassCount(frame, imageFile) == 0);
  }
}
