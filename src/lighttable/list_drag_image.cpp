/*
 * Draws the dragged lines of a list box into a 24-bit bitmap and works out where the cursor sits
 * in it. The lines are measured in list coordinates first, their union sets the bitmap's size, and
 * each is then drawn shifted to the bitmap's origin. An empty image is returned when no line can
 * be measured or the bitmap cannot be made or selected.
 */
#include "lighttable/list_drag_image.h"

#include <string>
#include <vector>

#include "lighttable/light_table_drawing.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_handles.h"

namespace vq {
namespace {

constexpr char kFontFace[] = "MS Sans Serif";
constexpr int kFontPoints = 8;
constexpr int kTextInset = 2;  // from the line's left edge
constexpr int kTextPadding = 2;
// Fills whatever the lines' boxes leave uncovered.
constexpr COLORREF kTransparentGrey = RGB(190, 190, 190);
constexpr UINT kTextFormat = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS;

struct DraggedLine {
  std::string text;
  RECT rect;  // in the list's client coordinates
};

std::string LineText(HWND list, int line) {
  const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(line), 0);
  if (length <= 0) return {};
  // One extra byte holds the terminator that LB_GETTEXT writes; the resize below removes it, so a
  // text of 5 uses 6 bytes and ends at 5.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT copied = SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(line),
                                      reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 && copied <= length ? static_cast<std::size_t>(copied) : 0);
  return text;
}

// Each line as wide as its text, measured in the drag image's font.
std::vector<DraggedLine> MeasureLines(HWND list, std::span<const int> lines) {
  std::vector<DraggedLine> measured;
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  const SelectedFont font(screen.Get().dc, kFontFace, kFontPoints, 0);
  for (const int line : lines) {
    RECT item{};
    if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(line),
                     reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
      continue;
    }
    std::string text = LineText(list, line);
    RECT extent{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and only sets the extent. An item at left 0 with text 40 wide
    // gives a box from 2 to 44.
    DrawTextA(screen.Get().dc, text.c_str(), -1, &extent, kTextFormat | DT_CALCRECT);
    const LONG left = item.left + kTextInset;
    measured.push_back(
        {std::move(text), {left, item.top, left + extent.right + kTextPadding, item.bottom}});
  }
  return measured;
}

}  // namespace

ListDragImage MakeListDragImage(HWND list, std::span<const int> lines, POINT screenCursor) {
  const std::vector<DraggedLine> measured = MeasureLines(list, lines);
  if (measured.empty()) return {};
  RECT all = measured.front().rect;
  // Boxes (2,0,44,13) and (2,26,60,39) join to (2,0,60,39): a bitmap of 58 by 39 with a grey gap
  // between the lines.
  for (const DraggedLine& line : measured) UnionRect(&all, &all, &line.rect);
  HBITMAP made = nullptr;
  void* bits = nullptr;
  if (!CreateRectDib(nullptr, {0, 0, all.right - all.left, all.bottom - all.top}, &made, &bits,
                     24)) {
    return {};
  }
  ListDragImage image;
  // Ownership is taken at once, so the early return below frees the bitmap.
  image.bitmap = GdiObject<HBITMAP>(made);
  {
    // The block ends the selection before the image is returned, so the bitmap is no longer held
    // by this DC.
    const MemoryDcSelection dc(nullptr, image.bitmap.Get());
    if (!dc) return {};
    const RECT whole{0, 0, all.right - all.left, all.bottom - all.top};
    const GdiObject<HBRUSH> grey(CreateSolidBrush(kTransparentGrey));
    FillRect(dc.Dc(), &whole, grey.Get());
    const SelectedFont font(dc.Dc(), kFontFace, kFontPoints, 0);
    SetBkMode(dc.Dc(), TRANSPARENT);
    SetTextColor(dc.Dc(), GetSysColor(COLOR_HIGHLIGHTTEXT));
    for (const DraggedLine& line : measured) {
      RECT box = line.rect;
      OffsetRect(&box, -all.left, -all.top);
      FillRect(dc.Dc(), &box, GetSysColorBrush(COLOR_HIGHLIGHT));
      RECT text = box;
      text.left += kTextPadding / 2;
      DrawTextA(dc.Dc(), line.text.c_str(), -1, &text, kTextFormat);
    }
  }
  POINT cursor = screenCursor;
  ScreenToClient(list, &cursor);
  // Relative to the bitmap's corner: a cursor at (30,20) in the list with the union at (2,0) gives
  // (28,20).
  image.hotSpot = {cursor.x - all.left, cursor.y - all.top};
  return image;
}

}  // namespace vq
