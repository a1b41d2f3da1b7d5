// A page drawn band by band at the printer's scale, put together again, is the page drawn
// whole: no seam, no row shifted, no band missing.
#include "print/printing/layout_print_run.h"

#include <doctest/doctest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "formats/sample_images.h"
#include "print/printing/chain_picture_painter.h"
#include "print/resource_ids.h"
#include "ui/dib_section.h"

using namespace vq;

namespace {

struct Canvas {
  UniqueCreatedDc dc{CreateCompatibleDC(nullptr)};
  std::uint32_t* bits = nullptr;
  GdiObject<HBITMAP> bitmap;
  UniqueSelection selection;
  int width, height;

  Canvas(int w, int h) : width(w), height(h) {
    const BITMAPINFO info = TopDownBitmapInfo(w, h);
    void* pixels = nullptr;
    bitmap =
        GdiObject<HBITMAP>(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    bits = static_cast<std::uint32_t*>(pixels);
    selection = SelectInto(dc.Get(), bitmap.Get());
    const RECT all{0, 0, w, h};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
};

PlacedImageState Picture(const std::filesystem::path& path, std::int16_t page, RectD mm) {
  PlacedImageState item;
  item.page = page;
  item.base.isPicture = 1;
  item.base.path = path.string();
  item.positionMm = mm;
  return item;
}

// A picture whose pixel at the upright fractions (u, v) has red u and green v, so that any
// part at any size can be told apart and checked against the whole.
class PatternSource final : public PrintPictureSource {
 public:
  int renders = 0;
  int resolution = 1000;
  std::set<std::string> missing;
  PrintPictureRequest last;

  Status Render(const PrintPictureRequest& request, const PrintPictureSize& size,
                const PrintPictureRows& rows) override {
    ++renders;
    last = request;
    if (missing.count(request.path) != 0) return {StatusCode::ReadFailed, IDS_PRINT_RUN_UNREAD};
    if (!size(request.columns, request.rows)) return Status(StatusCode::TooLarge);
    const PictureFraction& p = request.part;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(request.columns));
    for (int y = 0; y < request.rows; ++y) {
      const double v = p.top + (y + 0.5) / request.rows * (p.bottom - p.top);
      for (int x = 0; x < request.columns; ++x) {
        const double u = p.left + (x + 0.5) / request.columns * (p.right - p.left);
        row[x] = (static_cast<std::uint32_t>(u * 255) << 16) |
                 (static_cast<std::uint32_t>(v * 255) << 8) | 0x80u;
      }
      if (!rows(y, 1, row)) return Status(StatusCode::Cancelled);
    }
    return Status::Ok();
  }
  int PrintResolution() const override { return resolution; }
  int ColourModeNameId() const override { return 0; }
};

// Three pixels a millimetre.
constexpr double kDpi = 76.2;

// A page of pictures printed band by band into one canvas.
struct BandedPrint {
  static constexpr SIZE kPixels{600, 861};
  LayoutPages pages;
  PageTransform transform;
  Canvas canvas{kPixels.cx, kPixels.cy};
  int bands = 0;

