// The writers' files decode to the rows they were given, carry their metadata where other
// programs look for it, and a failed or cancelled write leaves the old file alone.
#include <doctest/doctest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <tiffio.h>
#include <jpeglib.h>

#include "core/file_handle.h"
#include "formats/exif_metadata.h"
#include "formats/image_info.h"
#include "formats/image_reader_factory.h"
#include "formats/image_writer.h"
#include "formats/output_format.h"
#include "formats/raw_image_writer.h"
#include "formats/temp_file_rect.h"
#include "sample_images.h"

namespace vq {
namespace {

using test::ScratchFolder;

// Interleaved rows of a pattern; 16-bit samples in machine order.
std::vector<std::uint8_t> MakePixels(const OutputImage& image) {
  // Samples lie in one run, pixel by pixel and without row padding, so the buffer has the layout
  // that MemoryRowSource is given together with RowBytes(). The loops fill 8-bit and 16-bit
  // images; line art with one bit a sample has to be built by its test.
  std::vector<std::uint8_t> pixels(image.RowBytes() * image.height);
  const int channels = image.Channels();
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      for (int c = 0; c < channels; ++c) {
        // This counts samples, not bytes, so the 16-bit branch doubles it. Widening y first keeps
        // the product out of 32-bit arithmetic.
        const std::size_t index = (std::size_t{y} * image.width + x) * channels + c;
        // Both depths get the same smooth ramp at their own scale, which lets a test compare one
        // with the other. Plane 1 at (0, 0) gives 40 * 255 / 400 = 25 in 8 bits and 40 * 65535 /
        // 400 = 6553 in 16, whose high byte is 25 again.
        const std::uint32_t v =
            test::SmoothSample(x, y, c, image.bitsPerSample == 16 ? 65535 : 255);
        if (image.bitsPerSample == 16) {
          const auto s = static_cast<std::uint16_t>(v);
          std::memcpy(pixels.data() + 2 * index, &s, 2);
        } else {
          pixels[index] = static_cast<std::uint8_t>(v);
        }
      }
    }
  }
  return pixels;
}

// Fails from row `failAt` on, or reports a cancel there.
class BrokenSource final : public ImageRowSource {
 public:
  BrokenSource(MemoryRowSource& inner, std::uint32_t failAt, bool cancel)
      : inner_(inner), failAt_(failAt), cancel_(cancel) {}
  Status ReadBand(std::uint32_t first, std::uint32_t count, std::span<std::uint8_t> rows,
                  std::uint32_t& got) override {
    // The test is on the end of the band, so a band that merely reaches past failAt_ is affected
    // as a whole. With failAt_ = 100, a request for rows 64 to 127 fails at once and its first 36
    // rows are not delivered.
    if (first + count > failAt_) {
      // A cancel is no error here: the flag is raised, the band is cut short and the read goes on.
      // For first = 64 and failAt_ = 100 the count becomes 36; from row 100 on it is 1, so that a
      // request for zero rows does not reach the inner source. The writer has to ask Cancelled()
      // to find out.
      if (cancel_)
        cancelled_ = true;
      else
        return kRowSourceFailed;
      count = std::max<std::uint32_t>(1, failAt_ - std::min(first, failAt_));
    }
    return inner_.ReadBand(first, count, rows, got);
  }
  bool Cancelled() const override { return cancelled_; }

 private:
  // Held by reference: the inner source must outlive this one, and its rows are consumed through
  // both.
  MemoryRowSource& inner_;
  std::uint32_t failAt_;
  bool cancel_;
  // Raised by ReadBand and not lowered again, so a new BrokenSource is needed for each write under
  // test.
  bool cancelled_ = false;
};

