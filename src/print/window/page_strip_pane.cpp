// The page-number strip.
#include "print/window/page_strip_pane.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace vq {

namespace {

constexpr DWORD kScrollRepeatMs = 125;

bool LeftButtonDown() {
  const int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return (GetAsyncKeyState(button) & 0x8000) != 0;
}

void DrawArrow(HDC dc, const RECT& r, bool left) {
  const int midY = (r.top + r.bottom) / 2;
  const int x0 = r.left + 3, x1 = r.right - 3;
  const POINT tip[] = {
      {left ? x0 : x1, midY}, {left ? x1 : x0, midY - 5}, {left ? x1 : x0, midY + 5}};
  const GdiObject<HBRUSH> brush(CreateSolidBrush(GetSysColor(COLOR_BTNTEXT)));
  const UniqueSelection brushSelection = SelectInto(dc, brush.Get());
  const UniqueSelection penSelection = SelectInto(dc, GetStockObject(NULL_PEN));
  Polygon(dc, tip, 3);
}

}  // namespace

PageStripPane::PageStripPane(HWND pageWindow, int controlId, WNDPROC controlProc, Owner owner)
    : LightTablePane(pageWindow, controlId, controlProc), owner_(std::move(owner)) {
  EnableBackBuffer(true);
}

void PageStripPane::Redraw() {
  RECT client{};
  GetClientRect(Control(), &client);
  if (client.right != bufferSize_.cx || client.bottom != bufferSize_.cy) {
    RefreshBackBuffer();
    bufferSize_ = {client.right, client.bottom};
  }
  Paint();
}

StripRow PageStripPane::Row() const {
  RECT client{};
  GetClientRect(Control(), &client);
  return ComputeStripRow(client.right, kBoxWidth - 1, kArrowWidth, owner_.pageCount(), first_);
}

void PageStripPane::DrawContents(HDC dc) {
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(Control(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const StripRow row = Row();
  first_ = row.first;
  const int count = owner_.pageCount();
  const int current = owner_.currentPage();
  const int top = (client.bottom - kBoxHeight) / 2;
  const int narrowAbove = 99;
  const GdiObject<HFONT> font(CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                          0, count > narrowAbove ? "Arial Narrow" : "Arial"));
  const UniqueSelection fontSelection = SelectInto(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  if (row.first > 0) DrawArrow(dc, RECT{0, top, kArrowWidth, top + kBoxHeight}, true);
  const GdiObject<HPEN> frame(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  const UniqueSelection penSelection = SelectInto(dc, frame.Get());
  for (int n = 0; n < row.shown; ++n) {
    const int page = row.first + n + 1;
    const int left = kArrowWidth + n * (kBoxWidth - 1);
    RECT box{left, top, left + kBoxWidth, top + kBoxHeight};
    COLORREF fill = RGB(255, 255, 255);
    COLORREF ink = RGB(0, 0, 0);
    if (page == current) {
      fill = RGB(70, 70, 70);
      ink = RGB(255, 255, 255);
    } else if (page == hover_) {
      fill = GetSysColor(COLOR_HIGHLIGHT);
      ink = GetSysColor(COLOR_HIGHLIGHTTEXT);
    }
    const GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
    const UniqueSelection brushSelection = SelectInto(dc, brush.Get());
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    char text[8];
    const int length = std::snprintf(text, sizeof text, "%d", page);
    SetTextColor(dc, ink);
    DrawTextA(dc, text, length, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (row.first + row.shown < count) {
    const int left = kArrowWidth + row.shown * (kBoxWidth - 1) + 1;
    DrawArrow(dc, RECT{left, top, left + kArrowWidth, top + kBoxHeight}, false);
  }
}

int PageStripPane::HitTestPoint(POINT client, RECT* box) const {
  RECT strip{};
  GetClientRect(Control(), &strip);
  if (!PtInRect(&strip, client)) return 0;
  const StripRow row = Row();
  const int count = owner_.pageCount();
  const int top = (strip.bottom - kBoxHeight) / 2;
  const RECT left{0, top, kArrowWidth, top + kBoxHeight};
  if (row.first > 0 && PtInRect(&left, client)) {
    if (box != nullptr) *box = left;
    return kLeftArrow;
  }
  const int rightLeft = kArrowWidth + row.shown * (kBoxWidth - 1) + 1;
  const RECT right{rightLeft, top, rightLeft + kArrowWidth, top + kBoxHeight};
  if (row.first + row.shown < count && PtInRect(&right, client)) {
    if (box != nullptr) *box = right;
    return kRightArrow;
  }
  if (client.x < kArrowWidth || client.y < top || client.y >= top + kBoxHeight) return 0;
  const int n = (client.x - kArrowWidth) / (kBoxWidth - 1);
  if (n >= row.shown) return 0;
  const int page = row.first + n + 1;
  if (page == owner_.currentPage()) return 0;
  if (box != nullptr) {
    const int boxLeft = kArrowWidth + n * (kBoxWidth - 1);
    *box = RECT{boxLeft, top, boxLeft + kBoxWidth, top + kBoxHeight};
  }
  return page;
}

bool PageStripPane::Press(POINT client) {
  RECT box{};
  const int hit = HitTestPoint(client, &box);
  if (hit == 0) return false;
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
  while (LeftButtonDown()) {
    MSG message;
    // Only the strip's painting goes on meanwhile.
    while (PeekMessageA(&message, Control(), WM_PAINT, WM_PAINT, PM_REMOVE)) {
      DispatchMessageA(&message);
    }
    Sleep(10);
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
