// The current frame written to a file through the band path that feeds the host: TIFF keeps
// the source's pixels, JPEG and EPS are made, and a failed write keeps the existing file.
#include <doctest/doctest.h>
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <lcms2.h>
#include <tiffio.h>

#include "color/colour_service.h"
#include "color/colour_state.h"
#include "core/four_cc.h"
#include "formats/exif_metadata.h"
#include "formats/image_file_writing.h"
#include "formats/image_reader_factory.h"
#include "formats/output_format.h"
#include "formats/output_options.h"
#include "host/colour_engines.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "source_image_fixture.h"

namespace fs = std::filesystem;
using namespace vq;

namespace {

using testing::kSourceHeight;
using testing::kSourceWidth;
using testing::ReadRgbPixels;
using testing::SourcePixels;
using testing::SourceSample;

// The base fixture is constructed first, so the embedding option is cleared on top of the state it
// has set up. A case that wants profiles in its files has to turn the option on again after
// constructing this.
struct Fixture : testing::SourceImageFixture {
  Fixture() { PluginState().settings.options.CMS_Embed_Profile = 0; }
  // WriteImageFile gets no path: the target goes into the store as the output location first, and
  // the run finds it there. The status is returned rather than checked, so cases can also expect a
  // failure.
  Status Write(WriterType type, const fs::path& target) {
    REQUIRE(WriteOutputLocation(store.Get(), target.string()));
    // Starts as true so that the check below proves the run cleared it. This holds for failed
    // writes too: an error must not be reported as a cancellation.
    bool cancelled = true;
    const Status code =
        WriteImageFile(type, 1, 1, &cancelled, kImageSizeHint, kDisplaySizeHint, false);
    CHECK(!cancelled);
    return code;
  }
};

}  // namespace

// The three formats are held to different standards: TIFF is lossless and compared byte for byte,
// JPEG by its channel means, EPS by its first header characters.
TEST_CASE("the written files hold the processed frame") {
  Fixture f;
  ImageInfo info;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "out.tif") == Status::Ok());
  CHECK(ReadRgbPixels(f.folder / "out.tif", &info) == SourcePixels());
  CHECK(info.width == kSourceWidth);
  CHECK(info.height == kSourceHeight);

  REQUIRE(f.Write(WriterType::Jpeg, f.folder / "out.jpg") == Status::Ok());
  const std::vector<std::uint8_t> jpeg = ReadRgbPixels(f.folder / "out.jpg", &info);
  // The loop below indexes the original with the JPEG's positions, so equal sizes are a
  // precondition and not just a result.
  REQUIRE(jpeg.size() == SourcePixels().size());
  // Lossy, and the test image is noisy: each channel's mean stays, in R, G, B order.
  const std::vector<std::uint8_t> original = SourcePixels();
  // Starting at c and stepping by 3 stays within one channel of the interleaved pixels. Taking the
  // channels separately lets a red and blue swap show up, which one mean over the samples would
  // hide.
  for (int c = 0; c < 3; ++c) {
    double written = 0, source = 0;
    for (std::size_t i = static_cast<std::size_t>(c); i < jpeg.size(); i += 3) {
      written += jpeg[i];
      source += original[i];
    }
    // The difference of the two sums over the pixel count is the difference of the means, here
    // allowed to be under 3 of 255 levels.
    CHECK(std::abs(written - source) / double(kSourceWidth * kSourceHeight) < 3.0);
  }

  REQUIRE(f.Write(WriterType::EpsOrDcs, f.folder / "out.eps") == Status::Ok());
  std::ifstream eps(f.folder / "out.eps", std::ios::binary);
  // The buffer is prefilled with zero characters, so a file shorter than ten bytes leaves some of
  // them standing and fails the comparison. Searching backwards from position 0 makes rfind a test
  // for a prefix.
  std::string head(10, '\0');
  eps.read(head.data(), 10);
  CHECK(head.rfind("%!PS-Adobe", 0) == 0);

  // A quarter turn gives the turned image.
  PluginState().settings.currentSettings.quarterTurns = 1;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "turned.tif") == Status::Ok());
  const std::vector<std::uint8_t> turned = ReadRgbPixels(f.folder / "turned.tif", &info);
  CHECK(info.width == kSourceHeight);
  CHECK(info.height == kSourceWidth);
  REQUIRE(!turned.empty());
  // The first sample of the turned file is the red of the source's bottom left pixel. The left
  // column has become the top row, so the turn is clockwise; a turn the other way would put the
  // top right pixel here.
  CHECK(turned[0] == SourceSample(0, kSourceHeight - 1, 0));
}

