#include <doctest/doctest.h>

#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/source_image.h"
#include "raw/camera_raw_reader.h"
#include "raw/dng_fixture.h"

using namespace vq;
using vq::test::ScratchFolder;
using vq::test::WriteWholeFile;

TEST_CASE("a DNG file becomes the source as linear 16-bit camera RGB; a maker's format is refused") {
  InstallCameraRawReader();
  ScratchFolder folder;
  const std::vector<std::uint8_t> bytes = test::WriteTestDng(test::PatchMosaic());
  const std::string dng = folder.File("shot.dng");
  const std::string crw = folder.File("shot.CRW");
  WriteWholeFile(dng, bytes);
  WriteWholeFile(crw, bytes);

  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(dng) == ReaderCode::Ok);
  CHECK(source.IsCameraRaw());
  CHECK(source.IsHighBitDepth());
  CHECK(source.Info().width == 20);
  double gamma = 0;
  REQUIRE(source.GetSourceGamma(&gamma));
  CHECK(gamma == 1.0);

  RawImage expected;
  REQUIRE(test::DecodeBytes(bytes, expected) == DngError::None);
  const auto lines = source.OpenLineReader({});
  REQUIRE(lines);
  std::vector<std::uint16_t> line(expected.width);
  int wrong = 0;
  for (std::uint32_t y = 0; y < expected.height; ++y) {
    for (int p = 0; p < 3; ++p) {
      REQUIRE(lines->ReadLine(static_cast<std::int32_t>(y + 1), 0, p, std::span<std::uint16_t>(line)));
      for (std::uint32_t x = 0; x < expected.width; ++x) wrong += line[x] != expected.Pixel(x, y)[p];
    }
  }
  CHECK(wrong == 0);

  CHECK(source.OpenSourceImageFile(crw) == ReaderCode::CameraRawRefused);
  CHECK(source.SourcePath() == dng);
  RemoveCameraRawReader();
}
