// The layout printed on the private PDF printer with the shell's picture source and
// caption values: a stripe pattern finer than the thumbnail shows is on the page, and a
// caption's EXIF element prints the camera's maker.
#include <doctest/doctest.h>

#include <cmath>

#include "host/print_host_setup.h"
#include "host/print_layout_connection.h"
#include "print/print_layout_host.h"
#include "print/printing/layout_print_run.h"
#include "print/spooler_pdf.h"
#include "print/text/caption_painter.h"

using namespace vq;
namespace fs = std::filesystem;

namespace {

PlacedImageState Picture(const fs::path& path, RectD mm, const char* caption) {
  PlacedImageState item;
  item.page = 1;
  item.base.isPicture = 1;
  item.base.path = path.string();
  item.positionMm = mm;
  item.blocks[0].plainText = caption;
  return item;
}

// The spread of the grey levels of row `y` from `left` to `right`.
double RowSpread(const test::GrayPage& page, int y, int left, int right) {
  double sum = 0, squares = 0;
  for (int x = left; x < right; ++x) {
    const double level = page.levels[static_cast<std::size_t>(y) * page.width + x];
    sum += level;
    squares += level * level;
  }
  const double n = right - left;
  return std::sqrt(squares / n - (sum / n) * (sum / n));
}

// The width in pixels of the dark pixels within the box.
int InkWidth(const test::GrayPage& page, int left, int top, int right, int bottom) {
  int first = right, last = left - 1;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (page.levels[static_cast<std::size_t>(y) * page.width + x] < 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return last >= first ? last - first + 1 : 0;
}

}  // namespace

TEST_CASE("the printed page carries the file's fine detail and the caption's EXIF value") {
  const PrintHostSetup setup;
  ConnectPrintLayout();
  const fs::path stripes = setup.Folder() / "stripes.tif";
  PrintHostSetup::WriteStripes(stripes, 2048, 512);  // its 512-pixel thumbnail is an even grey
  const fs::path camera = setup.Folder() / "camera.jpg";
  PrintHostSetup::WriteMakerJpeg(camera, "Quadrant");
  for (const fs::path& old : test::Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = test::DefaultQueue();
  REQUIRE(printer);
  const int dpi = GetDeviceCaps(printer.Get(), LOGPIXELSY);

  // The stripes across 180 mm: at 300 dpi or more each stripe takes a device pixel or more.
  LayoutPages pages;
  pages.pageCount = 1;
  pages.items = {Picture(stripes, {15, 20, 180, 45}, ""),
                 Picture(camera, {20, 120, 60, 40}, "<%make>"),
                 Picture(camera, {120, 120, 60, 40}, "Quadrant")};
  const PrintLayoutHost& host = PrintLayoutHostOf();
  REQUIRE(host.printPictures);
  const std::unique_ptr<PrintPictureSource> pictures = host.printPictures();
  CaptionPainter captions(host.captionMetadata);
  LayoutPrintJob job;
  job.layout = &pages;
  job.paper = FallbackPaper();
  job.captions = &captions;
  job.pictures = pictures.get();
  REQUIRE(PrintLayoutPages(printer.Get(), job).IsOk());

  const std::optional<fs::path> pdf = test::PrintedPdf();
  REQUIRE(pdf);
  const std::optional<test::GrayPage> back = test::RenderBack(*pdf, 1, 60, dpi);
  REQUIRE(back);
  const auto px = [&](double mm) { return static_cast<int>(mm * dpi / 25.4); };
  // Through the middle of the stripes: light and dark alternate (a grey would not spread).
  CHECK(RowSpread(*back, px(42), px(30), px(180)) > 60);
  // Below the pictures, the caption with the maker's element reads as the one with the
  // maker's name typed.
  const int expanded = InkWidth(*back, px(15), px(161), px(85), px(175));
  const int typed = InkWidth(*back, px(115), px(161), px(185), px(175));
  CHECK(typed > px(5));
  CHECK(std::abs(expanded - typed) <= 2);
}
