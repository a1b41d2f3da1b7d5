#include "ui/owner_drawn_combos.h"

#include <algorithm>
#include <iterator>

#include "core/module_instance.h"
#include "core/win32_handles.h"
#include "ui/bitmap_drawing.h"
#include "ui/gdi_handles.h"
#include "ui/resource_ids.h"
#include "ui/shell_services.h"

namespace vq {

namespace {

using namespace ListComboBits;

// The window the pages share keeps the reference combo under this name.
constexpr const char* kReferenceProperty = "Vornaquill.ComboReference";
constexpr int kOwnerChainLimit = 32;  // windows nest far less deeply; guards against a loop

HWND MainWindow() { return Shell().mainWindow ? Shell().mainWindow() : nullptr; }

// The reference named on the window, on a parent or owner of it, or else on the main window;
// null when it has gone.
HWND ReferenceFor(HWND window) {
  HWND reference = nullptr;
  for (int depth = 0; window != nullptr && reference == nullptr && depth < kOwnerChainLimit;
       ++depth) {
    reference = static_cast<HWND>(GetPropA(window, kReferenceProperty));
    window = GetParent(window);
  }
  if (reference == nullptr && MainWindow() != nullptr)
    reference = static_cast<HWND>(GetPropA(MainWindow(), kReferenceProperty));
  return reference != nullptr && IsWindow(reference) ? reference : nullptr;
}

constexpr UINT kDefaultEntryHeight = 12;
constexpr UINT kIconEntryHeight = 16;
constexpr int kIconWidth = 16;
constexpr int kPrefixWidth = 10;
constexpr const char* kPrefixes[] = {" ", "*"};
constexpr int kMarkBitmaps[] = {IDB_LIST_MARK_STORED, IDB_LIST_MARK_BUILT_IN, IDB_LIST_MARK_LINKED};

// Without a reference, 12 pixels, or the dialog font's height where it is taller (large
// fonts), so that no entry is clipped.
UINT DefaultEntryHeight() {
  const WindowFontDc screen(nullptr, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(screen.Get(), &tm);
  return std::max<UINT>(kDefaultEntryHeight, static_cast<UINT>(tm.tmHeight + 2));
}

UINT ReferenceHeight(HWND reference, int index, UINT fallback) {
  if (reference == nullptr) return DefaultEntryHeight();
  const LRESULT h = SendMessageA(reference, CB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0);
  return h > 0 ? static_cast<UINT>(h) : fallback;
}

int Margin() { return (LOWORD(GetDialogBaseUnits()) / 4) * 2; }

// Selects the entry's colours into the DC and restores them when it goes.
class EntryColours {
 public:
  EntryColours(HDC dc, UINT state, bool grey) : dc_(dc) {
    COLORREF text, back;
    if (state & ODS_DISABLED) {
      text = GetSysColor(COLOR_GRAYTEXT);
      back = GetSysColor(COLOR_BTNFACE);
    } else if (grey) {
      text = GetSysColor(COLOR_GRAYTEXT);
      back = GetSysColor(COLOR_WINDOW);
    } else if (state & ODS_SELECTED) {
      text = GetSysColor(COLOR_HIGHLIGHTTEXT);
      back = GetSysColor(COLOR_HIGHLIGHT);
    } else {
      text = GetSysColor(COLOR_WINDOWTEXT);
      back = GetSysColor(COLOR_WINDOW);
    }
    back_ = back;
    oldText_ = SetTextColor(dc, text);
    oldBack_ = SetBkColor(dc, back);
  }
  ~EntryColours() {
    SetTextColor(dc_, oldText_);
    SetBkColor(dc_, oldBack_);
  }
  EntryColours(const EntryColours&) = delete;
  EntryColours& operator=(const EntryColours&) = delete;
  [[nodiscard]] COLORREF Background() const { return back_; }

 private:
  HDC dc_;
  COLORREF oldText_;
  COLORREF oldBack_;
  COLORREF back_;
};

void ClearLine(HDC dc, RECT r, COLORREF colour) {
  SetBkColor(dc, colour);
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

// The combo's font made italic or bold, selected while the object lives.
class StyledFont {
 public:
  StyledFont(HDC dc, HWND combo, std::uint32_t flags) {
    if ((flags & (kItalic | kBold)) == 0) return;
    LOGFONTA lf{};
    HFONT base = reinterpret_cast<HFONT>(SendMessageA(combo, WM_GETFONT, 0, 0));
    if (base == nullptr) base = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    GetObjectA(base, sizeof lf, &lf);
    if (flags & kItalic) lf.lfItalic = TRUE;
    if (flags & kBold) lf.lfWeight = FW_BOLD;
    font_.Reset(CreateFontIndirectA(&lf));
    selection_ = SelectInto(dc, font_.Get());
  }

 private:
  GdiObject<HFONT> font_;      // deleted last,
  UniqueSelection selection_;  // after it is selected out
};

int TextTop(HDC dc, const RECT& r) {
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return r.top + ((r.bottom - r.top) - tm.tmHeight) / 2;
}

void DrawBitmapAt(HDC dc, int bitmapId, int x, const RECT& line, int* width) {
  const GdiObject<HBITMAP> bitmap(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(bitmapId)));
  if (!bitmap) return;
  BITMAP info{};
  GetObjectA(bitmap.Get(), sizeof info, &info);
  {
    const MemoryDcSelection memory(dc, bitmap.Get());
    const int top = line.top + ((line.bottom - line.top) - info.bmHeight) / 2;
    BitBlt(dc, x, top, info.bmWidth, info.bmHeight, memory.Dc(), 0, 0, SRCCOPY);
  }
  *width = info.bmWidth;
}

// The text part shared by both styles, from x on.
void DrawEntryText(const DRAWITEMSTRUCT* draw, std::uint32_t flags, int x, COLORREF background) {
  HDC dc = draw->hDC;
  const RECT& r = draw->rcItem;
  if (flags & kDrawPrefix) {
    const std::uint32_t prefix = flags & kPrefixMask;
    if (prefix < std::size(kPrefixes)) TextOutA(dc, x, TextTop(dc, r), kPrefixes[prefix], 1);
    x += kPrefixWidth;
  }
  if ((flags & (kItalic | kBold)) == 0 && (flags & kSeparator) != 0) {
    ClearLine(dc, r, GetSysColor(COLOR_WINDOW));
    {
      const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT)));
      const UniqueSelection drawing = SelectInto(dc, pen.Get());
      const int middle = (r.top + r.bottom) / 2;
      MoveToEx(dc, r.left, middle, nullptr);
      LineTo(dc, r.right, middle);
    }
    SetBkColor(dc, background);
    return;
  }
  char text[256] = {};
  const LRESULT length = SendMessageA(draw->hwndItem, CB_GETLBTEXTLEN, draw->itemID, 0);
  if (length >= 0 && length < static_cast<LRESULT>(sizeof text))
    SendMessageA(draw->hwndItem, CB_GETLBTEXT, draw->itemID, reinterpret_cast<LPARAM>(text));
  StyledFont font(dc, draw->hwndItem, flags);
  TextOutA(dc, x, TextTop(dc, r), text, lstrlenA(text));
}

