/*
 * Drives a processing run from in-memory sources and compares the bytes it gives with values
 * worked out directly from the source samples or with a second run. The usual path is RunSetup and
 * FrameOf for the inputs, Prepare on a run, then RunAll, which collects bands through NextBand
 * into a RunOutcome that ExpectedLines and Differences check. Prepare has to succeed before bands
 * are asked for, and the next line number passed in is the count of lines received so far. Two
 * tests call the exposure scaling and the camera colour step directly on small sample vectors. The
 * others cover failures, release, memory use, interleaved runs, worker threads and band seams.
 */
#include <doctest/doctest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "memory_reader.h"
#include "pipeline/processing_run.h"
#include "pipeline/run_status.h"
#include "tone_fixture.h"

using namespace vq;
using vq::test::MemoryReader;
using vq::test::NeutralFrame;

namespace {

// Holds the options record and a context that borrows it through a raw pointer, so a RunSetup has
// to outlive the runs prepared from its context.
struct RunSetup {
  std::unique_ptr<OptionsRecord> options = std::make_unique<OptionsRecord>();
  ProcessingRunContext context;
  RunSetup() {
    // Clearing the record has to come first, because it would wipe the settings made below.
    std::memset(options.get(), 0, sizeof *options);
    options->General_Interpolation = 1;
    options->General_Gamma_48Bit = 2.2;
    SetInputMode(*options, InputColourMode::None);
    context.options = options.get();
    context.tone.workingGamma = 2.2;
  }
};

// Sizes are narrowed to 16 bits, so a width or height above 65535 would wrap; the largest height
// passed in these tests is 20000.
FrameSettings FrameOf(int bits, FrameColorMode mode, std::int32_t width, std::int32_t height) {
  FrameSettings frame = NeutralFrame(bits, mode);
  frame.outputWidth = static_cast<std::uint16_t>(width);
  frame.outputHeight = static_cast<std::uint16_t>(height);
  return frame;
}

// What a run delivered up to its end: after a failure, bytes and lines still hold the bands that
// came before it, finished stays false and status gives the reason.
struct RunOutcome {
  std::vector<std::uint8_t> bytes;
  Status status;  // of the last band
  bool finished = false;
  std::int32_t lines = 0;
};

// Asks `run` for its next band of `bandLines` lines and keeps what it gave; false once the
// run has ended, finished or failed.
bool NextBand(ProcessingRun& run, std::vector<std::uint8_t>& band, std::int32_t bandLines,
              RunOutcome& out) {
  // The first line asked for is the number of lines already collected, which keeps the requests
  // consecutive.
  const Result<RunBand> got = run.ProcessBand(band, out.lines, bandLines);
  // Stored before the early return, so the reason for a failure reaches the caller.
  out.status = got.GetStatus();
  if (!got) return false;
  // Only the lines reported are copied; a band may be shorter than the buffer, and the rest of the
  // buffer can still hold an earlier band.
  out.bytes.insert(out.bytes.end(), band.begin(),
                   band.begin() + static_cast<std::ptrdiff_t>(got->lines * run.OutputLineBytes()));
  out.lines += got->lines;
  out.finished = got->finished;
  return !got->finished;
}

// Asks for bands until the run ends, as the callers do (of `bandLines` lines, or as many as
// the run suggests).
RunOutcome RunAll(ProcessingRun& run, std::int32_t bandLines = 0) {
  RunOutcome out;
  const std::int32_t lines = bandLines > 0 ? bandLines : run.BandLines();
  std::vector<std::uint8_t> band(static_cast<std::size_t>(lines) * run.OutputLineBytes());
  // The work is done in the loop condition. The call limit stops a run that keeps returning zero
  // lines without finishing; finished then stays false and the caller's check fails.
  for (int calls = 0; calls < 100000 && NextBand(run, band, lines, out); ++calls) {
  }
  return out;
}

// The expected output line y: the source's planes in the run's order, at the output depth.
std::vector<std::uint8_t> ExpectedLines(const MemoryReader& reader, std::int32_t width,
                                        std::int32_t height, int planes, int bits,
                                        const int (&order)[3], int greyPlane) {
  std::vector<std::uint8_t> out;
  for (std::int32_t y = 0; y < height; ++y) {
    for (int p = 0; p < planes; ++p) {
      // Output is planar within a line: all x of one plane, then all x of the next. The order
      // table applies to three-plane output only; grey output takes the single plane greyPlane.
      const int plane = planes == 3 ? order[p] : greyPlane;
      for (std::int32_t x = 0; x < width; ++x) {
        const std::uint16_t v = reader.At(plane, x, y);
        if (bits == 16) {
          // 16-bit samples are stored low byte first, so 0x1234 becomes 0x34, 0x12.
          out.push_back(static_cast<std::uint8_t>(v & 0xFF));
          out.push_back(static_cast<std::uint8_t>(v >> 8));
        } else {
          // 8-bit output keeps the high byte without rounding, so 0x12FF gives 0x12. A run that
          // rounds would give 0x13, which is why some comparisons allow a difference of 1.
          out.push_back(static_cast<std::uint8_t>(v >> 8));
        }
      }
    }
  }
  return out;
}

// Samples that differ by more than `tolerance`.
int Differences(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want,
                int bits, int tolerance) {
  if (got.size() != want.size()) {
    // A negative result keeps a size mismatch from passing as zero differences, and the loop below
    // relies on equal sizes when it indexes both vectors.
    return -1;
  }
  int wrong = 0;
  // Steps by whole samples, so a 16-bit difference is measured on the joined value and not byte by
  // byte: 0x0100 against 0x00FF differs by 1.
  const std::size_t step = bits == 16 ? 2 : 1;
  for (std::size_t i = 0; i < got.size(); i += step) {
    int a = got[i];
    int b = want[i];
    if (bits == 16) {
      a |= got[i + 1] << 8;
      b |= want[i + 1] << 8;
    }
    wrong += std::abs(a - b) > tolerance ? 1 : 0;
  }
  return wrong;
}

// Plane order by output position: with kGrb the first third of a line is source plane 1, then
// plane 0, then plane 2.
constexpr int kRgb[3] = {0, 1, 2};
constexpr int kGrb[3] = {1, 0, 2};

}  // namespace

