// The current frame written to a file through the band path that feeds the host: TIFF keeps
// the source's pixels, JPEG and EPS are made, and a failed write keeps the existing file.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/image_file_writing.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "source_image_fixture.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

using testing::ReadRgbPixels;
using testing::SourcePixels;
using testing::SourceSample;
using testing::kSourceHeight;
using testing::kSourceWidth;

struct Fixture : testing::SourceImageFixture {
  Fixture() { PluginState().settings.options.CMS_Embed_Profile = 0; }
  WriteCode Write(WriterType type, const fs::path& target) {
    REQUIRE(WriteOutputLocation(store.Get(), target.string()));
    bool cancelled = true;
    const WriteCode code = WriteImageFile(type, 1, 1, &cancelled, kImageSizeHint, kDisplaySizeHint, false);
    CHECK(!cancelled);
    return code;
  }
};

}  // namespace

TEST_CASE("the written files hold the processed frame") {
  Fixture f;
  ImageInfo info;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "out.tif") == WriteCode::Ok);
  CHECK(ReadRgbPixels(f.folder / "out.tif", &info) == SourcePixels());
  CHECK(info.width == kSourceWidth);
  CHECK(info.height == kSourceHeight);

  REQUIRE(f.Write(WriterType::Jpeg, f.folder / "out.jpg") == WriteCode::Ok);
  const std::vector<std::uint8_t> jpeg = ReadRgbPixels(f.folder / "out.jpg", &info);
  REQUIRE(jpeg.size() == SourcePixels().size());
  // Lossy, and the test image is noisy: each channel's mean stays, in R, G, B order.
  const std::vector<std::uint8_t> original = SourcePixels();
  for (int c = 0; c < 3; ++c) {
    double written = 0, source = 0;
    for (std::size_t i = static_cast<std::size_t>(c); i < jpeg.size(); i += 3) {
      written += jpeg[i];
      source += original[i];
    }
    CHECK(std::abs(written - source) / double(kSourceWidth * kSourceHeight) < 3.0);
  }

  REQUIRE(f.Write(WriterType::EpsOrDcs, f.folder / "out.eps") == WriteCode::Ok);
  std::ifstream eps(f.folder / "out.eps", std::ios::binary);
  std::string head(10, '\0');
  eps.read(head.data(), 10);
  CHECK(head.rfind("%!PS-Adobe", 0) == 0);

  // A quarter turn gives the turned image.
  PluginState().settings.currentSettings.quarterTurns = 1;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "turned.tif") == WriteCode::Ok);
  const std::vector<std::uint8_t> turned = ReadRgbPixels(f.folder / "turned.tif", &info);
  CHECK(info.width == kSourceHeight);
  CHECK(info.height == kSourceWidth);
  REQUIRE(!turned.empty());
  CHECK(turned[0] == SourceSample(0, kSourceHeight - 1, 0));
}

TEST_CASE("a failed write leaves no file and keeps an existing one") {
  Fixture f;
  const fs::path target = f.folder / "kept.tif";
  { std::ofstream(target, std::ios::binary) << "earlier file"; }
  // The source has gone: the run cannot read it.
  CloseSourceImage();
  CHECK(f.Write(WriterType::Tiff, target) != WriteCode::Ok);
  std::ifstream kept(target, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  CHECK(text == "earlier file");
  // A folder that does not exist.
  REQUIRE(CurrentSourceImage().OpenSourceImageFile(f.folder / "source.tif") == ReaderCode::Ok);
  CHECK(f.Write(WriterType::Tiff, f.folder / "missing" / "out.tif") == WriteCode::Failed);
  CHECK(!fs::exists(f.folder / "missing"));
  std::size_t leftovers = 0;
  for (const auto& entry : fs::directory_iterator(f.folder)) leftovers += entry.path().filename().string().find("out") != std::string::npos;
  CHECK(leftovers == 0);
}
