// A layout page drawn into a bitmap at a given scale: the printable area's outline, a
// picture where its millimetres say, turned about its centre, and an unreadable picture's
// place crossed out. Selection marks only on screen.
#include "print/window/page_render.h"

#include <doctest/doctest.h>

#include <filesystem>

#include "formats/sample_images.h"

using namespace vq;

namespace {

// A 420 x 594 bitmap: an A4 page at 2 pixels per millimetre.
struct Canvas {
  static constexpr int kWidth = 420, kHeight = 594;
  UniqueCreatedDc dc{CreateCompatibleDC(nullptr)};
  std::uint32_t* bits = nullptr;
  GdiObject<HBITMAP> bitmap;
  UniqueSelection selection;

  Canvas() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = nullptr;
    bitmap =
        GdiObject<HBITMAP>(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    bits = static_cast<std::uint32_t*>(pixels);
    selection = SelectInto(dc.Get(), bitmap.Get());
  }
  // The pixel at a paper point, as 0xRRGGBB.
  std::uint32_t At(double xMm, double yMm) const {
    GdiFlush();
    return bits[static_cast<int>(yMm * 2) * kWidth + static_cast<int>(xMm * 2)] & 0xffffff;
  }
};

constexpr std::uint32_t kWhite = 0xffffff;

PlacedImageState Picture(const std::filesystem::path& path, RectD mm) {
  PlacedImageState item;
  item.page = 1;
  item.base.isPicture = 1;
  item.base.path = path.string();
  item.positionMm = mm;
  return item;
}

}  // namespace

TEST_CASE("a page is drawn into any context at its scale, pictures turned about their centre") {
  test::ScratchFolder folder;
  const std::filesystem::path photo = folder.File("photo.jpg");
  test::WriteJpeg8(photo, 300, 200, 3, false);
  LayoutPages pages;
  pages.items = {Picture(photo, {20, 20, 60, 40}), Picture(photo, {100, 150, 60, 40}),
                 Picture(folder.File("missing.jpg"), {20, 200, 40, 40})};
  pages.items[1].base.angle = 90;  // stands 40 wide and 60 high about (130, 170)
  pages.items[0].base.selected = 1;
  Canvas canvas;
  PageTransform transform;
  transform.pixelsPerMm = 2;
  PicturePainter pictures;
  RenderPage(canvas.dc.Get(), pages, 1, FallbackPaper(), transform, pictures, {.onScreen = false});

  CHECK(canvas.At(2, 2) == kWhite);
  CHECK(canvas.At(50, 40) != kWhite);    // the first picture
  CHECK(canvas.At(85, 40) == kWhite);    // beside it
  CHECK(canvas.At(130, 145) != kWhite);  // the turned one reaches above its box...
  CHECK(canvas.At(105, 170) == kWhite);  // ...and leaves the box's sides free
  CHECK(canvas.At(30, 215) == kWhite);   // a missing file's place is only crossed out
  CHECK(canvas.At(40, 200) != kWhite);
  // The printable area's outline at 5 mm, one pixel outside it.
  CHECK(canvas.At(100, 4.5) == 0xcc00ff);
  // No selection marks off the screen; on it the selected picture is framed.
  CHECK(canvas.At(19.5, 19.5) == kWhite);
  RenderPage(canvas.dc.Get(), pages, 1, FallbackPaper(), transform, pictures, {});
  CHECK(canvas.At(20, 20) == 0x0054e3);
  CHECK(pictures.ScaledCount() == 2);
  // Another page draws nothing of this one.
  RenderPage(canvas.dc.Get(), pages, 2, FallbackPaper(), transform, pictures, {});
  CHECK(canvas.At(50, 40) == kWhite);
}

