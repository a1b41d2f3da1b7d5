#include <doctest/doctest.h>

#include <array>

#include "ui/layout_table.h"

using namespace vq;

namespace {

// Three rows of items and an empty entry: 10 at the top, 20 and 21 side by side below it,
// 30 at the bottom.
std::array<LayoutEntry, 5> Fixture() {
  std::array<LayoutEntry, 5> t{{
      {10, {0, 0, 100, 20}, {}},
      {20, {0, 30, 40, 50}, {}},
      {21, {50, 30, 100, 50}, {}},
      {0, {0, 0, 500, 500}, {}},
      {30, {0, 60, 100, 80}, {}},
  }};
  ResetItemLayout(t);
  return t;
}

}  // namespace

TEST_CASE("hiding and collapsing a row moves only the rows below, once") {
  auto t = Fixture();
  CHECK(HideLayoutItemsAndCollapse(20, 21, t, 0) == 30);
  LayoutRect r;
  REQUIRE(GetLayoutItemRect(20, &r, t));
  CHECK(r == LayoutRect{10000, 30, 10040, 50});
  REQUIRE(GetLayoutItemRect(30, &r, t));
  CHECK(r == LayoutRect{0, 30, 100, 50});
  REQUIRE(GetLayoutItemRect(10, &r, t));
  CHECK(r == LayoutRect{0, 0, 100, 20});
  CHECK(t[3].current == LayoutRect{});  // empty entries are never touched

  ShowLayoutItem(20, t);
  REQUIRE(GetLayoutItemRect(20, &r, t));
  CHECK(r.left == 0);
  HideLayoutItem(10, t);
  HideLayoutItem(10, t);  // hiding twice shifts once
  REQUIRE(GetLayoutItemRect(10, &r, t));
  CHECK(r.left == 10000);
}

TEST_CASE("collapsing below the lowest entry or an unknown id") {
  auto t = Fixture();
  CHECK(CollapseLayoutBelow(30, t, 0) == 0);
  CHECK(CollapseLayoutBelow(30, t, 7) == 7);  // nothing below, the distance comes back
  CHECK(CollapseLayoutBelow(99, t, 7) == 0);
  CHECK(HideLayoutItemsAndCollapse(0, 0, t, 5) == 0);
  CHECK(CollapseLayoutBelow(10, t, 5) == 5);  // a given distance replaces the gap
  LayoutRect r;
  REQUIRE(GetLayoutItemRect(20, &r, t));
  CHECK(r.top == 25);
}

TEST_CASE("moving an entry never turns its rectangle inside out") {
  auto t = Fixture();
  MoveLayoutItem(10, 20, 0, 0, 0, t);
  LayoutRect r;
  REQUIRE(GetLayoutItemRect(10, &r, t));
  CHECK(r == LayoutRect{20, 0, 100, 20});  // only the left edge moves
  MoveLayoutItem(10, 0, 5, -1000, -1000, t);
  REQUIRE(GetLayoutItemRect(10, &r, t));
  CHECK(r == LayoutRect{20, 5, 20, 5});
  CHECK(FindLayoutItem(0, t) == -1);
  CHECK(FindLayoutItem(-3, t) == -1);
  CHECK(FindLayoutItem(30, t) == 4);
  CHECK(FindLayoutItem(30, {}) == -1);
}

TEST_CASE("layout extent covers visible, not excluded entries") {
  auto t = Fixture();
  CHECK(LayoutExtent(t, 7, 9).width == 107);
  CHECK(LayoutExtent(t, 7, 9).height == 89);
  const std::array<std::int32_t, 1> excluded{30};
  CHECK(LayoutExtent(t, 0, 0, excluded).height == 50);
  for (const auto& e : t) HideLayoutItem(e.itemId, t);
  CHECK(LayoutExtent(t, 7, 9).width == 7);
  CHECK(LayoutExtent(t, 7, 9).height == 9);
}