  BandedPrint() {
    transform.pixelsPerMm = 3;
    transform.originX = transform.originY = -15;
  }
  bool Print(PictureDrawer& pictures) {
    const BandSink sink = [&](HDC band, const BandRows& rows) {
      ++bands;
      return BitBlt(canvas.dc.Get(), 0, rows.top, kPixels.cx, rows.rows, band, 0, 0, SRCCOPY) != 0;
    };
    const bool printed =
        RenderPageInBands(pages, 1, FallbackPaper(), transform, kPixels, pictures,
                          {.onScreen = false, .printableArea = false}, sink, 600 * 4 * 100);
    GdiFlush();
    return printed;
  }
  [[nodiscard]] COLORREF At(int x, int y) const {
    const std::uint32_t p = canvas.bits[y * kPixels.cx + x];
    return RGB((p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
  }
};

}  // namespace

TEST_CASE("pictures through the chain are rendered once a page, or per band when too large") {
  BandedPrint held, banded;
  for (BandedPrint* print : {&held, &banded}) {
    print->pages.items = {Picture("a.jpg", 1, {20, 20, 60, 40}),
                          Picture("b.jpg", 1, {30, 100, 90, 60}),
                          Picture("c.jpg", 1, {30, 190, 120, 80})};
    print->pages.items[1].base.quarterTurns = 1;
    print->pages.items[1].base.flipH = 1;
    print->pages.items[2].base.angle = 30;  // crosses several bands at a slant
  }
  PatternSource heldSource, bandedSource;
  ChainPicturePainter heldPictures(heldSource, kDpi, {});
  REQUIRE(held.Print(heldPictures));
  CHECK(heldSource.renders == 3);
  // Too little for any of them: each is rendered for each band it crosses (two, three and
  // five), only the part that band shows, the slanted one turned at the full resolution.
  ChainPicturePainter bandedPictures(bandedSource, kDpi, {}, 250'000);
  REQUIRE(banded.Print(bandedPictures));
  CHECK(bandedSource.renders == 10);
  CHECK(bandedSource.last.columns * bandedSource.last.rows > 360 * 100);
  // The pieces join to the same pixels; the slanted ones' edges may take a pixel's rounding.
  int differing = 0, slantedDiffering = 0;
  constexpr int kSlantedTop = 470;
  for (int y = 0; y < BandedPrint::kPixels.cy; ++y) {
    for (int x = 0; x < BandedPrint::kPixels.cx; ++x) {
      const COLORREF a = held.At(x, y), b = banded.At(x, y);
      const int red = std::abs(GetRValue(a) - GetRValue(b));
      const int green = std::abs(GetGValue(a) - GetGValue(b));
      if (red <= 2 && green <= 2) continue;
      ++(y >= kSlantedTop ? slantedDiffering : differing);
    }
  }
  CHECK(differing == 0);
  // The slanted picture's outline is about 1,100 pixels long.
  CHECK(slantedDiffering < 600);
  // The next page renders its pictures again.
  heldPictures.EndPage();
  REQUIRE(held.Print(heldPictures));
  CHECK(heldSource.renders == 6);
}

TEST_CASE("a cropped picture prints only what its frame cuts out, held or by band") {
  // The frame, 40 x 30 mm, shows the picture's lower right quarter: the picture lies twice
  // as wide and high behind it.
  PlacedImageState cut = Picture("a.jpg", 1, {60, 50, 40, 30});
  cut.cropMode = 1;
  cut.base.itemRect = {40, 30, 80, 60};
  cut.base.pictureRect = {0, 0, 80, 60};
  for (const std::size_t budget : {kHeldPictureBytes, std::size_t{50'000}}) {
    CAPTURE(budget);
    BandedPrint print;
    print.pages.items = {cut};
    PatternSource source;
    ChainPicturePainter pictures(source, kDpi, {}, budget);
    REQUIRE(print.Print(pictures));
    // Device pixels: 3 a millimetre from the printable corner at 5 mm.
    const auto at = [&](double xMm, double yMm) {
      return print.At(static_cast<int>((xMm - 5) * 3), static_cast<int>((yMm - 5) * 3));
    };
    const COLORREF first = at(60.5, 50.5), last = at(99.5, 79.5);
    CHECK(std::abs(GetRValue(first) - 128) <= 3);
    CHECK(std::abs(GetGValue(first) - 128) <= 3);
    CHECK(GetRValue(last) >= 250);
    CHECK(GetGValue(last) >= 250);
    CHECK(at(59, 65) == RGB(255, 255, 255));
    CHECK(at(80, 81) == RGB(255, 255, 255));
  }
}

TEST_CASE("the pictures held for a page stay within the budget; the rest go by band") {
  BandedPrint print;
  // Each takes 180 x 120 device pixels and three times its bitmap while it is made.
  print.pages.items = {Picture("a.jpg", 1, {20, 20, 60, 40}),
                       Picture("b.jpg", 1, {100, 20, 60, 40})};
  PatternSource source;
  ChainPicturePainter pictures(source, kDpi, {}, 300'000);
  REQUIRE(print.Print(pictures));
  // The first once; the second, with what it left, once for each of the two bands it crosses.
  CHECK(source.renders == 3);
}

TEST_CASE("a printed picture is turned and mirrored as placed") {
  struct Case {
    std::int16_t turns;
    std::uint8_t flipH, flipV;
    double angle;
    double u, v;  // the upright fractions at the placed picture's top-left corner
  };
  const Case cases[] = {{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 1},  {2, 0, 0, 0, 1, 1},
                        {3, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 0},  {0, 0, 1, 0, 0, 1},
                        {1, 1, 0, 0, 0, 0}, {0, 0, 0, 90, 0, 1}, {0, 0, 0, 180, 1, 1}};
  for (const Case& c : cases) {
    CAPTURE(c.turns);
    CAPTURE(c.flipH);
    CAPTURE(c.flipV);
    CAPTURE(c.angle);
    BandedPrint print;
    print.pages.items = {Picture("a.jpg", 1, {20, 20, 60, 60})};
    PlacedPicture& base = print.pages.items[0].base;
    base.quarterTurns = c.turns;
    base.flipH = c.flipH;
    base.flipV = c.flipV;
    base.angle = c.angle;
    PatternSource source;
    ChainPicturePainter pictures(source, kDpi, {});
    REQUIRE(print.Print(pictures));
    // (20 mm - 5 mm) * 3 = 45 pixels in; one pixel inside the corner.
    const COLORREF corner = print.At(46, 46);
    CHECK(std::abs(GetRValue(corner) - c.u * 255) < 12);
    CHECK(std::abs(GetGValue(corner) - c.v * 255) < 12);
  }
  // At a free angle, 45 degrees clockwise: the top-left corner stands at the top, the
  // top-right at the right, whether held or cut into the bands' pieces.
  for (const std::size_t budget : {kHeldPictureBytes, std::size_t{50'000}}) {
    CAPTURE(budget);
    BandedPrint print;
    print.pages.items = {Picture("a.jpg", 1, {20, 20, 60, 60})};
    print.pages.items[0].base.angle = 45;
    PatternSource source;
    ChainPicturePainter pictures(source, kDpi, {}, budget);
    REQUIRE(print.Print(pictures));
    // The centre lies at (135, 135) pixels, the corners 127 pixels from it.
    const COLORREF top = print.At(135, 14), right = print.At(256, 135);
    CHECK(GetRValue(top) < 25);
    CHECK(GetGValue(top) < 25);
    CHECK(GetRValue(right) > 230);
    CHECK(GetGValue(right) < 25);
    CHECK(print.At(135, 4) == RGB(255, 255, 255));
  }
}

TEST_CASE("a picture is rendered at the print resolution and stretched onto the device") {
  BandedPrint print;
  print.pages.items = {Picture("a.jpg", 1, {20, 20, 60, 40})};
  PatternSource source;
  source.resolution = 38;  // half the device's
  ChainPicturePainter pictures(source, kDpi, {});
  REQUIRE(print.Print(pictures));
  CHECK(source.last.columns == 90);
  CHECK(source.last.rows == 60);
  // Stretched to the item's 180 x 120 device pixels: its far corner is there.
  const COLORREF corner = print.At(45 + 178, 45 + 118);
  CHECK(GetRValue(corner) > 240);
  CHECK(GetGValue(corner) > 240);
  CHECK(print.At(45 + 182, 45 + 122) == RGB(255, 255, 255));
}

TEST_CASE("a picture the chain cannot read is crossed out and tried once; a stop cancels") {
  BandedPrint print;
  print.pages.items = {Picture("gone.jpg", 1, {20, 20, 60, 200})};
  PatternSource source;
  source.missing.insert("gone.jpg");
  ChainPicturePainter pictures(source, kDpi, {}, 0);
  REQUIRE(print.Print(pictures));
  CHECK(pictures.Failed("gone.jpg"));
  CHECK(source.renders == 1);
  CHECK(print.At(45, 100) != RGB(255, 255, 255));  // the outline

  BandedPrint stopped;
  stopped.pages.items = {Picture("a.jpg", 1, {20, 20, 60, 200})};
  PatternSource running;
  ChainPicturePainter cancelled(running, kDpi, [] { return true; });
  (void)stopped.Print(cancelled);
  CHECK(cancelled.Cancelled());
  CHECK(running.renders == 1);
  CHECK_FALSE(cancelled.Failed("a.jpg"));
}

TEST_CASE("a page sent in bands puts together to the page drawn whole") {
  test::ScratchFolder folder;
  const std::filesystem::path photo = folder.File("photo.jpg");
  test::WriteJpeg8(photo, 300, 200, 3, false);
  LayoutPages pages;
  pages.pageCount = 2;
  pages.items = {Picture(photo, 1, {20, 20, 60, 40}), Picture(photo, 1, {30, 150, 120, 80}),
                 Picture(photo, 2, {10, 10, 50, 50})};
  pages.items[1].base.angle = 30;  // crosses several bands at a slant
  // A printable area starting 5 mm in, at 3 pixels a millimetre.
  PageTransform transform;
  transform.pixelsPerMm = 3;
  transform.originX = -15;
  transform.originY = -15;
  const SIZE pixels{600, 861};
  const PageRenderOptions options{.onScreen = false, .printableArea = false};

  Canvas whole(pixels.cx, pixels.cy);
  PicturePainter wholePictures;
  RenderPage(whole.dc.Get(), pages, 1, FallbackPaper(), transform, wholePictures, options);

  Canvas joined(pixels.cx, pixels.cy);
  PicturePainter bandPictures;
  std::vector<BandRows> seen;
  const BandSink sink = [&](HDC band, const BandRows& rows) {
    seen.push_back(rows);
    return BitBlt(joined.dc.Get(), 0, rows.top, pixels.cx, rows.rows, band, 0, 0, SRCCOPY) != 0;
  };
  const std::size_t budget = std::size_t{600} * 4 * 100;  // 100 rows a band
  REQUIRE(RenderPageInBands(pages, 1, FallbackPaper(), transform, pixels, bandPictures, options,
                            sink, budget));
  CHECK(seen == CutIntoBands(pixels.cx, pixels.cy, budget));
  CHECK(seen.size() == 9);
  GdiFlush();
  int differing = 0;
  for (int i = 0; i < pixels.cx * pixels.cy; ++i) {
    if ((whole.bits[i] & 0xffffff) != (joined.bits[i] & 0xffffff)) ++differing;
  }
  // Stretching is done per drawn size, not per band, so pictures match to the pixel.
  CHECK(differing == 0);
  // The first picture sits at its millimetres: (20 mm - 5 mm) * 3 = 45 device pixels in.
  CHECK((joined.bits[(45 + 30) * pixels.cx + 45 + 30] & 0xffffff) != 0xffffff);
  CHECK((joined.bits[40 * pixels.cx + 40] & 0xffffff) == 0xffffff);
}

TEST_CASE("a sink that stops ends the page, and a page with no pixels is not drawn") {
  LayoutPages pages;
  PicturePainter pictures;
  int calls = 0;
  const BandSink stop = [&](HDC, const BandRows&) { return ++calls < 2; };
  CHECK_FALSE(
      RenderPageInBands(pages, 1, FallbackPaper(), {}, {50, 50}, pictures, {}, stop, 50 * 4 * 10));
  CHECK(calls == 2);
  CHECK_FALSE(RenderPageInBands(pages, 1, FallbackPaper(), {}, {0, 50}, pictures, {}, stop));
}

TEST_CASE("pages outside the layout print nothing and say so") {
  LayoutPages pages;
  pages.pageCount = 2;
  LayoutPrintJob job;
  job.layout = &pages;
  job.firstPage = 2;
  job.lastPage = 3;
  const UniqueCreatedDc dc(CreateCompatibleDC(nullptr));
  const Status printed = PrintLayoutPages(dc.Get(), job);
  CHECK(printed.Code() == StatusCode::Failed);
  CHECK(printed.Message() == IDS_PRINT_RUN_NO_PAGES);
}

TEST_CASE("pictures at printing sizes are stretched straight into each band, none held") {
  test::ScratchFolder folder;
  const std::filesystem::path photo = folder.File("photo.jpg");
  test::WriteJpeg8(photo, 60, 40, 1, false);  // dark everywhere
  LayoutPages pages;
  pages.items = {Picture(photo, 1, {10, 10, 120, 80})};
  // 30 pixels a millimetre (762 dpi): the picture alone is 3600 x 2400 pixels.
  PageTransform transform;
  transform.pixelsPerMm = 30;
  const SIZE pixels{4500, 3300};
  const PageRenderOptions options{.onScreen = false, .printableArea = false};
  PicturePainter pictures;
  std::optional<COLORREF> middle, below;
  const BandSink sink = [&](HDC band, const BandRows& rows) {
    GdiFlush();
    const auto sample = [&](int y, std::optional<COLORREF>& into) {
      if (y >= rows.top && y < rows.top + rows.rows) into = GetPixel(band, 2000, y - rows.top);
    };
    sample(1500, middle);  // through the picture's middle
    sample(3000, below);   // below it, the paper
    return true;
  };
  REQUIRE(RenderPageInBands(pages, 1, FallbackPaper(), transform, pixels, pictures, options, sink,
                            std::size_t{4500} * 4 * 500));
  REQUIRE(middle);
  REQUIRE(below);
  CHECK(GetRValue(*middle) < 200);
  CHECK(*below == RGB(255, 255, 255));
  CHECK(pictures.ScaledCount() == 0);
}
