#include <doctest/doctest.h>

#include "print/page/proof_lines.h"

using namespace vq;

namespace {

const ProofLineTexts kTexts{
    .printer = "Proof Printer: %s with profile %s (%s)",
    .reference = "Reference profile: %s (%s)",
    .image = "Image: %s (%s)",
    .date = "Date: %02d.%02d.%04d by Vornaquill Glossmarke",
    .perceptual = "render perceptual",
    .relative = "render relative colorimetric",
    .absolute = "render absolute colorimetric",
};

PlacedImageState Item(std::int16_t page, const char* path) {
  PlacedImageState item;
  item.page = page;
  item.base.isPicture = 1;
  item.base.path = path;
  return item;
}

}  // namespace

TEST_CASE("a proof page lists its set-up, its pictures placed last first, and the date on top") {
  LayoutPages layout;
  layout.pageCount = 2;
  PlacedImageState text = Item(1, "");
  text.freeText = 1;
  PlacedImageState slot = Item(1, "");
  slot.templateSlot = 1;
  layout.items = {Item(1, "C:\\photos\\first.jpg"), Item(2, "C:\\photos\\other.jpg"), text, slot,
                  Item(1, "C:\\photos\\last.tif")};
  ProofSetup setup;
  setup.printerName = "Studio Printer";
  setup.printerProfilePath = "C:\\profiles\\Studio Glossy.icc";
  setup.referenceName = "ISOcoated.icc";
  setup.referenceIntent = 1;
  setup.inputProfilePath = "C:\\profiles\\Scanner.icm";
  setup.day = 5;
  setup.month = 3;
  setup.year = 2026;
  const auto embedded = [](const std::string& path) {
    return path.ends_with("first.jpg") ? std::string("Adobe RGB (1998)") : std::string();
  };
  CHECK(ProofLines(setup, kTexts, layout, 1, embedded) ==
        std::vector<std::string>{
            "Proof Printer: Studio Printer with profile Studio Glossy.icc (render relative "
            "colorimetric)",
            "Reference profile: ISOcoated.icc (render relative colorimetric)",
            "Image: last.tif (Scanner.icm)",  // no profile of its own
            "Image: first.jpg (Adobe RGB (1998))",
            "Date: 05.03.2026 by Vornaquill Glossmarke",
        });
}

TEST_CASE("the intents name themselves; a text of another shape cannot read past its values") {
  LayoutPages layout;
  ProofSetup setup;
  setup.absolutePrinterIntent = true;
  const struct {
    std::uint32_t intent;
    const char* text;
  } intents[] = {{0, "render perceptual"},
                 {1, "render relative colorimetric"},
                 {2, "render absolute colorimetric"},
                 {7, "render absolute colorimetric"}};
  for (const auto& row : intents) {
    setup.referenceIntent = row.intent;
    const std::vector<std::string> lines = ProofLines(setup, kTexts, layout, 1, {});
    REQUIRE(lines.size() == 3);
    CHECK(lines[0].ends_with("(render absolute colorimetric)"));
    CHECK(lines[1] == std::string("Reference profile:  (") + row.text + ")");
  }
  ProofLineTexts odd = kTexts;
  odd.reference = "%s %s %s %d %x 100%";
  setup.referenceName = "R";
  CHECK(ProofLines(setup, odd, layout, 1, {})[1] == "R render absolute colorimetric   %x 100%");
}

TEST_CASE("a picture without any known profile is named alone, without empty brackets") {
  LayoutPages layout;
  layout.pageCount = 1;
  layout.items = {Item(1, "C:\\photos\\plain.tif")};
  const std::vector<std::string> lines = ProofLines(ProofSetup{}, kTexts, layout, 1, {});
  REQUIRE(lines.size() == 4);
  CHECK(lines[2] == "Image: plain.tif");
}
