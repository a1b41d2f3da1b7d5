/*
 * Reads a picture's EXIF fields through a supplied reader, formats them as rows and draws the rows
 * once into a bitmap; painting and scrolling then only copy the visible part of it. SetExifFile
 * drives this through ReadExifRows and RenderExifRows. Reader, filter and label style take effect
 * at the next read, so they are set before the file. The bitmap's size and the scroll positions
 * are shared by drawing, clipping and the scroll bars, which is why each rendering ends by
 * updating the steps and ranges.
 */
#include "lighttable/exif_pane.h"

#include <algorithm>

#include "lighttable/light_table_drawing.h"
#include "ui/bitmap_drawing.h"
#include "ui/gdi_handles.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr int kViewInset = 7;
// Twice kTextInset, so a column made as wide as its longest text plus this holds that text exactly
// between its insets. Also the gap between the columns.
constexpr int kColumnPadding = 10;
constexpr int kTextInset = 5;
// Includes the insets, which leaves 190 pixels for a name before it is cut.
constexpr int kNameColumnLimit = 200;
constexpr int kValueGap = 3;
constexpr char kFontFace[] = "Arial";

int TextWidth(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Every row as one band across both columns, the texts inset and cut with an ellipsis.
void DrawRows(HDC dc, const std::vector<ExifRowText>& rows, const RECT& names, const RECT& values,
              int rowHeight, int bitmapHeight) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  int top = names.top;
  for (const ExifRowText& row : rows) {
    if (top + rowHeight > bitmapHeight) break;  // only whole rows
    const RECT band{names.left, top, values.right, top + rowHeight};
    const GdiObject<HBRUSH> brush(CreateSolidBrush(row.background));
    FillRect(dc, &band, brush.Get());
    RECT name{names.left + kTextInset, top, names.right - kTextInset, top + rowHeight};
    RECT value{values.left + kTextInset, top, values.right - kTextInset, top + rowHeight};
    // DT_NOPREFIX keeps an ampersand in a value from turning into an underline.
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    DrawTextA(dc, row.name.c_str(), -1, &name, format);
    DrawTextA(dc, row.value.c_str(), -1, &value, format);
    top += rowHeight;
  }
}

// A bitmap of the size filled with the window colour, drawn by `draw` in a memory context
// that holds the pane's font.
template <class Draw>
GdiObject<HBITMAP> MakeBitmap(SIZE size, int fontPoints, Draw&& draw) {
  // An empty handle stands for every failure here, so callers test the result instead of an error
  // code.
  if (size.cx <= 0 || size.cy <= 0) return {};
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  // Made from the screen's context: a bitmap compatible with a fresh memory context would be
  // monochrome.
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get().dc, size.cx, size.cy));
  if (!bitmap) return {};
  const MemoryDcSelection memory(screen.Get().dc, bitmap.Get());
  if (!memory) return {};
  const RECT all{0, 0, size.cx, size.cy};
  FillRect(memory.Dc(), &all, GetSysColorBrush(COLOR_WINDOW));
  const SelectedFont font(memory.Dc(), kFontFace, fontPoints, 0);
  draw(memory.Dc());
  return bitmap;
}

}  // namespace

ExifPane::ExifPane(HWND dialog, int controlId, WNDPROC windowProc)
    : LightTablePane(dialog, controlId, windowProc) {
  SetPaneKind(PaneKind::kExif);
  SetFrameStyle(PaneFrame::kRaisedEdge);
}

ExifPane::~ExifPane() = default;

void ExifPane::SetExifReader(ExifFieldReader reader) { reader_ = std::move(reader); }

// Rows already read stay as they are until another file is set.
void ExifPane::SetFieldFilter(std::vector<ExifFieldKey> filter) { filter_ = std::move(filter); }

// An empty filter shows every field; otherwise group and tag must both match one of its keys.
bool ExifPane::IsFieldShown(std::uint16_t group, std::uint16_t tag) const {
  return filter_.empty() ||
         std::find(filter_.begin(), filter_.end(), ExifFieldKey{group, tag}) != filter_.end();
}

void ExifPane::SetShortLabels(bool on) { shortLabels_ = on; }

