// The page view and the page window's layout around it.
#include "print/window/page_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/module_instance.h"
#include "print/page/grid_guides.h"
#include "print/print_layout_host.h"
#include "print/printing/printer_device.h"
#include "print/resource_ids.h"

namespace vq {

namespace {

// Arranges the page window's controls around the paper and draws the current page with its grid,
// guides, rulers and dragged pictures. One scale, PixelsPerMm, is either fitted to the window or
// fixed by the zoom, and layout, scroll ranges, drawing and hit testing all use it. scroll_ is the
// view's pixel offset on the paper, and Transform combines it with the scale. A zoom change ends
// in LayoutPageDialog, which moves the pane first, then clamps scroll_ to the new size and
// repaints.
constexpr int kMargin = 4;
constexpr int kRulerSide = 16;
constexpr int kToolGap = 3;
constexpr int kBottomRow = 26;
constexpr int kPageButtonWidth = 22;
constexpr int kLogoWidth = 24;
constexpr int kStripGap = 20;
constexpr int kMinimumClientWidth = 420;
// Grid points closer than this many pixels are not drawn.
constexpr double kFinestGridPixels = 3;
constexpr COLORREF kGuideColour = RGB(0, 255, 255);

// Falls back to 96 when no screen DC is to be had or it reports nothing usable, so callers can
// divide by the result.
int ScreenPixelsPerInch() {
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen.Get().dc, LOGPIXELSY) : 96;
  return dpi > 0 ? dpi : 96;
}

// Negative sizes become zero: in a narrow window the space left for the page strip can work out
// below nothing. The control is invalidated as well, because a move alone need not repaint it.
void Place(HWND page, int id, int x, int y, int w, int h) {
  SetWindowPos(GetDlgItem(page, id), nullptr, x, y, std::max(w, 0), std::max(h, 0),
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(GetDlgItem(page, id), nullptr, FALSE);
}

RECT ClientOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

// The lowest client height that shows the whole tool column.
int MinimumClientHeight() {
  // The fixed parts add up to 535 pixels; the height of the horizontal scroll bar comes on top.
  return kRulerSide + kMargin + 17 * (22 + 5) + 6 * 5 + GetSystemMetrics(SM_CYHSCROLL) + kBottomRow;
}

}  // namespace

void SizePageWindowToWorkArea(HWND page, HWND panel) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT beside{};
  GetWindowRect(panel, &beside);
  // The page window takes the work area's height and, right of the panel, as much of its
  // width as an upright page needs.
  const int left = std::clamp<int>(beside.right, work.left, work.right - kMinimumClientWidth);
  const int height = work.bottom - work.top;
  // A height of 1040 asks for 780 + 120 = 900 pixels; if only 720 are left beside the panel, the
  // width is 720.
  const int width = std::min<int>(work.right - left, height * 3 / 4 + 120);
  SetWindowPos(page, nullptr, left, work.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

POINT MinimumPageWindowSize(HWND page) {
  // Starts from the smallest client area and lets Windows add the frame that the window's present
  // styles need. The FALSE below means that no menu bar is counted.
  RECT frame{0, 0, kMinimumClientWidth, MinimumClientHeight()};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrA(page, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(page, GWL_EXSTYLE)));
  return POINT{frame.right - frame.left, frame.bottom - frame.top};
}

// Changes the rectangle proposed during a sizing drag so that the page area keeps the paper's
// proportions. Dragging the left or top side or another corner is undone by handing back the
// present rectangle, so the window's top-left corner stays put.
void FitSizingToPage(HWND page, int edge, RECT* rect, const PageView* view) {
  RECT now{};
  GetWindowRect(page, &now);
  switch (edge) {
    case WMSZ_RIGHT:
    case WMSZ_BOTTOM:
    case WMSZ_BOTTOMRIGHT:
      break;
    default:
      *rect = now;
      return;
  }
  // With a fixed zoom or without a usable paper size, the proposed rectangle is left as it is.
  if (view == nullptr || view->IsZoomed() || view->PaperRatio() <= 0) return;
  // What the window holds beside the page area stays; the area follows the paper.
  const SIZE area = view->PageAreaSize();
  // Frame, rulers, bars and buttons do not grow with the paper, so they are taken off before the
  // ratio is applied and added again afterwards.
  const LONG extraW = (now.right - now.left) - area.cx;
  const LONG extraH = (now.bottom - now.top) - area.cy;
  const double ratio = view->PaperRatio();
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const POINT least = MinimumPageWindowSize(page);
  LONG width = std::max<LONG>(rect->right - rect->left, least.x);
  LONG height = std::max<LONG>(rect->bottom - rect->top, least.y);
  // The bottom edge leads with the height; the right edge and the corner lead with the width. With
  // ratio 0.75, extraW 100 and extraH 120, a width of 700 gives 120 + 600 / 0.75 = 920.
  if (edge == WMSZ_BOTTOM) {
    width = extraW + std::lround((height - extraH) * ratio);
  } else {
    height = extraH + std::lround((width - extraW) / ratio);
  }
  // Kept inside the work area: the other side follows the clamped one.
  if (rect->top + height > work.bottom) {
    height = work.bottom - rect->top;
    width = extraW + std::lround((height - extraH) * ratio);
  }
  // Comes second because narrowing also lowers the height, so the bottom limit met above still
  // holds.
  if (rect->left + width > work.right) {
    width = work.right - rect->left;
    height = extraH + std::lround((width - extraW) / ratio);
  }
  // The minimum size is applied last and so wins over both the paper's ratio and the work area.
  rect->right = rect->left + std::max<LONG>(width, least.x);
  rect->bottom = rect->top + std::max<LONG>(height, least.y);
}

PageView::PageView(HWND pageWindow, LayoutServices& layout, WNDPROC controlProc)
    : ThumbnailGridPane(pageWindow, IDC_PRINT_PAGE_CANVAS, controlProc),
      layout_(layout),
      page_(pageWindow),
      captions_(PrintLayoutHostOf().captionMetadata) {
  SetPaneKind(PaneKind::kPageView);
  SetFrameStyle(PaneFrame::kNone);
  EnableBackBuffer(true);
}

// The tighter of the two directions decides: an area of 600 by 600 for paper of 210 by 297 mm
// gives 2.86 and 2.02, so 2.02 is used. The lower bound of 0.05 and the 1 for paper without a size
// keep the scale above zero, as other methods divide by it.
double PageView::FullPagePixelsPerMm() const {
  const RECT area = AvailableArea();
  const PaperGeometry& paper = layout_.Paper();
  if (paper.widthMm <= 0 || paper.heightMm <= 0) return 1;
  const double x = (area.right - area.left) / paper.widthMm;
  const double y = (area.bottom - area.top) / paper.heightMm;
  return std::max(std::min(x, y), 0.05);
}

double PageView::PixelsPerMm() const {
  if (!zoomed_) return FullPagePixelsPerMm();
  // At 100 percent on a 96 dpi screen a millimetre takes 96 / 25.4, about 3.78 pixels.
  return zoomPercent_ / 100.0 * ScreenPixelsPerInch() / kMmPerInch;
}

// In full-page view the percentage is worked back from the fitted scale and rounded: 2.02 pixels
// per millimetre at 96 dpi shows as 53. Drawing uses the unrounded scale.
int PageView::ZoomPercent() const {
  if (zoomed_) return zoomPercent_;
  return static_cast<int>(
      std::lround(FullPagePixelsPerMm() * kMmPerInch * 100.0 / ScreenPixelsPerInch()));
}

// The room for the page, taken from the window's client area and not from the pane, so it can be
// asked before the pane is moved. Space for both scroll bars is always kept back, so the fitted
// scale does not depend on whether they are needed. The result is at least one pixel each way,
// however small the window.
RECT PageView::AvailableArea() const {
  const RECT client = ClientOf(page_);
  const int left = kMargin + 22 + kToolGap + kRulerSide;
  const int top = kMargin + kRulerSide;
  const int right = client.right - kMargin - GetSystemMetrics(SM_CXVSCROLL);
  const int bottom = client.bottom - kBottomRow - GetSystemMetrics(SM_CYHSCROLL);
  return RECT{left, top, std::max(right, left + 1), std::max(bottom, top + 1)};
}

int PageView::PageAreaTop() const { return AvailableArea().top; }

// The pane's present size, which can be smaller than AvailableArea because the layout shrinks the
// pane to the paper.
SIZE PageView::PageAreaSize() const {
  RECT pane{};
  GetPaneRect(&pane);
  return SIZE{pane.right - pane.left, pane.bottom - pane.top};
}

// Width over height, about 0.707 for 210 by 297 mm; 0 stands for paper without a height, and
// FitSizingToPage then leaves the drag alone.
double PageView::PaperRatio() const {
  const PaperGeometry& paper = layout_.Paper();
  return paper.heightMm > 0 ? paper.widthMm / paper.heightMm : 0;
}

void PageView::LayoutPageDialog() {
  const PaperGeometry& paper = layout_.Paper();
  RECT area = AvailableArea();
  const double ppm = PixelsPerMm();
  const int paperW = static_cast<int>(std::lround(paper.widthMm * ppm));
  const int paperH = static_cast<int>(std::lround(paper.heightMm * ppm));
  // Paper smaller than the room shrinks the area. The bars, rulers and buttons below are placed
  // from its edges and so close up around the paper.
  area.right = std::min<LONG>(area.right, area.left + paperW);
  area.bottom = std::min<LONG>(area.bottom, area.top + paperH);
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  const int hbar = GetSystemMetrics(SM_CYHSCROLL);
  // The pane moves before UpdateViewScrollBars and Redraw, since both measure its inner area.
  MovePane(area, false);
  Place(page_, IDC_PRINT_PAGE_HORIZONTAL_RULER, area.left, kMargin, width, kRulerSide);
  Place(page_, IDC_PRINT_PAGE_VERTICAL_RULER, area.left - kRulerSide, area.top, kRulerSide, height);
  Place(page_, IDC_PRINT_PAGE_VSCROLL, area.right, area.top, bar, height);
  Place(page_, IDC_PRINT_PAGE_HSCROLL, area.left, area.bottom, width, hbar);
  Place(page_, IDC_PRINT_PAGE_ZOOM, kMargin, area.bottom, area.left - 1 - kMargin, hbar);
  const int rowTop = area.bottom + hbar + 3;
  const int rowHeight = kBottomRow - 6;
  Place(page_, IDC_PRINT_PAGE_LOGO, kMargin, rowTop, kLogoWidth, rowHeight);
  Place(page_, IDC_PRINT_PAGE_PAGE_DELETE, area.right - kPageButtonWidth, rowTop, kPageButtonWidth,
        rowHeight);
  Place(page_, IDC_PRINT_PAGE_PAGE_ADD, area.right - 2 * kPageButtonWidth - 3, rowTop,
        kPageButtonWidth, rowHeight);
  const int stripLeft = kMargin + kLogoWidth + kStripGap;
  // The strip fills the gap between the logo and the add button, less one pixel.
  Place(page_, IDC_PRINT_PAGE_STRIP, stripLeft, rowTop,
        area.right - 2 * kPageButtonWidth - 3 - 1 - stripLeft, rowHeight);
  const RECT client = ClientOf(page_);
  // The grip keeps to the window's own corner, whatever the size of the page area.
  Place(page_, IDC_PRINT_PAGE_SIZE_GRIP, client.right - bar, client.bottom - hbar, bar, hbar);
  // The copies are held by drawn size and are of no use at another scale. A new layout at the same
  // scale keeps them, so they need not be made again.
  if (ppm != lastPixelsPerMm_) {
    pictures_.ForgetScaled();
    lastPixelsPerMm_ = ppm;
  }
  UpdateViewScrollBars();
  char label[16];
  std::snprintf(label, sizeof label, "%d%%", ZoomPercent());
  SetDlgItemTextA(page_, IDC_PRINT_PAGE_ZOOM, label);
  // The pane may have changed its size, so the buffer is renewed before anything is painted into
  // it.
  RefreshBackBuffer();
  // What the page area left uncovered is filled again.
  InvalidateRect(page_, nullptr, TRUE);
  Redraw();
}

void PageView::UpdateViewScrollBars() {
  const PaperGeometry& paper = layout_.Paper();
  const double ppm = PixelsPerMm();
  RECT inner{};
  GetInnerClientRect(&inner);
  const int areaW = inner.right - inner.left;
  const int areaH = inner.bottom - inner.top;
  const int paperW = static_cast<int>(std::lround(paper.widthMm * ppm));
  const int paperH = static_cast<int>(std::lround(paper.heightMm * ppm));
  // Paper 1000 pixels wide in an area of 600 scrolls from 0 to 400; paper that fits is held at 0.
  // Callers may therefore leave scroll_ out of range until this runs.
  scroll_.x = std::clamp<LONG>(scroll_.x, 0, std::max(paperW - areaW, 0));
  scroll_.y = std::clamp<LONG>(scroll_.y, 0, std::max(paperH - areaH, 0));
  const auto set = [&](int id, int paperSize, int areaSize, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    // SIF_DISABLENOSCROLL keeps a bar with nothing to scroll in view, disabled instead of hidden.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    // The range includes its last value, hence the less one: 1000 pixels of paper give 0 to 999,
    // and with a page of 600 the furthest position is 999 - 600 + 1 = 400.
    info.nMax = std::max(paperSize - 1, 0);
    info.nPage = static_cast<UINT>(std::max(areaSize, 0));
    info.nPos = position;
    const HWND bar = GetDlgItem(page_, id);
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    EnableScrollBar(bar, SB_CTL, paperSize > areaSize ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  };
  set(IDC_PRINT_PAGE_VSCROLL, paperH, areaH, scroll_.y);
  set(IDC_PRINT_PAGE_HSCROLL, paperW, areaW, scroll_.x);
}

// Works out the new position from the bar's own state, then brings bar, scroll_, page and rulers
// into step. A code not listed, such as the end of a scroll, changes nothing.
void PageView::OnViewScroll(int code, bool vertical) {
  const HWND bar = GetDlgItem(page_, vertical ? IDC_PRINT_PAGE_VSCROLL : IDC_PRINT_PAGE_HSCROLL);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  if (!GetScrollInfo(bar, SB_CTL, &info)) return;
  const int line = 16;
  const int page = static_cast<int>(info.nPage);
  int position = info.nPos;
  switch (code) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // nTrackPos follows the thumb during the drag, while nPos keeps its value until it is set.
      position = info.nTrackPos;
      break;
    default:
      return;
  }
  position = std::clamp(position, 0, std::max(info.nMax - page + 1, 0));
  // A step against either end stops here without a repaint.
  if (position == info.nPos) return;
  SetScrollPos(bar, SB_CTL, position, TRUE);
  (vertical ? scroll_.y : scroll_.x) = position;
  Redraw();
  // The rulers start their scale at scroll_, so both are painted again along with the page.
  InvalidateRect(GetDlgItem(page_, IDC_PRINT_PAGE_HORIZONTAL_RULER), nullptr, FALSE);
  InvalidateRect(GetDlgItem(page_, IDC_PRINT_PAGE_VERTICAL_RULER), nullptr, FALSE);
}

void PageView::SetZoomPercent(int percent) {
  percent = std::clamp(percent, kZoomSteps[0], kMaximumZoom);
  // Asking for the percentage already shown changes nothing, so a full page that happens to match
  // stays in full-page view and goes on following the window's size.
  if (percent == ZoomPercent()) return;
  // The fitted percentage is noted while it can still be computed this way, as the zoom menu needs
  // it later.
  if (!zoomed_) fullPageZoom_ = ZoomPercent();
  // The view's centre stays where it was on the paper.
  RECT inner{};
  GetInnerClientRect(&inner);
  // Has to be read before zoomed_ and zoomPercent_ change. With scroll 100, a view of 600 and 2
  // pixels per millimetre the centre is at 400 / 2 = 200 mm; at 4 pixels the new scroll is 800 -
  // 300 = 500.
  const double before = PixelsPerMm();
  const double centreX = (scroll_.x + (inner.right - inner.left) / 2.0) / before;
  const double centreY = (scroll_.y + (inner.bottom - inner.top) / 2.0) / before;
  zoomed_ = true;
  zoomPercent_ = percent;
  const double after = PixelsPerMm();
  scroll_.x = static_cast<LONG>(std::lround(centreX * after - (inner.right - inner.left) / 2.0));
  scroll_.y = static_cast<LONG>(std::lround(centreY * after - (inner.bottom - inner.top) / 2.0));
  // Near the paper's edges the new scroll can be negative or too large; the layout clamps it.
  LayoutPageDialog();
}

void PageView::ShowFullPage() {
  if (!zoomed_) return;
  zoomed_ = false;
  // The whole page fits again, so no offset may remain.
  scroll_ = {0, 0};
  LayoutPageDialog();
}

void PageView::ShowZoomMenu() {
  const UniqueMenu menu(CreatePopupMenu());
  if (!menu) return;
  // In full-page view the percentage changes with the window's size, so it is taken afresh each
  // time the menu opens.
  if (!zoomed_) fullPageZoom_ = ZoomPercent();
  const std::vector<ZoomMenuRow> rows =
      BuildZoomMenu(zoomed_, ZoomPercent(), fullPageZoom_, kMaximumZoom);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    char text[64] = {};
    // A row with percent 0 stands for the full page; the choice is told apart the same way below.
    if (rows[i].percent == 0) {
      LoadStringA(ModuleInstance(), IDS_PRINT_ZOOM_FULL_PAGE, text, sizeof text);
    } else {
      std::snprintf(text, sizeof text, "%d%%", rows[i].percent);
    }
    // Command ids run on from IDM_PRINT_ZOOM_FIRST in row order, so the chosen id less the first
    // gives the row again.
    AppendMenuA(menu.Get(), MF_STRING | (rows[i].marked ? MF_CHECKED : 0),
                IDM_PRINT_ZOOM_FIRST + static_cast<UINT>(i), text);
  }
  RECT button{};
  GetWindowRect(GetDlgItem(page_, IDC_PRINT_PAGE_ZOOM), &button);
  // TPM_RETURNCMD hands back the chosen id directly instead of sending a command; 0 means that the
  // menu was closed without a choice.
  const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN,
                                    button.left, button.bottom, 0, page_, nullptr);
  const int row = chosen - IDM_PRINT_ZOOM_FIRST;
  if (chosen == 0 || row < 0 || row >= static_cast<int>(rows.size())) return;
  if (rows[static_cast<std::size_t>(row)].percent == 0) {
    ShowFullPage();
  } else {
    SetZoomPercent(rows[static_cast<std::size_t>(row)].percent);
  }
}