TEST_CASE("a frame turned by a free angle is written upright at its own extent") {
  Fixture f;
  FrameSettings& frame = PluginState().settings.currentSettings;
  // The area read is the bounding box of the turned frame: the frame's own extent is what
  // turned by the angle spans the area exactly.
  const float angle = 0.05f;
  // The angle is in radians. A frame of w by h turned by it spans W = w*c + h*s and H = h*c + w*s.
  // Solving these for w and h gives the two lines below, which divide by c*c - s*s and so cannot
  // be used at 45 degrees. For an area of 100 by 100 and 0.05 radians, w and h are both about
  // 95.35.
  const double c = std::cos(double{angle}), s = std::sin(double{angle});
  frame.rotationAngle = angle;
  frame.unrotatedRect[2] = (frame.areaWidth * c - frame.areaHeight * s) / (c * c - s * s);
  frame.unrotatedRect[3] = (frame.areaHeight * c - frame.areaWidth * s) / (c * c - s * s);
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "turned.tif") == Status::Ok());
  ImageInfo info;
  const std::vector<std::uint8_t> turned = ReadRgbPixels(f.folder / "turned.tif", &info);
  REQUIRE(!turned.empty());
  // The area's pixels per frame unit, over the frame's own extent: the size the host is told.
  const double scale = kSourceHeight / frame.areaHeight;
  // The cast drops the fraction, so the expected size is rounded down: 95.9 pixels would count as
  // 95.
  CHECK(info.width == static_cast<std::uint32_t>(scale * frame.unrotatedRect[2]));
  CHECK(info.height == static_cast<std::uint32_t>(scale * frame.unrotatedRect[3]));
  // Every corner of the upright frame comes from the area read: no empty sample (a source
  // pixel never has all three samples 0).
  for (const std::uint32_t y : {0u, info.height - 1}) {
    for (const std::uint32_t x : {0u, info.width - 1}) {
      CAPTURE(x);
      CAPTURE(y);
      // Three bytes per pixel, rows without padding. Widening y first makes the whole product be
      // computed in size_t instead of 32 bits.
      const std::size_t at = (std::size_t{y} * info.width + x) * 3;
      CHECK(turned[at] + turned[at + 1] + turned[at + 2] > 0);
    }
  }
}

TEST_CASE("the source's tags go with the written files, standing as written") {
  Fixture f;
  // A JPEG source whose EXIF says it is to be shown turned.
  ExifMetadata tags;
  const std::uint16_t turned = 6;
  // The count is in values and the span in bytes: one Short, two bytes, in the machine's own byte
  // order.
  REQUIRE(tags.AddExifTag(ExifDirectory::Main, kOrientationTag, TiffFieldType::Short, 1,
                          std::span(reinterpret_cast<const std::uint8_t*>(&turned), 2)));
  REQUIRE(tags.SetStringTag(271, "Maker"));
  const char date[] = "2020:01:02 03:04:05";
  // Sizeof includes the terminating zero, so the 19 characters go in as 20 bytes, as EXIF counts
  // ASCII values. The text read back is compared without that zero.
  REQUIRE(tags.AddExifTag(ExifDirectory::Exif, 36867, TiffFieldType::Ascii, sizeof date,
                          std::span(reinterpret_cast<const std::uint8_t*>(date), sizeof date)));
  const std::vector<std::uint8_t> pixels = SourcePixels();
  OutputImage image;
  image.width = kSourceWidth;
  image.height = kSourceHeight;
  // The image holds just a pointer to the tags, so they have to stay alive until Write has
  // returned.
  image.exif = &tags;
  MemoryRowSource rows(pixels, kSourceWidth * 3);
  REQUIRE(MakeJpegWriter({})->Write(f.folder / "tagged.jpg", image, rows) == Status::Ok());
  REQUIRE(CurrentSourceImage().OpenSourceImageFile(f.folder / "tagged.jpg") == Status::Ok());
  // The current source has just been replaced, so the frame is laid over the new one before
  // anything is written from it.
  f.FrameOverSource();

  for (const auto& [type, name] : {std::pair{WriterType::Jpeg, std::string("out.jpg")},
                                   std::pair{WriterType::Tiff, std::string("out.tif")}}) {
    CAPTURE(name);
    REQUIRE(f.Write(type, f.folder / name) == Status::Ok());
    // A failed open becomes a null pointer, which the REQUIRE below catches before the reader is
    // used.
    std::unique_ptr<ImageReader> written = OpenImageFile(f.folder / name).ValueOr(nullptr);
    ImageInfo info;
    REQUIRE(written);
    REQUIRE(written->ReadInfo(info) == Status::Ok());
    const ExifMetadata& exif = written->Exif();
    // An absent orientation tag means the same as 1, so a writer may either reset the tag or leave
    // it out. Passing on the source's 6 would make viewers turn pixels that already stand as
    // intended.
    CHECK(exif.Number(ExifDirectory::Main, kOrientationTag).value_or(1) == 1.0);
    CHECK(exif.Text(ExifDirectory::Main, 271) == "Maker");
    CHECK(exif.Text(ExifDirectory::Exif, 36867) == date);
    // The width is the one the pixels were stored with. Had the turn been applied to them, width
    // and height would have changed places.
    CHECK(info.width == kSourceWidth);
  }
}

