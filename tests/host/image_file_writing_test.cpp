// The current frame written to a file through the band path that feeds the host: TIFF keeps
// the source's pixels, JPEG and EPS are made, and a failed write keeps the existing file.
#include <doctest/doctest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "formats/image_file_writing.h"
#include "formats/image_info.h"
#include "formats/image_reader_factory.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_init.h"
#include "prefs/option_table.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

constexpr std::uint32_t kWidth = 37;
constexpr std::uint32_t kHeight = 211;  // several bands

std::uint8_t Sample(std::uint32_t x, std::uint32_t y, int c) {
  return static_cast<std::uint8_t>(x * 5 + y * 3 + c * 70 + (x * y) % 17);
}

std::vector<std::uint8_t> SourcePixels() {
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 3);
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) pixels[(y * kWidth + x) * 3 + c] = Sample(x, y, c);
  return pixels;
}

// Every pixel of the file as 8-bit RGB; empty when it cannot be read.
std::vector<std::uint8_t> ReadPixels(const fs::path& path, ImageInfo* info) {
  OpenedReader opened = OpenImageFile(path);
  if (!opened.reader || opened.reader->ReadInfo(*info) != ReaderCode::Ok ||
      opened.reader->StartLineReading() != ReaderCode::Ok)
    return {};
  std::vector<std::uint8_t> pixels(std::size_t{info->width} * info->height * 3);
  std::vector<std::uint8_t> line(info->width);
  for (std::uint32_t y = 0; y < info->height; ++y) {
    for (int c = 0; c < 3; ++c) {
      std::uint32_t count = info->width;
      if (opened.reader->ReadLine(y + 1, 0, c, line.data(), count) != ReaderCode::Ok) return {};
      for (std::uint32_t x = 0; x < info->width; ++x) pixels[(std::size_t{y} * info->width + x) * 3 + c] = line[x];
    }
  }
  return pixels;
}

struct Fixture {
  fs::path folder;
  UniqueResourceFile store;
  Fixture() {
    folder = fs::temp_directory_path() / ("vq_write_" + std::to_string(GetCurrentProcessId()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::vector<std::uint8_t> pixels = SourcePixels();
    OutputImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.xResolution = image.yResolution = 100;
    MemoryRowSource rows(pixels, kWidth * 3);
    REQUIRE(MakeTiffWriter()->Write(folder / "source.tif", image, rows) == WriteCode::Ok);
    REQUIRE(CurrentSourceImage().OpenSourceImageFile(folder / "source.tif") == ReaderCode::Ok);

    store = UniqueResourceFile(OpenOrCreateFile((folder / "prefs.prf").string().c_str()), StoreKind::Own);
    PluginStateBlock& state = PluginState();
    state.preferencesStore = store.Get();
    ApplyBuiltInDefaults(state.settings.options);
    state.settings.options.CMS_Embed_Profile = 0;
    FrameInitContext context;
    context.options = &state.settings.options;
    context.sourceWidth = CurrentSourceImage().ScanExtent().x;
    context.sourceHeight = CurrentSourceImage().ScanExtent().y;
    context.sourceResolution = 100;
    InitFrameSettings(&state.settings.currentSettings, false, context);
    state.settings.currentSettings.areaLeft = state.settings.currentSettings.areaTop = 0;
    state.settings.currentSettings.areaWidth = context.sourceWidth;
    state.settings.currentSettings.areaHeight = context.sourceHeight;
  }
  ~Fixture() {
    PluginState().preferencesStore = {};
    CloseSourceImage();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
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
  CHECK(ReadPixels(f.folder / "out.tif", &info) == SourcePixels());
  CHECK(info.width == kWidth);
  CHECK(info.height == kHeight);

  REQUIRE(f.Write(WriterType::Jpeg, f.folder / "out.jpg") == WriteCode::Ok);
  const std::vector<std::uint8_t> jpeg = ReadPixels(f.folder / "out.jpg", &info);
  REQUIRE(jpeg.size() == SourcePixels().size());
  // Lossy, and the test image is noisy: each channel's mean stays, in R, G, B order.
  for (int c = 0; c < 3; ++c) {
    double written = 0, source = 0;
    for (std::size_t i = static_cast<std::size_t>(c); i < jpeg.size(); i += 3) {
      written += jpeg[i];
      source += SourcePixels()[i];
    }
    CHECK(std::abs(written - source) / double(kWidth * kHeight) < 3.0);
  }

  REQUIRE(f.Write(WriterType::EpsOrDcs, f.folder / "out.eps") == WriteCode::Ok);
  std::ifstream eps(f.folder / "out.eps", std::ios::binary);
  std::string head(10, '\0');
  eps.read(head.data(), 10);
  CHECK(head.rfind("%!PS-Adobe", 0) == 0);

  // A quarter turn gives the turned image.
  PluginState().settings.currentSettings.quarterTurns = 1;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "turned.tif") == WriteCode::Ok);
  const std::vector<std::uint8_t> turned = ReadPixels(f.folder / "turned.tif", &info);
  CHECK(info.width == kHeight);
  CHECK(info.height == kWidth);
  REQUIRE(!turned.empty());
  CHECK(turned[0] == Sample(0, kHeight - 1, 0));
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
