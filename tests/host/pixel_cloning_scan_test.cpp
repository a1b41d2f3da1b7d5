// The frame's pixel-cloning strokes in the written picture: each dab where the strokes put it
// on the frame, on a cropped and on a turned frame, its "Auto color" offsets on their own
// colours at 8 and at 16 bits.
#include <doctest/doctest.h>
#include <tiffio.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/image_file_writing.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "retouch/clone_strokes.h"
#include "source_image_fixture.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

constexpr std::uint32_t kWidth = 60;
constexpr std::uint32_t kHeight = 40;
constexpr double kPpi = 100;
// Stroke coordinates are whole units of an inch, so a pixel count times this gives one. The cast
// drops any fraction: a kPpi that does not divide kCloneUnitsPerInch evenly would shift every dab.
constexpr std::int32_t kUnitsPerPixel = static_cast<std::int32_t>(kCloneUnitsPerInch / kPpi);
constexpr std::int32_t kRecordId = 140;

// Values climb by 2 across, 3 down and 25 per channel, so a dab that is one pixel off shows. Near
// the bottom right the sum passes 255 and the cast wraps it: x 59, y 39, c 2 gives 325, stored as
// 69. The source and the expected values both come from here, so they wrap alike.
std::uint8_t Sample(std::uint32_t x, std::uint32_t y, int c) {
  return static_cast<std::uint8_t>(40 + x * 2 + y * 3 + c * 25);
}

std::vector<std::uint8_t> Pixels() {
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 3);
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) pixels[(y * kWidth + x) * 3 + c] = Sample(x, y, c);
  return pixels;
}

// Samples of a written TIFF, interleaved, at its own depth.
std::vector<std::uint32_t> ReadTiff(const fs::path& path, std::uint32_t* width,
                                    std::uint32_t* height, std::uint16_t* bits) {
  TIFF* tif = TIFFOpen(path.string().c_str(), "r");
  // The out parameters stay as the caller set them, so callers start them at 0 and their size
  // checks fail.
  if (tif == nullptr) return {};
  std::uint16_t planar = PLANARCONFIG_CONTIG, spp = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  std::vector<std::uint32_t> out;
  std::vector<std::uint8_t> line(TIFFScanlineSize(tif));
  // Another layout gives an empty result, which the callers' check of the sample count catches.
  if (spp == 3 && planar == PLANARCONFIG_CONTIG) {
    for (std::uint32_t y = 0; y < *height; ++y) {
      // A line that fails ends the reading: the result is then shorter than width * height * 3.
      if (TIFFReadScanline(tif, line.data(), y, 0) < 0) break;
      for (std::uint32_t i = 0; i < *width * 3; ++i) {
        std::uint16_t v = 0;
        // The line is a byte buffer, hence the copy; libtiff has already put 16-bit samples in the
        // machine's byte order.
        if (*bits == 16) std::memcpy(&v, line.data() + 2 * i, 2);
        out.push_back(*bits == 16 ? v : line[i]);
      }
    }
  }
  TIFFClose(tif);
  return out;
}

struct Fixture : testing::SourceImageFixture {
  fs::path target = folder / "out.tif";
  fs::path scratch = folder / "scratch";
  UniqueResourceFile device;

  Fixture()
      : testing::SourceImageFixture(Pixels(), kWidth, kHeight, static_cast<std::uint32_t>(kPpi)) {
    WriteThroughScratch(target, scratch);
    device = UniqueResourceFile(OpenOrCreateFile((folder / "device.prf").string().c_str()),
                                StoreKind::Own);
    // The plug-in state is global and only borrows the store that device holds. The destructor's
    // body runs before the members are destroyed, so the state lets go of the store first.
    PluginState().deviceStore = device.Get();
  }
  ~Fixture() {
    PluginState().deviceStore = {};
    PluginState().settings.currentSettings.pixelCloningOn = 0;
  }

  // One flat 5 x 5 pixel dab from (sx, sy) to (dx, dy) of the frame, with a red offset.
  void StoreDab(std::int32_t sx, std::int32_t sy, std::int32_t dx, std::int32_t dy,
                std::int16_t red) {
    // The list records the frame's area as it is now, so a test must set its crop before it calls
    // this.
    FrameSettings& frame = PluginState().settings.currentSettings;
    CloneStrokeList list;
    list.head.area[0] = frame.areaLeft;
    list.head.area[1] = frame.areaTop;
    list.head.area[2] = frame.areaWidth;
    list.head.area[3] = frame.areaHeight;
    list.head.prescanWidth = kWidth / kPpi;
    list.head.prescanHeight = kHeight / kPpi;
    PixelCloneStroke stroke;
    stroke.brush = {5 * kUnitsPerPixel, 5 * kUnitsPerPixel, red != 0, false, 100, 24, 9};
    // The point takes the destination before the source, the reverse of this function's
    // parameters; the colour offsets follow.
    stroke.points = {{dx * kUnitsPerPixel, dy * kUnitsPerPixel, sx * kUnitsPerPixel,
                      sy * kUnitsPerPixel, red, 0, 0, 0}};
    list.strokes = {stroke};
    const std::vector<std::uint8_t> data = PackCloneStrokes(list);
    REQUIRE(AddRecord(device.Get(), kCloneRecordType, kRecordId, data.data(),
                      static_cast<std::uint32_t>(data.size()), "PixelCloning_140") == Status::Ok());
    // These two fields lead the writer to the record, so the id must be the one the record was
    // added under.
    frame.pixelCloningOn = 1;
    frame.pixelCloningRecordId = kRecordId;
  }
  Status Write() {
    bool stopped = false;
    return WriteImageFile(WriterType::Tiff, 1, 1, &stopped, kImageSizeHint, kDisplaySizeHint,
                          false);
  }
};