// The shell's own lookup decides, by exit status 0, and its output is discarded. The name goes
// into the command unquoted, so it has to be a plain word.
bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Gives back what the command printed and drops its exit status, so callers judge success from the
// text or from the file produced. The redirection is added at the end and binds to the last
// command of a list or pipe; earlier ones keep their own error stream. If the pipe cannot be
// opened the result is empty.
std::string RunTool(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    // fgets delivers at most 511 characters at a time; a longer line arrives in pieces, which the
    // appending joins again.
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

// Builds one tag in each of three directories, with a text, a fraction and a short among them, so
// that a writer has to carry several directories and value types. The REQUIREs stop the calling
// test if a tag is not accepted. Images take the result by address, so the caller keeps it alive
// until the write is done.
ExifMetadata SampleExif() {
  ExifMetadata exif;
  // The count handed over is sizeof, 12 for these 11 letters, because a TIFF ASCII value includes
  // its closing zero byte.
  const char model[] = "Test Camera";
  REQUIRE(exif.AddExifTag(ExifDirectory::Main, 272, TiffFieldType::Ascii, sizeof model,
                          {reinterpret_cast<const std::uint8_t*>(model), sizeof model}));
  // A rational is two 32-bit numbers, numerator then denominator, so one value takes 8 bytes while
  // the count stays 1. This one is 1/250 s.
  const std::uint32_t exposure[2] = {1, 250};
  REQUIRE(exif.AddExifTag(ExifDirectory::Exif, 33434, TiffFieldType::Rational, 1,
                          {reinterpret_cast<const std::uint8_t*>(exposure), sizeof exposure}));
  const std::uint16_t iso = 400;
  REQUIRE(exif.AddExifTag(ExifDirectory::Exif, 34855, TiffFieldType::Short, 1,
                          {reinterpret_cast<const std::uint8_t*>(&iso), sizeof iso}));
  const char latitudeRef[] = "N";
  REQUIRE(
      exif.AddExifTag(ExifDirectory::Gps, 1, TiffFieldType::Ascii, sizeof latitudeRef,
                      {reinterpret_cast<const std::uint8_t*>(latitudeRef), sizeof latitudeRef}));
  return exif;
}

// An IPTC stream holding a caption.
std::vector<std::uint8_t> SampleIptc() {
  const std::string caption = "Harbour at dawn";
  // A dataset starts with the marker 0x1C, the record 2, the dataset 120 and a length of two
  // bytes, high byte first. The high byte is fixed at 0, so this form holds captions of up to 255
  // bytes; here the length is 15 and the whole stream 20 bytes.
  std::vector<std::uint8_t> iptc = {0x1C, 2, 120, 0, static_cast<std::uint8_t>(caption.size())};
  for (char c : caption) iptc.push_back(static_cast<std::uint8_t>(c));
  return iptc;
}

// Makes a block that passes for a profile by its size field and tag count, the rest being a byte
// pattern that shows up shifts and lost pieces. The size has to be at least 132, since bytes 128
// to 131 are cleared below.
std::vector<std::uint8_t> SampleIcc(std::size_t size) {
  std::vector<std::uint8_t> icc(size);
  for (std::size_t i = 0; i < size; ++i) icc[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // An ICC profile begins with its own length, high byte first: 1000 becomes 0, 0, 3, 232. These
  // bytes overwrite the start of the pattern, so they have to be set after the loop.
  icc[0] = static_cast<std::uint8_t>(size >> 24);
  icc[1] = static_cast<std::uint8_t>(size >> 16);
  icc[2] = static_cast<std::uint8_t>(size >> 8);
  icc[3] = static_cast<std::uint8_t>(size);
  std::fill(icc.begin() + 128, icc.begin() + 132, std::uint8_t{0});  // an empty tag table
  return icc;
}

}  // namespace

// Each case goes through the writer, is then read back with libtiff as an independent judge, and
// last with the project's own reader. The cases cover grey, RGB and CMYK in both depths, with the
// compressions spread over them.
TEST_CASE("TIFF files hold the rows, the layout and the metadata") {
  ScratchFolder folder;
  const ExifMetadata exif = SampleExif();
  struct Case {
    OutputColour colour;
    int bits;
    TiffCompression compression;
  };
  const Case cases[] = {{OutputColour::Grey, 8, TiffCompression::None},
                        {OutputColour::Rgb, 8, TiffCompression::Lzw},
                        {OutputColour::Rgb, 16, TiffCompression::None},
                        {OutputColour::Cmyk, 8, TiffCompression::Deflate},
                        {OutputColour::Cmyk, 16, TiffCompression::None},
                        {OutputColour::Grey, 16, TiffCompression::Lzw}};
  for (const Case& c : cases) {
    OutputImage image;
    image.width = 37;
    image.height = 150;  // several bands, a short last one
    image.colour = c.colour;
    image.bitsPerSample = c.bits;
    image.xResolution = 240;
    image.yResolution = 300;
    image.icc = SampleIcc(1000);
    image.iptc = SampleIptc();
    image.exif = &exif;
    const auto pixels = MakePixels(image);
    MemoryRowSource source(pixels, image.RowBytes());
    // Channel count and depth together differ from case to case, so each case has its own file.
    // The space in the name also exercises paths that contain one.
    const auto path = folder.File("out " + std::to_string(image.Channels()) + "-" +
                                  std::to_string(c.bits) + ".tif");
    CAPTURE(path.string());
    REQUIRE(MakeTiffWriter(c.compression)->Write(path, image, source) == Status::Ok());

    TIFF* tiff = TIFFOpen(path.string().c_str(), "r");
    REQUIRE(tiff != nullptr);
    // TIFFGetField is variadic and writes through the pointers unchecked, so the types here must
    // be those libtiff uses for the tags: 32 bits for the dimensions, 16 bits for depth, samples
    // and photometric, and float for the resolutions.
    std::uint32_t width = 0, height = 0;
    std::uint16_t bits = 0, samples = 0, photometric = 0;
    float xres = 0, yres = 0;
    CHECK(TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1);
    CHECK(TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1);
    CHECK(TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits) == 1);
    CHECK(TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) == 1);
    CHECK(TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1);
    CHECK(TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &xres) == 1);
    CHECK(TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &yres) == 1);
    CHECK(width == image.width);
    CHECK(height == image.height);
    CHECK(bits == c.bits);
    CHECK(samples == image.Channels());
    // In TIFF's numbering 1 is grey with zero as black, 2 is RGB and 5 is separated ink.
    CHECK(photometric == (c.colour == OutputColour::Grey  ? 1
                          : c.colour == OutputColour::Rgb ? 2
                                                          : 5));
    CHECK(xres == doctest::Approx(240));
    CHECK(yres == doctest::Approx(300));
    std::uint32_t iccSize = 0;
    // libtiff keeps ownership of the profile it points to, so the bytes are compared while the
    // file is still open and are not freed here.
    void* iccData = nullptr;
    REQUIRE(TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &iccSize, &iccData) == 1);
    CHECK(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(iccData),
                                    static_cast<std::uint8_t*>(iccData) + iccSize) == image.icc);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
    // The comparison below steps through the pixels by row.size(), so a different scanline length
    // would read the wrong rows or run past the buffer.
    REQUIRE(row.size() == image.RowBytes());
    // One flag gathers the result of all 150 rows, so the test reports a single check for the
    // image. Rows are read in rising order, as libtiff needs within a compressed strip, and 16-bit
    // samples come back in machine order, as MakePixels made them.
    bool same = true;
    for (std::uint32_t y = 0; y < height; ++y) {
      REQUIRE(TIFFReadScanline(tiff, row.data(), y, 0) == 1);
      same = same && std::memcmp(row.data(), pixels.data() + y * row.size(), row.size()) == 0;
    }
    CHECK(same);
    // Reading the EXIF directory makes it the current one, after which TIFFGetField looks there.
    // Image tags and scanlines therefore have to be read before this point.
    toff_t exifOffset = 0;
    REQUIRE(TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exifOffset) == 1);
    REQUIRE(TIFFReadEXIFDirectory(tiff, exifOffset) == 1);
    std::uint16_t iso = 0;
    // libtiff hands this tag out as a count and a pointer to its own array, not as a single value.
    // If the tag is absent, iso stays 0 and the check below fails.
    std::uint16_t isoCount = 0;
    std::uint16_t* isoValues = nullptr;
    if (TIFFGetField(tiff, EXIFTAG_ISOSPEEDRATINGS, &isoCount, &isoValues) == 1 && isoCount > 0)
      iso = isoValues[0];
    CHECK(iso == 400);
    TIFFClose(tiff);

    // Our own reader follows the sub-directory pointers as libtiff types them.
    std::unique_ptr<ImageReader> reread = OpenImageFile(path).ValueOr(nullptr);
    ImageInfo info;
    REQUIRE(reread);
    REQUIRE(reread->ReadInfo(info) == Status::Ok());
    // A missing tag compares unequal to 400, so this also checks that the tag is there.
    CHECK(reread->Exif().Number(ExifDirectory::Exif, 34855) == 400.0);
    CHECK(reread->Exif().Has(ExifDirectory::Gps, 1));
  }
}

TEST_CASE("other programs read our TIFF and JPEG files with their metadata") {
  // Without the tools the test ends as passed, with a message in the log, so a green run alone
  // does not show that these checks took place.
  if (!HaveTool("exiftool") || !HaveTool("tiffinfo") || !HaveTool("djpeg")) {
    MESSAGE("exiftool, tiffinfo or djpeg missing: skipped");
    return;
  }
  ScratchFolder folder;
  const ExifMetadata exif = SampleExif();
  OutputImage image;
  image.width = 64;
  image.height = 48;
  // One APP2 segment has room for 65519 profile bytes after its length and the 14-byte ICC header.
  // Two would hold 131038, so 150000 bytes force a split that the reader must join in the right
  // order.
  image.icc = SampleIcc(150000);  // three APP2 chunks in a JPEG
  image.iptc = SampleIptc();
  image.exif = &exif;
  const auto pixels = MakePixels(image);
  for (const char* name : {"shared.tif", "shared.jpg"}) {
    MemoryRowSource source(pixels, image.RowBytes());
    const auto path = folder.File(name);
    // The file name's ending selects the writer here and the decoding tool further down, so a new
    // name in the list needs one of these two endings or it is treated as TIFF.
    const bool jpeg = std::string(name).ends_with(".jpg");
    auto writer = jpeg ? MakeJpegWriter({.quality = 90, .progressive = true}) : MakeTiffWriter();
    REQUIRE(writer->Write(path, image, source) == Status::Ok());
    // The first call lists the metadata under short tag names; the second asks for warnings,
    // errors and the profile. Quotes keep a path with spaces in one piece. exiftool prints an
    // Error line when it has one to report, hence the later check that the word is absent.
    const std::string tags = RunTool(
        "exiftool -s -ExposureTime -ISO -Model -GPSLatitudeRef -Caption-Abstract '" +
        path.string() + "' ; exiftool -s -Warning -Error -ICC_Profile '" + path.string() + "'");
    CAPTURE(tags);
    CHECK(tags.find("1/250") != std::string::npos);
    CHECK(tags.find("400") != std::string::npos);
    CHECK(tags.find("Test Camera") != std::string::npos);
    CHECK(tags.find("North") != std::string::npos);
    CHECK(tags.find("Harbour at dawn") != std::string::npos);
    CHECK(tags.find("Error") == std::string::npos);
    // With -b the profile comes out as raw bytes, so counting them shows that it is complete. atol
    // skips the blanks some versions of wc put before the number.
    const std::string size =
        RunTool("exiftool -b -ICC_Profile '" + path.string() + "' 2>/dev/null | wc -c");
    CHECK(std::atol(size.c_str()) == 150000);
    // Both tools are made to decode the samples, not just the header. The PNM header "P6", "64
    // 48", "255" takes 13 bytes, so the first 20 hold the dimensions and the second head drops the
    // binary rest.
    const std::string check =
        jpeg ? RunTool("djpeg -pnm '" + path.string() + "' | head -c 20 | head -2")
             : RunTool("tiffinfo -D '" + path.string() + "'");
    CAPTURE(check);
    CHECK(check.find(jpeg ? "64 48" : "Image Width: 64 Image Length: 48") != std::string::npos);
    // The shortened word matches both "Error" and "error".
    CHECK(check.find("rror") == std::string::npos);
  }
}

