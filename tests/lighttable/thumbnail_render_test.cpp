// Thumbnails of image files: fitted sizes, EXIF orientation flags, and the cache used on
// the second request.
#include <doctest/doctest.h>

#include <filesystem>

#include "formats/sample_images.h"
#include "lighttable/thumbnail_render.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

// Declared first in a test, so it is destroyed last, and also when a failed REQUIRE leaves the
// test early.
struct CacheLifetime {
  CacheLifetime() { InitThumbnailCacheLock(); }
  ~CacheLifetime() { DeleteThumbnailCacheLock(); }
};

// An APP1 segment with the orientation in the main directory and, in the next one, the
// embedded preview `jpeg`.
test::JpegMarkerBlock PreviewSegment(std::uint16_t orientation,
                                     const std::vector<std::uint8_t>& jpeg) {
  // Appends the lowest byte first, to match the "II" byte order mark in the header below.
  const auto le32 = [](std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  std::vector<std::uint8_t> b{'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  b.insert(b.end(),
           {1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, static_cast<std::uint8_t>(orientation), 0, 0, 0});
  // Offsets count from the first 'I', not from "Exif": 8 header bytes, 2 for the entry count, 12
  // for the one entry and 4 for this link make 26.
  le32(b, 26);  // the next directory
  b.insert(b.end(), {2, 0, 0x01, 0x02, 4, 0, 1, 0, 0, 0});
  // The preview starts right after the second directory: 26 + 2 for the count + 2 * 12 for the
  // entries + 4 for the closing link = 56. Adding an entry to either directory shifts both
  // offsets.
  le32(b, 56);
  b.insert(b.end(), {0x02, 0x02, 4, 0, 1, 0, 0, 0});
  le32(b, static_cast<std::uint32_t>(jpeg.size()));
  // A zero link ends the chain of directories.
  le32(b, 0);
  b.insert(b.end(), jpeg.begin(), jpeg.end());
  return {0xE1, b};
}

TEST_CASE("orientations give their drawing flags") {
  struct Case {
    int orientation;
    OrientationFlags flags;
  };
  // The flags are turn, mirror horizontally, mirror vertically, with the clockwise turn applied
  // first. Orientation 8 is thus a quarter turn plus both mirrors, which makes three quarters
  // clockwise. Values outside 1 to 8 give no flags.
  const Case cases[] = {{1, {}},
                        {2, {false, true, false}},
                        {3, {false, true, true}},
                        {4, {false, false, true}},
                        {5, {true, true, false}},
                        {6, {true, false, false}},
                        {7, {true, false, true}},
                        {8, {true, true, true}},
                        {0, {}},
                        {9, {}}};
  for (const Case& c : cases) {
    CAPTURE(c.orientation);
    CHECK(OrientationToFlags(c.orientation) == c.flags);
  }
}

TEST_CASE("sizes fit their box with their proportions, pixels made square") {
  CHECK(FitSizeInRect({4000, 3000}, {128, 128}) == PixelSize{128, 96});
  // The tighter side decides: 100 / 4000 is less than 200 / 3000, so the width becomes 3000 * 100
  // / 4000 = 75.
  CHECK(FitSizeInRect({3000, 4000}, {200, 100}) == PixelSize{75, 100});
  // An empty side has no proportions to keep, so the box itself comes back.
  CHECK(FitSizeInRect({0, 10}, {64, 64}) == PixelSize{64, 64});
  // Half as many rows per inch means each row is twice as tall, so the height doubles. The sparser
  // direction is stretched; the denser one is not shrunk.
  CHECK(SquarePixelSize({100, 100}, 300, 150) == PixelSize{100, 200});
  CHECK(SquarePixelSize({100, 100}, 150, 300) == PixelSize{200, 100});
  CHECK(SquarePixelSize({100, 100}, 72, 72) == PixelSize{100, 100});
  CHECK(SquarePixelSize({100, 100}, 0, 300) == PixelSize{100, 100});  // unknown: square
}

TEST_CASE("a stored thumbnail comes from the image once and from the cache after") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  const fs::path image = folder.File("turned.jpg");
  const test::JpegMarkerBlock exif[] = {test::ExifOrientationSegment(8)};
  test::WriteJpeg8(image, 1200, 800, 3, false, exif);  // 240 by 120 dpi: shown twice as tall

  const ThumbnailRequest request{image.string(), ThumbnailMode::Store, {128, 128}, {512, 512}};
  RenderedThumbnail first;
  REQUIRE(RenderThumbnailPixels(request, first));
  CHECK(first.decoded);
  // On the first request both flags are set: the image was decoded and its thumbnail is now in the
  // cache.
  CHECK(first.cached);
  // 1200 by 800 squares to 1200 by 1600, which fits 128 by 128 as 96 by 128. The orientation is
  // only reported, not applied: turned pixels would be 128 by 96.
  CHECK(first.pixels.width == 96);
  CHECK(first.pixels.height == 128);
  CHECK(first.orientation == 8);
  CHECK(first.flags == OrientationFlags{true, true, true});

  RenderedThumbnail second;
  REQUIRE(RenderThumbnailPixels(request, second));
  CHECK_FALSE(second.decoded);
  CHECK(second.cached);
  CHECK(second.flags == first.flags);
  CHECK(second.pixels.width == 96);
  CHECK(second.pixels.height == 128);
  // Both show the same picture.
  int largest = 0;
  for (std::size_t i = 0; i < first.pixels.pixels.size(); ++i) {
    // The three shifts pick the colour channels; the top byte is not compared.
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>(first.pixels.pixels[i] >> shift & 0xff);
      const int b = static_cast<int>(second.pixels.pixels[i] >> shift & 0xff);
      largest = std::max(largest, std::abs(a - b));
    }
  }
  // The cached copy need not match bit for bit: a channel may be off by up to 23 of 255.
  CHECK(largest < 24);

  OrientationFlags flags;
  CHECK(GetExifOrientationFlags(image.string(), flags));
  CHECK(flags == OrientationFlags{true, true, true});
  CHECK(CanTransformLosslessly(image.string()));
  ImageFileSize size;
  REQUIRE(GetImageFileSize(image.string(), size));
  // The size has its pixels made square, while the byte count below is for the samples as stored,
  // without the doubled rows: 1200 * 800 * 3 = 2,880,000.
  CHECK(size.size == PixelSize{1200, 1600});
  CHECK(size.byteSize == 1200u * 800u * 3u);
}