// The source sample that lands on frame pixel (x, y) once the dab is painted, in 8-bit units.
int Expected(std::uint32_t x, std::uint32_t y, int c, std::uint32_t left, std::uint32_t top, int sx,
             int sy, int dx, int dy, int red) {
  // The dab's corner is (dx, dy) itself: with dx 22 it covers columns 22 to 26.
  const bool inDab = int(x) >= dx && int(x) < dx + 5 && int(y) >= dy && int(y) < dy + 5;
  if (!inDab) return Sample(left + x, top + y, c);
  // Positions count from the frame's corner, hence left and top. Cropped at (10, 6), with the dab
  // from (2, 3) to (22, 14), frame pixel (24, 15) takes Sample(14, 10, 0) = 98, and with the
  // offset 30 becomes 128.
  const int value = Sample(left + sx + (x - dx), top + sy + (y - dy), c) + (c == 0 ? red : 0);
  return std::min(value, 255);
}

}  // namespace

TEST_CASE("a dab lands where the strokes put it, its red offset on red, at 8 and 16 bits") {
  for (const bool wide : {false, true}) {
    for (const bool cropped : {false, true}) {
      CAPTURE(wide);
      CAPTURE(cropped);
      // A new fixture for each combination, as StoreDab adds its record under the same id every
      // time.
      Fixture f;
      FrameSettings& frame = PluginState().settings.currentSettings;
      std::uint32_t left = 0, top = 0;
      if (cropped) {
        left = 10;
        top = 6;
        frame.areaLeft = left / kPpi;
        frame.areaTop = top / kPpi;
        frame.areaWidth = 40 / kPpi;
        frame.areaHeight = 30 / kPpi;
      }
      if (wide) frame.bitsPerSample = 16;
      // Source and destination lie apart and both inside the 40 x 30 crop, so no copied pixel is
      // itself painted over.
      constexpr int sx = 2, sy = 3, dx = 22, dy = 14, red = 30;
      f.StoreDab(sx, sy, dx, dy, red);
      REQUIRE(f.Write() == Status::Ok());
      std::uint32_t w = 0, h = 0;
      std::uint16_t bits = 0;
      const std::vector<std::uint32_t> written = ReadTiff(f.target, &w, &h, &bits);
      REQUIRE(w == (cropped ? 40u : kWidth));
      REQUIRE(h == (cropped ? 30u : kHeight));
      REQUIRE(bits == (wide ? 16 : 8));
      REQUIRE(written.size() == std::size_t{w} * h * 3);
      int wrong = 0;
      for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c) {
            const int expected = Expected(x, y, c, left, top, sx, sy, dx, dy, red);
            const std::uint32_t got = written[(y * w + x) * 3 + c];
            // Times 257 takes 255 to 65535. The slack of 300 is a little over one 8-bit step,
            // while 8-bit output must match exactly.
            const bool ok =
                wide ? std::abs(int(got) - expected * 257) <= 300 : int(got) == expected;
            // Every wrong sample is counted, but only the first five are printed.
            if (!ok && wrong++ < 5)
              MESSAGE("x " << x << " y " << y << " c " << c << ": " << got << " not " << expected);
          }
      CHECK(wrong == 0);
      CHECK(fs::is_empty(f.scratch));
    }
  }
}

TEST_CASE("on a turned frame the dab turns with the picture") {
  Fixture f;
  PluginState().settings.currentSettings.quarterTurns = 1;
  constexpr int sx = 2, sy = 3, dx = 22, dy = 14;
  // The strokes are given on the unturned frame, so the same numbers serve as in the upright test.
  f.StoreDab(sx, sy, dx, dy, 0);
  REQUIRE(f.Write() == Status::Ok());
  std::uint32_t w = 0, h = 0;
  std::uint16_t bits = 0;
  const std::vector<std::uint32_t> written = ReadTiff(f.target, &w, &h, &bits);
  REQUIRE(w == kHeight);
  REQUIRE(h == kWidth);
  REQUIRE(written.size() == std::size_t{w} * h * 3);
  int wrong = 0;
  // A clockwise turn: frame pixel (x, y) is written at (height - 1 - y, x).
  for (std::uint32_t y = 0; y < kHeight; ++y)
    for (std::uint32_t x = 0; x < kWidth; ++x)
      for (int c = 0; c < 3; ++c) {
        // Walking the unturned frame lets Expected serve unchanged. The dab's corner (22, 14) is
        // looked up at column 40 - 1 - 14 = 25, row 22.
        const std::uint32_t got = written[(x * w + (kHeight - 1 - y)) * 3 + c];
        const int expected = Expected(x, y, c, 0, 0, sx, sy, dx, dy, 0);
        if (int(got) != expected && wrong++ < 5)
          MESSAGE("x " << x << " y " << y << " c " << c << ": " << got << " not " << expected);
      }
  CHECK(wrong == 0);
}

TEST_CASE("a frame whose strokes cannot be read is not written") {
  Fixture f;
  FrameSettings& frame = PluginState().settings.currentSettings;
  // Set by hand instead of through StoreDab: cloning is on, but the id leads to nothing.
  frame.pixelCloningOn = 1;
  frame.pixelCloningRecordId = kRecordId;  // no such record
  CHECK_FALSE(f.Write().IsOk());
  // The failure must leave neither a picture without its strokes nor a partial file in the scratch
  // folder.
  CHECK_FALSE(fs::exists(f.target));
  CHECK(fs::is_empty(f.scratch));
}