TEST_CASE("a frame's own IPTC data goes into its TIFF and JPEG files") {
  Fixture f;
  // The store is a second resource file, separate from the one holding the output location. It has
  // to stay open through both writes, because the plugin state gets just its handle.
  UniqueResourceFile device(OpenOrCreateFile((f.folder / "device.prf").string().c_str()),
                            StoreKind::Own);
  PluginState().deviceStore = device.Get();
  // One dataset: record 2, dataset 120 (caption), "Harbour".
  const std::vector<std::uint8_t> iptc = {0x1C, 2, 120, 0, 7, 'H', 'a', 'r', 'b', 'o', 'u', 'r'};
  REQUIRE(AddRecord(device.Get(), MakeFourCC("IPTF"), 130, iptc.data(),
                    static_cast<std::uint32_t>(iptc.size()), "IPTC_130"));
  // The frame refers to its IPTC data by record number, which has to match the number passed to
  // AddRecord above.
  PluginState().settings.currentSettings.iptcRecordId = 130;
  for (const auto& [type, name] : {std::pair{WriterType::Jpeg, std::string("iptc.jpg")},
                                   std::pair{WriterType::Tiff, std::string("iptc.tif")}}) {
    CAPTURE(name);
    REQUIRE(f.Write(type, f.folder / name) == Status::Ok());
    std::unique_ptr<ImageReader> written = OpenImageFile(f.folder / name).ValueOr(nullptr);
    ImageInfo info;
    REQUIRE(written);
    REQUIRE(written->ReadInfo(info) == Status::Ok());
    const std::span<const std::uint8_t> block = written->IptcBlock();
    // Only the first 12 bytes are compared, so a block that is longer, for example through
    // padding, still passes. The min keeps the range inside a shorter block, which then gives a
    // shorter vector and fails the comparison.
    CHECK(std::vector<std::uint8_t>(block.begin(),
                                    block.begin() + std::min(block.size(), iptc.size())) == iptc);
  }
  // The global state must not keep the handle once the local device object has gone out of scope.
  PluginState().deviceStore = {};
}

