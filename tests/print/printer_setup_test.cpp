#include "print/printing/printer_setup.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <vector>

using namespace vq;

TEST_CASE("a names block reads back what was written, and damaged offsets are refused") {
  const PrinterNames names{"winspool", "Office PDF", "CUPS:Office"};
  const auto block = WritePrinterNames(names, true);
  REQUIRE(block);
  CHECK(block->size() == 8 + names.driver.size() + names.device.size() + names.output.size() + 3);
  CHECK((*block)[0] == 8);
  CHECK((*block)[6] == 1);
  const auto read = ReadPrinterNames(*block);
  REQUIRE(read);
  CHECK(read->driver == names.driver);
  CHECK(read->device == names.device);
  CHECK(read->output == names.output);

  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"an offset into the header", 2, 4},
      {"an offset past the end", 4, 0xf0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.what);
    auto damaged = *block;
    damaged[c.at] = c.value;
    CHECK_FALSE(ReadPrinterNames(damaged));
  }
  auto unterminated = *block;
  unterminated.back() = 'x';
  CHECK_FALSE(ReadPrinterNames(unterminated));
  CHECK_FALSE(ReadPrinterNames(std::vector<std::uint8_t>(5, 0)));
}

TEST_CASE("a stored printer mode serves only while its size is the driver's") {
  CHECK(StoredModeFits(156 + 40, 156, 40, 156, 40));
  CHECK_FALSE(StoredModeFits(156 + 40, 156, 40, 156, 48));  // the driver changed
  CHECK_FALSE(StoredModeFits(156 + 40, 156, 44, 156, 40));  // its own fields disagree
  CHECK_FALSE(StoredModeFits(100, 156, 0, 156, 0));         // cut short
}

TEST_CASE("the setup copy holds the names and the mode behind its offsets") {
  const std::vector<std::uint8_t> mode = {1, 2, 3, 4, 5};
  const auto copy = WritePrinterSetupCopy({"drv", "dev", "out"}, mode);
  REQUIRE(copy);
  const auto u16 = [&](std::size_t at) { return (*copy)[at] | ((*copy)[at + 1] << 8); };
  CHECK(u16(0) == 0);
  CHECK(u16(2) == 0);
  CHECK(u16(4) == 12);
  CHECK(u16(6) == 16);
  CHECK(u16(8) == 20);
  CHECK(u16(10) == 24);
  CHECK(copy->size() == 24 + mode.size() + 3);
  CHECK((*copy)[24] == 1);
  CHECK((*copy)[28] == 5);
}

TEST_CASE("the page is measured with each axis at its own resolution") {
  // A4 at 300 x 600 dpi with 50-pixel offsets and a printable part 100 pixels smaller.
  DeviceMeasures d;
  d.pixelsPerInchX = 300;
  d.pixelsPerInchY = 600;
  d.physicalWidth = 2480;
  d.physicalHeight = 7016;
  d.offsetX = 59;  // 4.99 mm
  d.offsetY = 118;
  d.printableWidth = 2480 - 2 * 59;
  d.printableHeight = 7016 - 2 * 118;
  const auto page = MeasurePrinterPage(d);
  REQUIRE(page);
  CHECK(page->width == 210);
  CHECK(page->height == 297);
  CHECK(page->marginLeft == 5);
  CHECK(page->marginTop == 5);
  CHECK(page->marginRight == 5);
  CHECK(page->marginBottom == 5);
  CHECK(page->content == PrintableArea{5, 5, 205, 292});
  CHECK(page->Printable() == page->content);

  d.pixelsPerInchY = 0;
  CHECK_FALSE(MeasurePrinterPage(d));
}

TEST_CASE("page setup's answer sets paper and content, in either unit") {
  const PrinterPage start;
  PageSetupAnswer inches{8500, 11000, 1000, 500, 1000, 500, true};
  const PrinterPage letter = ApplyPageSetup(start, inches);
  CHECK(letter.width == 216);
  CHECK(letter.height == 279);
  CHECK(letter.content == PrintableArea{25, 13, 216 - 25, 279 - 12});
  CHECK(letter.marginLeft == start.marginLeft);  // the printer's margins stay

  PageSetupAnswer mm{21000, 29700, 1049, 2000, 1099, 1599, false};
  const PrinterPage a4 = ApplyPageSetup(start, mm);
  CHECK(a4.content == PrintableArea{10, 20, 200, 282});

  PrinterPage page;
  page.content = {3, 20, 205, 292};
  const auto margins = PageSetupStartMargins(page);
  CHECK(margins.minimum[0] == 500);
  CHECK(margins.chosen[0] == 500);   // the printer's margin is the larger
  CHECK(margins.chosen[1] == 2000);  // the content's
}

TEST_CASE("a printer list splits at its NULs and stops at the empty name or the end") {
  const char list[] = "One\0Two\0\0Ignored";
  CHECK(SplitNameList({list, sizeof list}) == std::vector<std::string>{"One", "Two"});
  const char cut[] = {'A', '\0', 'B'};
  CHECK(SplitNameList(cut) == std::vector<std::string>{"A"});
}