TEST_CASE("a file no reader opens gives nothing, and only the cache is asked in cache mode") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  const fs::path text = folder.File("notes.jpg");
  test::WriteBytes(text, std::vector<std::uint8_t>(64, 'x'));
  RenderedThumbnail result;
  CHECK_FALSE(RenderThumbnailPixels({text.string(), ThumbnailMode::Store}, result));
  CHECK_FALSE(result.readable);
  CHECK(result.pixels.Empty());
  CHECK(result.error != 0);  // a JPEG that is none is damaged: its run reports it
  const fs::path unknown = folder.File("notes.txt");
  test::WriteBytes(unknown, std::vector<std::uint8_t>(64, 'x'));
  // The result of the failed JPEG is passed in again, so the 0 below also shows that an old error
  // does not linger.
  CHECK_FALSE(RenderThumbnailPixels({unknown.string(), ThumbnailMode::Store}, result));
  CHECK(result.error == 0);  // a file no reader knows is none of the run's errors

  const fs::path image = folder.File("plain.jpg");
  test::WriteJpeg8(image, 300, 200, 3, false);
  // The image is readable, but it has no cache row and embeds no preview, so preview mode fails
  // instead of decoding it.
  CHECK_FALSE(RenderThumbnailPixels({image.string(), ThumbnailMode::Preview}, result));
  CHECK_FALSE(result.decoded);
  // Starts with all flags set, to show that a file without an orientation clears them.
  OrientationFlags flags{true, true, true};
  CHECK_FALSE(GetExifOrientationFlags(image.string(), flags));
  CHECK(flags == OrientationFlags{});
}

TEST_CASE("a preview the file embeds serves a quick look when it is large enough") {
  const CacheLifetime cache;
  const test::ScratchFolder folder;
  ThumbnailPixels red;
  red.width = 160;
  red.height = 120;
  // Pure red, with red in bits 16 to 23, so the embedded preview can be told from the picture in
  // the file.
  red.pixels.assign(160 * 120, 0x00ff0000u);
  std::vector<std::uint8_t> jpeg;
  REQUIRE(EncodeThumbnailJpeg(red, jpeg));
  const fs::path image = folder.File("camera.jpg");
  const test::JpegMarkerBlock exif[] = {PreviewSegment(6, jpeg)};
  test::WriteJpeg8(image, 1600, 1200, 3, false, exif);

  RenderedThumbnail result;
  REQUIRE(RenderThumbnailPixels({image.string(), ThumbnailMode::Preview, {128, 128}, {512, 512}},
                                result));
  CHECK_FALSE(result.decoded);
  CHECK_FALSE(result.cached);
  // The preview's own 160 by 120 scaled by 128 / 160 = 0.8 gives 128 by 96.
  CHECK(result.pixels.width == 128);
  CHECK(result.pixels.height == 96);
  CHECK((result.pixels.pixels[0] >> 16 & 0xff) > 200);  // the preview's red, not the image
  CHECK(result.flags == OrientationFlags{true, false, false});
  // Too small for the box: the image itself is drawn, or nothing in preview mode.
  CHECK_FALSE(RenderThumbnailPixels(
      {image.string(), ThumbnailMode::Preview, {256, 256}, {256, 256}}, result));
  // 160 by 120 cannot fill a box of 256, so the same file that just failed in preview mode is
  // decoded in display mode.
  REQUIRE(RenderThumbnailPixels({image.string(), ThumbnailMode::Display, {256, 256}, {256, 256}},
                                result));
  CHECK(result.decoded);
  // A stored thumbnail is always made from the image.
  REQUIRE(RenderThumbnailPixels({image.string(), ThumbnailMode::Store, {128, 128}, {128, 128}},
                                result));
  // The preview would be large enough for this 128 box, so it is the mode and not the size that
  // forces the decode.
  CHECK(result.decoded);
}

}  // namespace
}  // namespace vq
