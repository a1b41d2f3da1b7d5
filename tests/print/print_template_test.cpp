#include "print/templates/print_template.h"

#include <doctest/doctest.h>

#include "print/templates/builtin_templates.h"

using namespace vq;

namespace {

PrintTemplate Make(TemplateKind kind, std::initializer_list<LayoutElement> elements,
                   std::int32_t paperW = 210, std::int32_t paperH = 297) {
  PrintTemplate t;
  t.LoadFromRecord(
      ConvertLayoutElements("t", 0, static_cast<std::int16_t>(kind), paperW, paperH, elements),
      "Userdefined\\t.xml");
  return t;
}

TemplatePaper Paper(double w, double h, bool fit = false) {
  TemplatePaper p;
  p.widthMm = w;
  p.heightMm = h;
  p.contentMm = {5, 5, w - 10, h - 10};
  p.fitToPaper = fit;
  return p;
}

}  // namespace

TEST_CASE("items are fitted to the paper by the template's kind") {
  const PrintTemplate relative =
      Make(TemplateKind::kRelativeToPaper, {{10, 10, 100, 100, 0, 1, ""}});
  const auto fitted = relative.GetItem(0, Paper(297, 420, true));
  REQUIRE(fitted);
  CHECK(fitted->boxX == doctest::Approx(14.14).epsilon(0.001));
  CHECK(fitted->boxH == doctest::Approx(141.4).epsilon(0.001));
  CHECK(fitted->boxV == doctest::Approx(141.4).epsilon(0.001));
  CHECK(relative.GetItem(0, Paper(297, 420, false))->boxH == 100);
  // A damaged template without a paper size keeps its millimetres instead of dividing by 0.
  const PrintTemplate noPaper =
      Make(TemplateKind::kRelativeToPaper, {{10, 10, 100, 100, 0, 1, ""}}, 0, 0);
  CHECK(noPaper.GetItem(0, Paper(297, 420, true))->boxH == 100);

  const PrintTemplate percent = Make(TemplateKind::kPercentOfPage, {{10, 20, 50, 25, 0, 1, ""}});
  const auto p = percent.GetItem(0, Paper(200, 300));
  CHECK(p->boxX == 20);
  CHECK(p->boxY == 60);
  CHECK(p->boxH == 100);
  CHECK(p->boxV == 75);

  CHECK_FALSE(percent.GetItem(1, Paper(200, 300)));
  const PrintTemplate none = Make(TemplateKind::kNone, {{10, 20, 50, 25, 0, 1, ""}});
  CHECK(none.ItemCount() == 0);
  CHECK_FALSE(none.GetItem(0, Paper(200, 300)));
}

TEST_CASE("a fixed-size frame becomes a centred grid of copies, or stays when none fits") {
  PrintTemplate photo = Make(TemplateKind::kFixedSize, {{0, 0, 90.7, 130, 0, 1, "Text"}}, 0, 0);
  TemplatePaper a4 = Paper(210, 297);
  a4.distanceXMm = 5;
  a4.distanceYMm = 5;
  REQUIRE(photo.RegenerateGrid(a4));  // 200 x 287 of content: 2 x 2 copies of 90 x 130
  REQUIRE(photo.ItemCount() == 4);
  const auto first = photo.GetItem(0, a4), last = photo.GetItem(3, a4);
  CHECK(first->boxH == 90);
  CHECK(first->boxX == doctest::Approx(5 + (200 - 5 - 180) / 2.0));
  CHECK(first->boxY == doctest::Approx(5 + (287 - 5 - 260) / 2.0));
  CHECK(last->boxX == doctest::Approx(first->boxX + 95));
  CHECK(last->boxY == doctest::Approx(first->boxY + 135));
  photo.KeepFirstItem();
  CHECK(photo.ItemCount() == 1);
  CHECK(photo.GetItem(0, a4)->boxX == 0);

  PrintTemplate poster = Make(TemplateKind::kFixedSize, {{0, 0, 300, 400, 0, 1, "Text"}}, 0, 0);
  CHECK_FALSE(poster.RegenerateGrid(a4));
  REQUIRE(poster.ItemCount() == 1);  // the frame is kept, not lost
  CHECK(poster.GetItem(0, a4)->boxH == 300);

  // A frame of a millimetre fills whole rows up to what a page can hold.
  PrintTemplate tiny = Make(TemplateKind::kFixedSize, {{0, 0, 1.5, 1.5, 0, 1, ""}}, 0, 0);
  REQUIRE(tiny.RegenerateGrid(a4));
  CHECK(tiny.ItemCount() == 34 * 37);  // 34 columns at 6 mm steps, rows while 1,280 hold
  CHECK(tiny.GetItem(0, a4)->boxH == 1);

  PrintTemplate relative = Make(TemplateKind::kRelativeToPaper, {{10, 10, 20, 20, 0, 1, ""}});
  CHECK_FALSE(relative.RegenerateGrid(a4));
  CHECK(relative.ItemCount() == 1);
}
