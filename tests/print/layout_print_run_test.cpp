// A page drawn band by band at the printer's scale, put together again, is the page drawn
// whole: no seam, no row shifted, no band missing.
#include "print/printing/layout_print_run.h"

#include <doctest/doctest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "formats/sample_images.h"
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

}  // namespace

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
