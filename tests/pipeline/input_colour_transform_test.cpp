/*
 * Runs a small in-memory image through the whole processing run, with and without the input
 * transform of the global colour state, and compares the samples. RunWith prepares a run, collects
 * its bands and can release the colour state part way. The test must set up the colour state
 * before asking for a transform, and its last checks depend on that state having been released.
 */
#include <doctest/doctest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "color/colour_fixture.h"
#include "color/colour_service.h"
#include "color/colour_state.h"
#include "color/profile_file.h"
#include "core/scratch_folder.h"
#include "memory_reader.h"
#include "pipeline/input_colour_transform.h"
#include "pipeline/processing_run.h"
#include "pipeline/run_status.h"
#include "tone_fixture.h"

using namespace vq;
using vq::test::MemoryReader;

namespace {

constexpr std::int32_t kW = 12;
// Must be taller than one band, because the last run releases the colour state before its second
// band.
constexpr std::int32_t kH = 230;

struct Run {
  std::vector<std::uint16_t> samples;
  bool finished = false;
  Status status;  // of the last band
};

// A 16-bit colour run through the given transform; `releaseAfter` bands in, the colour state
// is released.
Run RunWith(MemoryReader& reader, InputTransformFunction transform, int releaseAfter = -1) {
  auto options = std::make_unique<OptionsRecord>();
  std::memset(options.get(), 0, sizeof *options);
  options->General_Interpolation = 1;
  options->General_Gamma_48Bit = 2.2;
  // Read here, before the transform is moved into the context below; the mode has to agree with
  // whether there is a transform.
  options->CMS_Input_to_Internal =
      static_cast<std::int16_t>(transform ? InputColourMode::InputProfile : InputColourMode::None);
  ProcessingRunContext context;
  context.options = options.get();
  context.tone.workingGamma = 2.2;
  context.sixteenBitProcessing = true;
  context.inputTransform = std::move(transform);
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  frame.outputWidth = kW;
  frame.outputHeight = kH;
  ProcessingRun run;
  REQUIRE(run.Prepare(frame, false, {&reader, {0, 0, kW, kH}, 3}, context) == Status::Ok());
  Run out;
  // The band height is asked for only after Prepare has succeeded.
  std::vector<std::uint16_t> band(static_cast<std::size_t>(run.BandLines()) * kW * 3);
  std::int32_t first = 0;
  for (int bands = 0; out.status && !out.finished; ++bands) {
    // The default of -1 matches no band number, so the state is then left alone.
    if (bands == releaseAfter) {
      (void)ReleaseColourState();
    }
    const Result<RunBand> got = run.ProcessBand(
        {reinterpret_cast<std::uint8_t*>(band.data()), band.size() * 2}, first, run.BandLines());
    out.status = got.GetStatus();
    if (!got) break;
    // Takes only the lines delivered, as a band may fill less than the buffer.
    out.samples.insert(out.samples.end(), band.begin(), band.begin() + got->lines * kW * 3);
    first += got->lines;
    out.finished = got->finished;
  }
  return out;
}

}  // namespace

TEST_CASE("the colour state's input transform in a run: sRGB to sRGB keeps the colours") {
  LoadColorSystem();
  test::ScratchFolder folder;  // a folder of its own, even beside other test runs
  const std::string srgb = folder.File("srgb.icc");
  const std::string input = folder.File("input.icc");
  REQUIRE(WriteFileReplacing(srgb, test::SrgbProfileBytes()));
  REQUIRE(WriteFileReplacing(input, test::SrgbProfileBytes()));
  ColourStateSettings settings;
  settings.internal = srgb;
  settings.scannerReflective = input;
  REQUIRE(SetupColourState(settings).IsOk());
  CHECK_FALSE(ColourStateInputTransform(true));  // no transparency profile named

  MemoryReader reader(kW, kH);
  const Run plain = RunWith(reader, {});
  REQUIRE(plain.finished);
  InputTransformFunction transform = ColourStateInputTransform(false);
  REQUIRE(transform);
  // Passed by value, so the run consumes a copy and the same transform can serve the cut run
  // below.
  const Run managed = RunWith(reader, transform);
  CHECK(managed.finished);
  REQUIRE(managed.samples.size() == plain.samples.size());
  int far = 0;
  for (std::size_t i = 0; i < plain.samples.size(); ++i) {
    // Samples are promoted to int, so the difference can be negative. 256 of 65535 is about one
    // 8-bit level, which leaves room for rounding in the transform.
    far += std::abs(managed.samples[i] - plain.samples[i]) > 256 ? 1 : 0;
  }
  CHECK(far == 0);

  // The colour state goes away during the run: the run fails, it does not go on unmanaged.
  const Run cut = RunWith(reader, transform, 1);
  CHECK(cut.status == run_status::kColourTransformFailed);
  // The band finished before the release is kept, the failed one adds nothing.
  CHECK(cut.samples.size() < plain.samples.size());
  CHECK_FALSE(ColourStateInputTransform(false));
}