TEST_CASE("JPEG files decode close to the rows, with the options asked for") {
  ScratchFolder folder;
  struct Case {
    OutputColour colour;
    int bits;
    JpegWriteOptions options;
  };
  const Case cases[] = {
      {OutputColour::Rgb, 8, {}},
      {OutputColour::Grey, 8, {.quality = 95, .optimised = true}},
      {OutputColour::Rgb, 16, {.quality = 95, .baseline = false, .progressive = true}}};
  for (const Case& c : cases) {
    OutputImage image;
    // The largest sum in SmoothSample is 59 * 3 + 59 * 2 + 2 * 40 = 375, below the 400 at which
    // the ramp falls back to 0. Such a fall would be a hard edge, where JPEG's loss is far above
    // the tolerance used here.
    image.width = 60;  // small enough for the pattern not to wrap
    image.height = 60;
    image.colour = c.colour;
    image.bitsPerSample = c.bits;
    image.xResolution = 200;
    const auto pixels = MakePixels(image);
    MemoryRowSource source(pixels, image.RowBytes());
    // All cases share this path, so from the second on the write also replaces an existing file.
    const auto path = folder.File("out.jpg");
    REQUIRE(MakeJpegWriter(c.options)->Write(path, image, source) == Status::Ok());

    const auto bytes = test::ReadBytes(path);
    jpeg_decompress_struct d{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before the decompressor is created, since creation can
    // already report through it. The standard one ends the process on a fatal error instead of
    // returning.
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    // The decoder reads straight from this buffer, so bytes has to stay unchanged until the
    // decompressor is destroyed.
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    REQUIRE(jpeg_read_header(&d, TRUE) == JPEG_HEADER_OK);
    CHECK(d.image_width == image.width);
    CHECK(d.image_height == image.height);
    CHECK(d.num_components == image.Channels());
    CHECK(d.X_density == 200);
    CHECK(static_cast<bool>(d.progressive_mode) == c.options.progressive);
    // output_width and output_components are settled by this call, so the row buffer is sized
    // after it.
    jpeg_start_decompress(&d);
    std::vector<std::uint8_t> row(std::size_t{d.output_width} * d.output_components);
    int worst = 0;
    for (std::uint32_t y = 0; y < d.output_height; ++y) {
      JSAMPROW r = row.data();
      jpeg_read_scanlines(&d, &r, 1);
      for (std::size_t i = 0; i < row.size(); ++i) {
        const std::size_t index = y * row.size() + i;
        int expected = pixels[index];
        // A 16-bit source ends up as an 8-bit JPEG, so the high byte is the value to expect: 6553
        // gives 25.
        if (c.bits == 16) {
          std::uint16_t v;
          std::memcpy(&v, pixels.data() + 2 * index, 2);
          expected = v >> 8;
        }
        worst = std::max(worst, std::abs(expected - row[i]));
      }
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    // This bounds the single worst sample, not an average, so one damaged block is enough to fail
    // the test.
    CHECK(worst <= 12);
  }
}

TEST_CASE("EPS files render to the rows in a PostScript interpreter") {
  if (!HaveTool("gs")) {
    MESSAGE("Ghostscript missing: skipped");
    return;
  }
  ScratchFolder folder;
  for (OutputColour colour : {OutputColour::Grey, OutputColour::Rgb}) {
    OutputImage image;
    image.width = 40;
    image.height = 30;
    image.colour = colour;
    image.xResolution = image.yResolution = 72;  // one pixel a point
    const auto pixels = MakePixels(image);
    MemoryRowSource source(pixels, image.RowBytes());
    const auto eps = folder.File("out.eps");
    REQUIRE(MakeEpsWriter()->Write(eps, image, source) == Status::Ok());
    const auto ppm = folder.File("out.ppm");
    // EPSCrop takes the page from the file's bounding box and -r72 gives one pixel a point. With
    // the image's resolution of 72 the raster therefore has exactly the image's pixels, and they
    // can be compared one to one.
    const std::string log =
        RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=ppmraw -o '" +
                ppm.string() + "' '" + eps.string() + "'");
    CAPTURE(log);
    const auto rendered = test::ReadBytes(ppm);
    // The header is three numbers after "P6", perhaps with comment lines between.
    std::string text(rendered.begin(),
                     rendered.begin() +
                         static_cast<std::ptrdiff_t>(std::min<std::size_t>(rendered.size(), 200)));
    // Parsing starts behind "P6" and collects width, height and maximum. A comment is skipped to
    // the end of its line; if that end is not within the 200 bytes, the position becomes npos, the
    // loop stops and the check on the three numbers fails.
    std::size_t at = 2;
    std::vector<long> numbers;
    while (numbers.size() < 3 && at < text.size()) {
      if (text[at] == '#')
        at = text.find('\n', at);
      else if (std::isdigit(static_cast<unsigned char>(text[at]))) {
        std::size_t used = 0;
        numbers.push_back(std::stol(text.substr(at), &used));
        at += used;
      } else
        ++at;
    }
    REQUIRE(numbers == std::vector<long>{40, 30, 255});
    // Exactly one blank follows the maximum, and the samples start behind it. For "P6\n40
    // 30\n255\n" the scan ends at 12, the head is 13 bytes and the file has to be 13 + 3600 bytes
    // long. Skipping more white space could swallow samples whose value looks like a blank.
    const std::string head = text.substr(0, at + 1);
    REQUIRE(rendered.size() == head.size() + 40 * 30 * 3);
    int worst = 0;
    for (std::size_t p = 0; p < 40 * 30; ++p) {
      for (int c = 0; c < 3; ++c) {
        // A grey sample is expected in all three channels of the colour raster.
        const int expected = pixels[p * image.Channels() + (colour == OutputColour::Grey ? 0 : c)];
        worst = std::max(worst, std::abs(expected - rendered[head.size() + p * 3 + c]));
      }
    }
    CHECK(worst <= 1);
  }
}

// Four writers are each stopped halfway, once by a failing source and once by a cancel, over a
// file with known contents. The same status has to come out of every writer for the same cause.
TEST_CASE("a failed or cancelled write keeps the file that was there and leaves nothing else") {
  ScratchFolder folder;
  OutputImage image;
  image.width = 16;
  image.height = 200;
  const auto pixels = MakePixels(image);
  const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
  struct Case {
    const char* name;
    bool cancel;
    Status expected;
  };
  for (const Case& c : {Case{"failed", false, kRowSourceFailed},
                        Case{"cancelled", true, Status(StatusCode::Cancelled)}}) {
    for (int kind = 0; kind < 4; ++kind) {
      CAPTURE(c.name);
      CAPTURE(kind);
      const auto path = folder.File("picture");
      // Written anew for each round, so a writer that damaged the file cannot affect the check of
      // the next one.
      test::WriteBytes(path, old);
      MemoryRowSource inner(pixels, image.RowBytes());
      // Row 100 of 200 lies well inside the image, so the source can have delivered rows before it
      // breaks off.
      BrokenSource source(inner, 100, c.cancel);
      Status code = Status::Ok();
      if (kind == 0) code = MakeTiffWriter()->Write(path, image, source);
      if (kind == 1) code = MakeJpegWriter({})->Write(path, image, source);
      if (kind == 2) code = MakeEpsWriter()->Write(path, image, source);
      if (kind == 3) code = WriteRawCacheFile(path, image, source, {}, {});
      CHECK(code == c.expected);
      CHECK(test::ReadBytes(path) == old);
      // The folder may hold the old file and nothing besides, which shows that no temporary file
      // stays beside the target.
      CHECK(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}) == 1);
    }
  }
  // A folder that does not exist: nothing can be created there.
  MemoryRowSource source(pixels, image.RowBytes());
  CHECK(MakeTiffWriter()->Write(folder.File("missing") / "x.tif", image, source) == kWriteFailed);
}