namespace {

// The source's pixels as the colour engine converts them in floating point: CMYK in percent
// of ink, or Lab (the output profile empty).
std::vector<double> EngineConversion(const std::string& from, const std::string& to,
                                     const std::vector<std::uint8_t>& toBytes = {}) {
  // The output is chosen in order: profile bytes in memory, then Lab when no name is given, then
  // the named file. Bytes therefore win even with an empty name, which is how an embedded profile
  // is tried out.
  cmsHPROFILE input = cmsOpenProfileFromFile(from.c_str(), "r");
  cmsHPROFILE output =
      !toBytes.empty()
          ? cmsOpenProfileFromMem(toBytes.data(), static_cast<cmsUInt32Number>(toBytes.size()))
      : to.empty() ? cmsCreateLab4Profile(nullptr)
                   : cmsOpenProfileFromFile(to.c_str(), "r");
  REQUIRE(input != nullptr);
  REQUIRE(output != nullptr);
  // Has to follow the same choice as above: an empty name means Lab only when no bytes were
  // passed. Otherwise a CMYK profile from memory would be paired with a three-channel Lab format.
  const bool lab = to.empty() && toBytes.empty();
  cmsHTRANSFORM transform = cmsCreateTransform(
      input, TYPE_RGB_8, output, lab ? TYPE_Lab_DBL : TYPE_CMYK_DBL, DefaultRenderingIntent(), 0);
  REQUIRE(transform != nullptr);
  const std::vector<std::uint8_t> source = SourcePixels();
  // The source has three bytes per pixel; the result has three or four doubles. The engine writes
  // without knowing the buffer's size, so a wrong channel count here would overrun it.
  std::vector<double> out(source.size() / 3 * (lab ? 3 : 4));
  cmsDoTransform(transform, source.data(), out.data(),
                 static_cast<cmsUInt32Number>(source.size() / 3));
  cmsDeleteTransform(transform);
  cmsCloseProfile(input);
  cmsCloseProfile(output);
  return out;
}

// A TIFF file's samples as libtiff reads them, with its photometric interpretation and profile.
struct TiffContent {
  std::uint16_t photometric = 0;
  std::uint16_t channels = 0;
  std::vector<std::uint8_t> samples;
  std::vector<std::uint8_t> icc;
};
// Reads with libtiff directly instead of the program's own reader, so an error shared by that
// reader and the writer cannot cancel out. The rows are joined without gaps, and 16-bit samples
// arrive in the machine's byte order.
TiffContent ReadTiff(const fs::path& path) {
  TiffContent content;
  TIFF* tiff = TIFFOpen(path.string().c_str(), "r");
  REQUIRE(tiff != nullptr);
  std::uint32_t width = 0, height = 0, iccSize = 0;
  void* icc = nullptr;
  TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &content.photometric);
  TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &content.channels);
  // The profile pointer belongs to the open TIFF handle, so the bytes are copied before TIFFClose.
  // Without the tag the vector stays empty, which is what the Lab case checks for.
  if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccSize, &icc) == 1) {
    content.icc.assign(static_cast<std::uint8_t*>(icc), static_cast<std::uint8_t*>(icc) + iccSize);
  }
  // The scanline size is in bytes and covers the samples of a whole interleaved row, so the same
  // code serves 8-bit and 16-bit files.
  const auto rowBytes = static_cast<std::size_t>(TIFFScanlineSize(tiff));
  content.samples.resize(rowBytes * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    REQUIRE(TIFFReadScanline(tiff, content.samples.data() + rowBytes * y, y, 0) == 1);
  }
  TIFFClose(tiff);
  return content;
}

}  // namespace

