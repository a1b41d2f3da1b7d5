#include <doctest/doctest.h>

#include <vector>

#include "core/scratch_folder.h"
#include "pipeline/source_image.h"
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
  described.mainTags = {test::SRationals(50721, {0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6}),
                        test::Shorts(50778, {21}), test::Rationals(50728, {0.5, 1.0, 0.8})};
  const std::vector<std::uint8_t> bytes = test::WriteTestDng(described);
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

  RawImage expected;
  REQUIRE(test::DecodeBytes(bytes, expected) == DngError::None);
  const auto lines = source.OpenLineReader({});
  REQUIRE(lines);
  std::vector<std::uint16_t> line(expected.width);
  int wrong = 0;
  for (std::uint32_t y = 0; y < expected.height; ++y) {
    for (int p = 0; p < 3; ++p) {
      REQUIRE(
          lines->ReadLine(static_cast<std::int32_t>(y + 1), 0, p, std::span<std::uint16_t>(line)));
      for (std::uint32_t x = 0; x < expected.width; ++x)
        wrong += line[x] != expected.Pixel(x, y)[p];
    }
  }
  CHECK(wrong == 0);

  CHECK(source.OpenSourceImageFile(crw) == kCameraRawRefused);
  CHECK(source.SourcePath() == dng);
  RemoveCameraRawReader();
  ReleaseCameraProfiles();
}