TEST_CASE("the cache file has its header, blue-green-red rows padded to 4 and the display image") {
  ScratchFolder folder;
  OutputImage image;
  // Both this width and the display width of 2 give rows that are no multiple of 4 bytes, so the
  // padding rule is exercised twice: 15 to 16 and 6 to 8.
  image.width = 5;  // 15 bytes, padded to 16
  image.height = 3;
  const auto pixels = MakePixels(image);
  MemoryRowSource source(pixels, image.RowBytes());
  RawFileHeader header;
  header.displayWidth = 2;
  header.displayHeight = 1;
  header.area[0] = 0.125;
  header.area[3] = -7.5;
  header.scalePercent[1] = 33.3f;
  header.outputResolution = 300;
  header.inputResolution = 4000;
  header.scale = 1.0 / 3;
  header.cameraRaw[4] = -9;
  const std::uint8_t display[] = {1, 2, 3, 4, 5, 6};
  const auto path = folder.File("cache.raw");
  REQUIRE(WriteRawCacheFile(path, image, source, header, display) == Status::Ok());
  const auto bytes = test::ReadBytes(path);
  // The header takes 96 bytes, then come three image rows of 16 and one display row of 8, 152 in
  // all. The checks that follow index up to this size.
  REQUIRE(bytes.size() == 96 + 3 * 16 + 8);
  // These read low byte first, whatever the machine. The doubles and floats below are copied in
  // machine order instead, so for them the test expects a little-endian machine.
  auto u16 = [&](std::size_t at) { return bytes[at] | bytes[at + 1] << 8; };
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16);
  };
  CHECK(u32(0) == 96);
  CHECK(u16(4) == 5);
  CHECK(u16(6) == 3);
  CHECK(u32(8) == 16);
  CHECK(u16(12) == 2);
  CHECK(u16(14) == 1);
  double d;
  float f;
  // The offsets follow from the element sizes: area starts at 16 with 8 bytes an entry, so area[3]
  // is at 16 + 24 = 40. In the same way scalePercent[1] is at 48 + 4 = 52, and cameraRaw[4] at 72
  // + 16 = 88. Exact comparison is right even for 1.0 / 3, as the bits are only copied.
  std::memcpy(&d, bytes.data() + 16, 8);
  CHECK(d == 0.125);
  std::memcpy(&d, bytes.data() + 40, 8);
  CHECK(d == -7.5);
  std::memcpy(&f, bytes.data() + 52, 4);
  CHECK(f == 33.3f);
  CHECK(u16(56) == 300);
  CHECK(u16(58) == 4000);
  std::memcpy(&d, bytes.data() + 64, 8);
  CHECK(d == 1.0 / 3);
  CHECK(static_cast<std::int32_t>(u32(88)) == -9);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 5; ++x) {
      // The source row is 15 bytes long and the stored one 16, so the two addresses use different
      // steps for y.
      const std::uint8_t* rgb = pixels.data() + (y * 5 + x) * 3;
      const std::uint8_t* bgr = bytes.data() + 96 + y * 16 + x * 3;
      CHECK((bgr[0] == rgb[2] && bgr[1] == rgb[1] && bgr[2] == rgb[0]));
    }
  }
  // The display row is the last thing in the file: pixels 1 2 3 and 4 5 6 with their channels
  // reversed, then two zero bytes of padding.
  const std::vector<std::uint8_t> displayRow(bytes.end() - 8, bytes.end());
  CHECK(displayRow == std::vector<std::uint8_t>{3, 2, 1, 6, 5, 4, 0, 0});
}

TEST_CASE("a cache file's display image is made from the rows: each pixel its block's mean") {
  // The last argument is a limit on the number of pixels. With 0 there is no display image and the
  // factor is 0; 15 is just enough for the full 5 x 3, so the limit itself is allowed. With 4,
  // halving gives 3 x 2 = 6 and is too large, while a factor of 3 gives 2 x 1. Sizes round up, so
  // the edge columns are kept.
  CHECK(CacheDisplaySizeFor(5, 3, 0).factor == 0);
  const CacheDisplaySize whole = CacheDisplaySizeFor(5, 3, 15);
  CHECK((whole.factor == 1 && whole.width == 5 && whole.height == 3));
  const CacheDisplaySize reduced = CacheDisplaySizeFor(5, 3, 4);  // 3 x 2 is too many
  CHECK((reduced.factor == 3 && reduced.width == 2 && reduced.height == 1));

  ScratchFolder folder;
  OutputImage image;
  image.width = 5;
  image.height = 3;
  const auto pixels = MakePixels(image);
  MemoryRowSource source(pixels, image.RowBytes());
  const auto path = folder.File("cache_display.raw");
  REQUIRE(WriteRawCacheFileWithDisplay(path, image, source, {}, 4) == Status::Ok());
  const auto bytes = test::ReadBytes(path);
  REQUIRE(bytes.size() == 96 + 3 * 16 + 8);
  CHECK((bytes[12] == 2 && bytes[14] == 1));
  // Block 0: columns 0..2, block 1: columns 3..4, of all three rows.
  for (int block = 0; block < 2; ++block) {
    for (int c = 0; c < 3; ++c) {
      std::uint32_t sum = 0;
      const int first = 3 * block;
      // The right-hand block is cut off by the image edge and has two columns, so its sum is
      // divided by 6, not 9. For plane 0 the sums are 25 and 45; the means are truncated, giving
      // 25 / 9 = 2 and 45 / 6 = 7, where rounding would give 3 and 8.
      const int last = block == 0 ? 3 : 5;
      for (int y = 0; y < 3; ++y)
        for (int x = first; x < last; ++x) sum += pixels[(y * 5 + x) * 3 + c];
      CAPTURE(block);
      CAPTURE(c);
      // Stored blue, green, red.
      CHECK(bytes[96 + 48 + block * 3 + (2 - c)] == sum / (3 * (last - first)));
    }
  }
}

// The two functions have to agree: a format without a writer has a reason to show, and one with a
// writer has an empty reason. A format that gains a writer has to move from the first list to the
// second.
TEST_CASE("formats without a writer are refused with a reason") {
  for (OutputFormat format : {OutputFormat::Jpeg2000, OutputFormat::Pdf}) {
    CHECK(MakeWriterForFormat(format, {}) == nullptr);
    CHECK_FALSE(UnwritableFormatReason(format).empty());
  }
  for (OutputFormat format :
       {OutputFormat::Tiff, OutputFormat::Dcs, OutputFormat::Eps, OutputFormat::Jpeg}) {
    CHECK(MakeWriterForFormat(format, {}) != nullptr);
    CHECK(UnwritableFormatReason(format).empty());
  }
}

}  // namespace vq

