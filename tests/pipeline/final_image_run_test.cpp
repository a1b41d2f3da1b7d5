// The final image's run reading one exposure of an exposure merge from a real source file.
#include "pipeline/final_image_run.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/frame_init.h"
#include "pipeline/output_size.h"
#include "pipeline/source_image.h"
#include "prefs/option_table.h"

using namespace vq;

namespace {

constexpr std::int32_t kWidth = 48;
constexpr std::int32_t kHeight = 64;

// Row y has y % 7 clipped pixels (all three samples above the clip threshold).
std::uint16_t Sample(std::int32_t x, std::int32_t y) { return x < y % 7 ? 64000 : 20000; }

// Writes the header and then the samples plane by plane, red's whole picture before green's and
// blue's, since the 16-bit data is stored planar and with the high byte first. 64000 is 0xFA00, so
// it goes out as FA, 00.
std::string WriteDeepPicture(const test::ScratchFolder& folder) {
  std::vector<std::uint8_t> data;
  WritePsdHeader(&data, 3, kHeight, kWidth, 16);
  for (int plane = 0; plane < 3; ++plane)
    for (std::int32_t y = 0; y < kHeight; ++y)
      for (std::int32_t x = 0; x < kWidth; ++x) {
        data.push_back(static_cast<std::uint8_t>(Sample(x, y) >> 8));
        data.push_back(static_cast<std::uint8_t>(Sample(x, y) & 0xFF));
      }
  const std::string path = folder.File("deep.psd");
  test::WriteWholeFile(path, data);
  return path;
}

}  // namespace

TEST_CASE("an exposure of the final image's run marks what it clipped in the rows it hands on") {
  test::ScratchFolder folder;
  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(WriteDeepPicture(folder)) == Status::Ok());
  auto options = std::make_unique<OptionsRecord>();
  ApplyBuiltInDefaults(*options);
  FrameInitContext context;
  context.options = options.get();
  context.sourceWidth = source.ScanExtent().x;
  context.sourceHeight = source.ScanExtent().y;
  context.sourceResolution = std::max(source.Info().xResolution, source.Info().yResolution);
  FrameSettings frame{};
  InitFrameSettings(&frame, false, context);
  // The area is set after InitFrameSettings so that these values stand, and it covers the whole
  // scan. That gives the run 64 rows of 48 pixels, so a row of output can be matched to the same
  // row of Sample().
  frame.areaLeft = frame.areaTop = 0.0;
  frame.areaWidth = context.sourceWidth;
  frame.areaHeight = context.sourceHeight;
  // Linear 16-bit light, as the exposures of a merge are read.
  frame.bitsPerSample = 16;
  frame.highDynamicRange = 1;
  (void)ComputeScanResolution(&frame, source.ScanDeviceValues());

  ChainParameters parameters;
  // One byte per sample for the full picture, 48 * 3 * 64 = 9216. The run writes its marks through
  // clipMask, so this vector has to stay in place until the last read.
  std::vector<std::uint8_t> marks(static_cast<std::size_t>(kWidth) * 3 * kHeight);
  parameters.clipMask = marks;
  FinalImageRun run;
  REQUIRE(run.Open(source, frame, *options, false, {}, FinalImageExposure{1, &parameters}) ==
          Status::Ok());
  const BandFormat format = run.Format();
  REQUIRE(format.rows == kHeight);
  REQUIRE(format.columns == kWidth);
  const std::int64_t rowBytes = BandRowBytes(format);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(rowBytes) * 10);
  const auto samplesPerRow = static_cast<std::size_t>(kWidth) * 3;
  int checkedRows = 0;
  for (std::int32_t first = 0; first < kHeight;) {
    const SourceRows read = run.Bands().ReadRows(rows, first, 10, rowBytes);
    REQUIRE_FALSE(read.failed);
    // A read may hand on fewer than ten rows, and at least one must, as 64 is no multiple of 10. A
    // read of none would keep this loop from ending.
    REQUIRE(read.produced > 0);
    // The marks are those of the rows just handed on, not of rows read ahead of them.
    for (std::int32_t r = 0; r < read.produced; ++r) {
      CAPTURE(first + r);
      // The marks are indexed by r, not by first + r, because each read starts again at the front
      // of the mask. Picture row 13 has 13 % 7 = 6 clipped pixels, hence 18 marks of 255.
      const auto begin = marks.begin() + static_cast<std::ptrdiff_t>(r * samplesPerRow);
      CHECK(std::count(begin, begin + static_cast<std::ptrdiff_t>(samplesPerRow), 255) ==
            3 * ((first + r) % 7));
      ++checkedRows;
    }
    first += read.produced;
  }
  CHECK(checkedRows == kHeight);
  run.Close();
}