TEST_CASE("neutral frames come out with the source's size and colours") {
  struct Case {
    const char* name;
    int sourcePlanes;
    bool deepSource;
    int bits;
    FrameColorMode mode;
    ColourFilter colourFilter;  // grey frames: White mixes the channels (the frame runs as colour)
    int tolerance;              // 16-bit sources brought to 8 bits round instead of cutting
  };
  const Case cases[] = {
      {"8-bit RGB", 3, false, 8, FrameColorMode::Color, ColourFilter::White, 0},
      {"16-bit RGB", 3, true, 16, FrameColorMode::Color, ColourFilter::White, 0},
      {"16-bit source, 8-bit RGB", 3, true, 8, FrameColorMode::Color, ColourFilter::White, 1},
      {"8-bit grey, one channel", 1, false, 8, FrameColorMode::Grey, ColourFilter::Red, 0},
      {"16-bit grey, one channel", 1, true, 16, FrameColorMode::Grey, ColourFilter::Red, 0},
      {"8-bit grey, mixed", 1, false, 8, FrameColorMode::Grey, ColourFilter::White, 1},
      {"16-bit grey, mixed", 1, true, 16, FrameColorMode::Grey, ColourFilter::White, 1},
      {"16-bit source, 8-bit grey, mixed", 1, true, 8, FrameColorMode::Grey, ColourFilter::White,
       1},
  };
  constexpr std::int32_t kWidth = 29;
  constexpr std::int32_t kHeight = 333;  // more than one band of grey or colour lines
  for (const Case& c : cases) {
    CAPTURE(c.name);
    MemoryReader reader(kWidth, kHeight, c.sourcePlanes);
    RunSetup setup;
    SetColourFilter(*setup.options, c.colourFilter);
    setup.context.sixteenBitProcessing = c.deepSource;
    const FrameSettings frame = FrameOf(c.bits, c.mode, kWidth, kHeight);
    // Kept to show that Prepare leaves the caller's frame as it was, even for grey frames that run
    // as colour.
    const FrameSettings before = frame;
    ProcessingRun run;
    REQUIRE(run.Prepare(frame, false, {&reader, {0, 0, kWidth, kHeight}, c.sourcePlanes},
                        setup.context) == Status::Ok());
    CHECK(std::memcmp(&before, &frame, sizeof frame) == 0);
    CHECK(run.ForcedGrey() ==
          (c.mode == FrameColorMode::Grey && c.colourFilter == ColourFilter::White));
    const RunOutcome out = RunAll(run);
    CHECK(out.finished);
    CHECK(out.lines == kHeight);
    const int planes = c.mode == FrameColorMode::Color ? 3 : 1;
    // 8-bit colour leaves the run as G, R, B whatever the source's depth.
    const auto& order = c.bits == 8 ? kGrb : kRgb;
    CHECK(Differences(out.bytes,
                      ExpectedLines(
                          reader, kWidth, kHeight, planes, c.bits, order,
                          ReadsOnePlane(c.colourFilter) ? static_cast<int>(c.colourFilter) - 1 : 0),
                      c.bits, c.tolerance) == 0);
    // The reader must be told of the end exactly once, whether the run finishes, fails or is
    // released; later tests check the other two endings.
    CHECK(reader.ended == 1);
  }
}