// False means the path was already set and nothing was read again. The path is kept even when
// reading fails, so repeating the call does not retry. Without `render`, the former bitmap stays
// until RenderExifRows runs.
bool ExifPane::SetExifFile(const std::string& path, bool render) {
  if (path == path_) return false;
  path_ = path;
  ReadExifRows();
  if (render) RenderExifRows();
  return true;
}

void ExifPane::ReadExifRows() {
  // Cleared first, so a missing reader, an empty path or a failed read leaves no rows rather than
  // the former picture's.
  rows_.clear();
  if (!reader_ || path_.empty()) return;
  const HCURSOR former = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  std::vector<ExifFieldEntry> table = GetExifFieldTable();
  ++reads_;
  if (reader_(path_, table)) {
    KeepListedFields(table, filter_);
    rows_ = FormatExifRows(table, shortLabels_, LoadModuleString);
  }
  SetCursor(former);
}

// The result can have a negative size: an empty rectangle becomes 7 to -7, a width of -14. Code
// that uses its extents has to set a lower bound.
RECT ExifPane::View() const {
  RECT view{};
  if (Control() != nullptr) GetInnerClientRect(&view);
  InflateRect(&view, -kViewInset, -kViewInset);
  return view;
}

void ExifPane::RenderExifRows() {
  // The old bitmap and size go first; if there are no rows or the new bitmap fails, the pane then
  // has nothing to draw or scroll.
  rendered_ = {};
  renderedSize_ = {};
  if (rows_.empty()) {
    RecomputeMetrics();
    UpdateScrollRanges(true);
    return;
  }
  const RECT view = View();
  int nameWidth = 0;
  int valueWidth = 0;
  {
    const UniqueWindowDc screen = TakeWindowDc(nullptr);
    const SelectedFont font(screen.Get().dc, kFontFace, fontPoints_, 0);
    for (const ExifRowText& row : rows_) {
      nameWidth = std::max(nameWidth, TextWidth(screen.Get().dc, row.name) + kColumnPadding);
      valueWidth = std::max(valueWidth, TextWidth(screen.Get().dc, row.value) + kColumnPadding);
    }
  }
  // Only left and right matter to the rows; the top of 0 is where DrawRows starts.
  const RECT names{0, 0, std::min(nameWidth, kNameColumnLimit), 0};
  const int valueLeft = names.right + kColumnPadding;
  const int viewWidth = view.right - view.left;
  // With names 120 wide, values start at 130. Values needing 400 in a view of 300 end at min(530,
  // 300) = 300 and are cut with an ellipsis. In a view of 100 the end is 131, the least that keeps
  // the column from vanishing.
  const RECT values{valueLeft, 0,
                    std::max(valueLeft + 1, std::min(valueLeft + valueWidth, viewWidth)), 0};
  const SIZE size{values.right, static_cast<LONG>(rows_.size()) * rowHeight_};
  rendered_ = MakeBitmap(size, fontPoints_,
                         [&](HDC dc) { DrawRows(dc, rows_, names, values, rowHeight_, size.cy); });
  // The size stays zero without a bitmap, which makes the visible parts and scroll ranges come out
  // empty.
  if (rendered_) renderedSize_ = size;
  RecomputeMetrics();
  UpdateScrollRanges(true);
}

// Draws the same rows at a size of the caller's choice and leaves the pane's own bitmap alone. At
// a width of 500 names end at 200 and values start at 203; rows that do not fit whole are dropped.
GdiObject<HBITMAP> ExifPane::RenderInto(SIZE size) const {
  if (rows_.empty()) return {};
  const RECT names{0, 0, size.cx * 2 / 5, 0};
  const RECT values{names.right + kValueGap, 0, size.cx, 0};
  return MakeBitmap(size, fontPoints_,
                    [&](HDC dc) { DrawRows(dc, rows_, names, values, rowHeight_, size.cy); });
}

// Both rectangles have the same size, so the copy is never stretched. The source starts at the
// scroll position, which UpdateScrollRanges has already kept within the bitmap.
void ExifPane::GetVisibleExifParts(RECT* target, RECT* source) const {
  const RECT view = View();
  const int width = std::min<int>(view.right - view.left, renderedSize_.cx);
  const int height = std::min<int>(view.bottom - view.top, renderedSize_.cy);
  *target = {view.left, view.top, view.left + std::max(0, width), view.top + std::max(0, height)};
  const int x = GetScrollPosition(false);
  const int y = GetScrollPosition(true);
  *source = {x, y, x + std::max(0, width), y + std::max(0, height)};
}