// The paper's corner moves left and up by the scroll. With the inner area at 0, scroll 100 and 4
// pixels per millimetre, a point at 50 mm lands at 200 - 100 = 100.
PageTransform PageView::Transform() const {
  RECT inner{};
  GetInnerClientRect(&inner);
  PageTransform t;
  t.pixelsPerMm = PixelsPerMm();
  t.originX = inner.left - scroll_.x;
  t.originY = inner.top - scroll_.y;
  return t;
}

// Gives the visible part of the paper in pixels and in millimetres: 600 pixels at 3 per millimetre
// show 200 mm.
ViewScale PageView::Scale() const {
  RECT inner{};
  GetInnerClientRect(&inner);
  ViewScale scale;
  scale.contentWidth = inner.right - inner.left;
  scale.contentHeight = inner.bottom - inner.top;
  const double ppm = PixelsPerMm();
  scale.viewWidthMm = scale.contentWidth / ppm;
  scale.viewHeightMm = scale.contentHeight / ppm;
  return scale;
}

void PageView::DrawBackground(HDC dc) {
  if (dc == nullptr) return;
  RECT client{};
  GetClientRect(Control(), &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_APPWORKSPACE));
}

// Draws from back to front: the page with its items, then grid and guides over the pictures, then
// the dragged items. One transform serves every layer, so they stay aligned.
void PageView::DrawContents(HDC dc) {
  if (dc == nullptr) return;
  const LayoutPages& pages = layout_.Pages();
  PageRenderOptions options;
  options.captions = &captions_;
  const PrinterDevice* printer = layout_.Printer();
  // Without a printer the proof lines are built with an empty device name.
  options.proofLines = ProofMarksOf(
      pages, printer != nullptr ? printer->DeviceName() : std::string(), profileNames_);
  const PageTransform t = Transform();
  pictures_.FollowDefaultProfile();
  RenderPage(dc, pages, pages.currentPage, layout_.Paper(), t, pictures_, options);
  if (pages.grid.active != 0) DrawGrid(dc, t);
  DrawGuides(dc, t);
  // The dragged pictures as they would land, over everything.
  const RECT sheet = t.ToDevice({0, 0, layout_.Paper().widthMm, layout_.Paper().heightMm});
  for (const PlacedImageState& item : draggedItems_) {
    RenderItem(dc, item, sheet, t, pictures_, options);
    // The focus rectangle is the upright box around the turned picture, the same bounds that
    // ItemAtPoint tests.
    const RECT r = TurnedBounds(t.ToDevice(item.positionMm), item.base.angle);
    DrawFocusRect(dc, &r);
  }
}