TEST_CASE("a source that fails half-way ends the run as failed, never as a short image") {
  struct Case {
    int bits;
    FrameColorMode mode;
    bool deepSource;
  };
  for (const Case c : {Case{8, FrameColorMode::Color, false}, Case{16, FrameColorMode::Color, true},
                       Case{8, FrameColorMode::Color, true}, Case{16, FrameColorMode::Grey, true},
                       Case{8, FrameColorMode::Grey, false}}) {
    CAPTURE(c.bits);
    CAPTURE(c.deepSource);
    MemoryReader reader(17, 700);
    // The failure lies well inside the 700 lines, so bands can be delivered before it. The checks
    // below require fewer than 450 lines, since no band may include the line that could not be
    // read.
    reader.failAtLine = 450;
    RunSetup setup;
    setup.context.sixteenBitProcessing = c.deepSource;
    ProcessingRun run;
    REQUIRE(run.Prepare(FrameOf(c.bits, c.mode, 17, 700), false, {&reader, {0, 0, 17, 700}, 3},
                        setup.context) == Status::Ok());
    const RunOutcome out = RunAll(run);
    CHECK(out.status == run_status::kReadFailed);
    CHECK(run.Failure() == run_status::kReadFailed);
    CHECK(out.lines < 450);
    CHECK_FALSE(run.Prepared());
    CHECK(reader.ended == 1);
    // Asking again gives no lines and the same reason.
    std::vector<std::uint8_t> band(run.OutputLineBytes() * 10);
    // The failure has to persist after the run has ended: a further request must report the read
    // error, not a general one for an unprepared run.
    CHECK(run.ProcessBand(band, out.lines, 10).GetStatus() == run_status::kReadFailed);
  }
}

TEST_CASE("the band gatherer's view: strided rows, failure and end of image") {
  MemoryReader reader(11, 250);
  RunSetup setup;
  ProcessingRun run;
  REQUIRE(run.Prepare(FrameOf(8, FrameColorMode::Color, 11, 250), false,
                      {&reader, {0, 0, 11, 250}, 3}, setup.context) == Status::Ok());
  // Three planes of 11 one-byte samples make 33 bytes; a stride of 44 leaves 11 bytes after each
  // row that the run must not touch.
  const std::int64_t lineBytes = 33;
  const std::int64_t rowBytes = 44;  // room for a fourth plane
  // The fill value marks the bytes between rows, so a write past the 33 bytes of a line shows up
  // in the check below.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(rowBytes * 100), 0xEE);
  std::int32_t first = 0;
  bool finished = false;
  std::vector<std::uint8_t> packed;
  // The loop also stops at 250 lines, so the check on finished afterwards proves that the flag
  // came with the last lines and needed no extra empty call.
  while (!finished && first < 250) {
    const Result<RunBand> got = run.ReadRows(rows, first, 100, rowBytes);
    REQUIRE(got.IsOk());
    REQUIRE(got->lines > 0);
    for (std::int32_t r = 0; r < got->lines; ++r) {
      const auto* row = rows.data() + r * rowBytes;
      packed.insert(packed.end(), row, row + lineBytes);
      CHECK(row[lineBytes] == 0xEE);  // the fourth plane is the caller's
    }
    first += got->lines;
    finished = got->finished;
  }
  CHECK(finished);
  CHECK(first == 250);
  CHECK(packed == ExpectedLines(reader, 11, 250, 3, 8, kGrb, 0));

  MemoryReader failing(11, 250);
  failing.failAtLine = 120;
  // The same run object is prepared again after finishing, now with another depth and another
  // reader.
  REQUIRE(run.Prepare(FrameOf(16, FrameColorMode::Color, 11, 250), false,
                      {&failing, {0, 0, 11, 250}, 3}, setup.context) == Status::Ok());
  // 11 samples of 2 bytes in 3 planes give 66 bytes a line; the stride passed below is the same,
  // so these rows are packed without gaps.
  std::vector<std::uint8_t> wide(static_cast<std::size_t>(66 * 100));
  first = 0;
  // Starts as a successful, unfinished result so that the loop is entered; the first ReadRows call
  // replaces it.
  Result<RunBand> got = RunBand{};
  while (got.IsOk() && !got->finished) {
    got = run.ReadRows(wide, first, 100, 66);
    if (got.IsOk()) first += got->lines;
  }
  CHECK(got.GetStatus() == run_status::kReadFailed);
  // Lines are counted for successful calls only, so this shows that no rows from the failing line
  // onwards were handed over.
  CHECK(first < 120);
}

