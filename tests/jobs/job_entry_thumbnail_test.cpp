#include "jobs/job_entry_thumbnail.h"

#include <doctest/doctest.h>

#include "pipeline/tone_fixture.h"

namespace vq {
namespace {

constexpr std::uint32_t kRed = 0x00ff0000u;
constexpr std::uint32_t kBlue = 0x000000ffu;

// A drawing of the whole image: left half red, right half blue.
ThumbnailPixels HalvesPicture(int width, int height) {
  ThumbnailPixels picture;
  picture.width = width;
  picture.height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.pixels.push_back(x < width / 2 ? kRed : kBlue);
  return picture;
}

std::uint32_t PixelAt(const JobThumbnail& t, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * t.width + x) * 4;
  return static_cast<std::uint32_t>(t.pixels[at]) | t.pixels[at + 1] << 8 | t.pixels[at + 2] << 16;
}

// A frame over part of a 4 x 2 inch image.
FrameSettings FrameOver(double left, double width) {
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Color);
  frame.areaLeft = left;
  frame.areaTop = 0;
  frame.areaWidth = width;
  frame.areaHeight = 2;
  return frame;
}

}  // namespace

TEST_CASE("a thumbnail fits into 50 x 50 with its proportions, turned with the axes") {
  struct Case {
    double w, h;
    bool exchange;
    PixelSize want;
  };
  const Case cases[] = {{400, 200, false, {50, 25}},
                        {400, 200, true, {25, 50}},
                        {10, 10, false, {50, 50}},
                        {1000, 1, false, {50, 1}},
                        {0, 30, false, {50, 50}}};
  for (const Case& c : cases) {
    CAPTURE(c.w);
    CAPTURE(c.exchange);
    CHECK(FitJobThumbnail(c.w, c.h, c.exchange) == c.want);
  }
}

TEST_CASE("the thumbnail shows the frame's part of the picture, turned as the frame") {
  const ThumbnailPixels whole = HalvesPicture(200, 100);
  const PixelSize image{400, 200};  // 100 per inch: 4 x 2 inches

  const JobThumbnail right = CutFrameThumbnail(whole, image, 100, FrameOver(2, 2));
  REQUIRE(right.width == 50);
  REQUIRE(right.height == 50);
  CHECK(PixelAt(right, 0, 0) == kBlue);
  CHECK(PixelAt(right, 49, 49) == kBlue);

  FrameSettings turned = FrameOver(0, 4);
  turned.quarterTurns = 1;
  const JobThumbnail upright = CutFrameThumbnail(whole, image, 100, turned);
  REQUIRE(upright.width == 25);
  REQUIRE(upright.height == 50);
  // A clockwise turn puts the image's left (red) half on top.
  CHECK(PixelAt(upright, 12, 0) == kRed);
  CHECK(PixelAt(upright, 12, 49) == kBlue);

  // An area outside the image shows the whole picture.
  const JobThumbnail outside = CutFrameThumbnail(whole, image, 100, FrameOver(3, 4));
  CHECK(outside.width == 50);
  CHECK(outside.height == 25);
  CHECK(PixelAt(outside, 0, 0) == kRed);
}

TEST_CASE("a negative's picture is inverted over each channel's own range") {
  JobThumbnail t;
  t.width = 3;
  t.height = 1;
  // Blue spans 10..110, green is flat, red spans 0..255.
  t.pixels = {10, 40, 0, 0, 60, 40, 128, 0, 110, 40, 255, 0};
  InvertThumbnailStretched(t);
  CHECK(t.pixels == std::vector<std::uint8_t>{255, 40, 255, 0, 128, 40, 127, 0, 0, 40, 0, 0});
}

TEST_CASE("the shown picture takes the entry's corrections, except 16-bit colour data") {
  JobThumbnail base;
  base.width = 2;
  base.height = 1;
  base.pixels = {20, 20, 20, 0, 200, 200, 200, 0};
  FrameSettings frame = test::NeutralFrame(8, FrameColorMode::Grey);
  frame.invert = 1;
  const JobThumbnail inverted = CorrectedJobThumbnail(base, frame, {});
  CHECK(inverted.pixels[0] > 200);
  CHECK(inverted.pixels[4] < 60);
  CHECK(base.pixels[0] == 20);  // the stored picture stays as it was

  FrameSettings deep = test::NeutralFrame(16, FrameColorMode::Color);
  deep.invert = 1;
  CHECK(CorrectedJobThumbnail(base, deep, {}).pixels == base.pixels);
}

}  // namespace vq
