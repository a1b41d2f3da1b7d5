/*
 * Runs automatic descreening on a small raw scan, with services that hand out a frame and its
 * saved geometry and count the descriptions made. The frame starts out in the descreen geometry,
 * while the saved copy holds the frame's own values. Each test writes the scan, calls the function
 * with the file's sizes and checks what came back in those sizes and in the frame, once after
 * success and once after failure.
 */
#include <doctest/doctest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file_handle.h"
#include "filters/automatic_descreen.h"
#include "filters/screen_pictures.h"

namespace vq {

namespace {

struct DescreenFrame {
  FrameSettings frame{};
  SavedDescreenGeometry saved;
  std::string path;
  int described = 0;
  // The lambdas stored here capture this, so the object must stay where it was constructed; a copy
  // would still hand out the first one's frame.
  AutomaticDescreenServices services;

  DescreenFrame() {
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder != nullptr ? folder : "/tmp") + "/vq_automatic_descreen.raw";
    // The descreen geometry: 600 dpi at 100 percent.
    frame.outputResolution = 600;
    frame.screenRuling = 600;
    frame.qFactor = 1.0;
    frame.scaleX = frame.scaleY = 100.0f;
    // 150 / 600 / 1.25 = 0.2, the ratio for a 150 lpi screen at 600 dpi.
    frame.filterParameter = 0.2;
    frame.filterDialogValue = 600;
    frame.descreenWindow = 17;
    frame.retainEdges = 1;
    frame.autoDescreenSensitivity = 50.0f;
    frame.autoDescreenAdaptation = 50.0f;
    // The frame's own: 300 dpi at 100 percent, turned a quarter.
    saved = {1.5, 300, 300, 100.0f, 100.0f, 1, 60, 80};
    services.currentFrame = [this] { return &frame; };
    services.savedGeometry = [this] { return std::optional(saved); };
    services.describeDescreened = [this](const FrameSettings&, int, int) { ++described; };
  }
  // Runs also when a REQUIRE ends the test early, so the scan does not stay behind.
  ~DescreenFrame() { std::remove(path.c_str()); }

  void WriteScan(int width, int height) {
    const auto picture = test::ScreenPicture<std::uint8_t>(width, height, 3, 4.0, 0.45, 0.2);
    // Removed first, so that a longer file from before leaves no bytes after the new picture.
    std::remove(path.c_str());
    UniqueFileHandle file(OpenOrCreateFile(path.c_str()));
    REQUIRE(WriteFileAt(file.Get(), 0, picture.samples.data(), picture.samples.size()));
  }
};

}  // namespace

TEST_CASE("automatic descreening restores the frame and hands on the output size") {
  DescreenFrame f;
  f.WriteScan(160, 120);
  f.frame.autoDescreenSettingA = 1;  // sharpen after descreening
  std::uint16_t width = 160, height = 120;
  std::uint32_t rowBytes = 480;
  REQUIRE(DescreenAutomatic(f.services, f.path.c_str(), width, height, rowBytes, 8));
  // The quarter turn exchanges the saved output size for the file's.
  CHECK(width == 80);
  CHECK(height == 60);
  // Three bytes a pixel: 160 x 3 = 480 going in, 80 x 3 = 240 coming out.
  CHECK(rowBytes == 240);
  CHECK(f.frame.outputResolution == 300);
  CHECK(f.frame.qFactor == 1.5);
  CHECK(f.frame.outputWidth == 80);
  CHECK(f.frame.filterType == FilterType::UnsharpMask);
  CHECK(f.described == 1);
}

TEST_CASE("a failed automatic descreening keeps the sizes, restores the geometry, tells nobody") {
  DescreenFrame f;
  f.WriteScan(160, 120);
  f.frame.retainEdges = 0;  // the classic filter, which is missing here
  std::uint16_t width = 160, height = 120;
  std::uint32_t rowBytes = 480;
  CHECK_FALSE(DescreenAutomatic(f.services, f.path.c_str(), width, height, rowBytes, 8));
  CHECK(width == 160);
  CHECK(rowBytes == 480);
  CHECK(f.frame.outputResolution == 300);
  CHECK(f.frame.filterType == FilterType::None);
  CHECK(f.described == 0);
  // Without the shell's table nothing runs.
  CHECK_FALSE(DescreenAutomatic(f.path.c_str(), width, height, rowBytes, 8));
}

}  // namespace vq