void PageView::DrawGrid(HDC dc, const PageTransform& t) const {
  const LayoutPages& pages = layout_.Pages();
  // At 2 pixels per millimetre a 1 mm grid has points 2 pixels apart and is left out by the test
  // below; at 4 pixels it is drawn. A step of zero is left out by the same test.
  const PointD step = GridStepMm(pages.grid);
  // A grid finer than the screen can show would only grey the page.
  if (step.x * t.pixelsPerMm < kFinestGridPixels || step.y * t.pixelsPerMm < kFinestGridPixels) {
    return;
  }
  const PrintableArea& area = layout_.Paper().area;
  const RectD printable = PrintableRectMm(area);
  const GridCount count = GridPointCount(pages.grid, printable);
  const COLORREF colour = RGB(pages.grid.red, pages.grid.green, pages.grid.blue);
  for (int row = 0; row < count.rows; ++row) {
    for (int column = 0; column < count.columns; ++column) {
      const PointD mm = GridPointMm(pages.grid, printable, column, row);
      SetPixel(dc, static_cast<int>(std::lround(t.originX + mm.x * t.pixelsPerMm)),
               static_cast<int>(std::lround(t.originY + mm.y * t.pixelsPerMm)), colour);
    }
  }
}

void PageView::DrawGuides(HDC dc, const PageTransform& t) const {
  const LayoutPages& pages = layout_.Pages();
  // A guide being dragged is shown even while guides are switched off.
  if (pages.grid.guidesActive == 0 && !draggedGuide_) return;
  RECT inner{};
  GetInnerClientRect(&inner);
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kGuideColour));
  const UniqueSelection selection = SelectInto(dc, pen.Get());
  const auto draw = [&](const LayoutGuide& guide) {
    // A horizontal guide holds its distance from the paper's top, a vertical one from its left
    // edge. Both run across the whole inner area, beyond the printable part.
    if (guide.horizontal != 0) {
      const int y = static_cast<int>(std::lround(t.originY + guide.positionMm * t.pixelsPerMm));
      MoveToEx(dc, inner.left, y, nullptr);
      LineTo(dc, inner.right, y);
    } else {
      const int x = static_cast<int>(std::lround(t.originX + guide.positionMm * t.pixelsPerMm));
      MoveToEx(dc, x, inner.top, nullptr);
      LineTo(dc, x, inner.bottom);
    }
  };
  if (pages.grid.guidesActive != 0) {
    for (const LayoutGuide& guide : pages.guides) {
      // Entries not in use stay in the list and are skipped, as are guides of other pages.
      if (guide.used != 0 && guide.page == static_cast<std::uint16_t>(pages.currentPage)) {
        draw(guide);
      }
    }
  }
  if (draggedGuide_) draw(*draggedGuide_);
}

