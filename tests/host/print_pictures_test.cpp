// The printing run's pictures read through the processing chain: the file's own detail at
// the size asked for, a part of it, a file that cannot be read, and the source that was
// current before coming back.
#include "host/print_pictures.h"

#include <doctest/doctest.h>

#include <cstring>

#include "formats/exif_metadata.h"
#include "host/print_host_setup.h"
#include "host/source_image_fixture.h"
#include "print/resource_ids.h"
#include "ui/message_ids.h"

using namespace vq;
namespace fs = std::filesystem;

// Defined here and not where PrintHostSetup is declared, so the class holds the source image
// fixture only through fixture_.
struct PrintHostSetup::Fixture {
  testing::SourceImageFixture source;
};

PrintHostSetup::PrintHostSetup() : fixture_(std::make_unique<Fixture>()) {}
// Defaulted here, below Fixture's definition, because destroying the unique_ptr needs the complete
// type.
PrintHostSetup::~PrintHostSetup() = default;
// The reference points into the fixture, so it holds only as long as this setup lives.
const fs::path& PrintHostSetup::Folder() const { return fixture_->source.folder; }

// Writes an RGB TIFF whose rows are all alike: columns 0 and 1 black, 2 and 3 white, and so on
// with a period of four. Averaging four columns into one, as in shrinking 2048 to 512, leaves no
// stripes.
void PrintHostSetup::WriteStripes(const fs::path& path, std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> pixels(std::size_t{width} * height * 3);
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        pixels[(std::size_t{y} * width + x) * 3 + c] = (x / 2) % 2 ? 255 : 0;
  OutputImage image;
  image.width = width;
  image.height = height;
  image.xResolution = image.yResolution = 300;
  MemoryRowSource rows(pixels, width * 3);
  REQUIRE(MakeTiffWriter()->Write(path, image, rows) == Status::Ok());
}

void PrintHostSetup::WriteMakerJpeg(const fs::path& path, const char* maker) {
  OutputImage image;
  image.width = 60;
  image.height = 40;
  ExifMetadata exif;
  // Counts the terminating null, which belongs to an EXIF ASCII value: "Quadrant" gives 9.
  const std::size_t length = std::strlen(maker) + 1;
  REQUIRE(exif.AddExifTag(ExifDirectory::Main, 271, TiffFieldType::Ascii,
                          static_cast<std::uint32_t>(length),
                          {reinterpret_cast<const std::uint8_t*>(maker), length}));
  // The image holds only the address, so exif has to outlive the Write below.
  image.exif = &exif;
  const std::vector<std::uint8_t> pixels(image.RowBytes() * image.height, 90);
  MemoryRowSource rows(pixels, image.RowBytes());
  REQUIRE(MakeJpegWriter(JpegWriteOptions{})->Write(path, image, rows) == Status::Ok());
}

namespace {

// What one Render call delivered, row after row; the pixels stay empty when the source fails
// before announcing a size.
struct Rendered {
  std::int32_t columns = 0, rows = 0;
  std::vector<std::uint32_t> pixels;
  Status status;
};

// Collects a rendering through the source's two callbacks. The first gives the size and allocates
// the pixels; the second copies bands of rows and relies on that size, so it must come later.
Rendered Render(PrintPictureSource& source, const std::string& path, PictureFraction part,
                std::int32_t columns, std::int32_t rows) {
  Rendered out;
  out.status = source.Render(
      {path, part, columns, rows},
      [&](std::int32_t c, std::int32_t r) {
        out.columns = c;
        out.rows = r;
        out.pixels.assign(static_cast<std::size_t>(c) * r, 0);
        return true;
      },
      [&](std::int32_t first, std::int32_t count, std::span<const std::uint32_t> bgr) {
        // With 64 columns, a band of 4 rows from row 10 puts 256 pixels at offset 640.
        std::copy_n(bgr.begin(), static_cast<std::size_t>(count) * out.columns,
                    out.pixels.begin() + static_cast<std::ptrdiff_t>(first) * out.columns);
        return true;
      });
  return out;
}

// Green is the middle byte in either BGR or RGB order, and one channel is enough for black and
// white stripes.
int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xff); }