TEST_CASE("a cropped picture shows only what its frame cuts out, turned with the frame") {
  test::ScratchFolder folder;
  const std::filesystem::path photo = folder.File("photo.jpg");
  test::WriteJpeg8(photo, 300, 200, 3, false);
  PageTransform transform;
  transform.pixelsPerMm = 2;
  PicturePainter pictures;
  // The whole picture as it lies behind the frame: 120 x 80 mm at (20, 20).
  LayoutPages whole;
  whole.items = {Picture(photo, {20, 20, 120, 80})};
  Canvas expected;
  RenderPage(expected.dc.Get(), whole, 1, FallbackPaper(), transform, pictures,
             {.onScreen = false});
  // The frame, 40 x 30 mm at (60, 50), shows that part of it: the picture's rectangle is
  // kept against the frame's in another zoom's pixels (3 px/mm).
  LayoutPages cut;
  cut.items = {Picture(photo, {60, 50, 40, 30})};
  cut.items[0].cropMode = 1;
  cut.items[0].base.itemRect = {180, 150, 300, 240};
  cut.items[0].base.pictureRect = {60, 60, 420, 300};
  Canvas canvas;
  RenderPage(canvas.dc.Get(), cut, 1, FallbackPaper(), transform, pictures, {.onScreen = false});
  for (const auto& [x, y] : {std::pair{61.0, 51.0}, {80.0, 65.0}, {99.0, 79.0}, {70.0, 75.0}}) {
    CAPTURE(x);
    CAPTURE(y);
    CHECK(canvas.At(x, y) == expected.At(x, y));
  }
  for (const auto& [x, y] : {std::pair{40.0, 40.0}, {58.0, 65.0}, {102.0, 65.0}, {80.0, 82.0}}) {
    CAPTURE(x);
    CAPTURE(y);
    CHECK(expected.At(x, y) != kWhite);
    CHECK(canvas.At(x, y) == kWhite);
  }
  // Turned by a quarter, the frame stands 30 wide and 40 high about its centre (80, 65),
  // and the picture turns with it about that centre.
  cut.items[0].base.angle = 90;
  RenderPage(canvas.dc.Get(), cut, 1, FallbackPaper(), transform, pictures, {.onScreen = false});
  CHECK(canvas.At(80, 47) != kWhite);
  CHECK(canvas.At(80, 83) != kWhite);
  CHECK(canvas.At(93, 47) != kWhite);
  CHECK(canvas.At(80, 43) == kWhite);
  CHECK(canvas.At(62, 65) == kWhite);
  CHECK(canvas.At(98, 65) == kWhite);
  // At a free angle the turned frame clips too: its corners lie inside its bounds.
  cut.items[0].base.angle = 45;
  RenderPage(canvas.dc.Get(), cut, 1, FallbackPaper(), transform, pictures, {.onScreen = false});
  CHECK(canvas.At(80, 65) != kWhite);
  CHECK(canvas.At(60.5, 45.5) == kWhite);
  CHECK(canvas.At(99.5, 84.5) == kWhite);
}

TEST_CASE("a proof page's lines stand above the printable area's foot, the first lowest") {
  LayoutPages pages;
  pages.pageCount = 2;
  Canvas canvas;
  PageTransform transform;
  transform.pixelsPerMm = 2;
  PicturePainter pictures;
  std::int16_t asked = 0;
  PageRenderOptions options{.onScreen = false, .printableArea = false};
  // A long line first, then two short ones: the long one must be the lowest.
  options.proofLines = [&](std::int16_t page) {
    asked = page;
    return std::vector<std::string>{"Proof Printer: a long line of the set-up, many words", "R",
                                    "D"};
  };
  RenderPage(canvas.dc.Get(), pages, 2, FallbackPaper(), transform, pictures, options);
  CHECK(asked == 2);
  // The rows with ink, from the bottom: the printable area ends at 292 mm (584 px); 10
  // points at 51 dpi are 7 px, so nothing is drawn below row 577.
  GdiFlush();
  const auto inked = [&](int row, int fromX) {
    for (int x = fromX; x < Canvas::kWidth; ++x) {
      if ((canvas.bits[row * Canvas::kWidth + x] & 0xffffff) != kWhite) return true;
    }
    return false;
  };
  for (int row = 578; row < Canvas::kHeight; ++row) CHECK_FALSE(inked(row, 0));
  int lowest = -1;
  for (int row = 577; row > 500 && lowest < 0; --row) {
    if (inked(row, 0)) lowest = row;
  }
  REQUIRE(lowest > 560);
  // The lowest line is the long one: it reaches far to the right of the printable left
  // (10 px), where the short lines above end early.
  CHECK(inked(lowest - 2, 60));
  int top = lowest;
  while (top > 480 && (inked(top, 0) || inked(top - 1, 0) || inked(top - 2, 0))) --top;
  CHECK(lowest - top > 15);  // three lines of 8 points at 2 px/mm stacked
  for (int row = top; row < lowest - 12; ++row) CHECK_FALSE(inked(row, 60));
  // Everything starts at the printable area's left (5 mm).
  for (int row = top; row <= lowest; ++row) {
    for (int x = 0; x < 9; ++x) CHECK((canvas.bits[row * Canvas::kWidth + x] & 0xffffff) == kWhite);
  }
}
