/*
 * Tests the camera raw reader on small DNG files built in memory, from opening through line
 * reading to thumbnails, file information and the decode cache. DescribedMosaic supplies a file
 * with orientation and colour tags, while ReadAllLines and AsLines bring reader output and decoded
 * images into one order for comparison. InstalledReader registers the reader for one test case and
 * undoes it afterwards. The cache cases also run the handshake by which a reader and the cache
 * builder avoid decoding the same file twice.
 */
#include <doctest/doctest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/scratch_folder.h"
#include "formats/image_reader_factory.h"
#include "formats/image_writer.h"
#include "raw/camera_raw_reader.h"
#include "raw/dng_fixture.h"
#include "raw/raw_cache_decode.h"
#include "raw/raw_cache_file.h"
#include "raw/raw_decode_handshake.h"
#include "raw/raw_file_info.h"
#include "raw/raw_orientation.h"

namespace vq::test {
namespace {

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The patch mosaic with a camera description.
TestDng DescribedMosaic() {
  TestDng d = PatchMosaic();
  // The tags are orientation (274), as-shot neutral (50728), colour matrix (50721) and calibration
  // illuminant (50778, where 21 is D65). Other cases replace the orientation and the neutral by
  // their places 0 and 1, so this order must stay.
  d.mainTags = {Shorts(274, {8}), Rationals(50728, {0.5, 1.0, 0.8}),
                SRationals(50721, {0.9, -0.3, -0.1, -0.4, 1.2, 0.2, -0.05, 0.1, 0.6}),
                Shorts(50778, {21})};
  return d;
}

// The image's 16-bit lines as the reader delivers them, plane after plane.
std::vector<std::uint16_t> ReadAllLines(ImageReader& reader, const ImageInfo& info) {
  std::vector<std::uint16_t> all;
  std::vector<std::uint16_t> line(info.width);
  for (std::uint32_t y = 1; y <= info.height; ++y) {
    for (int p = 0; p < 3; ++p) {
      // The count goes in as the room available and comes back as the samples delivered, so it is
      // set afresh for each line.
      std::uint32_t count = info.width;
      REQUIRE(reader.ReadLine(y, 0, p, line.data(), count) == Status::Ok());
      REQUIRE(count == info.width);
      all.insert(all.end(), line.begin(), line.end());
    }
  }
  return all;
}

// Puts a decoded image in the same order as ReadAllLines, so the two vectors can be compared
// directly.
std::vector<std::uint16_t> AsLines(const RawImage& image) {
  std::vector<std::uint16_t> all;
  for (std::uint32_t y = 0; y < image.height; ++y)
    for (int p = 0; p < 3; ++p)
      for (std::uint32_t x = 0; x < image.width; ++x) all.push_back(image.Pixel(x, y)[p]);
  return all;
}

struct InstalledReader {
  InstalledReader() { InstallCameraRawReader(); }
  ~InstalledReader() {
    // The cache callbacks may refer to a test's local variables, so they are dropped along with
    // the reader and cannot leak into the next case.
    SetCameraRawCacheAccess({});
    RemoveCameraRawReader();
  }
};

TEST_CASE(
    "the reader factory opens DNG files as linear camera RGB and refuses the makers' formats") {
  ScratchFolder folder;
  TestDng upright = DescribedMosaic();
  // With orientation 1 nothing is turned, so the delivered lines must equal the decoder's output
  // sample for sample.
  upright.mainTags[0] = Shorts(274, {1});  // turned images have a case of their own
  const std::vector<std::uint8_t> bytes = WriteTestDng(upright);
  const std::string dng = folder.File("shot.DNG");
  const std::string nef = folder.File("shot.nef");
  WriteFile(dng, bytes);
  // Both files hold the same bytes, so the refusal of the second one below can only come from its
  // extension.
  WriteFile(nef, bytes);
  CHECK(OpenImageFile(dng).GetStatus() == kCameraRawRefused);  // nothing registered yet

  InstalledReader installed;
  std::unique_ptr<ImageReader> opened = OpenImageFile(dng).ValueOr(nullptr);
  REQUIRE(opened);
  ImageReader& reader = *opened;
  CHECK(reader.IsCameraRaw());
  CHECK(reader.Format() == ImageFormat::CameraRaw);
  ImageInfo info;
  REQUIRE(reader.ReadInfo(info) == Status::Ok());
  CHECK(info.width == 20);
  CHECK(info.height == 20);
  CHECK(info.planes == 3);
  CHECK(info.bitsPerSample == 16);
  CHECK(info.originGamma == 1.0);
  CHECK(reader.Exif().Has(ExifDirectory::Main, kOrientationTag));

  RawImage expected;
  REQUIRE(DecodeBytes(bytes, expected) == DngError::None);
  reader.SetDeliveredBits(16);
  REQUIRE(reader.StartLineReading() == Status::Ok());
  CHECK(ReadAllLines(reader, info) == AsLines(expected));
  const auto* raw = dynamic_cast<CameraRawReader*>(&reader);
  REQUIRE(raw != nullptr);
  CHECK(raw->Description().colour.asShotNeutral.has_value());
  reader.CloseLines();

  // The thumbnail comes from the file's preview, an even (200, 100, 50).
  std::vector<std::uint8_t> pixels(4 * 3 * 4);
  // The last argument is the length of a row in bytes: 4 pixels of 4 bytes are 16.
  REQUIRE(reader.DrawThumbnail(pixels.data(), 4, 3, 16));
  CHECK(pixels[0] == 50);  // blue, green, red, alpha
  CHECK(pixels[1] == 100);
  CHECK(pixels[2] == 200);

  // Besides being refused, the maker's file must keep its content, hence the comparison with the
  // bytes from before the attempt.
  const auto before = ReadWholeFile(nef);
  CHECK(OpenImageFile(nef).GetStatus() == kCameraRawRefused);
  CHECK(ReadWholeFile(nef) == before);
}

TEST_CASE("raw images are delivered upright as their orientation says, thumbnails too") {
  // Where the stored top left and top right pixels of a 5 x 3 image show in the upright one.
  struct Case {
    int orientation;
    std::uint32_t width, height;
    std::uint32_t leftX, leftY, rightX, rightY;
  };
  // Orientation 6 needs a quarter turn clockwise: the stored top left goes to the top right at (2,
  // 0) and the stored top right to the bottom right at (2, 4). From 5 on, width and height change
  // places.
  const Case cases[] = {
      {1, 5, 3, 0, 0, 4, 0}, {2, 5, 3, 4, 0, 0, 0}, {3, 5, 3, 4, 2, 0, 2}, {4, 5, 3, 0, 2, 4, 2},
      {5, 3, 5, 0, 0, 0, 4}, {6, 3, 5, 2, 0, 2, 4}, {7, 3, 5, 2, 4, 2, 0}, {8, 3, 5, 0, 4, 0, 0},
  };
  InstalledReader installed;
  for (const Case& c : cases) {
    CAPTURE(c.orientation);
    // A gradient is used because an even image would look the same however it was turned or
    // mirrored.
    TestDng d = GradientLinear(5, 3, 16);
    d.mainTags = {Shorts(274, {c.orientation})};
    const std::vector<std::uint8_t> bytes = WriteTestDng(d);
    RawImage stored;
    REQUIRE(DecodeBytes(bytes, stored) == DngError::None);
    CameraRawReader reader(ByteSource::FromMemory(bytes), {});
    ImageInfo info;
    REQUIRE(reader.ReadInfo(info) == Status::Ok());
    CHECK(info.width == c.width);
    CHECK(info.height == c.height);
    // Whoever reads the tag later must not turn the upright lines again.
    CHECK(reader.Exif().Number(ExifDirectory::Main, kOrientationTag) == 1.0);
    reader.SetDeliveredBits(16);
    REQUIRE(reader.StartLineReading() == Status::Ok());
    const std::vector<std::uint16_t> lines = ReadAllLines(reader, info);
    const auto at = [&](std::uint32_t x, std::uint32_t y, int p) {
      // Undoes the order of ReadAllLines; the width must be the upright one, which is 3 for the
      // turned cases.
      return lines[(std::size_t{y} * 3 + static_cast<std::size_t>(p)) * info.width + x];
    };
    for (int p = 0; p < 3; ++p) {
      CHECK(at(c.leftX, c.leftY, p) == stored.Pixel(0, 0)[p]);
      CHECK(at(c.rightX, c.rightY, p) == stored.Pixel(4, 0)[p]);
    }
    // A decoded image turned upright in memory shows the same rows.
    CHECK(AsLines(UprightRawImage(stored)) == lines);
    reader.CloseLines();
    // The file's 4 x 3 preview serves an upright thumbnail of its turned size.
    const bool turned = c.orientation >= 5;
    // 48 bytes hold the thumbnail either way round, as 4 x 3 or as 3 x 4 pixels; only the row
    // length differs, 16 or 12 bytes.
    std::vector<std::uint8_t> pixels(4 * 3 * 4);
    REQUIRE(
        reader.DrawThumbnail(pixels.data(), turned ? 3 : 4, turned ? 4 : 3, (turned ? 3 : 4) * 4));
    CHECK(pixels[2] == 200);  // the preview's even red, not the decoded image
  }
}

TEST_CASE(
    "a damaged DNG gives the reader's data error, an absurd one the memory error, a deep one the "
    "depth error") {
  InstalledReader installed;
  std::vector<std::uint8_t> bytes = WriteTestDng(PatchMosaic());
  // Half the file is gone, so what is left no longer holds all that its directories point to.
  bytes.resize(bytes.size() / 2);
  auto reader = OpenImageMemory(bytes, ImageFormat::CameraRaw);
  REQUIRE(reader);
  ImageInfo info;
  CHECK(reader->ReadInfo(info) == kGeneralDataError);

  TestDng huge = PatchMosaic();
  // Tags 256 and 257 are the TIFF width and height. They claim 810 thousand million pixels, which
  // has to be refused when the information is read, before anything of that size is allocated.
  huge.rawTags.push_back(Longs(256, {900000}));
  huge.rawTags.push_back(Longs(257, {900000}));
  const std::vector<std::uint8_t> hugeBytes = WriteTestDng(huge);
  reader = OpenImageMemory(hugeBytes, ImageFormat::CameraRaw);
  CHECK(reader->ReadInfo(info) == kNotEnoughMemory);
  TestDng deep = PatchMosaic();
  // Tag 258 is the number of bits per sample. The depth has an error of its own, so that it is not
  // mistaken for damage.
  deep.rawTags.push_back(Shorts(258, {32}));
  const std::vector<std::uint8_t> deepBytes = WriteTestDng(deep);
  reader = OpenImageMemory(deepBytes, ImageFormat::CameraRaw);
  CHECK(reader->ReadInfo(info) == kUnsupportedBitsPerPixel);

  // Directories that read well over data that fails only when lines are asked for: an
  // end marker early in the coded samples.
  TestDng cut = GradientLinear(16, 16, 16);
  cut.coding = TestCoding::LosslessJpeg;
  std::vector<std::uint8_t> cutBytes = WriteTestDng(cut);
  // These offsets fit the layout that WriteTestDng gives this image. If that layout changes, the
  // marker FF D9 must again fall into the coded samples and not into a directory, or ReadInfo
  // would fail first.
  cutBytes[120] = 0xFF;
  cutBytes[121] = 0xD9;
  reader = OpenImageMemory(cutBytes, ImageFormat::CameraRaw);
  REQUIRE(reader->ReadInfo(info) == Status::Ok());
  CHECK(reader->StartLineReading() == kGeneralDataError);
}

TEST_CASE("file information is read without decoding, whatever the extension") {
  ScratchFolder folder;
  const std::string path = folder.File("no-extension");
  WriteFile(path, WriteTestDng(DescribedMosaic()));
  RawFileInfo info;
  RawThumbnail thumbnail;
  REQUIRE(GetRawFileInfo(path, &info, &thumbnail) == RawFileInfoResult::Identified);
  CHECK(info.width == 20);
  CHECK(info.height == 20);
  CHECK(std::string(info.make) == "Testmaker");
  CHECK(std::string(info.model) == "Bench One");
  CHECK(info.orientation == 8);
  // The balance is the reciprocal of the neutral: 1 / 0.5 = 2 for red and 1 / 0.8 = 1.25 for blue.
  CHECK(info.whiteBalance[0] == doctest::Approx(2.0));
  CHECK(info.whiteBalance[2] == doctest::Approx(1.25));
  CHECK(thumbnail.width == 4);
  CHECK(thumbnail.rgb.size() == 4 * 3 * 3);

  // As-shot white given as a chromaticity: the neutral follows from the colour matrix.
  TestDng byWhite = DescribedMosaic();
  // Takes the place of the neutral. This white has an XYZ of about 0.964, 1, 0.825, which the
  // matrix turns into a camera red near 0.485 and a green near 0.979. Scaled to green, the red
  // factor is thus about 2 and clearly not 1.
  byWhite.mainTags[1] = Rationals(50729, {0.3457, 0.3585});
  WriteFile(path, WriteTestDng(byWhite));
  REQUIRE(GetRawFileInfoScaled(path, &info) == RawFileInfoResult::Identified);
  CHECK(info.whiteBalance[1] == doctest::Approx(1.0));
  CHECK(info.whiteBalance[0] != doctest::Approx(1.0));

  std::int32_t w = 0, h = 0;
  CHECK(RawFileImageSize(path, false, w, h));
  CHECK(w == 20);
  TestDng plain = PatchMosaic();
  // The same file without its DNG version is an ordinary TIFF to the identification, which must
  // then say no rather than report its size.
  plain.dngVersion = false;
  WriteFile(path, WriteTestDng(plain));
  CHECK(GetRawFileInfo(path, &info) == RawFileInfoResult::NotIdentified);
  CHECK(GetRawFileInfo(folder.File("missing.dng"), &info) == RawFileInfoResult::NotIdentified);
  CHECK_FALSE(RawFileImageSize(path, true, w, h));
}

TEST_CASE("a JPEG preview serves as the thumbnail") {
  ScratchFolder folder;
  constexpr std::uint32_t kWidth = 32, kHeight = 24;
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) pixels.insert(pixels.end(), {40, 160, 220});
  OutputImage picture;
  picture.width = kWidth;
  picture.height = kHeight;
  MemoryRowSource rows(pixels, picture.RowBytes());
  const std::string jpeg = folder.File("preview.jpg");
  REQUIRE(MakeJpegWriter({})->Write(jpeg, picture, rows) == Status::Ok());
  TestDng d = PatchMosaic();
  const auto bytes = ReadWholeFile(jpeg);
  d.jpegPreview.assign(bytes.begin(), bytes.end());
  d.jpegPreviewWidth = kWidth;
  d.jpegPreviewHeight = kHeight;
  const std::string dng = folder.File("shot.dng");
  WriteFile(dng, WriteTestDng(d));

