/*
 * Checks where new pictures go on a page and what happens when it is full. FindFreePlace looks for
 * one free rectangle; PlanNewItems places a batch and calls back to the host for the overflow
 * question and for new pages. The answer stays in the OverflowQuestion the caller passes along, so
 * one question covers a whole batch, even over several calls. Pictures placed before a cancel stay
 * in the plan.
 */
#include "print/page/new_item_placement.h"

#include <doctest/doctest.h>

#include <vector>

using namespace vq;

namespace {

// A page of 200 x 100 pixels holding two 90 x 90 pictures side by side with 5 of spacing.
const PlacementArea kArea{{0, 0, 200, 100}, 5, 5};
const NewItemShape kSquare{{0, 0, 90, 90}, {0, 0, 0, 0}};

struct Host {
  int questions = 0;
  int pagesInserted = 0;
  OverflowAnswer answer = OverflowAnswer::kNewPage;
  PlacementHost Get() {
    // Both callbacks hold a pointer to this Host, so it must outlive the PlacementHost made here.
    return {[this] {
              ++questions;
              return answer;
            },
            [this] { ++pagesInserted; }};
  }
};

}  // namespace

TEST_CASE("the first picture lies at the printable area's top left") {
  const auto place = FindFreePlace({{5, 5, 205, 292}, 5, 5}, {}, {{0, 0, 150, 100}, {}}, true);
  REQUIRE(place);
  CHECK(place->rect == IntRect{5, 5, 155, 105});
  CHECK_FALSE(place->turned);
}

TEST_CASE("a picture that fits only turned is placed turned, without the question") {
  const std::vector<IntRect> occupied{{0, 0, 90, 100}};
  const NewItemShape wide{{0, 0, 100, 60}, {0, 0, 0, 0}};
  const PlacementArea narrow{{0, 0, 180, 100}, 5, 5};
  const auto place = FindFreePlace(narrow, occupied, wide, true);
  REQUIRE(place);
  CHECK(place->turned);
  // Left is 90 + 5 = 95, which leaves 85 up to 180: too narrow for 100 x 60, enough for 60 x 100,
  // which fills the height exactly.
  CHECK(place->rect == IntRect{95, 0, 155, 100});
  CHECK_FALSE(FindFreePlace(narrow, occupied, wide, false));
}

TEST_CASE("five pictures on a page with room for two: one question, the rest on new pages") {
  const std::vector<NewItemShape> shapes(5, kSquare);
  Host host;
  OverflowQuestion question;
  const PlacementPlan plan = PlanNewItems(kArea, {}, shapes, false, question, host.Get());
  CHECK_FALSE(plan.cancelled);
  CHECK(host.questions == 1);
  CHECK(question.asked);
  CHECK(host.pagesInserted == 2);
  REQUIRE(plan.items.size() == 5);
  // pageStep counts from the starting page: two pictures fit on each, and the fifth is alone on
  // the last.
  const std::int32_t pages[] = {0, 0, 1, 1, 2};
  for (std::size_t i = 0; i < 5; ++i) {
    CAPTURE(i);
    CHECK(plan.items[i].pageStep == pages[i]);
  }
  CHECK(plan.items[2].place.rect == IntRect{0, 0, 90, 90});
  CHECK(plan.items[3].place.rect == IntRect{95, 0, 185, 90});
}

TEST_CASE("overlapping puts every remaining picture in the bottom-right corner") {
  const std::vector<NewItemShape> shapes(4, kSquare);
  Host host;
  host.answer = OverflowAnswer::kOverlap;
  OverflowQuestion question;
  const PlacementPlan plan = PlanNewItems(kArea, {}, shapes, false, question, host.Get());
  REQUIRE(plan.items.size() == 4);
  CHECK(host.questions == 1);
  // 200 - 90 = 110 and 100 - 90 = 10; the next picture gets the same rectangle, with no offset.
  CHECK(plan.items[2].place.rect == IntRect{110, 10, 200, 100});
  CHECK(plan.items[3].place.rect == plan.items[2].place.rect);
}

TEST_CASE("a cancelled question keeps the pictures placed before it and ends the batch") {
  const std::vector<NewItemShape> shapes(4, kSquare);
  Host host;
  host.answer = OverflowAnswer::kCancel;
  OverflowQuestion question;
  const PlacementPlan plan = PlanNewItems(kArea, {}, shapes, false, question, host.Get());
  CHECK(plan.cancelled);
  CHECK(plan.items.size() == 2);

  // The next call of the batch is not asked again and takes the answer given.
  Host second;
  const PlacementPlan next =
      PlanNewItems(kArea, {{0, 0, 200, 100}}, shapes, false, question, second.Get());
  // The shared question still holds the cancel, so the new-page answer of this second host is not
  // used.
  CHECK(second.questions == 0);
  CHECK(next.cancelled);
}

TEST_CASE("a picture too large for an empty page ends the batch after the new page") {
  Host host;
  OverflowQuestion question;
  const NewItemShape huge{{0, 0, 300, 300}, {0, 0, 0, 0}};
  const PlacementPlan plan =
      PlanNewItems(kArea, {}, std::span(&huge, 1), true, question, host.Get());
  // The picture does not fit the new page either, turned or not, so the plan ends instead of
  // adding page after page.
  CHECK(plan.cancelled);
  CHECK(plan.items.empty());
}

TEST_CASE("a caption takes its room below the picture") {
  const std::vector<NewItemShape> shapes(2, {{0, 0, 90, 40}, {0, 40, 90, 55}});
  Host host;
  OverflowQuestion question;
  const PlacementPlan plan =
      PlanNewItems({{0, 0, 90, 200}, 5, 5}, {}, shapes, false, question, host.Get());
  REQUIRE(plan.items.size() == 2);
  // The second picture has to clear the caption's bottom at 55, not just the picture's at 40.
  CHECK(plan.items[1].place.rect.top >= 55);
}