TEST_CASE("memory does not grow with the image's height") {
  MemoryReader reader(64, 40000);
  RunSetup setup;
  setup.context.sixteenBitProcessing = true;
  for (const int bits : {8, 16}) {
    CAPTURE(bits);
    std::size_t sizes[2] = {};
    int k = 0;
    for (const std::int32_t height : {1000, 40000}) {
      ProcessingRun run;
      // The output has half the source's height, so the run also has to reduce the image: 1000
      // lines become 500 and 40000 become 20000.
      REQUIRE(run.Prepare(FrameOf(bits, FrameColorMode::Color, 64, height / 2), false,
                          {&reader, {0, 0, 64, height}, 3}, setup.context) == Status::Ok());
      // The band buffers are taken by the first bands.
      std::vector<std::uint8_t> band(run.BandLines() * run.OutputLineBytes());
      // 300 lines are enough to get the buffers allocated, yet fewer than the 500 of the shorter
      // run, so BufferBytes is read in mid-run for both heights.
      for (std::int32_t first = 0; first < 300;) {
        const Result<RunBand> got = run.ProcessBand(band, first, run.BandLines());
        REQUIRE(got.IsOk());
        REQUIRE_FALSE(got->finished);
        first += got->lines;
      }
      sizes[k++] = run.BufferBytes();
    }
    CHECK(sizes[0] == sizes[1]);
    // The bound works out as 384000 + 393216 = 777216 bytes. Holding the tall source whole, at 64
    // pixels of three 16-bit samples, would take 15360000.
    CHECK(sizes[1] < 64u * 1000 * 6 + 3 * 65536 * 2);
  }
}

TEST_CASE("runs prepared side by side and interleaved band by band give their own pixels") {
  // A preview run of a grey source reduced to a smaller size (made as colour, then grey),
  // and a final-image run of a colour source through the deep chain on the run's workers.
  struct Side {
    MemoryReader reader;
    // Its reader is null in the table below; prepare fills it in once the Side sits at its final
    // address in the array.
    ProcessingSource source;
    FrameSettings frame;
    bool preview;
  };
  Side sides[] = {{MemoryReader(23, 170, 1),
                   {nullptr, {0, 0, 23, 170}, 1},
                   FrameOf(16, FrameColorMode::Grey, 17, 121),
                   true},
                  {MemoryReader(31, 260),
                   {nullptr, {0, 0, 31, 260}, 3},
                   FrameOf(8, FrameColorMode::Color, 31, 260),
                   false}};
  RunSetup setup;
  setup.context.sixteenBitProcessing = true;
  const auto prepare = [&](ProcessingRun& run, Side& side) {
    side.source.reader = &side.reader;
    REQUIRE(run.Prepare(side.frame, side.preview, side.source, setup.context) == Status::Ok());
  };
  RunOutcome alone[2];
  // Reference results: each side is run by itself from start to end, with the same band height of
  // 40 as in the interleaved pass.
  for (int i = 0; i < 2; ++i) {
    ProcessingRun run;
    prepare(run, sides[i]);
    alone[i] = RunAll(run, 40);
    REQUIRE(alone[i].finished);
  }
  // If both sides gave the same bytes, a mix-up between the runs could not be seen.
  REQUIRE(alone[0].bytes != alone[1].bytes);

  ProcessingRun runs[2];
  RunOutcome together[2];
  std::vector<std::uint8_t> bands[2];
  // Both runs are prepared before either gives a band, so state shared between them would be
  // overwritten by the second Prepare.
  for (int i = 0; i < 2; ++i) {
    prepare(runs[i], sides[i]);
    // Line sizes differ between the sides: 17 grey samples of 2 bytes make 34, 31 colour pixels of
    // 3 bytes make 93.
    bands[i].resize(40 * runs[i].OutputLineBytes());
  }
  // Takes one band from each run in turn. With full bands of 40 the 121-line side ends after 4
  // calls and the 260-line side after 7, so the longer run carries on after the other has ended.
  for (bool going[2] = {true, true}; going[0] || going[1];) {
    for (int i = 0; i < 2; ++i) {
      if (going[i]) going[i] = NextBand(runs[i], bands[i], 40, together[i]);
    }
  }
  for (int i = 0; i < 2; ++i) {
    CAPTURE(i);
    CHECK(together[i].finished);
    CHECK(together[i].bytes == alone[i].bytes);
  }
}