namespace vq {

TEST_CASE("extensions name their output kind without regard to case") {
  struct Case {
    const char* extension;
    OutputFormat format;
    bool known;
  };
  // An unknown ending still returns Tiff, so callers have to look at the flag to tell it from a
  // real match. The dot is part of the ending, which is why "jpg" is unknown. Note that ".eps"
  // counts as known but names the Tiff kind.
  const Case cases[] = {{".jpg", OutputFormat::Jpeg, true}, {".JPEG", OutputFormat::Jpeg, true},
                        {".Jpe", OutputFormat::Jpeg, true}, {".pdf", OutputFormat::Pdf, true},
                        {".tif", OutputFormat::Tiff, true}, {".TIFF", OutputFormat::Tiff, true},
                        {"._dt", OutputFormat::Tiff, true}, {".DT", OutputFormat::Tiff, true},
                        {".eps", OutputFormat::Tiff, true}, {".png", OutputFormat::Tiff, false},
                        {"", OutputFormat::Tiff, false},    {"jpg", OutputFormat::Tiff, false}};
  for (const Case& c : cases) {
    CAPTURE(c.extension);
    // Starts as the opposite of what is expected, so a function that leaves the flag untouched
    // fails the check.
    bool known = !c.known;
    CHECK(OutputKindFromExtension(c.extension, &known) == c.format);
    CHECK(known == c.known);
  }
}

TEST_CASE("a pixel buffer with a wider stride becomes an uncompressed CMYK TIFF") {
  test::ScratchFolder folder;
  const std::uint32_t width = 9, height = 4;
  const std::size_t stride = 40;  // 36 bytes of pixels and 4 of padding a row
  // The padding keeps the value 0xEE, or 238, while the pixels reach at most 3 * 50 + 35 = 185.
  // Padding that slipped into the file would therefore show in the row comparison.
  std::vector<std::uint8_t> pixels(stride * height, 0xEE);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::size_t i = 0; i < width * 4; ++i)
      pixels[y * stride + i] = static_cast<std::uint8_t>(y * 50 + i);
  const auto path = folder.File("proof CMYK.tif");
  REQUIRE(WriteRawTiffFile(pixels, path, width, height, 4, stride, 150, nullptr) == Status::Ok());
  TIFF* tiff = TIFFOpen(path.string().c_str(), "r");
  REQUIRE(tiff != nullptr);
  std::uint16_t photometric = 0, compression = 0;
  CHECK(TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1);
  CHECK(TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression) == 1);
  CHECK(photometric == PHOTOMETRIC_SEPARATED);
  CHECK(compression == COMPRESSION_NONE);
  std::vector<std::uint8_t> row(width * 4);
  for (std::uint32_t y = 0; y < height; ++y) {
    REQUIRE(TIFFReadScanline(tiff, row.data(), y, 0) == 1);
    CHECK(std::equal(row.begin(), row.end(),
                     pixels.begin() + static_cast<std::ptrdiff_t>(y * stride)));
  }
  TIFFClose(tiff);
  // A stride of 20 cannot hold a row of 9 * 4 = 36 bytes, and the call is refused as a layout, not
  // as a failed write.
  CHECK(WriteRawTiffFile(pixels, path, width, height, 4, 20, 150, nullptr) == kLayoutUnwritable);
}

TEST_CASE("a rectangle of a plane-sequential work file comes back plane after plane") {
  test::ScratchFolder folder;
  const std::uint32_t width = 6, height = 5;
  const int planes = 3;
  // Each row of the file holds all its samples of plane 0, then those of plane 1, then plane 2, so
  // a row is 6 * 3 * 2 = 36 bytes.
  const std::uint32_t rowBytes = width * planes * 2;
  std::vector<std::uint8_t> bytes(std::size_t{rowBytes} * height);
  // The value spells out its own position, with p, y and x as decimal digits: x = 2, y = 1, p = 1
  // gives 112. No two samples are alike, so one fetched from a wrong place is noticed.
  auto sample = [](std::uint32_t x, std::uint32_t y, int p) {
    return static_cast<std::uint16_t>(x + 10 * y + 100 * p);
  };
  for (std::uint32_t y = 0; y < height; ++y)
    for (int p = 0; p < planes; ++p)
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint16_t v = sample(x, y, p);
        // The row offset comes first, then whole planes of the row: for x = 2, y = 1, p = 1 it is
        // 36 + (6 + 2) * 2 = 52.
        std::memcpy(bytes.data() + y * rowBytes + (p * width + x) * 2, &v, 2);
      }
  const auto path = folder.File("work.tmp");
  test::WriteBytes(path, bytes);
  UniqueFileHandle file(OpenExistingFile(path.string().c_str()));
  REQUIRE(file);
  // The order is left, top, right, bottom, with the last two exclusive: columns 2 to 4 of rows 1
  // to 3. That makes 3 * 3 samples in each plane and 54 bytes for the output.
  const TempFileRect rect{2, 1, 5, 4};
  std::vector<std::uint8_t> out(3 * 3 * planes * 2);
  REQUIRE(ReadTempFileRect(file.Get(), rowBytes, 16, planes, out, rect));
  bool same = true;
  // The result keeps the file's order on a smaller scale: for each row, the three samples of plane
  // 0, then plane 1, then plane 2. It starts 12, 13, 14, 112, 113, 114.
  std::size_t at = 0;
  for (std::uint32_t y = 1; y < 4; ++y)
    for (int p = 0; p < planes; ++p)
      for (std::uint32_t x = 2; x < 5; ++x, at += 2) {
        std::uint16_t v;
        std::memcpy(&v, out.data() + at, 2);
        same = same && v == sample(x, y, p);
      }
  CHECK(same);
  // The refusals begin with a buffer one byte short. The bounds after it go one step or more
  // beyond the 6 columns and 5 rows, and the last rectangle has equal left and right sides.
  CHECK_FALSE(ReadTempFileRect(file.Get(), rowBytes, 16, planes,
                               std::span(out).first(out.size() - 1), rect));
  CHECK_FALSE(
      ReadTempFileRect(file.Get(), rowBytes, 16, planes, out, {4, 1, 7, 4}));  // past the row
  CHECK_FALSE(
      ReadTempFileRect(file.Get(), rowBytes, 16, planes, out, {2, 3, 5, 6}));  // past the file
  CHECK_FALSE(ReadTempFileRect(file.Get(), rowBytes, 16, planes, out, {3, 1, 3, 4}));  // empty
}

}  // namespace vq

namespace vq {

TEST_CASE("a maker note too large for the JPEG segment is left out, the other tags kept") {
  test::ScratchFolder folder;
  ExifMetadata exif = SampleExif();
  // A JPEG segment states its length in two bytes, so it cannot exceed 65535. The note alone is
  // larger, yet the metadata object accepts it; leaving it out is up to the JPEG writer.
  const std::vector<std::uint8_t> note(70000, 0x42);
  REQUIRE(exif.AddExifTag(ExifDirectory::Exif, kMakerNoteTag, TiffFieldType::Undefined,
                          static_cast<std::uint32_t>(note.size()), note));
  OutputImage image;
  image.width = 16;
  image.height = 16;
  image.exif = &exif;
  const auto pixels = MakePixels(image);
  MemoryRowSource source(pixels, image.RowBytes());
  const auto path = folder.File("noted.jpg");
  REQUIRE(MakeJpegWriter({})->Write(path, image, source) == Status::Ok());
  const auto bytes = test::ReadBytes(path);
  // The length is given because the mark ends in two zero bytes; without it the view would stop
  // after "Exif".
  const std::string_view exifMark("Exif\0\0", 6);
  const auto at = std::search(bytes.begin(), bytes.end(), exifMark.begin(), exifMark.end());
  REQUIRE(at != bytes.end());
  ExifMetadata back;
  // The two bytes before the mark are the segment's length, high byte first. That length counts
  // itself, so the data starting at the mark is 2 bytes shorter.
  const std::size_t segmentLength = std::size_t{*(at - 2)} << 8 | *(at - 1);
  REQUIRE(back.ReadExifSegment({&*at, segmentLength - 2}));
  CHECK(back.Number(ExifDirectory::Exif, 34855).value_or(0) == 400);
  CHECK_FALSE(back.Has(ExifDirectory::Exif, kMakerNoteTag));
}

}  // namespace vq

