/*
 * Feeds raw temporary image files through TempImageBands and checks both the samples that come out
 * and the fate of the file. TempImage writes the file and opens it, the TempImageInfo is moved
 * into the bands, and Prepare must succeed before Format is used to build a BandEngine. The engine
 * then pulls rows until it reports Finished or Failed. In each ending, and on Abandon, the file
 * has to be gone.
 */
#include "pipeline/temp_image_bands.h"

#include <doctest/doctest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <vector>

#include "pipeline/band_engine.h"
#include "prefs/option_table.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// An 8-bit RGB temporary image of `rows` rows of `columns` pixels, `stored` rows written.
TempImageInfo TempImage(const char* name, std::int32_t columns, std::int32_t rows,
                        std::int32_t stored, std::vector<std::uint8_t>* bytes) {
  bytes->resize(static_cast<std::size_t>(columns) * 3 * stored);
  // Bytes count up from 1, so a value tells its position: bytes[5] is 6. The largest image here
  // has 5 x 3 x 7 = 105 bytes, so no value repeats.
  std::iota(bytes->begin(), bytes->end(), std::uint8_t{1});
  const fs::path path = fs::temp_directory_path() / name;
  // The stream is a temporary that closes at the end of this statement, so the data is on disk
  // before the file is opened below.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes->data()),
             static_cast<std::streamsize>(bytes->size()));
  FrameSettings frame{};
  frame.bitsPerSample = 8;
  frame.colorMode = FrameColorMode::Color;
  TempImageInfo info;
  // The full row count is declared even if fewer rows were written; that is how the short image
  // comes about.
  SetTempImageInfo(info, frame, columns, rows);
  info.path = path;
  info.file.Reset(OpenExistingFile(path.string().c_str()));
  return info;
}

OptionsRecord RgbOptions() {
  OptionsRecord options{};
  ApplyBuiltInDefaults(options);
  SetOutputMode(options, OutputColourMode::Rgb);
  return options;
}

TEST_CASE("the bands of a temporary image are its rows, and it goes after the last") {
  std::vector<std::uint8_t> bytes;
  TempImageInfo info = TempImage("bands_whole.raw", 5, 7, 7, &bytes);
  // The path is copied first because info is moved from on the next line.
  const fs::path path = info.path;
  TempImageBands bands(std::move(info));
  REQUIRE(bands.Prepare(RgbOptions(), 3) == OutputConversionError::None);
  const BandFormat format = bands.Format();
  CHECK(format.rows == 7);
  CHECK(format.columns == 5);
  CHECK(format.colourChannels == 3);
  BandEngine engine(format, BandOrientation{}, HostSampleLayout::Planar);
  REQUIRE(engine.AllocateBuffers());
  HostBand band;
  REQUIRE(engine.Next(bands, &band) == BandStep::Delivered);
  CHECK(engine.RowsDelivered() == 7);
  // The run's order of 8-bit colour, green first, becomes red, green, blue.
  CHECK(band.samples[0] == bytes[5]);
  // A stored row is five green bytes, then five red, then five blue. So the first red sample is
  // bytes[5], and the first green one, bytes[0], opens the second plane.
  CHECK(band.samples[band.strides.planeBytes] == bytes[0]);
  CHECK(engine.Next(bands, &band) == BandStep::Finished);
  CHECK_FALSE(fs::exists(path));
}

TEST_CASE("a temporary image cut short fails its band and goes") {
  std::vector<std::uint8_t> bytes;
  // Seven rows are declared but four are stored, 60 bytes of 105.
  TempImageInfo info = TempImage("bands_short.raw", 5, 7, 4, &bytes);
  const fs::path path = info.path;
  TempImageBands bands(std::move(info));
  REQUIRE(bands.Prepare(RgbOptions(), 3) == OutputConversionError::None);
  BandEngine engine(bands.Format(), BandOrientation{}, HostSampleLayout::Planar);
  REQUIRE(engine.AllocateBuffers());
  HostBand band;
  CHECK(engine.Next(bands, &band) == BandStep::Failed);
  CHECK_FALSE(fs::exists(path));
}

TEST_CASE("rows are placed in wider band rows, and an abandoned image goes") {
  std::vector<std::uint8_t> bytes;
  TempImageInfo info = TempImage("bands_wide.raw", 4, 3, 3, &bytes);
  const fs::path path = info.path;
  TempImageBands bands(std::move(info));
  std::vector<std::uint8_t> rows(2 * 16);
  // A stored row has 4 x 3 = 12 bytes but band rows are 16 apart, so the second row goes to
  // rows[16]. One row of three is still unread, hence no end of image.
  const SourceRows read = bands.ReadRows(rows, 0, 2, 16);  // room for a fourth plane
  CHECK(read.produced == 2);
  CHECK_FALSE(read.endOfImage);
  CHECK(rows[16] == bytes[12]);
  CHECK(rows[11] == bytes[11]);
  bands.Abandon();
  CHECK_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace vq
