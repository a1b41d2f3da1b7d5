// The page-number strip.
#include "print/window/page_strip_pane.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "core/module_instance.h"
#include "print/resource_ids.h"

namespace vq {

namespace {

// Draws the row of numbered page boxes and turns pointer positions into page jumps or scrolling.
// DrawContents and HitTestPoint both start from Row() and repeat the same pixel arithmetic, so a
// change to the spacing in one has to be made in the other. The state is small: first_ counts the
// pages scrolled off at the left, and hover_ holds the shaded page or 0. Press and Hover change
// that state or ask the owner for another page, then call Redraw.
constexpr DWORD kScrollRepeatMs = 125;

// GetAsyncKeyState reports the physical buttons, so with swapped buttons the user's main button is
// VK_RBUTTON. The high bit tells that it is down at this moment.
bool LeftButtonDown() {
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}

HBITMAP LoadStripBitmap(int id) {
  return static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

int BitmapWidth(HBITMAP bitmap, int fallback) {
  BITMAP info{};
  return bitmap != nullptr && GetObjectA(bitmap, sizeof info, &info) != 0 ? info.bmWidth : fallback;
}

void DrawBitmapAt(HDC dc, HBITMAP bitmap, int x, int y) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) return;
  const UniqueCreatedDc memory(CreateCompatibleDC(dc));
  const UniqueSelection chosen = SelectInto(memory.Get(), bitmap);
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory.Get(), 0, 0, SRCCOPY);
}

}  // namespace

// The widths are measured from the loaded bitmaps, which works because the header declares the
// bitmap members before the two widths.
PageStripPane::PageStripPane(HWND pageWindow, int controlId, WNDPROC controlProc, Owner owner)
    : LightTablePane(pageWindow, controlId, controlProc),
      owner_(std::move(owner)),
      box_(LoadStripBitmap(IDB_PRINT_STRIP_BOX)),
      currentBox_(LoadStripBitmap(IDB_PRINT_STRIP_CURRENT)),
      leftArrow_(LoadStripBitmap(IDB_PRINT_STRIP_LEFT)),
      rightArrow_(LoadStripBitmap(IDB_PRINT_STRIP_RIGHT)),
      boxWidth_(BitmapWidth(box_.Get(), kBoxWidth)),
      arrowWidth_(BitmapWidth(leftArrow_.Get(), kArrowWidth)) {
  EnableBackBuffer(true);
}

void PageStripPane::Redraw() {
  RECT client{};
  GetClientRect(Control(), &client);
  // bufferSize_ starts at 0 by 0, so the first call on a visible strip renews the buffer; later
  // calls do so only after a resize.
  if (client.right != bufferSize_.cx || client.bottom != bufferSize_.cy) {
    RefreshBackBuffer();
    bufferSize_ = {client.right, client.bottom};
  }
  Paint();
}

StripRow PageStripPane::Row() const {
  RECT client{};
  GetClientRect(Control(), &client);
  // Neighbouring boxes share a one-pixel border, so the pitch is the width less one: with the
  // fallback sizes the boxes start at 12, 33 and 54.
  return ComputeStripRow(client.right, boxWidth_ - 1, arrowWidth_, owner_.pageCount(), first_);
}