namespace vq {

TEST_CASE(
    "a colour separation holds the composite and four plates at the places its header gives") {
  // The file is taken apart by its own directory: each plate is cut out at the stated offset and
  // length, checked as a complete EPS file, compared sample by sample and, where Ghostscript is
  // present, rendered alone.
  test::ScratchFolder folder;
  OutputImage image;
  image.width = 20;
  image.height = 10;
  image.colour = OutputColour::Cmyk;
  image.xResolution = image.yResolution = 72;
  const auto pixels = MakePixels(image);
  MemoryRowSource source(pixels, image.RowBytes());
  const auto path = folder.File("separated.eps");
  REQUIRE(MakeDcsWriter()->Write(path, image, source) == Status::Ok());
  CHECK(std::distance(std::filesystem::directory_iterator(folder.File("")), {}) ==
        1);  // no work files left
  const auto bytes = test::ReadBytes(path);
  // A string holds any byte, so positions in the text are also byte offsets in the file and match
  // those in the header.
  const std::string text(bytes.begin(), bytes.end());
  const char* inks[] = {"Cyan", "Magenta", "Yellow", "Black"};
  for (int p = 0; p < 4; ++p) {
    CAPTURE(inks[p]);
    const std::string key = std::string("%%PlateFile: (") + inks[p] + ") EPS #";
    const std::size_t at = text.find(key);
    REQUIRE(at != std::string::npos);
    // The offset and the length are fields of ten characters with one separator between them, so
    // the length starts 11 places after the offset.
    const unsigned long long offset = std::stoull(text.substr(at + key.size(), 10));
    const unsigned long long length = std::stoull(text.substr(at + key.size() + 11, 10));
    // Checked before the cut, because substr would silently shorten a plate that runs past the end
    // of the file.
    REQUIRE(offset + length <= text.size());
    const std::string plate = text.substr(offset, length);
    CHECK(plate.starts_with("%!PS-Adobe-3.0 EPSF-3.0"));
    CHECK(plate.ends_with("%%EOF\n"));
    // The plate's samples: ink as darkness, row after row.
    const std::size_t data = plate.find("image\n") + 6;
    // Keeps the hex digits and passes over line breaks. An "r" cannot be a hex digit, so the first
    // one marks the PostScript that follows the samples. The count of 400 digits then shows that
    // all 200 samples were found.
    std::string hex;
    for (std::size_t i = data; i < plate.size() && plate[i] != 'r'; ++i)
      if (std::isxdigit(static_cast<unsigned char>(plate[i]))) hex += plate[i];
    REQUIRE(hex.size() == 20 * 10 * 2);
    // The plate is grey, where 0 is black, so full ink is 0 and no ink 255. The first magenta
    // sample is 25 and has to appear as 230, or E6.
    bool same = true;
    for (std::size_t i = 0; i < 200; ++i)
      same = same && std::stoi(hex.substr(2 * i, 2), nullptr, 16) ==
                         255 - pixels[i * 4 + static_cast<std::size_t>(p)];
    CHECK(same);
    if (HaveTool("gs")) {
      const auto platePath = folder.File(std::string("plate.") + inks[p]);
      test::WriteBytes(platePath, std::span(bytes).subspan(offset, length));
      const auto pgm = folder.File("plate.pgm");
      CHECK(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=pgmraw -o '" +
                         pgm.string() + "' '" + platePath.string() + "' >/dev/null 2>&1")
                            .c_str()) == 0);
      const auto rendered = test::ReadBytes(pgm);
      REQUIRE(rendered.size() >= 200);
      // A raw grey map ends with its samples, one byte each, so counting 200 back from the end
      // avoids parsing the header.
      const std::size_t start = rendered.size() - 200;
      int worst = 0;
      for (std::size_t i = 0; i < 200; ++i)
        worst = std::max(worst, std::abs(255 - pixels[i * 4 + static_cast<std::size_t>(p)] -
                                         rendered[start + i]));
      CHECK(worst <= 1);
      // Both files are removed because the folder is counted again at the end of the test.
      std::filesystem::remove(platePath);
      std::filesystem::remove(pgm);
    }
  }
  if (HaveTool("gs")) {
    const auto ppm = folder.File("composite.ppm");
    CHECK(std::system(("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=ppmraw -o '" +
                       ppm.string() + "' '" + path.string() + "' >/dev/null 2>&1")
                          .c_str()) == 0);
    CHECK(test::ReadBytes(ppm).size() >= 20 * 10 * 3);
  }
  // A failed run keeps the file and leaves no plate work files.
  MemoryRowSource inner(pixels, image.RowBytes());
  // The source breaks off at row 5 of 10, and the finished separation from above serves as the old
  // file that has to survive.
  BrokenSource broken(inner, 5, false);
  CHECK(MakeDcsWriter()->Write(path, image, broken) == kRowSourceFailed);
  CHECK(test::ReadBytes(path) == bytes);
  // The composite's raster exists only if Ghostscript ran, so a failed removal is no error here.
  std::error_code ignored;
  std::filesystem::remove(folder.File("composite.ppm"), ignored);
  CHECK(std::distance(std::filesystem::directory_iterator(folder.File("")), {}) == 1);
  MemoryRowSource rgb(pixels, image.RowBytes());
  // The samples stay as they are; relabelling the image as RGB is enough for the writer to refuse
  // its layout.
  image.colour = OutputColour::Rgb;
  CHECK(MakeDcsWriter()->Write(path, image, rgb) == kLayoutUnwritable);
}

}  // namespace vq

namespace vq {

TEST_CASE("each format accepts only the data it can hold") {
  struct Case {
    OutputFormat format;
    OutputDataKind data;
    Status refusal;
  };
  // Each of these differs from a default-built kind just in the members it names, so a change of
  // the defaults changes what several cases mean.
  const OutputDataKind rgb8{}, cmyk8{.colourModelRgb = false}, lineArt{.bitsPerSample = 1},
      deep{.bitsPerSample = 16}, lab{.outputModeLab = true},
      rgbWithSaver{.pageSaverAvailable = true};
  // This asks about the data alone, not whether a writer exists: Jpeg2000 passes here although
  // MakeWriterForFormat returns null for it. Some refusals cover several causes: Lab data gets the
  // JPEG line-art reason, and RGB without a page saver gets kPdfNeedsRgb. Grey passes for Pdf,
  // while CMYK does not.
  const Case cases[] = {
      {OutputFormat::Tiff, lineArt, Status::Ok()},
      {OutputFormat::Jpeg2000, deep, Status::Ok()},
      {OutputFormat::Dcs, cmyk8, Status::Ok()},
      {OutputFormat::Dcs, rgb8, kDcsNeedsCmyk},
      {OutputFormat::Dcs, {.bitsPerSample = 16, .colourModelRgb = false}, kDcsNeedsCmyk},
      {OutputFormat::Dcs, {.grey = true, .colourModelRgb = false}, kDcsNeedsCmyk},
      {OutputFormat::Pdf, {.grey = true, .pageSaverAvailable = true}, Status::Ok()},
      {OutputFormat::Eps, rgb8, Status::Ok()},
      {OutputFormat::Eps, lineArt, kEpsRefusesLineArtAndDeep},
      {OutputFormat::Eps, deep, kEpsRefusesLineArtAndDeep},
      {OutputFormat::Jpeg, deep, Status::Ok()},
      {OutputFormat::Jpeg, lineArt, kJpegRefusesLineArt},
      {OutputFormat::Jpeg, lab, kJpegRefusesLineArt},
      {OutputFormat::Pdf, rgbWithSaver, Status::Ok()},
      {OutputFormat::Pdf, rgb8, kPdfNeedsRgb},
      {OutputFormat::Pdf, {.colourModelRgb = false, .pageSaverAvailable = true}, kPdfNeedsRgb},
  };
  for (const Case& c : cases) {
    CAPTURE(static_cast<int>(c.format));
    CAPTURE(c.data.bitsPerSample);
    CHECK(TestOutputFormat(c.format, c.data) == c.refusal);
  }
}

}  // namespace vq