  RawThumbnail thumbnail;
  // Either result may be left out: here the information is null and only the thumbnail is wanted.
  REQUIRE(GetRawFileInfo(dng, nullptr, &thumbnail) == RawFileInfoResult::Identified);
  REQUIRE(thumbnail.width == kWidth);
  REQUIRE(thumbnail.rgb.size() == kWidth * kHeight * 3);
  // Pixel (16, 12) is number 12 * 32 + 16 = 400, so its red is at byte 1200. The centre shows that
  // the whole picture was decoded and not just its first rows.
  const std::uint8_t* middle = &thumbnail.rgb[(12 * kWidth + 16) * 3];
  CHECK(std::abs(middle[0] - 40) <= 3);  // a flat colour survives the JPEG coding closely
  CHECK(std::abs(middle[1] - 160) <= 3);
  CHECK(std::abs(middle[2] - 220) <= 3);
}

TEST_CASE("cache entries keep the decoded image and refuse what does not fit") {
  ScratchFolder folder;
  RawImage image;
  REQUIRE(DecodeBytes(WriteTestDng(DescribedMosaic()), image) == DngError::None);
  const std::string entry = folder.File("1a2b_shot.dng");
  REQUIRE(WriteRawCacheFile(entry, image, true, 0x1234, 0x5678));
  const auto bytes = ReadWholeFile(entry);
  REQUIRE(bytes.size() == kRawCacheHeaderBytes + 20 * 20 * kRawCacheBytesPerPixel);
  // Byte 9 holds the flag passed as true above, which says whether a measured camera profile
  // applies.
  CHECK(bytes[9] == 1);

  RawImage back;
  RawCacheHeader header;
  REQUIRE(ReadRawCacheFile(entry, back, &header));
  CHECK(back.rgb == image.rgb);
  // The entry keeps the image as stored together with its orientation, here 8 from the tag;
  // turning it upright is left to whoever reads it.
  CHECK(back.orientation == RawOrientation::Rotate90CounterClockwise);
  CHECK(header.sourceSize == 0x1234);

  // The size must match the header exactly, so even a single missing byte makes the entry useless.
  std::vector<unsigned char> shortened(bytes.begin(), bytes.end() - 1);
  std::vector<unsigned char> lying = bytes;
  lying[12] = 0xFF;  // a width the file does not hold
  for (const auto& bad : {shortened, lying}) {
    WriteFile(entry, std::vector<std::uint8_t>(bad.begin(), bad.end()));
    CHECK_FALSE(ReadRawCacheFile(entry, back));
  }
  CHECK_FALSE(ReadRawCacheFile(folder.File("missing"), back));
}

TEST_CASE("the reader decodes once and opens again from the cache") {
  ScratchFolder folder;
  InstalledReader installed;
  int loads = 0, stores = 0;
  // The callbacks count their calls and keep the entry beside the source file, so the test can
  // tell a decode from a cache hit and can remove or supply the entry itself.
  SetCameraRawCacheAccess({[&](const std::filesystem::path& source, RawImage& image) {
                             ++loads;
                             return ReadRawCacheFile(source.string() + ".cache", image);
                           },
                           [&](const std::filesystem::path& source, const RawImage& image) {
                             ++stores;
                             return WriteRawCacheFile(source.string() + ".cache", image, false, 0,
                                                      0);
                           }});
  std::vector<std::string> announced;
  SetRawFileCachedNotice([&](const std::string& path) { announced.push_back(path); });
  // The reader tells when it begins and ends waiting for the builder, so that it can be shown.
  std::mutex waitsMutex;
  std::vector<bool> waits;
  // The notice arrives on the reading thread while the test polls from its own, so both sides take
  // the lock; waitsSeen hands out a copy for the same reason.
  SetBuilderWaitNotice([&](bool waiting) {
    const std::lock_guard lock(waitsMutex);
    waits.push_back(waiting);
  });
  const auto waitsSeen = [&] {
    const std::lock_guard lock(waitsMutex);
    return waits;
  };
  const std::string dng = folder.File("shot.dng");
  WriteFile(dng, WriteTestDng(DescribedMosaic()));
  const auto readLines = [&] {
    std::unique_ptr<ImageReader> opened = OpenImageFile(dng).ValueOr(nullptr);
    REQUIRE(opened);
    ImageInfo info;
    REQUIRE(opened->ReadInfo(info) == Status::Ok());
    opened->SetDeliveredBits(16);
    REQUIRE(opened->StartLineReading() == Status::Ok());
    return ReadAllLines(*opened, info);
  };
  const std::vector<std::uint16_t> first = readLines();
  const std::vector<std::uint16_t> second = readLines();
  // Both openings ask the cache. The first finds no entry, decodes and stores one; the second is
  // served from it, so there is one store for two loads.
  CHECK(loads == 2);
  CHECK(stores == 1);
  CHECK(first == second);
  CHECK(announced == std::vector<std::string>{dng});  // only the decoding is announced
  CHECK(waitsSeen().empty());                         // nothing to wait for without the builder

  // While the cache builder has the file in hand the reader waits for its entry and decodes
  // nothing itself; the builder in turn skips a file the reader is decoding.
  std::filesystem::remove(dng + ".cache");
  // From here the builder holds the file, and a reader's claim on it is turned down until
  // BuilderEndsDecode.
  REQUIRE(BuilderBeginsDecode(dng));
  CHECK_FALSE(ReaderBeginsDecode(dng));
  std::vector<std::uint16_t> third;
  std::thread reader([&] { third = readLines(); });
  // Waits for up to 5 seconds (1000 times 5 ms) until the reader reports that it is waiting.
  // Writing the entry earlier could let the reader find it at once and never wait.
  for (int i = 0; i < 1000 && waitsSeen().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  CHECK(waitsSeen() == std::vector<bool>{true});
  RawImage image;
  REQUIRE(DecodeBytes(WriteTestDng(DescribedMosaic()), image) == DngError::None);
  // The entry has to be in place before the builder lets go, because the released reader looks for
  // it then. Without it the reader would have to decode, and the store count would rise to 2.
  REQUIRE(WriteRawCacheFile(dng + ".cache", image, false, 0, 0));
  BuilderEndsDecode();
  // The thread fills the third result, so it must have ended before that is compared.
  reader.join();
  CHECK(waitsSeen() == std::vector<bool>{true, false});
  CHECK(third == first);
  CHECK(stores == 1);
  REQUIRE(ReaderBeginsDecode(dng));
  CHECK_FALSE(BuilderBeginsDecode(dng));
  // With false there is no new entry to announce, so the list still holds only the first decoding.
  ReaderEndsDecode(dng, false);
  CHECK(announced.size() == 1);
  // Both notices refer to local variables of this case and must be gone before those are.
  SetRawFileCachedNotice(nullptr);
  SetBuilderWaitNotice(nullptr);
}

TEST_CASE("decoding into the cache leaves no entry when it fails or is aborted") {
  ScratchFolder folder;
  const std::string dng = folder.File("shot.dng");
  const std::string entry = folder.File("entry");
  WriteFile(dng, WriteTestDng(DescribedMosaic()));
  double last = 0;
  REQUIRE(DecodeRawFileToCache(dng, entry, {[&](double f) { last = f; }, {}, true}) ==
          RawCacheResult::Written);
  // Progress is given as a fraction and must have reached 1 by the time the entry is written.
  CHECK(last == doctest::Approx(1.0));
  CHECK(ReadWholeFile(entry)[9] == 1);
  // Removed so that an entry found at the end could only come from one of the unsuccessful runs.
  std::filesystem::remove(entry);

  // This switch stays on for later decodes until it is cleared, unlike the callback below, which
  // cancels just the one call.
  AbortRawDecoding(true);
  CHECK(DecodeRawFileToCache(dng, entry) == RawCacheResult::Cancelled);
  AbortRawDecoding(false);
  CHECK(DecodeRawFileToCache(dng, entry, {{}, [] { return true; }, false}) ==
        RawCacheResult::Cancelled);
  // A little-endian TIFF header that stops after 4 of its 8 bytes, before the offset of the first
  // directory.
  WriteFile(dng, {'I', 'I', 42, 0});
  DngError error = DngError::None;
  CHECK(DecodeRawFileToCache(dng, entry, {}, &error) == RawCacheResult::DecodeFailed);
  CHECK(error == DngError::Damaged);
  CHECK_FALSE(std::filesystem::exists(entry));
}

}  // namespace
}  // namespace vq::test