TEST_CASE("a 16-bit frame of a 16-bit file is written with its 16-bit samples") {
  Fixture f;
  std::vector<std::uint16_t> deep(std::size_t{kSourceWidth} * kSourceHeight * 3);
  for (std::size_t i = 0; i < deep.size(); ++i) {
    // The value is x * 600 + y * 100 + channel * 300. At x 20, y 100, channel 2 that is 12000 +
    // 10000 + 600 = 22600. A detour through 8 bits would return 88 * 257 = 22616 at best, so lost
    // low bits show up in the exact comparison.
    deep[i] = static_cast<std::uint16_t>((i / 3 % kSourceWidth) * 600 +
                                         (i / 3 / kSourceWidth) * 100 + (i % 3) * 300);
  }
  OutputImage image;
  image.width = kSourceWidth;
  image.height = kSourceHeight;
  image.bitsPerSample = 16;
  MemoryRowSource rows(
      std::span(reinterpret_cast<const std::uint8_t*>(deep.data()), deep.size() * 2),
      std::size_t{kSourceWidth} * 6);
  REQUIRE(MakeTiffWriter()->Write(f.folder / "deep.tif", image, rows) == Status::Ok());
  REQUIRE(CurrentSourceImage().OpenSourceImageFile(f.folder / "deep.tif") == Status::Ok());
  f.FrameOverSource();
  // The depth of the frame is set separately from that of the source; the case needs both to be
  // 16.
  PluginState().settings.currentSettings.bitsPerSample = 16;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "deep out.tif") == Status::Ok());

  std::unique_ptr<ImageReader> written = OpenImageFile(f.folder / "deep out.tif").ValueOr(nullptr);
  ImageInfo info;
  REQUIRE(written);
  REQUIRE(written->ReadInfo(info) == Status::Ok());
  CHECK(info.bitsPerSample == 16);
  CHECK(info.width == kSourceWidth);
  CHECK(info.height == kSourceHeight);
  // The depth is chosen before line reading starts. The line buffer holds 16-bit values, so the
  // reader has to deliver that size.
  written->SetDeliveredBits(16);
  REQUIRE(written->StartLineReading() == Status::Ok());
  std::vector<std::uint16_t> line(kSourceWidth);
  int wrong = 0;
  for (std::uint32_t y = 0; y < kSourceHeight; y += 7) {
    for (int c = 0; c < 3; ++c) {
      std::uint32_t count = kSourceWidth;
      // ReadLine counts rows from 1, while the array of expected samples is indexed from 0. It
      // delivers one channel of one row per call.
      REQUIRE(written->ReadLine(y + 1, 0, c, line.data(), count) == Status::Ok());
      for (std::uint32_t x = 0; x < kSourceWidth; ++x)
        wrong += line[x] != deep[(y * kSourceWidth + x) * 3 + c];
    }
  }
  CHECK(wrong == 0);

  // Unprocessed (linear) output takes the working gamma when the options ask for it.
  PluginState().settings.currentSettings.highDynamicRange = 1;
  PluginState().settings.options.General_GammaForHDR = 1;
  // The red gamma serves as the expected exponent for all three channels.
  const double gamma = PluginState().settings.options.General_Gamma_R;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "deep gamma.tif") == Status::Ok());
  std::unique_ptr<ImageReader> encoded =
      OpenImageFile(f.folder / "deep gamma.tif").ValueOr(nullptr);
  REQUIRE(encoded);
  REQUIRE(encoded->ReadInfo(info) == Status::Ok());
  encoded->SetDeliveredBits(16);
  REQUIRE(encoded->StartLineReading() == Status::Ok());
  double worst = 0;
  for (std::uint32_t y = 0; y < kSourceHeight; y += 7) {
    for (int c = 0; c < 3; ++c) {
      std::uint32_t count = kSourceWidth;
      REQUIRE(encoded->ReadLine(y + 1, 0, c, line.data(), count) == Status::Ok());
      for (std::uint32_t x = 0; x < kSourceWidth; ++x) {
        const double linear = deep[(y * kSourceWidth + x) * 3 + c] / 65535.0;
        // The expected value is the linear sample raised to 1 / gamma. With a gamma of 2.2, a
        // quarter of full scale would become about 0.5325, or roughly 34,900 of 65535. The largest
        // deviation is kept, and two steps are allowed for rounding.
        worst = std::max(worst, std::abs(line[x] - 65535.0 * std::pow(linear, 1.0 / gamma)));
      }
    }
  }
  CHECK(worst <= 2.0);
  // 16-bit CMYK through the printer profile, as the colour engine converts it.
  const std::string srgb = testing::SharedProfile("colord/sRGB.icc");
  const std::string cmyk = testing::SharedProfile("ghostscript/default_cmyk.icc");
  if (srgb.empty() || cmyk.empty()) return;
  // Turned off again, as the ink comparison below converts the samples as they are, without gamma
  // encoding.
  PluginState().settings.currentSettings.highDynamicRange = 0;
  testing::UseColourOptions({.internal = srgb,
                             .printer = cmyk,
                             .outputMode = OutputColourMode::ColourMatching,
                             .rgbModel = false});
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "deep ink.tif") == Status::Ok());
  const TiffContent tiff = ReadTiff(f.folder / "deep ink.tif");
  CHECK(tiff.photometric == PHOTOMETRIC_SEPARATED);
  // Pixels times four inks times two bytes. The size is required because the comparison further
  // down reads two bytes for every expected ink value.
  REQUIRE(tiff.samples.size() == deep.size() / 3 * 4 * 2);
  // The engine's floating-point values, rounded to 16 bits: no precomputed table, which would
  // lie up to about 1 % of ink from them in this profile's shadows.
  cmsHPROFILE input = cmsOpenProfileFromFile(srgb.c_str(), "r");
  cmsHPROFILE output = cmsOpenProfileFromFile(cmyk.c_str(), "r");
  cmsHTRANSFORM transform = cmsCreateTransform(input, TYPE_RGB_16, output, TYPE_CMYK_16,
                                               DefaultRenderingIntent(), cmsFLAGS_NOOPTIMIZE);
  REQUIRE(transform != nullptr);
  // Four inks per pixel for three source samples; the count given to the engine is in pixels, not
  // in samples or bytes.
  std::vector<std::uint16_t> ink(deep.size() / 3 * 4);
  cmsDoTransform(transform, deep.data(), ink.data(), static_cast<cmsUInt32Number>(deep.size() / 3));
  cmsDeleteTransform(transform);
  cmsCloseProfile(input);
  cmsCloseProfile(output);
  int worstInk = 0;
  for (std::size_t i = 0; i < ink.size(); ++i) {
    std::uint16_t got;
    // The samples are held as bytes, so each pair is copied out instead of being read through a
    // 16-bit pointer, which would bring alignment and aliasing rules into play.
    std::memcpy(&got, tiff.samples.data() + 2 * i, 2);
    // Both operands are promoted to int before subtracting, so a smaller file value gives a
    // negative difference and does not wrap around.
    worstInk = std::max(worstInk, std::abs(got - ink[i]));
  }
  CHECK(worstInk <= 1);
  (void)ReleaseColourState();
}

