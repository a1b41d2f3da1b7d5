#include "jobs/scan_output_size.h"

#include <doctest/doctest.h>

#include <limits>

namespace vq {
namespace {

// A frame of `width` x `height` pixels: inches at 100 dpi and 100 %.
FrameSettings FrameOf(double width, double height, bool colour, int bits) {
  FrameSettings frame{};
  frame.areaWidth = width / 100.0;
  frame.areaHeight = height / 100.0;
  frame.outputResolution = 100;
  frame.scaleX = frame.scaleY = 100.0f;
  frame.colorMode = colour ? FrameColorMode::Color : FrameColorMode::Grey;
  frame.bitsPerSample = static_cast<std::uint8_t>(bits);
  return frame;
}

HostImageDescription Told(std::int32_t columns, std::int32_t rows) {
  HostImageDescription described;
  described.columns = columns;
  described.rows = rows;
  return described;
}

TEST_CASE("a frame's output is refused before the scan when it is too large for files or host") {
  struct Case {
    const char* what;
    FrameSettings frame;
    HostImageDescription described;
    ScanSizeRefusal refusal;
  };
  const Case cases[] = {
      {"70,000 wide is too large, not too wide", FrameOf(70000, 100, true, 8), Told(100, 100),
       ScanSizeRefusal::TooLarge},
      {"16-bit RGB of 30,000 x 30,000 passes 4 GB", FrameOf(30000, 30000, true, 16),
       Told(30000, 30000), ScanSizeRefusal::TooLarge},
      {"the same in 8-bit grey fits", FrameOf(30000, 30000, false, 8), Told(30000, 30000),
       ScanSizeRefusal::None},
      {"32,768 wide but small", FrameOf(32768, 10, false, 8), Told(100, 10),
       ScanSizeRefusal::TooWide},
      {"32,767 wide fits", FrameOf(32767, 10, false, 8), Told(32767, 10), ScanSizeRefusal::None},
      {"32,768 tall", FrameOf(10, 32768, false, 8), Told(10, 100), ScanSizeRefusal::TooTall},
      {"told 40,000 columns though computed small", FrameOf(100, 100, true, 8), Told(40000, 100),
       ScanSizeRefusal::TooWide},
      {"told a width that wrapped below zero", FrameOf(100, 100, true, 8), Told(-25536, 100),
       ScanSizeRefusal::TooWide},
  };
  for (const Case& c : cases) {
    INFO(c.what);
    CHECK(ScanOutputSizeRefusal(c.frame, c.described) == c.refusal);
  }
}

TEST_CASE("the output size follows area, resolution and each side's scale; damage is too large") {
  FrameSettings frame = FrameOf(1000, 500, true, 8);
  frame.scaleX = 250.0f;
  frame.scaleY = 50.0f;
  const FramePixelSize size = FrameOutputPixels(frame);
  CHECK(size.width == 2500);
  CHECK(size.height == 250);
  frame.areaWidth = std::numeric_limits<double>::quiet_NaN();
  CHECK(ScanOutputSizeRefusal(frame, Told(10, 10)) == ScanSizeRefusal::TooLarge);
}

}  // namespace
}  // namespace vq