void ExifPane::RecomputeMetrics() {
  if (!rendered_) {
    SetScrollSteps({0, 0}, {0, 0});
    return;
  }
  const RECT view = View();
  // A page is a whole number of rows, at least one: with rows of 16, a view of 100 scrolls by 96.
  const auto page = [&](int extent) { return std::max(1, extent / rowHeight_) * rowHeight_; };
  SetScrollSteps({rowHeight_, rowHeight_},
                 {page(view.right - view.left), page(view.bottom - view.top)});
}

// With `reset` both positions return to the start, as for a new picture; otherwise they are only
// brought back into range.
void ExifPane::UpdateScrollRanges(bool reset) {
  const RECT view = View();
  int vertical = 0;
  int horizontal = 0;
  GetScrollBarIds(&vertical, &horizontal);
  for (const bool isVertical : {true, false}) {
    const int id = isVertical ? vertical : horizontal;
    if (reset) SetScrollPosition(isVertical, 0);
    const int extent = isVertical ? renderedSize_.cy : renderedSize_.cx;
    const int shown = isVertical ? view.bottom - view.top : view.right - view.left;
    // The view stays filled: the position never goes past the end less the view.
    const int position = std::clamp(GetScrollPosition(isVertical), 0, std::max(0, extent - shown));
    SetScrollPosition(isVertical, position);
    // An id of 0 means there is no bar for this direction; the position above is still kept.
    if (id == 0) continue;
    // The range is inclusive, hence extent - 1. For an extent of 500 and a page of 200 the bar
    // stops at 499 - 200 + 1 = 300, the same limit as the clamp's.
    SCROLLINFO info{
        sizeof info, SIF_ALL, 0, std::max(0, extent - 1), static_cast<UINT>(std::max(0, shown)),
        position,    0};
    SetScrollInfo(GetDlgItem(GetDialogWindow(), id), SB_CTL, &info, TRUE);
  }
}

// True means the bar belongs to this pane, even when the request moves nothing.
bool ExifPane::HandleScrollMessage(WPARAM request, HWND bar) {
  int vertical = 0;
  int horizontal = 0;
  GetScrollBarIds(&vertical, &horizontal);
  const int id = GetDlgCtrlID(bar);
  // The test for 0 matters because an unset bar id is 0 as well, and a control without an id would
  // match it.
  if (id == 0 || (id != vertical && id != horizontal)) return false;
  const bool isVertical = id == vertical;
  const std::optional<int> position = ScrolledBarPosition(bar, LOWORD(request), isVertical);
  if (!position) return true;
  SetScrollPosition(isVertical, *position);
  // Limits the new position and moves the bar's thumb to it; the rows are not rendered again.
  UpdateScrollRanges(false);
  Paint();
  return true;
}

void ExifPane::OnParentResized() {
  PlaceScrollBars();
  RefreshBackBuffer();
}

// Takes the rows' rectangle out of the base region; DrawContents covers that same rectangle with
// its copy.
GdiObject<HRGN> ExifPane::CreateClipRegion() {
  GdiObject<HRGN> region = LightTablePane::CreateClipRegion();
  RECT target{};
  RECT source{};
  GetVisibleExifParts(&target, &source);
  if (region && !IsRectEmpty(&target)) {
    const GdiObject<HRGN> rows(CreateRectRgnIndirect(&target));
    CombineRgn(region.Get(), region.Get(), rows.Get(), RGN_DIFF);
  }
  return region;
}

void ExifPane::DrawContents(HDC given) {
  if (!rendered_) return;
  const WindowDc dc(Control(), given);
  if (!dc) return;
  RECT target{};
  RECT source{};
  GetVisibleExifParts(&target, &source);
  const MemoryDcSelection memory(dc.Get(), rendered_.Get());
  if (!memory) return;
  BitBlt(dc.Get(), target.left, target.top, target.right - target.left, target.bottom - target.top,
         memory.Dc(), source.left, source.top, SRCCOPY);
}

}  // namespace vq