void PageView::ShowDraggedGuide(std::optional<LayoutGuide> guide) {
  draggedGuide_ = guide;
  Redraw();
}

void PageView::ShowDraggedItems(std::vector<PlacedImageState> items) {
  // Empty after empty is ignored, so clearing the drag repeatedly costs no repaint; going from
  // some items to none still repaints to remove them.
  if (items.empty() && draggedItems_.empty()) return;
  draggedItems_ = std::move(items);
  Redraw();
}

void PageView::Redraw() { Paint(); }

// Searches backwards because later items are drawn over earlier ones, so the topmost picture under
// the point is found first. The test uses the upright bounds of a turned picture, whose empty
// corners therefore count as a hit. Items of other pages are passed over.
std::optional<std::size_t> PageView::ItemAtPoint(POINT client) const {
  const LayoutPages& pages = layout_.Pages();
  const PageTransform t = Transform();
  // The index is unsigned, so it is tested before it is lowered: three items are visited as 2, 1,
  // 0, and an empty list not at all.
  for (std::size_t i = pages.items.size(); i-- > 0;) {
    const PlacedImageState& item = pages.items[i];
    if (item.page != pages.currentPage) continue;
    const RECT r = TurnedBounds(t.ToDevice(item.positionMm), item.base.angle);
    if (PtInRect(&r, client)) return i;
  }
  return std::nullopt;
}