namespace vq {

TEST_CASE("line art becomes a 1-bit TIFF in which a set bit is black") {
  test::ScratchFolder folder;
  OutputImage image;
  image.width = 21;  // 3 bytes a row, the last one partly used
  image.height = 40;
  image.colour = OutputColour::Grey;
  image.bitsPerSample = 1;
  // Samples are packed eight to a byte and rows begin on a whole byte: 21 bits need 3 bytes.
  REQUIRE(image.RowBytes() == 3);
  std::vector<std::uint8_t> pixels(image.RowBytes() * image.height);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
  // The third byte holds pixels 16 to 20 in its upper five bits, and 0xF8 clears the other three.
  // In the first row 0x55 becomes 0x50. Whole bytes can then be compared even if unused bits are
  // written as zero.
  for (std::size_t row = 0; row < image.height; ++row)
    pixels[row * 3 + 2] &= 0xF8;  // past the last pixel
  MemoryRowSource source(pixels, image.RowBytes());
  const auto path = folder.File("line art.tif");
  REQUIRE(MakeTiffWriter()->Write(path, image, source) == Status::Ok());
  TIFF* tiff = TIFFOpen(path.string().c_str(), "r");
  REQUIRE(tiff != nullptr);
  std::uint16_t bits = 0, photometric = 0;
  CHECK(TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits) == 1);
  CHECK(TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) == 1);
  CHECK(bits == 1);
  // In this kind of TIFF a 0 is white, so the rows' bits go into the file unchanged, as the
  // comparison below confirms.
  CHECK(photometric == PHOTOMETRIC_MINISWHITE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
  REQUIRE(row.size() == 3);
  int wrong = 0;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    REQUIRE(TIFFReadScanline(tiff, row.data(), y, 0) == 1);
    wrong += std::memcmp(row.data(), pixels.data() + y * 3, 3) != 0;
  }
  CHECK(wrong == 0);
  TIFFClose(tiff);
  // Colour line art is no layout a file can hold.
  image.colour = OutputColour::Rgb;
  MemoryRowSource colour(pixels, image.RowBytes());
  CHECK(MakeTiffWriter()->Write(folder.File("colour.tif"), image, colour) == kLayoutUnwritable);
}

}  // namespace vq

namespace vq {
namespace {

// Every sample of a file as another program decodes it, 8 bits each, in `format` ("cmyk",
// "gray"); empty when it cannot decode the file.
std::vector<std::uint8_t> DecodedByImageMagick(const std::filesystem::path& path,
                                               const char* format) {
  // The raw samples go to a file beside the picture. They carry no header, so the result depends
  // on the caller naming the right format.
  const std::filesystem::path raw = path.string() + ".raw";
  const std::string log =
      RunTool("convert '" + path.string() + "' -depth 8 " + format + ":'" + raw.string() + "'");
  CAPTURE(log);
  // Whether the file exists is the sign of success, as RunTool drops the exit status. It is
  // removed afterwards so that the next call cannot pick up old samples.
  std::vector<std::uint8_t> bytes =
      std::filesystem::exists(raw) ? test::ReadBytes(raw) : std::vector<std::uint8_t>{};
  std::error_code ignored;
  std::filesystem::remove(raw, ignored);
  return bytes;
}

int WorstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  // Unequal sizes start at 256, more than two bytes can differ, so they exceed any tolerance in
  // use. An empty result from a failed decoding is caught this way.
  int worst = a.size() == b.size() ? 0 : 256;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    worst = std::max(worst, std::abs(a[i] - b[i]));
  return worst;
}

// 8-bit samples of interleaved rows of either depth.
std::vector<std::uint8_t> EightBit(const std::vector<std::uint8_t>& pixels, int bits) {
  if (bits == 8) return pixels;
  std::vector<std::uint8_t> narrow(pixels.size() / 2);
  for (std::size_t i = 0; i < narrow.size(); ++i) {
    std::uint16_t v;
    std::memcpy(&v, pixels.data() + 2 * i, 2);
    // Rounds to the nearest 8-bit value instead of cutting off the low byte: 386 becomes 2, where
    // a shift would give 1. The largest product plus the rounding term still fits in 32 bits.
    narrow[i] = static_cast<std::uint8_t>((v * 255u + 32767u) / 65535u);
  }
  return narrow;
}

}  // namespace

TEST_CASE("other programs read our CMYK files as the ink they were given") {
  if (!HaveTool("convert") || !HaveTool("tiffinfo")) {
    MESSAGE("ImageMagick or tiffinfo missing: skipped");
    return;
  }
  ScratchFolder folder;
  struct Case {
    const char* name;
    int bits;
    int tolerance;
  };
  // The 8-bit TIFF has to match exactly, the 16-bit one may differ by one through rounding to 8
  // bits, and the JPEG by its loss. Ink stored the wrong way round would be far outside all three.
  for (const Case& c : {Case{"ink.tif", 8, 0}, Case{"ink16.tif", 16, 1}, Case{"ink.jpg", 8, 12}}) {
    CAPTURE(c.name);
    OutputImage image;
    image.width = 48;
    image.height = 32;
    image.colour = OutputColour::Cmyk;
    image.bitsPerSample = c.bits;
    const auto pixels = MakePixels(image);
    MemoryRowSource source(pixels, image.RowBytes());
    const auto path = folder.File(c.name);
    const bool jpeg = std::string(c.name).ends_with(".jpg");
    auto writer = jpeg ? MakeJpegWriter({.quality = 95}) : MakeTiffWriter();
    REQUIRE(writer->Write(path, image, source) == Status::Ok());
    if (!jpeg) {
      const std::string info = RunTool("tiffinfo '" + path.string() + "'");
      CAPTURE(info);
      CHECK(info.find("separated") != std::string::npos);
      CHECK(info.find("rror") == std::string::npos);
    }
    CHECK(WorstDifference(DecodedByImageMagick(path, "cmyk"), EightBit(pixels, c.bits)) <=
          c.tolerance);
  }
}

TEST_CASE("a Lab TIFF holds signed a and b, as other programs read them") {
  if (!HaveTool("tiffinfo") || !HaveTool("convert")) {
    MESSAGE("tiffinfo or ImageMagick missing: skipped");
    return;
  }
  ScratchFolder folder;
  for (const int bits : {8, 16}) {
    CAPTURE(bits);
    OutputImage image;
    image.width = 3;
    image.height = 1;
    image.colour = OutputColour::Lab;
    image.bitsPerSample = bits;
    // Mid grey, a strong red and a strong blue, in the rows' offset form.
    const double lab[3][3] = {{50, 0, 0}, {54, 80, 67}, {30, 68, -112}};
    std::vector<std::uint8_t> pixels(image.RowBytes());
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c) {
        // L is first brought to 0..1, while a and b are shifted so that negative values fit an
        // unsigned sample. In 8 bits the red's a = 80 becomes 208 and the blue's b = -112 becomes
        // 16; in 16 bits the offset and scale are the named constants. The writer has to turn this
        // into the signed form.
        const double v =
            c == 0 ? lab[x][0] / 100.0 : (lab[x][c] + (bits == 8 ? 128 : kLab16Offset));
        if (bits == 8) {
          pixels[std::size_t(x) * 3 + c] =
              static_cast<std::uint8_t>(std::lround(c == 0 ? v * 255 : v));
        } else {
          const auto word =
              static_cast<std::uint16_t>(std::lround(c == 0 ? v * 65535 : v * kLab16UnitsPerStep));
          std::memcpy(pixels.data() + 2 * (std::size_t(x) * 3 + c), &word, 2);
        }
      }
    MemoryRowSource source(pixels, image.RowBytes());
    const auto path = folder.File("lab.tif");
    REQUIRE(MakeTiffWriter()->Write(path, image, source) == Status::Ok());
    const std::string info = RunTool("tiffinfo '" + path.string() + "'");
    CAPTURE(info);
    CHECK(info.find("CIE L*a*b*") != std::string::npos);
    // ImageMagick names each pixel's L, a and b in its text form.
    const std::string text = RunTool("convert '" + path.string() + "' txt:-");
    CAPTURE(text);
    std::size_t at = 0;
    for (int x = 0; x < 3; ++x) {
      CAPTURE(x);
      // The pixels are printed in order, so the search goes on from the last match; moving one
      // character past it at the end of the loop keeps the same pixel from being found twice.
      at = text.find("cielab(", at);
      REQUIRE(at != std::string::npos);
      double read[3] = {};
      REQUIRE(std::sscanf(text.c_str() + at, "cielab(%lf,%lf,%lf)", &read[0], &read[1], &read[2]) ==
              3);
      // Within a step: the reader counts negative 8-bit a and b from 255 and a 16-bit step
      // as 1/257, not 1/256.
      for (int c = 0; c < 3; ++c) CHECK(std::abs(read[c] - lab[x][c]) <= 1.0);
      ++at;
    }
  }
}

