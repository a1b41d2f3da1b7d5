/*
 * Checks the table of resolution steps, the step and device scale chosen from it for a frame, and
 * the image description handed to the host. Device300 puts a table from BuildResolutionSteps into
 * a ScanDevice, and Frame supplies a 4 x 3 inch area, so expected pixel counts are inches times
 * resolution. ComputeScanResolution writes its results into the frame it is given, so the tests
 * start a new FrameSettings for each call.
 */
#include <doctest/doctest.h>

#include <cstring>
#include <vector>

#include "pipeline/output_size.h"
#include "pipeline/resolution_steps.h"
#include "tone_fixture.h"

using namespace vq;

namespace {

std::vector<int> StepsOf(const ResolutionSteps& s) {
  return {s.entries.begin(), s.entries.begin() + s.count};
}

// A 300 ppi source of 3,000 x 2,000 pixels, as the image-file device describes it.
struct Device300 {
  ResolutionSteps steps = BuildResolutionSteps(300, 300, 3000, 2000);
  ScanDevice device;
  Device300() {
    // The span looks into this object's own steps without owning them, so the device must not
    // outlive the fixture, and a copied fixture would still point at the original's entries.
    device.resolutionSteps = std::span(steps.entries).first(static_cast<std::size_t>(steps.count));
    device.sourceResolution = 300;
    device.maxScalePercent = 1000 * 300 / steps.maxResolution;
    device.scanExtent = {10.0, 2000.0 / 300.0};
  }
};

FrameSettings Frame(std::int16_t resolution, float scale, int bits = 8) {
  FrameSettings f = test::NeutralFrame(bits, FrameColorMode::Color);
  f.outputResolution = resolution;
  f.scaleX = f.scaleY = scale;
  f.areaLeft = 1.0;
  f.areaTop = 1.0;
  f.areaWidth = 4.0;
  f.areaHeight = 3.0;
  return f;
}

}  // namespace

TEST_CASE("resolution steps of an image file") {
  CHECK(StepsOf(BuildResolutionSteps(300, 300, 10, 10)) ==
        std::vector<int>{50, 100, 200, 300, 400, 800, 1500});
  // The top step is five times the source resolution, here 2,000. The source's own 400 stands
  // beside the regular 400, so code that walks the table must accept equal neighbours.
  CHECK(StepsOf(BuildResolutionSteps(400, 400, 10, 10)) ==
        std::vector<int>{50, 100, 200, 400, 400, 800, 1600, 2000});
  CHECK(StepsOf(BuildResolutionSteps(40, 30, 10, 10)) == std::vector<int>{40});
  // 5 x 3,300 is beyond the top bound: nothing above the file's own resolution.
  CHECK(StepsOf(BuildResolutionSteps(3300, 3300, 10, 10)).back() == 3300);
  // Resolutions that would divide by zero or wrap the 16-bit steps count as 72 ppi.
  const std::vector<int> steps72 = StepsOf(BuildResolutionSteps(72, 72, 10, 10));
  for (const std::int32_t bad : {0, -300, 40000, 2147483647}) {
    CAPTURE(bad);
    const ResolutionSteps s = BuildResolutionSteps(bad, bad, 10, 10);
    CHECK(StepsOf(s) == steps72);
    CHECK(s.resolutionRatio == 1.0);
  }
  const ResolutionSteps s = BuildResolutionSteps(300, 150, 3000, 2000);
  CHECK(s.resolutionRatio == 2.0);
  // Both extents grow by 1,500 / 300 = 5, the height too, although its own resolution is 150:
  // 2,000 x 5 = 10,000.
  CHECK(s.fullWidth == 15000);  // at 1,500 ppi
  CHECK(s.fullHeight == 10000);
  CHECK(BuildResolutionSteps(32767, 32767, 10, 10).count <= kMaxResolutionSteps);
}

TEST_CASE("scan resolution and output size of a frame") {
  Device300 d;
  struct Case {
    std::int16_t resolution;
    float scale;
    int step;
    int scalePercent;
  };
  // The chosen step is the smallest one not below the request, and the device scales down from it:
  // 600 ppi takes step 800 at 600 / 800 = 75 %, and 20 ppi takes step 50 at 40 %.
  for (const Case c :
       {Case{300, 100.0f, 300, 100}, Case{600, 100.0f, 800, 75}, Case{20, 100.0f, 50, 40}}) {
    CAPTURE(c.resolution);
    FrameSettings f = Frame(c.resolution, c.scale);
    const OutputSizeResult r = ComputeScanResolution(&f, d.device);
    CHECK(r.valid);
    CHECK_FALSE(r.limited);
    CHECK(f.opticalResolutionX == c.step);
    CHECK(f.deviceScaleX == c.scalePercent);
    CHECK(f.outputWidth == 4 * c.resolution);
    CHECK(f.outputHeight == 3 * c.resolution);
    // A new frame goes in here because f already carries the computed optical resolution; the step
    // must follow from the request.
    CHECK(GetFrameResolutionStep(Frame(c.resolution, c.scale), d.device) == c.step);
  }
  // A scale step of 5 % rounds 73.6 % down to 70 %.
  d.device.scaleStepPercent = 5;
  // 300 ppi at 73.6 % needs 220.8 ppi, more than step 200 gives, so step 300 is used and the scale
  // before rounding is 73.6 %.
  FrameSettings stepped = Frame(300, 73.6f);
  (void)ComputeScanResolution(&stepped, d.device);
  CHECK(stepped.deviceScaleX == 70);
  d.device.scaleStepPercent = 0;
  // Line art keeps whole bytes per row.
  FrameSettings art = Frame(300, 100.0f, 1);
  // 1,001 pixels at 300 ppi; cutting to a multiple of 8 leaves 1,000, which is 125 bytes.
  art.areaWidth = 1001.0 / 300.0;
  (void)ComputeScanResolution(&art, d.device);
  CHECK(art.outputWidth == 1000);
}

