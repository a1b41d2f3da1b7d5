// Parking items off to the right, closing gaps, fitting windows to their items, and
// applying a layout table with one move per changed item, on real child windows.
#include <doctest/doctest.h>

#include <windows.h>

#include <map>
#include <vector>

#include "ui/item_parking.h"

using namespace vq;

namespace {

std::map<HWND, int> g_moves;  // moves and resizes seen per child
WNDPROC g_staticProc = nullptr;

LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_WINDOWPOSCHANGING) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
    if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) ++g_moves[w];
  }
  return CallWindowProcA(g_staticProc, w, m, wp, lp);
}

// A window with three labels one above the other: 101 at y 10, 102 at y 40, 103 at y 80.
struct Fixture {
  HWND window = nullptr;
  Fixture() {
    window = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    const int tops[] = {10, 40, 80};
    for (int i = 0; i < 3; ++i) {
      HWND child =
          CreateWindowExA(0, "Static", "item", WS_CHILD | WS_VISIBLE, 0, tops[i], 100, 20, window,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(101 + i)), nullptr, nullptr);
      g_staticProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
    }
    g_moves.clear();
  }
  ~Fixture() { DestroyWindow(window); }
  HWND Item(int id) const { return GetDlgItem(window, id); }
  RECT Place(int id) const {
    RECT r;
    GetWindowRect(Item(id), &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

}  // namespace

TEST_CASE("parking moves an item 16000 pixels right and back, and is idempotent") {
  Fixture f;
  HWND item = f.Item(101);
  CHECK_FALSE(IsItemParked(item, nullptr));
  CHECK_FALSE(ParkItem(item, nullptr, false));
  CHECK(f.Place(101).left == 16000);
  CHECK(IsItemParked(item, f.window));
  CHECK_FALSE(IsWindowVisible(item));
  CHECK(ParkItem(item, nullptr, false));  // already parked: only hidden
  CHECK(f.Place(101).left == 16000);

  ShowItemIfPlaced(f.window, 101, true);  // parked items stay hidden
  CHECK_FALSE(IsWindowVisible(item));

  CHECK_FALSE(UnparkItem(item, nullptr, false));
  CHECK(f.Place(101).left == 0);
  CHECK(IsWindowVisible(item));
  CHECK(UnparkItem(item, nullptr, false));  // not parked: only shown
  CHECK(f.Place(101).left == 0);
}

TEST_CASE("unparked items are counted and listed, parked ones skipped") {
  Fixture f;
  ParkItem(f.Item(102), nullptr, false);
  CHECK(CountUnparkedItems(f.window) == 2);
  std::int32_t ids[1] = {};
  CHECK(ListUnparkedItems(f.window, ids) == 2);  // counts beyond the room
  CHECK(ids[0] == 101);
}

TEST_CASE("collapsing closes the gap below a hidden item; shifting moves by a distance") {
  Fixture f;
  ParkItem(f.Item(102), nullptr, false);
  CollapseBelowItem(f.window, 102);  // 103 takes the hidden item's row
  CHECK(f.Place(103).top == 40);
  CHECK(f.Place(101).top == 10);

  Fixture g;
  ShiftItemsBelow(g.window, 101, 5);
  CHECK(g.Place(101).top == 10);
  CHECK(g.Place(102).top == 35);
  CHECK(g.Place(103).top == 75);
  CollapseBelowItem(g.window, 103);  // nothing below the lowest item
  CHECK(g.Place(103).top == 75);
}

TEST_CASE("a window fits its unparked items and is left alone when all are parked") {
  Fixture f;
  FitWindowToItems(f.window, false, false, 7, nullptr);
  RECT c;
  GetClientRect(f.window, &c);
  CHECK(c.right == 107);
  CHECK(c.bottom == 107);

  for (int id = 101; id <= 103; ++id) ParkItem(f.Item(id), nullptr, false);
  FitWindowToItems(f.window, false, true, 7, nullptr);
  GetClientRect(f.window, &c);
  CHECK(c.bottom == 107);
}

TEST_CASE("a layout table is captured, then applied with one move per changed item") {
  Fixture f;
  std::vector<LayoutEntry> table{{101, {}, {}}, {102, {}, {}}, {0, {}, {}}, {103, {}, {}}};
  LayoutRect bounds;
  CaptureItemLayout(f.window, table, &bounds);
  CHECK(bounds == LayoutRect{0, 10, 100, 100});
  CHECK(table[1].original == LayoutRect{0, 40, 100, 60});
  CHECK(table[1].current == table[1].original);

  ApplyItemLayout(f.window, table);  // nothing changed: nothing moves
  CHECK(g_moves.empty());

  CHECK(HideLayoutItemsAndCollapse(102, 0, table, 0) == 40);
  ApplyItemLayout(f.window, table);
  CHECK(IsItemParked(f.Item(102), nullptr));
  CHECK(f.Place(103).top == 40);
  CHECK(g_moves[f.Item(101)] == 0);
  CHECK(g_moves[f.Item(103)] == 1);

  g_moves.clear();
  ResetItemLayout(table);
  ApplyItemLayout(f.window, table);  // the parked item returns in one move
  CHECK(f.Place(102).left == 0);
  CHECK(IsWindowVisible(f.Item(102)));
  CHECK(g_moves[f.Item(102)] == 1);
  CHECK(f.Place(103).top == 80);
}
