// The drag image of list lines: as large as the chosen lines' texts, each on the highlight
// colour, the gaps between them transparent grey, the cursor's place kept as the hot spot.
#include <doctest/doctest.h>
#include <windows.h>

#include "lighttable/list_drag_image.h"
#include "ui/bitmap_drawing.h"
#include "ui/gdi_bitmaps.h"

namespace vq {
namespace {

struct ListWindow {
  HWND window = nullptr;
  HWND list = nullptr;
  ListWindow() {
    window = CreateWindowExA(0, "STATIC", "Drag image", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, 10, 10, 260,
                           160, window, nullptr, GetModuleHandleA(nullptr), nullptr);
    for (const char* line : {"a.jpg", "a much longer name.jpg", "c.jpg"})
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  ~ListWindow() { DestroyWindow(window); }
};

TEST_CASE("the drag image holds the chosen lines where the list shows them") {
  ListWindow w;
  RECT first{};
  RECT third{};
  SendMessageA(w.list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageA(w.list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  POINT cursor{first.left + 5, first.top + 3};
  ClientToScreen(w.list, &cursor);
  const int lines[] = {0, 2};
  const ListDragImage image = MakeListDragImage(w.list, lines, cursor);
  REQUIRE(image.bitmap);
  const SIZE size = BitmapSize(image.bitmap.Get());
  CHECK(size.cy == third.bottom - first.top);
  CHECK(size.cx > 10);
  CHECK(size.cx < (first.right - first.left) / 2);  // as wide as the short names
  CHECK(image.hotSpot.x == 3);                      // the texts start 2 pixels in
  CHECK(image.hotSpot.y == 3);
  const MemoryDcSelection dc(nullptr, image.bitmap.Get());
  const int middle = (first.bottom - first.top) / 2;
  CHECK(GetPixel(dc.Dc(), size.cx - 1, middle) == GetSysColor(COLOR_HIGHLIGHT));
  // The unchosen line between them is left transparent.
  CHECK(GetPixel(dc.Dc(), size.cx - 1, first.bottom - first.top + middle) == RGB(190, 190, 190));
  CHECK(GetPixel(dc.Dc(), size.cx - 1, third.top - first.top + middle) ==
        GetSysColor(COLOR_HIGHLIGHT));

  CHECK_FALSE(MakeListDragImage(w.list, std::span<const int>{}, cursor).bitmap);
  const int missing[] = {7};
  CHECK_FALSE(MakeListDragImage(w.list, missing, cursor).bitmap);
}

}  // namespace
}  // namespace vq