TEST_CASE("release and refusals end the run") {
  MemoryReader reader(8, 50);
  RunSetup setup;
  const ProcessingSource source{&reader, {0, 0, 8, 50}, 3};
  ProcessingRun first;
  ProcessingRun second;
  REQUIRE(first.Prepare(FrameOf(8, FrameColorMode::Color, 8, 50), false, source, setup.context) ==
          Status::Ok());
  // Room for 10 lines of 24 bytes: 8 pixels in 3 one-byte planes.
  std::vector<std::uint8_t> band(24 * 10);
  first.Release();
  // Release itself has to end the reader, before any further call on the run.
  CHECK(reader.ended == 1);
  CHECK(first.ProcessBand(band, 0, 10).GetStatus() == run_status::kBadFrame);

  // A band buffer too small for the lines asked for is a failure, not a shorter band.
  REQUIRE(second.Prepare(FrameOf(8, FrameColorMode::Color, 8, 50), false, source, setup.context) ==
          Status::Ok());
  // The view has room for 3 lines while 10 are asked for. The request ends the run, as the next
  // check shows, so a caller has to prepare again before going on.
  CHECK(second.ProcessBand(std::span(band).first(24 * 3), 0, 10).GetStatus() ==
        run_status::kBufferTooSmall);
  CHECK_FALSE(second.Prepared());

  FrameSettings empty = FrameOf(8, FrameColorMode::Color, 8, 50);
  empty.outputHeight = 0;
  CHECK(first.Prepare(empty, false, source, setup.context) == run_status::kBadFrame);
  // A run ended by a failure can be prepared again, here at a different depth.
  CHECK(second.Prepare(FrameOf(16, FrameColorMode::Color, 8, 50), false, source, setup.context) ==
        Status::Ok());
}

TEST_CASE("exposure scaling: factors, the clip mask and a zero factor") {
  ChainParameters p;
  struct Case {
    std::vector<double> factors;
    std::uint8_t indexed;
    int index;
    std::int32_t factor;
  };
  for (const Case& c :
       {Case{{1, 2, 3, 4}, 1, 2, 3}, Case{{1, 2, 3, 4}, 0, 1, 4}, Case{{1, 0, 3, 4}, 1, 1, 1},
        Case{{1, 2}, 1, 5, 1}, Case{{1, 2.9, 3, 4}, 1, 1, 2}, Case{{1, -4, 3, 4}, 1, 1, 1}}) {
    CAPTURE(c.index);
    p.exposureFactors = c.factors;
    p.useIndexedFactor = c.indexed;
    CHECK(ExposureFactor(p, c.index) == c.factor);
  }
  p.exposureFactors = {1, 2, 3, 4};
  p.useIndexedFactor = 1;
  // Filled with 7 so that the zeros expected below prove that unclipped samples are written too,
  // not skipped.
  std::vector<std::uint8_t> mask(3, 7);
  p.clipMask = mask;
  // At index 1 the factor is 2. Both 62001 and 62000 become 31000, yet only the first is marked
  // 255, so clipping has to be judged before the division. 101 / 2 is cut to 50.
  std::vector<std::uint16_t> samples{62001, 62000, 101};
  ScaleExposureLines(p, 1, samples);
  CHECK(samples == std::vector<std::uint16_t>{31000, 31000, 50});
  CHECK(mask == std::vector<std::uint8_t>{255, 0, 0});

  // In a run: every sample of the exposure's lines is divided by its factor.
  MemoryReader reader(9, 40);
  RunSetup setup;
  setup.context.sixteenBitProcessing = true;
  setup.context.multiExposureIndex = 1;
  // The mask covers 3 samples but a line of the run below has 27, so the view is dropped before
  // the parameters are reused.
  p.clipMask = {};
  // The context keeps a pointer to p, which therefore has to stay alive and unchanged during the
  // run.
  setup.context.chainParameters = &p;
  ProcessingRun run;
  REQUIRE(run.Prepare(FrameOf(16, FrameColorMode::Color, 9, 40), false, {&reader, {0, 0, 9, 40}, 3},
                      setup.context) == Status::Ok());
  const RunOutcome out = RunAll(run);
  REQUIRE(out.finished);
  std::uint16_t first = 0;
  // 20 lines of 27 samples, one plane of 9 and 4 more columns give sample 553, which starts at
  // byte 1106. Green is the second plane because 16-bit colour leaves in R, G, B order.
  std::memcpy(&first, out.bytes.data() + 2 * (9 * 3 * 20 + 9 + 4), 2);  // line 20, green, x 4
  CHECK(first == reader.At(1, 4, 20) / 2);
}

