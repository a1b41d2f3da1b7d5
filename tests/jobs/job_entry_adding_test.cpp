#include "jobs/job_entry_adding.h"

#include <doctest/doctest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/scratch_folder.h"

namespace vq {
namespace {

BatchOptions ColourOptions() {
  BatchOptions options;
  options.settings.bitsPerSample = 16;
  options.settings.colorMode = FrameColorMode::Color;
  options.settings.scaleX = 50;
  options.settings.outputResolution = 300;
  options.imageType = 3;
  return options;
}

TEST_CASE("an image file's entry fits its settings to the picture") {
  ImageInfo info;
  info.width = 600;
  info.height = 300;
  info.xResolution = info.yResolution = 150;
  info.planes = 1;
  info.bitsPerSample = 8;
  const std::string longName(60, 'n');

  SUBCASE("the file's area, depth and channels, named after it, cut to the name field") {
    const FrameSettings s = ImageFileEntrySettings(ColourOptions(), info, longName + ".tif");
    CHECK(s.areaWidth == doctest::Approx(4.0));
    CHECK(s.areaHeight == doctest::Approx(2.0));
    CHECK(s.areaCopy[2] == doctest::Approx(4.0));
    CHECK(s.bitsPerSample == 8);
    CHECK(s.colorMode == FrameColorMode::Grey);
    CHECK(s.imageType == static_cast<ImageType>(3));
    CHECK(s.hasName == 1);
    CHECK(std::strlen(s.name) == sizeof s.name - 1);
    CHECK(s.outputResolution == 300);  // the chosen setting's
  }
  SUBCASE("the file's own resolution when kept") {
    BatchOptions options = ColourOptions();
    options.keepResolution = true;
    info.planes = 3;
    const FrameSettings s = ImageFileEntrySettings(options, info, "a.tif");
    CHECK(s.outputResolution == 300);  // 150 at half size
    CHECK(s.colorMode == FrameColorMode::Color);
    CHECK(std::string(s.name) == "a.tif");
  }
}

TEST_CASE("a folder gives its own image files, and a file that is no picture gives no entry") {
  test::ScratchFolder folder;
  std::filesystem::create_directories(folder.File("inner"));
  for (const char* name : {"b.jpg", "a.tif", "notes.txt", "inner/c.tif"}) {
    std::ofstream(folder.File(name)) << "x";
  }
  const std::vector<std::string> files = ImageFilesInFolder(folder.Folder());
  REQUIRE(files.size() == 2);
  CHECK(std::filesystem::path(files[0]).filename() == "a.tif");
  CHECK(std::filesystem::path(files[1]).filename() == "b.jpg");
  CHECK(MakeImageFileEntry(ColourOptions(), files[0]) == nullptr);
}

}  // namespace
}  // namespace vq