TEST_CASE("an output beyond the 16-bit extents is cut and reported, never wrapped") {
  Device300 d;
  FrameSettings f = Frame(30000, 1000.0f);
  f.areaLeft = 0.0;
  f.areaTop = 0.0;
  const OutputSizeResult r = ComputeScanResolution(&f, d.device);
  CHECK(r.limited);
  CHECK(f.outputWidth == kLargestOutputExtent);
  CHECK(f.outputHeight == kLargestOutputExtent);
  CHECK(f.pixelOffsetLeft == 0);
  ScanDevice none;
  FrameSettings g = Frame(300, 100.0f);
  CHECK_FALSE(ComputeScanResolution(&g, none).valid);
}

TEST_CASE("the image as the host is told about it") {
  struct Case {
    int bits;
    FrameColorMode mode;
    OutputColourModel model;
    bool rgb48;
    HostImageMode expected;
    int planes;
    int rowBytes;
    int planeBytes;
  };
  constexpr int C = 100;  // columns of the unturned frame; rows 40
  // One-plane cases expect planeBytes to cover the whole image, such as 13 x 40, while colour
  // cases expect one plane's share of a row. 100 one-bit pixels take 13 bytes, the last one partly
  // filled. With rgb48 set, 16-bit colour becomes three-plane RGB48 even under the Cmyk model.
  const Case cases[] = {
      {1, FrameColorMode::Grey, OutputColourModel::Rgb, false, HostImageMode::Bitmap, 1, 13,
       13 * 40},
      {8, FrameColorMode::Grey, OutputColourModel::Rgb, false, HostImageMode::Grayscale, 1, C,
       C * 40},
      {16, FrameColorMode::Grey, OutputColourModel::Rgb, false, HostImageMode::Gray16, 1, 2 * C,
       2 * C * 40},
      {8, FrameColorMode::Color, OutputColourModel::Rgb, false, HostImageMode::RGB, 3, 3 * C, C},
      {8, FrameColorMode::Color, OutputColourModel::Cmyk, false, HostImageMode::CMYK, 4, 4 * C, C},
      {8, FrameColorMode::Color, OutputColourModel::Lab, false, HostImageMode::Lab, 3, 3 * C, C},
      {16, FrameColorMode::Color, OutputColourModel::Lab, false, HostImageMode::Lab48, 3, 6 * C,
       2 * C},
      {16, FrameColorMode::Color, OutputColourModel::Cmyk, true, HostImageMode::RGB48, 3, 6 * C,
       2 * C},
      {16, FrameColorMode::Color, OutputColourModel::Cmyk, false, HostImageMode::CMYK64, 4, 8 * C,
       2 * C},
  };
  for (const Case& c : cases) {
    CAPTURE(c.bits);
    CAPTURE(static_cast<int>(c.model));
    FrameSettings f = test::NeutralFrame(c.bits, c.mode);
    f.outputWidth = C;
    f.outputHeight = 40;
    f.outputResolution = 152;
    f.highDynamicRange = c.rgb48 ? 1 : 0;
    HostImageDescription d;
    REQUIRE(DescribeImageForHost(f, c.model, &d) == HostImageError::None);
    CHECK(d.mode == c.expected);
    CHECK(d.planes == c.planes);
    CHECK(d.rowBytes == c.rowBytes);
    CHECK(d.planeBytes == c.planeBytes);
    CHECK(d.hiPlane == c.planes - 1);
    CHECK(d.resolutionFixed == 152 << 16);
  }
  FrameSettings turned = test::NeutralFrame(8, FrameColorMode::Color);
  turned.outputWidth = 300;
  turned.outputHeight = 200;
  // One quarter turn exchanges the sides, so 300 x 200 is reported as 200 columns by 300 rows.
  turned.quarterTurns = 1;
  turned.hasName = 1;
  std::memcpy(turned.name, "Left", 5);
  HostImageDescription d;
  REQUIRE(DescribeImageForHost(turned, OutputColourModel::Rgb, &d) == HostImageError::None);
  CHECK(d.columns == 200);
  CHECK(d.rows == 300);
  CHECK(d.name == "Left");
  // Sizes the host's 16-bit fields cannot hold, and unknown depths, are refused untouched.
  turned.outputWidth = 40000;
  // A marker value that the refused call must leave in place.
  d.rows = -7;
  CHECK(DescribeImageForHost(turned, OutputColourModel::Rgb, &d) == HostImageError::TooLarge);
  CHECK(d.rows == -7);
  // Back to a width that fits, so that the depth of 12 is the reason for the refusal.
  turned.outputWidth = 30;
  turned.bitsPerSample = 12;
  CHECK(DescribeImageForHost(turned, OutputColourModel::Rgb, &d) ==
        HostImageError::UnsupportedMode);
}