// Whether row `y` of the picture shows the stripes: dark and light every two pixels.
bool ShowsStripes(const Rendered& picture, int y) {
  int agreeing = 0;
  for (int x = 0; x < picture.columns; ++x) {
    const int g = Green(picture.pixels[static_cast<std::size_t>(y) * picture.columns + x]);
    // The limits leave room for small level changes in the chain, but a single column outside them
    // fails the row. A picture without columns would agree trivially, so the size is checked
    // separately.
    agreeing += ((x / 2) % 2 ? g > 200 : g < 55) ? 1 : 0;
  }
  return agreeing == picture.columns;
}

}  // namespace

TEST_CASE("a print's picture comes through the chain at the size asked, whole or in part") {
  const PrintHostSetup setup;
  const fs::path before = CurrentSourceImage().SourcePath();
  const fs::path stripes = setup.Folder() / "stripes.tif";
  PrintHostSetup::WriteStripes(stripes, 64, 48);
  {
    // The source lives only in this block: the check behind it looks at the current image after
    // the source is destroyed.
    const std::unique_ptr<PrintPictureSource> source = MakePrintPictureSource();
    const Rendered whole = Render(*source, stripes.string(), {}, 64, 48);
    REQUIRE(whole.status.IsOk());
    CHECK(whole.columns == 64);
    CHECK(whole.rows == 48);
    CHECK(ShowsStripes(whole, 0));
    // The last row too: rows never delivered would still be zero and lack the light stripes.
    CHECK(ShowsStripes(whole, 47));
    // The right half's top half, pixel for pixel: its first column is the 33rd's.
    const Rendered part = Render(*source, stripes.string(), {0.5, 0, 1, 0.5}, 32, 24);
    REQUIRE(part.status.IsOk());
    CHECK(part.columns == 32);
    CHECK(part.rows == 24);
    // The part starts at column 0.5 * 64 = 32, where 32 / 2 is even and so dark, as at column 0;
    // the same stripe test therefore fits.
    CHECK(ShowsStripes(part, 12));
    // A file that cannot be opened fails; it never gives the picture opened before.
    const Rendered gone = Render(*source, (setup.Folder() / "gone.tif").string(), {}, 64, 48);
    CHECK(gone.status.Code() == StatusCode::ReadFailed);
    CHECK(gone.status.Message() == IDS_PRINT_RUN_UNREAD);
    CHECK(gone.pixels.empty());
  }
  CHECK(CurrentSourceImage().SourcePath() == before);
}

TEST_CASE("the print's resolution and colour mode follow the default frame") {
  const PrintHostSetup setup;
  // A reference into the plug-in's shared settings, so the loop's assignments reach the source,
  // which was made before them.
  FrameSettings& defaults = PluginState().settings.defaultSettings;
  const FrameSettings kept = defaults;
  const std::unique_ptr<PrintPictureSource> source = MakePrintPictureSource();
  struct Case {
    FrameColorMode mode;
    std::uint8_t bits;
    std::int16_t resolution;
    int printed;
    int name;
  };
  // In colour 300 is raised to 360 and 2400 lowered to 500, while grey keeps 400. Grey at one bit
  // counts as line art and prints at 720; 16 bits leave the colour name unchanged.
  const Case cases[] = {{FrameColorMode::Color, 8, 300, 360, IDS_MODE_RGB},
                        {FrameColorMode::Color, 16, 2400, 500, IDS_MODE_RGB},
                        {FrameColorMode::Grey, 8, 400, 400, IDS_MODE_GRAY},
                        {FrameColorMode::Grey, 1, 300, 720, IDS_MODE_LINE_ART}};
  for (const Case& c : cases) {
    CAPTURE(c.resolution);
    defaults.colorMode = c.mode;
    defaults.bitsPerSample = c.bits;
    defaults.outputResolution = c.resolution;
    // CHECK rather than REQUIRE lets a failed case run on to the line that puts the settings back.
    CHECK(source->PrintResolution() == c.printed);
    CHECK(source->ColourModeNameId() == c.name);
  }
  defaults = kept;
}
