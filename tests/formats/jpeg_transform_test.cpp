// Lossless turns and flips move the picture's blocks, keep its markers, and never damage
// the file they work on.
#include <doctest/doctest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#include "formats/exif_metadata.h"
#include "formats/image_writer.h"
#include "formats/jpeg_transform.h"
#include "sample_images.h"

namespace vq {
namespace {

using Colour = std::array<int, 3>;
constexpr Colour kRed{230, 20, 20}, kGreen{20, 200, 40}, kBlue{30, 40, 220}, kWhite{250, 250, 250};

// A 2 x 2 grid of 16-pixel cells in four colours, as JPEG with an EXIF block.
std::vector<std::uint8_t> QuadrantJpeg(const test::ScratchFolder& folder, std::uint32_t width,
                                       std::uint32_t height) {
  // The writer needs an ICC profile and EXIF data here only so that the turned file can be
  // searched for them; the profile's content is filler.
  OutputImage image;
  image.width = width;
  image.height = height;
  std::vector<std::uint8_t> pixels(image.RowBytes() * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Only the first column and row are bound to 16 pixels; the others take what is left. At 37
      // x 30 the right cells are 21 wide and the lower ones 14 high.
      const Colour& c = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
      std::copy(c.begin(), c.end(),
                pixels.begin() + static_cast<std::ptrdiff_t>((y * width + x) * 3));
    }
  }
  ExifMetadata exif;
  const char maker[] = "Quadrant";
  REQUIRE(exif.AddExifTag(ExifDirectory::Main, 271, TiffFieldType::Ascii, sizeof maker,
                          {reinterpret_cast<const std::uint8_t*>(maker), sizeof maker}));
  image.exif = &exif;
  image.icc.assign(300, 7);
  MemoryRowSource source(pixels, image.RowBytes());
  const auto path = folder.File("quadrants.jpg");
  // The file stays in the scratch folder as quadrants.jpg, which the directory counts further down
  // include.
  REQUIRE(MakeJpegWriter({.quality = 95})->Write(path, image, source) == Status::Ok());
  return test::ReadBytes(path);
}

struct Decoded {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  // Takes three bytes per pixel with no padding, and does not check x and y.
  [[nodiscard]] Colour At(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = rgb.data() + (std::size_t{y} * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

// Decodes with plain libjpeg, independent of the code under test. The standard error handler ends
// the process on a fatal error, so pass it only files that should be good.
Decoded Decode(const std::vector<std::uint8_t>& bytes) {
  Decoded out;
  jpeg_decompress_struct d{};
  jpeg_error_mgr errors{};
  // The error handler must be in place before the decompressor is created, as creation can already
  // report errors.
  d.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
  REQUIRE(jpeg_read_header(&d, TRUE) == JPEG_HEADER_OK);
  jpeg_start_decompress(&d);
  // The output size is settled by jpeg_start_decompress, so it is read only after that call.
  out.width = d.output_width;
  out.height = d.output_height;
  out.rgb.resize(std::size_t{out.width} * out.height * 3);
  while (d.output_scanline < d.output_height) {
    // Each call moves output_scanline on, so the row pointer is worked out anew from it.
    JSAMPROW row = out.rgb.data() + std::size_t{d.output_scanline} * out.width * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return out;
}

// Allows 24 steps in each channel for JPEG loss. The four cell colours differ by far more than
// that in at least one channel, so none passes for another.
bool Near(const Colour& a, const Colour& b) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > 24) return false;
  return true;
}

bool Contains(const std::vector<std::uint8_t>& bytes, std::string_view text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

}  // namespace

TEST_CASE("each turn and flip moves the cells where it should and keeps the markers") {
  test::ScratchFolder folder;
  const auto original = QuadrantJpeg(folder, 32, 32);
  struct Case {
    int code;
    Colour topLeft, topRight, bottomLeft, bottomRight;
  };
  // The original has red and green above, blue and white below. Turned clockwise, the left column
  // becomes the top row read from the bottom up: blue, then red.
  const Case cases[] = {
      {1, kGreen, kRed, kWhite, kBlue},  // mirrored left to right
      {2, kBlue, kWhite, kRed, kGreen},  // mirrored top to bottom
      {5, kBlue, kRed, kWhite, kGreen},  // clockwise
      {7, kGreen, kWhite, kRed, kBlue},  // counter-clockwise
  };
  for (const Case& c : cases) {
    CAPTURE(c.code);
    std::vector<std::uint8_t> turned;
    REQUIRE(TransformJpegBuffer(original, turned, c.code));
    const Decoded d = Decode(turned);
    REQUIRE(d.width == 32);
    REQUIRE(d.height == 32);
    // Sampled near the middle of each 16-pixel cell, away from the borders where JPEG blurs
    // colours together.
    CHECK(Near(d.At(8, 8), c.topLeft));
    CHECK(Near(d.At(24, 8), c.topRight));
    CHECK(Near(d.At(8, 24), c.bottomLeft));
    CHECK(Near(d.At(24, 24), c.bottomRight));
    // The length is given because the text holds zero bytes; without it the view would end after
    // "Exif".
    CHECK(Contains(turned, std::string_view("Exif\0\0", 6)));
    CHECK(Contains(turned, "ICC_PROFILE"));
    CHECK(Contains(turned, "Quadrant"));
  }
  // Four quarter turns give back the same coefficients, so the same pixels.
  std::vector<std::uint8_t> data = original, next;
  for (int i = 0; i < 4; ++i) {
    REQUIRE(TransformJpegBuffer(data, next, 5));
    // Each turn's output becomes the next one's input.
    data.swap(next);
  }
  CHECK(Decode(data).rgb == Decode(original).rgb);
}

TEST_CASE("partial edge blocks are trimmed where they would have to move") {
  test::ScratchFolder folder;
  const auto original = QuadrantJpeg(folder, 37, 30);  // 16-pixel blocks: 5 and 14 pixels left over
  struct Case {
    int code;
    std::uint32_t width, height;
  };
  // A partial block can stay only at the right or bottom edge. Mirroring left to right would move
  // the 5 spare columns to the left, so 37 becomes 32. Clockwise, the bottom edge becomes the left
  // one: the height is cut from 30 to 16 and becomes the width, while the 37 columns end at the
  // bottom and stay whole. Counter-clockwise, the right edge becomes the top, so the width is cut
  // to 32.
  for (const Case& c : {Case{1, 32, 30}, Case{2, 37, 16}, Case{5, 16, 37}, Case{7, 30, 32}}) {
    CAPTURE(c.code);
    std::vector<std::uint8_t> turned;
    REQUIRE(TransformJpegBuffer(original, turned, c.code));
    const Decoded d = Decode(turned);
    CHECK(d.width == c.width);
    CHECK(d.height == c.height);
  }
}

TEST_CASE("bad input or an unknown code fails and leaves nothing behind") {
  test::ScratchFolder folder;
  const auto original = QuadrantJpeg(folder, 32, 32);
  // Starts filled, so that the empty check shows the failed call cleared it.
  std::vector<std::uint8_t> out = {1, 2, 3};
  CHECK_FALSE(TransformJpegBuffer(original, out, 3));
  CHECK(out.empty());
  const std::vector<std::uint8_t> noise(500, 0x5A);
  CHECK_FALSE(TransformJpegBuffer(noise, out, 1));
  CHECK(out.empty());
  // The beginning is genuine and only the end is lacking, so a check of the first bytes alone
  // would let this through.
  const std::vector<std::uint8_t> cut(
      original.begin(), original.begin() + static_cast<std::ptrdiff_t>(original.size() * 2 / 3));
  CHECK_FALSE(TransformJpegBuffer(cut, out, 5));
  CHECK(out.empty());
  CHECK_FALSE(TransformJpegBuffer({}, out, 5));
}

TEST_CASE("a file turned in place keeps its time; a failed turn keeps the file") {
  test::ScratchFolder folder;
  const auto original = QuadrantJpeg(folder, 32, 32);
  const auto path = folder.File("photo.jpg");
  test::WriteBytes(path, original);
  // Set 400 days back, so a time renewed by the rewrite cannot match by chance.
  const auto stamp = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 400);
  std::filesystem::last_write_time(path, stamp);

  REQUIRE(TransformJpegFile(path, 5));
  CHECK(Near(Decode(test::ReadBytes(path)).At(8, 8), kBlue));
  CHECK(std::filesystem::last_write_time(path) == stamp);
  // A temporary file left by the turn would make three.
  CHECK(std::distance(std::filesystem::directory_iterator(folder.File("")), {}) ==
        2);  // photo and quadrants

  const std::vector<std::uint8_t> cut(original.begin(), original.begin() + 400);
  test::WriteBytes(path, cut);
  CHECK_FALSE(TransformJpegFile(path, 1));
  // The damaged file must survive as it was, not be emptied or replaced by half a result.
  CHECK(test::ReadBytes(path) == cut);
  CHECK_FALSE(TransformJpegFile(folder.File("absent.jpg"), 1));
  CHECK(std::distance(std::filesystem::directory_iterator(folder.File("")), {}) == 2);
}

TEST_CASE("the EXIF orientation is set to 1 in place, the rest kept byte for byte") {
  test::ScratchFolder folder;
  const auto path = folder.File("turned.jpg");
  for (const std::uint16_t orientation : {6, 8, 3}) {
    CAPTURE(orientation);
    // 6, 8 and 3 all fit in one byte, so setting the value to 1 can alter only that byte.
    const test::JpegMarkerBlock exif[] = {test::ExifOrientationSegment(orientation)};
    test::WriteJpeg8(path, 24, 16, 3, false, exif);
    const std::vector<std::uint8_t> before = test::ReadBytes(path);
    const auto stamp = std::filesystem::last_write_time(path) - std::chrono::hours(24 * 30);
    std::filesystem::last_write_time(path, stamp);
    REQUIRE(ResetJpegFileExifOrientation(path));
    const std::vector<std::uint8_t> after = test::ReadBytes(path);
    REQUIRE(after.size() == before.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < after.size(); ++i) differing += after[i] != before[i];
    CHECK(differing == 1);  // the value's low byte
    CHECK(std::filesystem::last_write_time(path) == stamp);
    std::vector<std::uint8_t> again = after;
    // On a buffer, false also means that there was nothing to change. The file function differs:
    // it returns true for the picture without EXIF below, and false for an absent file.
    CHECK_FALSE(ResetExifOrientation(again));  // already as stored
  }
  // Without EXIF, or with a directory that runs past its segment, nothing changes.
  test::WriteJpeg8(path, 24, 16, 3, false);
  const std::vector<std::uint8_t> plain = test::ReadBytes(path);
  REQUIRE(ResetJpegFileExifOrientation(path));
  CHECK(test::ReadBytes(path) == plain);
  test::JpegMarkerBlock damaged = test::ExifOrientationSegment(6);
  // The EXIF signature takes 6 bytes and the TIFF header 8, so the directory's entry count begins
  // at 14.
  damaged.data[14] = 40;  // forty entries in a directory of one
  // Leaves 8 bytes after the count, less than one 12-byte entry, where forty would need 480.
  damaged.data.resize(24);
  const test::JpegMarkerBlock bad[] = {damaged};
  test::WriteJpeg8(path, 24, 16, 3, false, bad);
  std::vector<std::uint8_t> bytes = test::ReadBytes(path);
  CHECK_FALSE(ResetExifOrientation(bytes));
  CHECK_FALSE(ResetJpegFileExifOrientation(folder.File("absent.jpg")));
}

}  // namespace vq