bool IsSeparator(std::uint32_t flags) {
  return (flags & (kItalic | kBold)) == 0 && (flags & kSeparator) != 0;
}

// A list with no entry chosen: its field is cleared, so that no earlier entry stays drawn
// there.
void ClearEmptyField(const DRAWITEMSTRUCT* draw) {
  const EntryColours colours(draw->hDC, draw->itemState, false);
  ClearLine(draw->hDC, draw->rcItem, colours.Background());
  if (draw->itemState & ODS_FOCUS) DrawFocusRect(draw->hDC, &draw->rcItem);
}

}  // namespace

void SetComboMeasureReference(HWND combo) {
  HWND keeper = MainWindow() != nullptr ? MainWindow() : GetAncestor(combo, GA_ROOT);
  if (keeper != nullptr) SetPropA(keeper, kReferenceProperty, combo);
}

void MeasureListComboItem(HWND window, MEASUREITEMSTRUCT* measure) {
  measure->itemHeight =
      ReferenceHeight(ReferenceFor(window), static_cast<int>(measure->itemID), measure->itemHeight);
}

void MeasureIconComboItem(HWND window, MEASUREITEMSTRUCT* measure) {
  const bool editField = measure->itemID == static_cast<UINT>(-1);
  HWND reference = ReferenceFor(window);
  if (reference == nullptr)
    measure->itemHeight =
        editField ? DefaultEntryHeight() : std::max(kIconEntryHeight, DefaultEntryHeight());
  else
    measure->itemHeight =
        editField ? ReferenceHeight(reference, -1, measure->itemHeight) : kIconEntryHeight;
}

void DrawListComboItem(const DRAWITEMSTRUCT* draw) {
  if (draw == nullptr) return;
  if (draw->itemID == static_cast<UINT>(-1)) {
    ClearEmptyField(draw);
    return;
  }
  const auto flags = static_cast<std::uint32_t>(draw->itemData);
  HDC dc = draw->hDC;
  const EntryColours colours(dc, draw->itemState, (flags & kGrey) != 0);
  ClearLine(dc, draw->rcItem, colours.Background());
  int x = draw->rcItem.left + Margin();
  if (flags & kDrawBitmap) {
    const std::uint32_t index = (flags & kBitmapMask) >> kBitmapShift;
    if (index < std::size(kMarkBitmaps)) {
      int width = 0;
      DrawBitmapAt(dc, kMarkBitmaps[index], x, draw->rcItem, &width);
      x += width + Margin();
    }
  }
  DrawEntryText(draw, flags, x, colours.Background());
  if ((draw->itemState & ODS_FOCUS) && !IsSeparator(flags)) DrawFocusRect(dc, &draw->rcItem);
}

void DrawIconComboItem(const DRAWITEMSTRUCT* draw) {
  if (draw == nullptr) return;
  if (draw->itemID == static_cast<UINT>(-1)) {
    ClearEmptyField(draw);
    return;
  }
  const auto* item = reinterpret_cast<const IconComboItem*>(draw->itemData);
  const std::uint32_t flags = item != nullptr ? item->flags : 0;
  // The closed box shows its entry without the list's indent, so that the text fits.
  const bool closedField = (draw->itemState & ODS_COMBOBOXEDIT) != 0;
  const int indent = item != nullptr && !closedField ? item->indent : 0;
  HDC dc = draw->hDC;
  const EntryColours colours(dc, draw->itemState, (flags & kGrey) != 0);
  RECT line = draw->rcItem;
  line.left += indent + Margin();
  ClearLine(dc, line, colours.Background());
  int x = draw->rcItem.left + indent + Margin();
  if (item != nullptr && item->icon != nullptr) {
    DrawIconEx(dc, draw->rcItem.left + indent, draw->rcItem.top, item->icon, 0, 0, 0, nullptr,
               DI_NORMAL);
    x += kIconWidth + Margin();
  }
  DrawEntryText(draw, flags, x, colours.Background());
  if ((draw->itemState & ODS_FOCUS) && !IsSeparator(flags)) DrawFocusRect(dc, &draw->rcItem);
}

}  // namespace vq