TEST_CASE("camera colour step: matrix, highlight blend and a clip level of zero") {
  RawColourStep step;
  // Red and green exchanged by the matrix.
  step.matrix[0][0] = 0;
  step.matrix[0][1] = 1;
  step.matrix[1][0] = 1;
  step.matrix[1][1] = 0;
  const std::vector<std::uint16_t> dark{1000, 2000, 3000};  // one pixel, planar
  std::vector<std::uint16_t> out(3);
  REQUIRE(ApplyRawColourLines16(step, dark, out, 1, 1));
  CHECK(out == std::vector<std::uint16_t>{2000, 1000, 3000});
  // The source lines are read-only to the step; the result goes to the separate output.
  CHECK(dark == std::vector<std::uint16_t>{1000, 2000, 3000});

  // A saturated channel at the clip level blends fully to the pixel's average.
  const std::vector<std::uint16_t> bright{65535, 0, 0};
  // Levels of zero, below zero and NaN must give the same result as 1.0. The average is 65535 / 3
  // = 21845 in each channel.
  for (const double clip : {1.0, 0.0, -1.0, std::nan("")}) {
    CAPTURE(clip);
    step.clipLevel = clip;
    REQUIRE(ApplyRawColourLines16(step, bright, out, 1, 1));
    CHECK(out == std::vector<std::uint16_t>{21845, 21845, 21845});
  }
  step.noHighlightBlend = true;
  REQUIRE(ApplyRawColourLines16(step, bright, out, 1, 1));
  // Without the blend only the matrix acts, so the full red moves to green. The clip level is
  // still the NaN of the last loop pass and must not matter here.
  CHECK(out == std::vector<std::uint16_t>{0, 65535, 0});
  // One pixel needs 3 output samples; with room for 2 the step has to refuse.
  CHECK_FALSE(ApplyRawColourLines16(step, bright, std::span(out).first(2), 1, 1));
}

TEST_CASE("input colour management: the transform sees every band, and its failure fails the run") {
  constexpr std::int32_t kW = 13;
  constexpr std::int32_t kH = 250;
  MemoryReader reader(kW, kH);
  // Takes the context by value and points it at options of its own, so the input mode set here
  // does not leak into base or managed.
  const auto run16 = [&](InputColourMode mode, ProcessingRunContext context) {
    RunSetup setup;
    setup.options->CMS_Input_to_Internal = static_cast<std::int16_t>(mode);
    context.options = setup.options.get();
    ProcessingRun run;
    REQUIRE(run.Prepare(FrameOf(16, FrameColorMode::Color, kW, kH), false,
                        {&reader, {0, 0, kW, kH}, 3}, context) == Status::Ok());
    RunOutcome out = RunAll(run);
    return std::make_pair(out, out.status);
  };
  RunSetup base;
  base.context.sixteenBitProcessing = true;
  base.context.sourceGamma = 1.8;  // the working encoding differs from the source's
  const RunOutcome plain = run16(InputColourMode::None, base.context).first;
  REQUIRE(plain.finished);

  int calls = 0;
  std::int32_t linesSeen = 0;
  ProcessingRunContext managed = base.context;
  managed.inputTransform = [&](std::span<std::uint16_t> lines, std::int32_t count,
                               std::int32_t width) {
    ++calls;
    linesSeen += count;
    // Returning false fails the run, so this also checks that the span holds exactly count lines
    // of three samples a pixel.
    return lines.size() == static_cast<std::size_t>(count) * width * 3;
  };
  const RunOutcome identity = run16(InputColourMode::InputProfile, managed).first;
  CHECK(identity.finished);
  CHECK(calls >= 3);
  // The counts add up to the image height, so no line is transformed twice or left out.
  CHECK(linesSeen == kH);
  // An identity transform in the working encoding changes nothing but rounding.
  CHECK(Differences(identity.bytes, plain.bytes, 16, 2) == 0);

  calls = 0;
  managed.inputTransform = [&](std::span<std::uint16_t>, std::int32_t, std::int32_t) {
    // The first call succeeds and the second fails, so the error arises after the transform has
    // already worked once.
    return ++calls < 2;
  };
  const auto [failed, error] = run16(InputColourMode::EmbeddedProfile, managed);
  CHECK(!failed.status.IsOk());
  CHECK(error == run_status::kColourTransformFailed);
  CHECK(failed.lines < kH);
}