TEST_CASE("a line-art frame is written as a 1-bit TIFF") {
  Fixture f;
  FrameSettings& frame = PluginState().settings.currentSettings;
  // One bit per sample and the grey mode go together here: the file is expected to have a single
  // plane.
  frame.bitsPerSample = 1;
  frame.colorMode = FrameColorMode::Grey;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "line art.tif") == Status::Ok());
  std::unique_ptr<ImageReader> written = OpenImageFile(f.folder / "line art.tif").ValueOr(nullptr);
  ImageInfo info;
  REQUIRE(written);
  REQUIRE(written->ReadInfo(info) == Status::Ok());
  CHECK(info.bitsPerSample == 1);
  CHECK(info.planes == 1);
  // The line-art output size is the run's (it may keep whole bytes of pixels).
  CHECK(info.width > 0);
  CHECK(info.width <= kSourceWidth);
  CHECK(info.height > 0);
}

TEST_CASE("the intermediate files hold the run's rows") {
  Fixture f;
  const std::vector<std::uint8_t> source = SourcePixels();
  // Plain rows: no header, the run's planes one after another, green first for 8-bit colour.
  REQUIRE(f.Write(WriterType::PlainRows, f.folder / "rows.raw") == Status::Ok());
  std::ifstream plain(f.folder / "rows.raw", std::ios::binary);
  const std::vector<std::uint8_t> rows((std::istreambuf_iterator<char>(plain)),
                                       std::istreambuf_iterator<char>());
  // An equal size shows that there is neither a header nor row padding, and keeps the indexes
  // below in range.
  REQUIRE(rows.size() == source.size());
  const std::size_t row = 100, x = 20;
  // A row takes three times the width, one run of samples per plane. Column 20 of row 100 is
  // therefore at 300 widths + 20 for green, one width later for red and two widths later for blue.
  CHECK(rows[row * kSourceWidth * 3 + x] == SourceSample(x, row, 1));
  CHECK(rows[row * kSourceWidth * 3 + kSourceWidth + x] == SourceSample(x, row, 0));
  CHECK(rows[row * kSourceWidth * 3 + 2 * kSourceWidth + x] == SourceSample(x, row, 2));

  // The cache file: its header, then blue-green-red rows padded to four bytes, then the
  // display image within the display hint's pixels (the whole picture, for one this small).
  REQUIRE(f.Write(WriterType::RawCache, f.folder / "cache.raw") == Status::Ok());
  std::ifstream cache(f.folder / "cache.raw", std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(cache)),
                                        std::istreambuf_iterator<char>());
  // Integer division rounds the row up to a multiple of four: a width of 50 would give 150 bytes,
  // and 153 / 4 * 4 = 152.
  const std::size_t rowBytes = (kSourceWidth * 3 + 3) / 4 * 4;
  REQUIRE(bytes.size() > 96);
  // Sizes in the header are 16-bit values with the low byte first. The same width and height stand
  // in it twice, because the picture and its display image are equally large here.
  CHECK(bytes[12] + 256 * bytes[13] == kSourceWidth);
  CHECK(bytes[14] + 256 * bytes[15] == kSourceHeight);
  // The header, then two pictures of the same padded size. Requiring this first keeps the range
  // comparison below inside the file.
  REQUIRE(bytes.size() == 96 + 2 * rowBytes * kSourceHeight);
  CHECK(std::equal(bytes.begin() + 96, bytes.begin() + 96 + rowBytes * kSourceHeight,
                   bytes.begin() + 96 + rowBytes * kSourceHeight));
  CHECK(bytes[0] == 96);
  CHECK(bytes[4] + 256 * bytes[5] == kSourceWidth);
  CHECK(bytes[6] + 256 * bytes[7] == kSourceHeight);
  double area[4];
  // Four doubles start at byte 16, so area[2] comes from bytes 32 to 39. They are copied in binary
  // form, so the width is compared exactly.
  std::memcpy(area, bytes.data() + 16, sizeof area);
  CHECK(area[2] == PluginState().settings.currentSettings.areaWidth);
  // Skips the header, whole padded rows and then three bytes per pixel. Row 100 of the file
  // matches row 100 of the source, so the rows run from top to bottom.
  const std::uint8_t* pixel = bytes.data() + 96 + row * rowBytes + x * 3;
  CHECK(pixel[0] == SourceSample(x, row, 2));
  CHECK(pixel[2] == SourceSample(x, row, 0));

  // They are read back into the chain: CMYK or Lab output leaves them in the run's RGB.
  for (const std::int16_t mode : {2, 4}) {
    CAPTURE(mode);
    PluginState().settings.options.General_Colour_Model_RGBModel = 0;
    PluginState().settings.options.CMS_Internal_to_Output = mode;
    // Compared with the rows written earlier in this case under the first options, so the output
    // mode must not change a single byte.
    REQUIRE(f.Write(WriterType::PlainRows, f.folder / "rows again.raw") == Status::Ok());
    std::ifstream again(f.folder / "rows again.raw", std::ios::binary);
    CHECK(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(again)),
                                    std::istreambuf_iterator<char>()) == rows);
  }
}

