/*
 * Writes small DNG files, opens them through SourceImageState and checks the samples that come
 * out, first straight from the line reader and then after a full processing run. The raw reader
 * and the camera profiles are shared by the whole program, so each case installs them before
 * opening a file and removes them at its end. DevelopedLines and Roughness serve the noise case,
 * which compares developed pictures with each other instead of with fixed values.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/frame_init.h"
#include "pipeline/output_size.h"
#include "pipeline/processing_run.h"
#include "pipeline/source_image.h"
#include "prefs/option_table.h"
#include "raw/camera_raw_reader.h"
#include "raw/develop_session.h"
#include "raw/dng_fixture.h"

using namespace vq;
using vq::test::ScratchFolder;
using vq::test::WriteWholeFile;

TEST_CASE(
    "a DNG file becomes the source as linear 16-bit camera RGB; a maker's format is refused") {
  InstallCameraRawReader();
  ScratchFolder folder;
  REQUIRE(LoadCameraProfiles(folder.Folder()));  // a session engine, with no stored profiles
  test::TestDng described = test::PatchMosaic();
  // The 0.5 that leads the last triple is what the red gain check below rests on: 1.0 / 0.5 = 2.0.
  described.mainTags = {test::SRationals(50721, {0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6}),
                        test::Shorts(50778, {21}), test::Rationals(50728, {0.5, 1.0, 0.8})};
  const std::vector<std::uint8_t> bytes = test::WriteTestDng(described);
  // Both files receive the same bytes, so only the name can explain why one opens and the other is
  // refused.
  const std::string dng = folder.File("shot.dng");
  const std::string crw = folder.File("shot.CRW");
  WriteWholeFile(dng, bytes);
  WriteWholeFile(crw, bytes);

  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(dng) == Status::Ok());
  CHECK(source.IsCameraRaw());
  CHECK(source.IsHighBitDepth());
  // The engine knows the camera from the file's own matrices.
  CHECK(source.RawProfileMatched());
  CHECK(std::string(source.RawState().make) == "Testmaker");
  CHECK(source.RawState().redGain == doctest::Approx(2.0));
  CHECK(source.Info().width == 20);
  double gamma = 0;
  REQUIRE(source.GetSourceGamma(&gamma));
  CHECK(gamma == 1.0);

  // The reference is decoded straight from the bytes in memory, without going through the source's
  // line reader.
  RawImage expected;
  REQUIRE(test::DecodeBytes(bytes, expected) == DngError::None);
  const auto lines = source.OpenLineReader({});
  REQUIRE(lines);
  std::vector<std::uint16_t> line(expected.width);
  int wrong = 0;
  for (std::uint32_t y = 0; y < expected.height; ++y) {
    for (int p = 0; p < 3; ++p) {
      // The reader counts lines from 1 and returns one colour plane per call, while the decoded
      // reference counts rows from 0 and keeps the three samples of a pixel together.
      REQUIRE(
          lines->ReadLine(static_cast<std::int32_t>(y + 1), 0, p, std::span<std::uint16_t>(line)));
      for (std::uint32_t x = 0; x < expected.width; ++x)
        wrong += line[x] != expected.Pixel(x, y)[p];
    }
  }
  CHECK(wrong == 0);

  CHECK(source.OpenSourceImageFile(crw) == kCameraRawRefused);
  // A refused file must leave the earlier one open and in place.
  CHECK(source.SourcePath() == dng);
  RemoveCameraRawReader();
  ReleaseCameraProfiles();
}

namespace {

// The camera raw frame over the whole source, developed through a processing run as the
// delivery does: its 16-bit colour lines, in bands of `bandLines`.
std::vector<std::uint16_t> DevelopedLines(const SourceImageState& source, FrameSettings frame,
                                          std::int32_t bandLines) {
  OptionsRecord options{};
  ApplyBuiltInDefaults(options);
  // Fills in the frame's resolution before the crop and the run use it. The frame is passed by
  // value, so the caller's settings stay as they were and can be developed again.
  REQUIRE(ComputeScanResolution(&frame, source.ScanDeviceValues()).valid);
  const std::optional<SourceCrop> crop = FrameCropOnSource(source, frame);
  const ProcessingRunContext context = ContextForSource(source, options, false, false);
  const std::unique_ptr<ImageReaderLines> reader = source.OpenLineReader(context.grey);
  REQUIRE(crop);
  REQUIRE(reader);
  ProcessingRun run;
  REQUIRE(run.Prepare(frame, false, {reader.get(), *crop, 3}, context) == Status::Ok());
  // The line size is in bytes and the samples are 16-bit, hence the division by 2.
  std::vector<std::uint16_t> lines(static_cast<std::size_t>(run.OutputLines()) *
                                   run.OutputLineBytes() / 2);
  auto* bytes = reinterpret_cast<std::uint8_t*>(lines.data());
  for (std::int32_t line = 0; line < run.OutputLines();) {
    const Result<RunBand> band =
        run.ProcessBand({bytes + line * run.OutputLineBytes(),
                         static_cast<std::size_t>(bandLines) * run.OutputLineBytes()},
                        line, std::min(bandLines, run.OutputLines() - line));
    REQUIRE(band);
    REQUIRE(band->lines > 0);
    // Advances by the lines actually produced, which may be fewer than were asked for. The check
    // above rejects a band of none, which would keep this loop going forever.
    line += band->lines;
  }
  return lines;
}

// How far each sample lies from the mean of its row neighbours, summed over the picture.
double Roughness(const std::vector<std::uint16_t>& lines, std::int32_t width) {
  // Sums twice the distance from the neighbours' mean: 10, 20, 30 adds 0, while 10, 50, 30 adds
  // 60. An even slope therefore costs nothing and only grain counts.
  double sum = 0.0;
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    // The first and last sample of a row have a neighbour in another row, so they are left out.
    if (i % width == 0 || i % width == static_cast<std::size_t>(width - 1)) continue;
    sum += std::abs(2.0 * lines[i] - lines[i - 1] - lines[i + 1]);
  }
  return sum;
}

}  // namespace

TEST_CASE("a camera raw frame's noise strengths smooth its output, with no seam between bands") {
  InstallCameraRawReader();
  ScratchFolder folder;
  REQUIRE(LoadCameraProfiles(folder.Folder()));
  // A mid grey mosaic with a grain of its own in every photosite.
  test::TestDng described;
  described.width = 64;
  described.height = 150;
  described.samples.resize(std::size_t{described.width} * described.height);
  for (std::uint32_t y = 0; y < described.height; ++y) {
    for (std::uint32_t x = 0; x < described.width; ++x) {
      // The grain is computed, not random, so every run sees the same picture. Values stay between
      // 6000 and 7199; x = 1, y = 0 gives 7919 % 1200 = 719, so 6719.
      described.samples[std::size_t{y} * described.width + x] =
          static_cast<std::uint16_t>(6000 + (x * 7919u + y * 104729u) % 1200u);
    }
  }
  described.mainTags = {test::SRationals(50721, {0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6}),
                        test::Shorts(50778, {21}), test::Rationals(50728, {0.5, 1.0, 0.8})};
  const std::string dng = folder.File("grain.dng");
  WriteWholeFile(dng, test::WriteTestDng(described));
  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(dng) == Status::Ok());

  OptionsRecord options{};
  ApplyBuiltInDefaults(options);
  FrameInitContext init;
  init.options = &options;
  init.sourceWidth = source.ScanExtent().x;
  init.sourceHeight = source.ScanExtent().y;
  init.sourceResolution = std::max(source.Info().xResolution, source.Info().yResolution);
  init.device.cameraRaw = true;
  FrameSettings frame{};
  InitFrameSettings(&frame, false, init);
  frame.areaLeft = frame.areaTop = 0.0;
  frame.areaWidth = init.sourceWidth;
  frame.areaHeight = init.sourceHeight;
  // DevelopedLines reads its buffer as 16-bit samples, so the frame has to deliver that depth.
  frame.bitsPerSample = 16;

  // Developed before the strengths are raised, as the picture to compare with.
  const std::vector<std::uint16_t> plain = DevelopedLines(source, frame, 100);
  frame.rawFilterFirstStage = 100;
  frame.rawFilterSecondStage = 100;
  const std::vector<std::uint16_t> smoothed = DevelopedLines(source, frame, 100);
  CHECK(Roughness(smoothed, 64) < Roughness(plain, 64) / 2);
  // Smoothing that treated the edge of a band as the edge of the picture would change the lines
  // there. Bands of 13, 100 and 150 lines put those edges in different places, so equal samples
  // show that none is visible.
  CHECK(DevelopedLines(source, frame, 13) == smoothed);
  CHECK(DevelopedLines(source, frame, 150) == smoothed);
  RemoveCameraRawReader();
  ReleaseCameraProfiles();
}