void PageStripPane::DrawContents(HDC dc) {
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(Control(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const StripRow row = Row();
  // Takes over the start the row settled on, so later arrow steps count from what is drawn.
  first_ = row.first;
  const int count = owner_.pageCount();
  const int current = owner_.currentPage();
  const int top = (client.bottom - kBoxHeight) / 2;
  const int narrowAbove = 99;
  const GdiObject<HFONT> font(CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                          0, count > narrowAbove ? "Arial Narrow" : "Arial"));
  const UniqueSelection fontSelection = SelectInto(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  if (row.first > 0) DrawBitmapAt(dc, leftArrow_.Get(), 0, top);
  for (int n = 0; n < row.shown; ++n) {
    // Pages count from 1 while row.first counts from 0: with first 4, the leftmost box is page 5.
    const int page = row.first + n + 1;
    const int left = arrowWidth_ + n * (boxWidth_ - 1);
    COLORREF ink = RGB(0, 0, 0);
    if (page == current) {
      DrawBitmapAt(dc, currentBox_.Get(), left, top);
      ink = RGB(255, 255, 255);
    } else {
      DrawBitmapAt(dc, box_.Get(), left, top);
      if (page == hover_) {
        // The box's white inside takes the highlight.
        const GdiObject<HBRUSH> highlight(CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT)));
        const UniqueSelection brushSelection = SelectInto(dc, highlight.Get());
        // The fill spreads from the box's centre over connected white pixels, so it has to come
        // before the number, whose strokes would stop it.
        ExtFloodFill(dc, left + boxWidth_ / 2, top + kBoxHeight / 2, RGB(255, 255, 255),
                     FLOODFILLSURFACE);
        ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
      }
    }
    RECT box{left, top + kNumberTop, left + boxWidth_, top + kBoxHeight};
    char text[8];
    const int length = std::snprintf(text, sizeof text, "%d", page);
    SetTextColor(dc, ink);
    DrawTextA(dc, text, length, &box, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (row.first + row.shown < count) {
    // Five boxes 22 wide from x = 12 end at pixel 117, so the arrow starts at 12 + 5 * 21 + 1 =
    // 118.
    DrawBitmapAt(dc, rightArrow_.Get(), arrowWidth_ + row.shown * (boxWidth_ - 1) + 1, top);
  }
}

int PageStripPane::HitTestPoint(POINT client, RECT* box) const {
  RECT strip{};
  GetClientRect(Control(), &strip);
  if (!PtInRect(&strip, client)) return 0;
  const StripRow row = Row();
  const int count = owner_.pageCount();
  const int top = (strip.bottom - kBoxHeight) / 2;
  const RECT left{0, top, arrowWidth_, top + kBoxHeight};
  if (row.first > 0 && PtInRect(&left, client)) {
    if (box != nullptr) *box = left;
    return kLeftArrow;
  }
  const int rightLeft = arrowWidth_ + row.shown * (boxWidth_ - 1) + 1;
  const RECT right{rightLeft, top, rightLeft + arrowWidth_, top + kBoxHeight};
  if (row.first + row.shown < count && PtInRect(&right, client)) {
    if (box != nullptr) *box = right;
    return kRightArrow;
  }
  // Points left of the boxes are turned away here because the division below rounds towards zero
  // and would give them box 0.
  if (client.x < arrowWidth_ || client.y < top || client.y >= top + kBoxHeight) return 0;
  // The shared border belongs to the right-hand box: x = 33 gives 21 / 21 = 1.
  const int n = (client.x - arrowWidth_) / (boxWidth_ - 1);
  if (n >= row.shown) return 0;
  const int page = row.first + n + 1;
  if (page == owner_.currentPage()) return 0;
  if (box != nullptr) {
    const int boxLeft = arrowWidth_ + n * (boxWidth_ - 1);
    *box = RECT{boxLeft, top, boxLeft + boxWidth_, top + kBoxHeight};
  }
  return page;
}

bool PageStripPane::Press(POINT client) {
  RECT box{};
  const int hit = HitTestPoint(client, &box);
  if (hit == 0) return false;
  // Arrow codes are negative and page numbers start at 1, so the sign tells them apart.
  if (hit < 0) {
    ScrollWhileHeld(box, hit);
    return true;
  }
  hover_ = 0;
  owner_.goToPage(hit);
  Redraw();
  return true;
}

void PageStripPane::ScrollWhileHeld(const RECT& arrow, int code) {
  const auto step = [&] {
    const StripRow row = Row();
    const int count = owner_.pageCount();
    if (code == kLeftArrow && first_ > 0) {
      --first_;
    } else if (code == kRightArrow && first_ + row.capacity < count) {
      ++first_;
    } else {
      return;
    }
    Redraw();
  };
  step();
  DWORD last = GetTickCount();
  // The loop holds the thread until the button is up. The release is polled, since no mouse
  // messages are taken from the queue here.
  while (LeftButtonDown()) {
    MSG message;
    // Only the strip's painting goes on meanwhile.
    while (PeekMessageA(&message, Control(), WM_PAINT, WM_PAINT, PM_REMOVE)) {
      DispatchMessageA(&message);
    }
    Sleep(10);
    // The unsigned difference stays right when the tick count wraps round to zero.
    if (GetTickCount() - last < kScrollRepeatMs) continue;
    last = GetTickCount();
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(Control(), &cursor);
    if (PtInRect(&arrow, cursor)) step();
  }
}

bool PageStripPane::Hover(POINT client) {
  int hit = HitTestPoint(client, nullptr);
  // Arrows are never shaded and count as no page.
  if (hit < 0) hit = 0;
  if (hit != hover_) {
    hover_ = hit;
    Redraw();
  }
  return hit != 0;
}

void PageStripPane::ClearHover() {
  if (hover_ == 0) return;
  hover_ = 0;
  Redraw();
}

}  // namespace vq
