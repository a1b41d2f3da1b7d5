/*
 * Measures and paints owner-drawn menu items made of a picture and a text. Both functions reach
 * the BitmapMenuItem through the item's data and return false for a control that is not a menu or
 * has no entry, leaving the message to the caller. They share the picture size and text gap, so
 * the measured width matches what is drawn.
 */
#include "ui/bitmap_menu_item.h"

#include <algorithm>

#include "core/win32_handles.h"

namespace vq {
namespace {

constexpr int kTextGap = 3;

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  // A missing or unreadable bitmap counts as 0 x 0, so the item is laid out with its text alone.
  if (bitmap == nullptr || GetObjectA(bitmap, sizeof info, &info) == 0) return {};
  return {info.bmWidth, info.bmHeight};
}

// The caller owns the returned font; null means that the system metrics could not be read.
HFONT MenuFont(NONCLIENTMETRICSA& metrics) {
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return nullptr;
  return CreateFontIndirectA(&metrics.lfMenuFont);
}

}  // namespace

bool MeasureBitmapMenuItem(HWND window, MEASUREITEMSTRUCT& item) {
  const auto* entry = reinterpret_cast<const BitmapMenuItem*>(item.itemData);
  if (item.CtlType != ODT_MENU || entry == nullptr) return false;
  const SIZE picture = BitmapSize(entry->bitmap);
  SIZE text{};
  // Without a window DC the text counts as 0 x 0, and the item gets the picture's size plus the
  // gap.
  if (const UniqueWindowDc dc = TakeWindowDc(window)) {
    NONCLIENTMETRICSA metrics{};
    const GdiObject<HFONT> font(MenuFont(metrics));
    // A window DC does not start with the menu font, so it is selected for measuring. The
    // selection is declared after the font and therefore ends before the font is deleted.
    const UniqueSelection chosen = font ? SelectInto(dc.Get(), font.Get()) : UniqueSelection{};
    GetTextExtentPoint32A(dc.Get(), entry->text.c_str(), static_cast<int>(entry->text.size()),
                          &text);
  }
  item.itemWidth = static_cast<UINT>(text.cx + picture.cx + kTextGap);
  item.itemHeight = static_cast<UINT>(std::max(text.cy, picture.cy));
  return true;
}

bool DrawMenuItemWithBitmap(const DRAWITEMSTRUCT& item) {
  const auto* entry = reinterpret_cast<const BitmapMenuItem*>(item.itemData);
  if (item.CtlType != ODT_MENU || entry == nullptr) return false;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
  const int checkWidth = GetSystemMetrics(SM_CXMENUCHECK);
  const int height = r.bottom - r.top;
  if ((item.itemState & ODS_CHECKED) != 0) {
    // The mark is a square of the smaller side, centred vertically: a check width of 15 in a
    // height of 20 gives side 15, starting 2 pixels down.
    const int side = std::min(checkWidth, height);
    RECT check{r.left, r.top + (height - side) / 2, r.left + side,
               r.top + (height - side) / 2 + side};
    DrawFrameControl(dc, &check, DFC_MENU, DFCS_MENUCHECK | DFCS_TRANSPARENT);
  }
  // The check mark's room is kept even for unchecked items, so pictures line up down the menu.
  int x = r.left + checkWidth;
  const SIZE picture = BitmapSize(entry->bitmap);
  if (picture.cx > 0) {
    if (const UniqueCreatedDc source(CreateCompatibleDC(dc)); source) {
      const UniqueSelection chosen = SelectInto(source.Get(), entry->bitmap);
      BitBlt(dc, x, r.top + (height - picture.cy) / 2, picture.cx, picture.cy, source.Get(), 0, 0,
             SRCCOPY);
    }
    // The advance does not depend on the memory DC: if that could not be made, the text still
    // stands where it would beside the picture.
    x += picture.cx;
  }
  RECT text{x + kTextGap, r.top, r.right, r.bottom};
  // Transparent mode keeps the text from painting its own background over the menu or highlight
  // fill.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  DrawTextA(dc, entry->text.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  return true;
}

}  // namespace vq
