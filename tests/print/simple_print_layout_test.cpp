#include "print/printing/simple_print_layout.h"

#include <doctest/doctest.h>

#include <array>
#include <cstdint>

namespace vq {
namespace {

// Eight by ten inches at 100 dpi, the printable area starting at the page's corner.
constexpr DevicePage kPage{100, 0, 0, 800, 1000};

TEST_CASE("a picture wider than the page fits by its width and centres with the turn") {
  const PrintedFrame wide{3000, 1000, 0, 300};
  const PrintedFrame turned{1000, 3000, 1, 300};
  for (const PrintedFrame& frame : {wide, turned}) {
    // One more than 3000 / 8: the print stays a little narrower than the page.
    const std::int32_t resolution = FitResolution(frame, kPage);
    CHECK(resolution == 376);
    const PrintPlacement placed = PlacePrint(frame, resolution, kPage, true, 1128, 376);
    CHECK(placed.target == IntRect{1, 367, 798, 632});
    CHECK(placed.source == IntRect{0, 0, 1128, 376});
  }
  // A tall picture is decided by its height.
  CHECK(FitResolution({1000, 3000, 0, 300}, kPage) == 301);
}

TEST_CASE("without fitting, a picture larger than the page is cut at its right and bottom") {
  const PrintedFrame large{3000, 4000, 0, 300};  // 10 x 13.3 inches
  const PrintPlacement placed = PlacePrint(large, 300, kPage, true, 3000, 4000);
  CHECK(placed.target == IntRect{0, 0, 800, 1000});
  CHECK(placed.source == IntRect{0, 0, 2400, 3000});
  // Uncentred and smaller: at the printable corner, at its own size.
  const DevicePage shifted{100, 20, 30, 800, 1000};
  const PrintPlacement small = PlacePrint({300, 150, 0, 100}, 100, shifted, false, 300, 150);
  CHECK(small.target == IntRect{20, 30, 320, 180});
}

TEST_CASE("the rendered file's header must describe rows that the file holds") {
  std::array<std::uint8_t, 96> header{};
  header[4] = 10;  // width
  header[6] = 2;   // height
  header[8] = 32;  // bytes a row
  const auto read = ReadIntermediateFileHeader(header, 96 + 64);
  REQUIRE(read);
  CHECK(read->width == 10);
  CHECK(read->height == 2);
  CHECK(read->rowBytes == 32);
  CHECK_FALSE(ReadIntermediateFileHeader(header, 96 + 63));  // a row short
  CHECK_FALSE(ReadIntermediateFileHeader(std::span(header).first(95), 1000));
  header[8] = 29;  // fewer bytes than ten pixels need
  CHECK_FALSE(ReadIntermediateFileHeader(header, 1000));
  header[8] = 32;
  header[4] = 0;
  CHECK_FALSE(ReadIntermediateFileHeader(header, 1000));
}

}  // namespace
}  // namespace vq
