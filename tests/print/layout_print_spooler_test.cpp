// Runs under scripts/with-print-spooler: a two-page layout printed on the private printer,
// whose PDF is rendered back by the PDF tools; each page's picture must lie at its
// millimetres on its own page.
#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "formats/sample_images.h"
#include "print/spooler_pdf.h"
#include "print/printing/layout_print_run.h"
#include "print/resource_ids.h"

using namespace vq;
using namespace vq::test;
namespace fs = std::filesystem;

namespace {

PlacedImageState Picture(const fs::path& path, std::int16_t page, RectD mm) {
  PlacedImageState item;
  item.page = page;
  item.base.isPicture = 1;
  item.base.path = path.string();
  item.positionMm = mm;
  return item;
}

// Two pages, a picture on each.
struct TwoPages {
  test::ScratchFolder folder;
  LayoutPages pages;
  LayoutPrintJob job;

  TwoPages() {
    const fs::path photo = folder.File("grey.jpg");
    test::WriteJpeg8(photo, 60, 40, 1, false);  // levels 0 to about 160: dark everywhere
    pages.pageCount = 2;
    pages.items = {Picture(photo, 1, {20, 30, 60, 40}), Picture(photo, 2, {110, 200, 60, 40})};
    job.layout = &pages;
    job.paper = FallbackPaper();
    job.firstPage = 1;
    job.lastPage = 2;
  }
};

}  // namespace

TEST_CASE("two layout pages print as two pages with each picture at its millimetres") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  TwoPages layout;
  std::int32_t lastSent = 0, total = 0;
  layout.job.keepGoing = [&](std::int32_t sent, std::int32_t all) {
    lastSent = sent;
    total = all;
    return true;
  };
  REQUIRE(PrintLayoutPages(printer.Get(), layout.job).IsOk());
  CHECK(total > 2);  // several bands a page
  CHECK(lastSent == total);

  const std::optional<fs::path> pdf = PrintedPdf();
  REQUIRE(pdf);
  const RECT expected[] = {{20, 30, 80, 70}, {110, 200, 170, 240}};
  for (int page = 1; page <= 2; ++page) {
    CAPTURE(page);
    const std::optional<test::GrayPage> back = RenderBack(*pdf, page);
    REQUIRE(back);
    CHECK(std::abs(back->width - 210) <= 1);
    CHECK(std::abs(back->height - 297) <= 1);
    const RECT box = test::DarkBounds(*back);
    const RECT& want = expected[page - 1];
    CHECK(std::abs(box.left - want.left) <= 1);
    CHECK(std::abs(box.top - want.top) <= 1);
    CHECK(std::abs(box.right - want.right) <= 1);
    CHECK(std::abs(box.bottom - want.bottom) <= 1);
  }
  // There is no third page.
  CHECK_FALSE(RenderBack(*pdf, 3, 5).has_value());
}

TEST_CASE("a picture that cannot be read is said, though the pages print") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  TwoPages layout;
  layout.pages.items[1].base.path = layout.folder.File("gone.jpg").string();
  const Status printed = PrintLayoutPages(printer.Get(), layout.job);
  CHECK(printed.Code() == StatusCode::ReadFailed);
  CHECK(printed.Message() == IDS_PRINT_RUN_UNREAD);
  CHECK(PrintedPdf());
}

TEST_CASE("Cancel on the second page abandons the document: the printer gets nothing") {
  for (const fs::path& old : Pdfs()) fs::remove(old);
  const UniqueCreatedDc printer = DefaultQueue();
  REQUIRE(printer);
  TwoPages layout;
  layout.job.keepGoing = [](std::int32_t sent, std::int32_t total) { return sent < total / 2 + 1; };
  CHECK(PrintLayoutPages(printer.Get(), layout.job).Code() == StatusCode::Cancelled);
  Sleep(3000);  // the spooler would have written by now
  CHECK(Pdfs().empty());
}