// A plain click selects the item hit and clears the rest of the page; on empty paper it clears
// them all. With extend, the item hit is toggled and the others keep their state. Selections on
// other pages are not touched. Nothing is repainted here: the result tells the caller whether a
// mark changed.
bool PageView::ClickSelect(POINT client, bool extend) {
  LayoutPages& pages = layout_.Pages();
  const auto hit = ItemAtPoint(client);
  bool changed = false;
  for (std::size_t i = 0; i < pages.items.size(); ++i) {
    PlacedImageState& item = pages.items[i];
    if (item.page != pages.currentPage) continue;
    std::uint8_t want = item.base.selected;
    if (hit && *hit == i) {
      want = extend ? static_cast<std::uint8_t>(item.base.selected == 0) : 1;
    } else if (!extend) {
      want = 0;
    }
    if (want != item.base.selected) {
      item.base.selected = want;
      changed = true;
    }
  }
  return changed;
}

void PageView::PaintRuler(HWND ruler, HDC dc) const {
  RECT r{};
  GetClientRect(ruler, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  // Both rulers share this code and are told apart by control id. Length runs along the scale,
  // depth across it.
  const bool horizontal = GetDlgCtrlID(ruler) == IDC_PRINT_PAGE_HORIZONTAL_RULER;
  const double ppm = PixelsPerMm();
  const double offset = horizontal ? scroll_.x : scroll_.y;
  const int length = horizontal ? r.right : r.bottom;
  const int depth = horizontal ? r.bottom : r.right;
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)));
  const UniqueSelection penSelection = SelectInto(dc, pen.Get());
  const UniqueSelection font = SelectInto(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // Millimetre ticks where they are at least 3 pixels apart, centimetres numbered.
  const int step = ppm >= 3 ? 1 : (ppm * 5 >= 3 ? 5 : 10);
  // Rounded down to a multiple of the step, so that ticks fall on whole centimetres while
  // scrolling. Offset 134 at 2 pixels per millimetre is 67 mm, which starts at 65, just left of
  // the view.
  const int firstMm = static_cast<int>(offset / ppm) / step * step;
  for (int mm = firstMm;; mm += step) {
    const int at = static_cast<int>(std::lround(mm * ppm - offset));
    if (at > length) break;
    // On a ruler 16 pixels deep, centimetres take 16 pixels, half centimetres 8 and millimetres 4.
    const int tick = mm % 10 == 0 ? depth : (mm % 5 == 0 ? depth / 2 : depth / 4);
    if (horizontal) {
      MoveToEx(dc, at, depth - tick, nullptr);
      LineTo(dc, at, depth);
    } else {
      MoveToEx(dc, depth - tick, at, nullptr);
      LineTo(dc, depth, at);
    }
    // Numbers need 14 pixels per centimetre to have room, and the zero is left out. The label is
    // in centimetres: 120 mm reads 12.
    if (mm % 10 == 0 && mm > 0 && ppm * 10 >= 14) {
      char text[8];
      const int n = std::snprintf(text, sizeof text, "%d", mm / 10);
      if (horizontal) {
        TextOutA(dc, at + 2, 0, text, n);
      } else {
        TextOutA(dc, 1, at + 1, text, n);
      }
    }
  }
  // The fresh ruler carries no marker, so inverting it once here puts back the one that
  // rulerMarkers_ records.
  InvertRulerMarker(ruler, dc, horizontal ? rulerMarkers_.x : rulerMarkers_.y);
}