TEST_CASE("EPS and DCS files of CMYK render to their ink in a PostScript interpreter") {
  if (!HaveTool("gs")) {
    MESSAGE("Ghostscript missing: skipped");
    return;
  }
  ScratchFolder folder;
  OutputImage image;
  image.width = 24;
  image.height = 16;
  image.colour = OutputColour::Cmyk;
  image.xResolution = image.yResolution = 72;
  const auto pixels = MakePixels(image);
  // The interpreter's raster of a file (a CMYK or grey map), without its header: `samples`
  // bytes at its end.
  const auto render = [&](const std::filesystem::path& eps, const char* device,
                          std::size_t samples) {
    // Every rendering uses this name, so the file is removed once read. Otherwise a later failed
    // run would return the previous raster, and the count of files at the end would be off.
    const auto out = folder.File("render.raw");
    const std::string log =
        RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=" + std::string(device) +
                " -o '" + out.string() + "' '" + eps.string() + "'");
    CAPTURE(log);
    auto bytes = std::filesystem::exists(out) ? test::ReadBytes(out) : std::vector<std::uint8_t>{};
    std::filesystem::remove(out);
    // A raster that is too short comes back empty, which WorstDifference then reports as 256.
    if (bytes.size() < samples) return std::vector<std::uint8_t>{};
    return std::vector<std::uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(samples),
                                     bytes.end());
  };
  MemoryRowSource source(pixels, image.RowBytes());
  const auto eps = folder.File("ink.eps");
  REQUIRE(MakeEpsWriter()->Write(eps, image, source) == Status::Ok());
  const auto cmyk = render(eps, "pamcmyk32", pixels.size());
  CHECK(WorstDifference(cmyk, pixels) <= 1);

  // Plate files: the composite names them, and each renders to its ink as darkness.
  MemoryRowSource plateSource(pixels, image.RowBytes());
  const auto composite = folder.File("plates.eps");
  REQUIRE(MakeDcsPlateFilesWriter()->Write(composite, image, plateSource) == Status::Ok());
  const auto bytes = test::ReadBytes(composite);
  const std::string text(bytes.begin(), bytes.end());
  const char* inks[] = {"Cyan", "Magenta", "Yellow", "Black"};
  const char* letters[] = {"C", "M", "Y", "K"};
  CHECK(WorstDifference(render(composite, "pamcmyk32", pixels.size()), pixels) <= 1);
  for (int p = 0; p < 4; ++p) {
    CAPTURE(inks[p]);
    const std::string plateName = std::string("plates.") + letters[p];
    CHECK(text.find(std::string("%%") + inks[p] + "Plate: " + plateName + "\n") !=
          std::string::npos);
    // A plate has one sample a pixel, a quarter of the CMYK total: 24 * 16 = 384 bytes.
    const auto grey = render(folder.File(plateName.c_str()), "pgmraw", pixels.size() / 4);
    std::vector<std::uint8_t> expected(pixels.size() / 4);
    for (std::size_t i = 0; i < expected.size(); ++i)
      expected[i] = static_cast<std::uint8_t>(255 - pixels[i * 4 + p]);
    CHECK(WorstDifference(grey, expected) <= 1);
  }
  // The six are ink.eps, the composite and its four plates.
  CHECK(std::distance(std::filesystem::directory_iterator(folder.File("")), {}) ==
        6);  // no work files left

  // A failed write keeps the files that were there and leaves no others.
  MemoryRowSource inner(pixels, image.RowBytes());
  BrokenSource broken(inner, 5, false);
  CHECK(MakeDcsPlateFilesWriter()->Write(composite, image, broken) == kRowSourceFailed);
  CHECK(test::ReadBytes(composite) == bytes);
  CHECK(std::distance(std::filesystem::directory_iterator(folder.File("")), {}) == 6);
}

}  // namespace vq

namespace vq {

TEST_CASE("a Lab EPS file renders to the colours its samples name") {
  if (!HaveTool("gs") || !HaveTool("transicc")) {
    MESSAGE("Ghostscript or the colour calculator missing: skipped");
    return;
  }
  ScratchFolder folder;
  OutputImage image;
  image.width = 4;
  image.height = 1;
  image.colour = OutputColour::Lab;
  image.xResolution = image.yResolution = 72;
  // Mid grey, a red, a green and a blue, as 8-bit L, a + 128, b + 128.
  const double lab[4][3] = {{50, 0, 0}, {54, 60, 50}, {70, -50, 40}, {35, 20, -60}};
  std::vector<std::uint8_t> pixels;
  // The red becomes 54 * 2.55 = 137.7, rounded to 138, then 60 + 128 = 188 and 50 + 128 = 178.
  for (const auto& colour : lab) {
    pixels.push_back(static_cast<std::uint8_t>(std::lround(colour[0] * 2.55)));
    pixels.push_back(static_cast<std::uint8_t>(std::lround(colour[1] + 128)));
    pixels.push_back(static_cast<std::uint8_t>(std::lround(colour[2] + 128)));
  }
  MemoryRowSource source(pixels, image.RowBytes());
  const auto eps = folder.File("lab.eps");
  REQUIRE(MakeEpsWriter()->Write(eps, image, source) == Status::Ok());
  const auto ppm = folder.File("lab.ppm");
  const std::string log =
      RunTool("gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop -r72 -sDEVICE=ppmraw -o '" + ppm.string() +
              "' '" + eps.string() + "'");
  CAPTURE(log);
  const auto rendered = test::ReadBytes(ppm);
  REQUIRE(rendered.size() >= 12);
  // The raster ends with four pixels of three bytes, so the header can be passed over from the
  // end.
  const std::size_t at = rendered.size() - 12;
  for (int x = 0; x < 4; ++x) {
    CAPTURE(x);
    std::ostringstream values;
    values << lab[x][0] << ' ' << lab[x][1] << ' ' << lab[x][2];
    // The colour calculator serves as the independent reference. It reads one Lab triple from its
    // input, and the last line it prints is taken as the sRGB values, on the same 0 to 255 scale
    // as the raster.
    const std::string rgb = RunTool("echo " + values.str() +
                                    " | transicc -n -i '*Lab' -o '*sRGB' 2>/dev/null | tail -n 1");
    double expected[3] = {};
    REQUIRE(std::sscanf(rgb.c_str(), "%lf %lf %lf", &expected[0], &expected[1], &expected[2]) == 3);
    // The interpreter's own way from its CIE space to RGB lies a few steps from the
    // calculator's in saturated colours; a mistaken decoding is tens of steps off.
    const double tolerance = x == 0 ? 2.0 : 10.0;
    for (int c = 0; c < 3; ++c)
      CHECK(std::abs(rendered[at + std::size_t(x) * 3 + c] - expected[c]) <= tolerance);
  }
}

}  // namespace vq
