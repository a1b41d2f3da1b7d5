#pragma once
// The row of numbered page buttons under the page view: one box per page, the current page
// highlighted and the one under the pointer shaded, arrows at both ends when not all pages
// fit. A click on a number makes that page current; an arrow scrolls the row while held.
#include <windows.h>

#include <cstdint>
#include <functional>

#include "core/win32_handles.h"
#include "lighttable/light_table_pane.h"
#include "print/page/page_strip_row.h"

namespace vq {

class PageStripPane : public LightTablePane {
 public:
  // The boxes' and arrows' sizes when their pictures are missing; else the pictures'.
  static constexpr int kBoxWidth = 22;
  static constexpr int kBoxHeight = 18;
  static constexpr int kArrowWidth = 12;
  // The number stands this far below a box's top.
  static constexpr int kNumberTop = 4;
  static constexpr int kLeftArrow = -1;
  static constexpr int kRightArrow = -2;

  struct Owner {
    std::function<int()> pageCount;
    std::function<int()> currentPage;
    std::function<void(int page)> goToPage;
  };

  PageStripPane(HWND pageWindow, int controlId, WNDPROC controlProc, Owner owner);

  void DrawContents(HDC dc) override;
  // Client point: a page number, an arrow code, or 0 for nothing or the current page.
  [[nodiscard]] int HitTestPoint(POINT client, RECT* box) const;
  // A press at a client point: an arrow scrolls while the button is held, a number goes
  // to its page. True when something was hit.
  bool Press(POINT client);
  // The page under the pointer is shaded; true over a page other than the current one.
  bool Hover(POINT client);
  void ClearHover();
  [[nodiscard]] int First() const { return first_; }
  // Paints the row again, the buffer first following the strip's size.
  void Redraw();

 private:
  [[nodiscard]] StripRow Row() const;
  void ScrollWhileHeld(const RECT& arrow, int code);

  Owner owner_;
  GdiObject<HBITMAP> box_, currentBox_, leftArrow_, rightArrow_;
  int boxWidth_ = kBoxWidth;
  int arrowWidth_ = kArrowWidth;
  int first_ = 0;
  int hover_ = 0;
  SIZE bufferSize_{0, 0};
};

}  // namespace vq