// Draws the pointer's line by inverting the pixels below it, so a second call with the same place
// and scale removes it without painting the ruler again. A negative position means no marker.
void PageView::InvertRulerMarker(HWND ruler, HDC dc, double mm) const {
  if (mm < 0) return;
  RECT r{};
  GetClientRect(ruler, &r);
  const bool horizontal = GetDlgCtrlID(ruler) == IDC_PRINT_PAGE_HORIZONTAL_RULER;
  const double offset = horizontal ? scroll_.x : scroll_.y;
  const auto at = static_cast<int>(std::lround(mm * PixelsPerMm() - offset));
  const int length = horizontal ? r.right : r.bottom;
  const int depth = horizontal ? r.bottom : r.right;
  // A line on the ruler's edge would not be seen; it is left out.
  if (at <= 0 || at >= length - 1) return;
  const int mode = SetROP2(dc, R2_XORPEN);
  {
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
    const UniqueSelection selection = SelectInto(dc, pen.Get());
    if (horizontal) {
      MoveToEx(dc, at, 1, nullptr);
      LineTo(dc, at, depth - 1);
    } else {
      MoveToEx(dc, 1, at, nullptr);
      LineTo(dc, depth - 1, at);
    }
  }
  // The caller's drawing mode is put back, or later lines in this DC would be inverted too.
  SetROP2(dc, mode);
}

void PageView::SetRulerMarkers(std::optional<PointD> mm) {
  PointD next{-1, -1};
  // A pointer beside the paper is held at the paper's edge; without a position both markers become
  // -1 and disappear.
  if (mm) {
    next = {std::clamp(mm->x, 0.0, layout_.Paper().widthMm),
            std::clamp(mm->y, 0.0, layout_.Paper().heightMm)};
  }
  const auto update = [&](int id, double& marker, double value) {
    if (marker == value) return;
    const HWND ruler = GetDlgItem(page_, id);
    const UniqueWindowDc dc = TakeWindowDc(ruler);
    // Without a DC the recorded marker stays as it was, so it still matches the line on the ruler.
    if (!dc) return;
    // The first call wipes the old line and the second draws the new one; marker has to change
    // between them.
    InvertRulerMarker(ruler, dc.Get(), marker);
    marker = value;
    InvertRulerMarker(ruler, dc.Get(), marker);
  };
  update(IDC_PRINT_PAGE_HORIZONTAL_RULER, rulerMarkers_.x, next.x);
  update(IDC_PRINT_PAGE_VERTICAL_RULER, rulerMarkers_.y, next.y);
}

}  // namespace vq