TEST_CASE("a failed write leaves no file and keeps an existing one") {
  Fixture f;
  const fs::path target = f.folder / "kept.tif";
  { std::ofstream(target, std::ios::binary) << "earlier file"; }
  // The source has gone: the run cannot read it.
  CloseSourceImage();
  // The kind of error is left open here; what counts is that the write fails and the earlier
  // content of the target survives.
  CHECK(f.Write(WriterType::Tiff, target) != Status::Ok());
  std::ifstream kept(target, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  CHECK(text == "earlier file");
  // A folder that does not exist.
  REQUIRE(CurrentSourceImage().OpenSourceImageFile(f.folder / "source.tif") == Status::Ok());
  // The source is open again, so the missing folder is the one thing left to fail, and the exact
  // status can be expected.
  CHECK(f.Write(WriterType::Tiff, f.folder / "missing" / "out.tif") == kWriteFailed);
  CHECK(!fs::exists(f.folder / "missing"));
  std::size_t leftovers = 0;
  // Looks for remains of the failed write by name in the parent folder. Files placed there by the
  // fixture or this case must not have "out" in their names, or they would be counted.
  for (const auto& entry : fs::directory_iterator(f.folder))
    leftovers += entry.path().filename().string().find("out") != std::string::npos;
  CHECK(leftovers == 0);
}

TEST_CASE(
    "CMYK and Lab files of an RGB source hold its colours as the colour engine converts them") {
  const std::string srgb = testing::SharedProfile("colord/sRGB.icc");
  const std::string wide = testing::SharedProfile("colord/ProPhotoRGB.icc");
  const std::string cmyk = testing::SharedProfile("ghostscript/default_cmyk.icc");
  if (srgb.empty() || wide.empty() || cmyk.empty()) {
    MESSAGE("shared profiles missing: skipped");
    return;
  }
  // Constructed after the profile check, so nothing is set up when the case is skipped. Doctest
  // runs the case again for each subcase, so CMYK and Lab both start with a fresh fixture.
  Fixture f;
  OptionsRecord& options = PluginState().settings.options;
  // Overrides the fixture's default, so it has to come after the fixture's construction.
  options.CMS_Embed_Profile = 1;

  SUBCASE("CMYK") {
    // Reads the file anew at each call, so that calls before and after the writes can be compared.
    const auto profileBytes = [&] {
      std::ifstream file(cmyk, std::ios::binary);
      return std::vector<char>((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    };
    const std::vector<char> printerProfile = profileBytes();
    testing::UseColourOptions({.internal = srgb,
                               .printer = cmyk,
                               .outputMode = OutputColourMode::ColourMatching,
                               .rgbModel = false});
    REQUIRE(f.Write(WriterType::Tiff, f.folder / "ink.tif") == Status::Ok());
    const TiffContent tiff = ReadTiff(f.folder / "ink.tif");
    CHECK(tiff.photometric == PHOTOMETRIC_SEPARATED);
    REQUIRE(tiff.channels == 4);
    const std::vector<double> ink = EngineConversion(srgb, cmyk);
    REQUIRE(tiff.samples.size() == ink.size());
    double worst = 0;
    // Ink in percent times 2.55 is the stored byte: 40 % gives 102. Samples stored inverted would
    // read 153 and miss by 51, far beyond the half step that rounding explains.
    for (std::size_t i = 0; i < ink.size(); ++i)
      worst = std::max(worst, std::abs(tiff.samples[i] - ink[i] * 2.55));
    CHECK(worst <= 0.51);  // the engine's exact values, rounded
    // The printer profile describes the file: it converts as the profile file does.
    CHECK(EngineConversion(srgb, "", tiff.icc) == ink);

    REQUIRE(f.Write(WriterType::Jpeg, f.folder / "ink.jpg") == Status::Ok());
    // One writer type serves EPS and DCS; the format option tells them apart and is set before
    // each change of format.
    options.SaveFile_FileFormat = static_cast<std::int32_t>(OutputFormat::Eps);
    REQUIRE(f.Write(WriterType::EpsOrDcs, f.folder / "ink.eps") == Status::Ok());
    options.SaveFile_FileFormat = static_cast<std::int32_t>(OutputFormat::Dcs);
    REQUIRE(f.Write(WriterType::EpsOrDcs, f.folder / "single.eps") == Status::Ok());
    // The DCS options go into the same store as the output location. With several files asked for,
    // the plates are written beside the main file, under its name with an ink letter as extension.
    REQUIRE(SaveDcsOptions(f.store.Get(), DcsOptions{.multipleFiles = 1}));
    REQUIRE(f.Write(WriterType::EpsOrDcs, f.folder / "plates.eps") == Status::Ok());
    for (const char* plate : {"plates.C", "plates.M", "plates.Y", "plates.K"})
      CHECK(fs::exists(f.folder / plate));
    CHECK(profileBytes() == printerProfile);  // the user's profile file is as it was
  }
  SUBCASE("Lab") {
    testing::UseColourOptions({.internal = wide, .outputMode = OutputColourMode::Lab});
    REQUIRE(f.Write(WriterType::Tiff, f.folder / "lab.tif") == Status::Ok());
    const TiffContent tiff = ReadTiff(f.folder / "lab.tif");
    CHECK(tiff.photometric == PHOTOMETRIC_CIELAB);
    const std::vector<double> lab = EngineConversion(wide, "");
    REQUIRE(tiff.samples.size() == lab.size());
    double worst = 0;
    for (std::size_t i = 0; i < lab.size(); ++i) {
      // Lightness is stored as 0 to 255 for 0 to 100, a and b as signed bytes. A lightness byte of
      // 128 reads as about 50.2, and a second or third byte of 236 as -20.
      const double got =
          i % 3 == 0 ? tiff.samples[i] / 2.55 : static_cast<std::int8_t>(tiff.samples[i]);
      // A signed byte cannot hold colours far out in a wide profile, so the engine's a and b are
      // limited to its range first: 140 is expected as 127. Lightness needs no limit.
      worst = std::max(worst,
                       std::abs(got - (i % 3 == 0 ? lab[i] : std::clamp(lab[i], -128.0, 127.0))));
    }
    CHECK(worst <= 1.0);
    // Embedding is switched on for this case, yet a Lab file carries no profile.
    CHECK(tiff.icc.empty());
    // JPEG files have no Lab: refused, and nothing is written.
    CHECK(f.Write(WriterType::Jpeg, f.folder / "lab.jpg") == kLayoutUnwritable);
    CHECK_FALSE(fs::exists(f.folder / "lab.jpg"));
  }
  (void)ReleaseColourState();
}

TEST_CASE("a sharpened frame is written sharpened, as the host receives it") {
  Fixture f;
  FrameSettings& frame = PluginState().settings.currentSettings;
  frame.filterType = FilterType::UnsharpMask;
  frame.usmMatrixSize = UsmMatrixSize::FiveByFive;
  frame.usmIntensity = 200;
  frame.usmThreshold = 0;
  // Calculated from the same frame settings the write uses, so it has to come after they are set.
  const std::vector<std::uint8_t> expected = testing::SharpenedSource(frame);
  ImageInfo info;
  REQUIRE(f.Write(WriterType::Tiff, f.folder / "sharp.tif") == Status::Ok());
  CHECK(ReadRgbPixels(f.folder / "sharp.tif", &info) == expected);
  REQUIRE(f.Write(WriterType::Jpeg, f.folder / "sharp.jpg") == Status::Ok());
  const std::vector<std::uint8_t> jpeg = ReadRgbPixels(f.folder / "sharp.jpg", &info);
  REQUIRE(jpeg.size() == expected.size());
  // JPEG loss rules out an exact match, so the test is relative: the file must lie nearer to the
  // sharpened picture than to the plain source. A file written without sharpening would be nearer
  // to the source.
  CHECK(testing::MeanDistance(jpeg, expected) < testing::MeanDistance(jpeg, SourcePixels()));
}