TEST_CASE(
    "16-bit colour of a preview run or raw output keeps its samples; gradation applies otherwise") {
  constexpr std::int32_t kW = 10;
  constexpr std::int32_t kH = 60;
  MemoryReader reader(kW, kH);
  RunSetup setup;
  setup.context.sixteenBitProcessing = true;
  struct Case {
    bool preview;
    bool rawOutput;
    bool graded;
  };
  for (const Case c :
       {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
    CAPTURE(c.preview);
    CAPTURE(c.rawOutput);
    FrameSettings frame = FrameOf(16, FrameColorMode::Color, kW, kH);
    frame.highDynamicRange = c.rawOutput ? 1 : 0;
    for (int k = 1; k < 4; ++k) {
      frame.tone[k].outputMaximum = 128;  // a gradation that halves the highlights
    }
    ProcessingRun run;
    REQUIRE(run.Prepare(frame, c.preview, {&reader, {0, 0, kW, kH}, 3}, setup.context) ==
            Status::Ok());
    const RunOutcome out = RunAll(run);
    REQUIRE(out.finished);
    const int same = Differences(out.bytes, ExpectedLines(reader, kW, kH, 3, 16, kRgb, 0), 16, 0);
    // Ungraded cases must match the source exactly, with tolerance 0; the graded case must differ,
    // which proves that the tone setting has an effect when it is not bypassed.
    CHECK((same == 0) == !c.graded);
  }
}

TEST_CASE("bands shared among the run's workers come out as one thread makes them") {
  // Lines wide enough to be shared out; the last band has fewer lines than there are workers.
  constexpr std::int32_t kW = 6000;
  // 57 lines: at 27 lines a band, two full bands and one of 3.
  constexpr std::int32_t kH = 2 * 27 + 3;
  MemoryReader reader(kW, kH);
  struct Case {
    const char* name;
    int bits;
    FrameColorMode mode;
    bool managed;  // through an input transform
  };
  for (const Case c :
       {Case{"16-bit colour, graded and transformed", 16, FrameColorMode::Color, true},
        Case{"8-bit colour from deep samples", 8, FrameColorMode::Color, true},
        Case{"grey made from colour", 16, FrameColorMode::Grey, false}}) {
    CAPTURE(c.name);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    // Builds a fresh setup and run for each band height, so the two results share only the reader,
    // the mutex and the set of thread ids.
    const auto make = [&](std::int32_t bandLines) {
      RunSetup setup;
      setup.context.sixteenBitProcessing = true;
      setup.context.sourceGamma = 1.8;
      SetColourFilter(*setup.options, ColourFilter::White);  // grey frames are made from colour
      if (c.managed) {
        SetInputMode(*setup.options, InputColourMode::InputProfile);
        setup.context.inputTransform = [&](std::span<std::uint16_t> lines, std::int32_t,
                                           std::int32_t) {
          // Inverting depends on one sample at a time, so the result is the same however the lines
          // are divided among threads.
          for (std::uint16_t& v : lines) v = static_cast<std::uint16_t>(65535 - v);
          // The lock guards the shared set only; the samples are changed before it, each call
          // working on the span it was given.
          const std::lock_guard lock(mutex);
          threads.insert(std::this_thread::get_id());
          return true;
        };
      }
      FrameSettings frame = FrameOf(c.bits, c.mode, kW, kH);
      for (ToneBlock& block : frame.tone) block.outputMaximum = 200;
      ProcessingRun run;
      REQUIRE(run.Prepare(frame, false, {&reader, {0, 0, kW, kH}, 3}, setup.context) ==
              Status::Ok());
      return RunAll(run, bandLines);
    };
    const RunOutcome oneLineBands = make(1);  // every band in one thread
    // Drops the ids gathered by the one-line bands, so the set tells only which threads worked on
    // the 27-line bands.
    threads.clear();
    const RunOutcome shared = make(27);
    REQUIRE(oneLineBands.finished);
    REQUIRE(shared.finished);
    CHECK(shared.lines == kH);
    CHECK(shared.bytes == oneLineBands.bytes);
    // With a single hardware thread there may be no second worker, so the count is checked only
    // where more are reported.
    if (c.managed && std::thread::hardware_concurrency() > 1) CHECK(threads.size() > 1);
  }
}

TEST_CASE("a worker's failure fails the run") {
  constexpr std::int32_t kW = 6000;
  constexpr std::int32_t kH = 100;
  MemoryReader reader(kW, kH);
  RunSetup setup;
  setup.context.sixteenBitProcessing = true;
  SetInputMode(*setup.options, InputColourMode::InputProfile);
  // Atomic because the transform is called from several threads at once.
  std::atomic<int> calls{0};
  // The second band's ranges run on the workers; one of them fails.
  setup.context.inputTransform = [&](std::span<std::uint16_t>, std::int32_t, std::int32_t) {
    // Only the third call fails; the calls around it succeed, so the success of other ranges must
    // not hide the one failure.
    return ++calls != 3;
  };
  ProcessingRun run;
  REQUIRE(run.Prepare(FrameOf(16, FrameColorMode::Color, kW, kH), false,
                      {&reader, {0, 0, kW, kH}, 3}, setup.context) == Status::Ok());
  const RunOutcome out = RunAll(run);
  CHECK(out.status == run_status::kColourTransformFailed);
  CHECK(out.lines < kH);
  CHECK_FALSE(run.Prepared());
}

TEST_CASE("a camera raw frame's noise strengths filter its bands with no seam between them") {
  constexpr std::int32_t kWidth = 23;
  constexpr std::int32_t kHeight = 130;
  MemoryReader reader(kWidth, kHeight);
  // A mid grey with colour noise in each sample.
  reader.Fill([](int p, std::int32_t x, std::int32_t y) {
    // Gives each sample an offset from 0 to 2047 that is the same on every run: x 1, y 0, plane 0
    // gives 7919 % 2048 = 1775, so the sample is 21775.
    const auto jitter = static_cast<std::uint32_t>((x * 7919 + y * 104729 + p * 1299709) % 2048);
    return static_cast<std::uint16_t>(20000 + jitter);
  });
  RunSetup setup;
  setup.context.sixteenBitProcessing = true;
  FrameSettings frame = FrameOf(16, FrameColorMode::Color, kWidth, kHeight);
  frame.rawFilterFirstStage = 70;
  frame.rawFilterSecondStage = 40;
  // Captures frame by reference, so the strengths set to zero further down take effect in the last
  // call.
  const auto run = [&](bool cameraRaw, std::int32_t bandLines) {
    setup.context.noiseReduction.cameraRaw = cameraRaw;
    ProcessingRun r;
    REQUIRE(r.Prepare(frame, false, {&reader, {0, 0, kWidth, kHeight}, 3}, setup.context) ==
            Status::Ok());
    RunOutcome out = RunAll(r, bandLines);
    CHECK(out.finished);
    CHECK(out.lines == kHeight);
    return out.bytes;
  };
  // The whole image in one band has no inner edges and serves as the reference. Heights of 7 and
  // 41 put the edges at different lines; a filter that saw only its own band's lines would differ
  // there.
  const std::vector<std::uint8_t> whole = run(true, kHeight);
  CHECK(run(true, 7) == whole);
  CHECK(run(true, 41) == whole);
  // Other sources, and the frame without strengths, keep their noise.
  const std::vector<std::uint8_t> unfiltered = run(false, 7);
  // Guards the comparisons above: if the filter did nothing, equal bands would prove nothing about
  // seams.
  CHECK(unfiltered != whole);
  frame.rawFilterFirstStage = 0;
  frame.rawFilterSecondStage = 0;
  CHECK(run(true, 7) == unfiltered);
}
