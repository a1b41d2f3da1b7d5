/*
 * Turns a dialog control into a light-table pane by subclassing it and keeping the object's
 * address in the control's user data. PaneMessage finds the pane from there, paints it, passes
 * cursor and clicks on in dialog coordinates, and leaves the rest to the previous window
 * procedure. Paint draws background, frame and contents in that order, either straight to the
 * control or into a back buffer that is then copied over. A host, where there is one, routes input
 * between panes and can switch painting off. Scroll bars are separate dialog items known by id,
 * with 0 for none.
 */
#include "lighttable/light_table_pane.h"

#include <algorithm>

#include "core/platform_rect.h"
#include "core/win32_callbacks.h"
#include "lighttable/item_geometry.h"
#include "lighttable/light_table_drawing.h"
#include "lighttable/light_table_pane_host.h"
#include "ui/gdi_handles.h"
#include "ui/gdiplus_session.h"
#include "ui/shell_services.h"
#include "ui/tooltips.h"

namespace vq {
namespace {

// The frame's thickness on each side: a pane 100 wide with kThreeD keeps 94 inside.
int FrameInset(PaneFrame frame) {
  switch (frame) {
    case PaneFrame::kThreeD:
      return 3;
    case PaneFrame::kRaisedEdge:
      return 2;
    default:
      return 0;
  }
}

// Null when the shell offers no session; constructor and destructor then skip Retain and Release.
GdiPlusSession* PanesGdiPlus() {
  const auto session = Shell().gdiPlus;
  return session ? session() : nullptr;
}

void MoveBar(HWND bar, const RECT& r) {
  MoveWindow(bar, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  InvalidateRect(bar, nullptr, TRUE);
}

}  // namespace

// The reference on GDI+ is taken before the early return, so the destructor's Release has its
// match even for a pane that is not subclassed. The user data is set before the procedure is
// swapped, because PaneMessage relies on it from its first message on.
LightTablePane::LightTablePane(HWND dialog, int controlId, WNDPROC windowProc)
    : dialog_(dialog), controlId_(controlId), windowProc_(windowProc) {
  if (GdiPlusSession* gdiPlus = PanesGdiPlus()) gdiPlus->Retain();
  HWND control = Control();
  if (windowProc_ == nullptr || control == nullptr) return;
  SetWindowLongPtrA(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  previousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(windowProc_)));
}

// The control outlives the pane, so it gets its old procedure back and loses the pointer to this
// object. The buffer is freed before the GDI+ reference is given up.
LightTablePane::~LightTablePane() {
  HWND control = Control();
  if (windowProc_ != nullptr && control != nullptr) {
    if (previousProc_ != nullptr)
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
    SetWindowLongPtrA(control, GWLP_USERDATA, 0);
  }
  backSelection_.Reset();
  backBitmap_.Reset();
  backDc_.Reset();
  if (GdiPlusSession* gdiPlus = PanesGdiPlus()) gdiPlus->Release();
}

HWND LightTablePane::GetDialogWindow() const { return dialog_; }

void LightTablePane::BeginDropGroup() {
  dropGroupOpen_ = true;
  dropCount_ = 0;
}

int LightTablePane::EndDropGroup() {
  dropGroupOpen_ = false;
  dropCount_ = 0;
  return 0;
}

void LightTablePane::EnableBackBuffer(bool on) {
  if (on) {
    CreateBackBuffer();
  } else {
    FreeBackBuffer();
  }
}

bool LightTablePane::HasBackBuffer() const { return static_cast<bool>(backDc_); }

// The members are filled only once DC and bitmap both exist. After any failure there is no buffer,
// and Paint draws directly to the control.
void LightTablePane::CreateBackBuffer() {
  FreeBackBuffer();
  HWND control = Control();
  if (control == nullptr) return;
  // Tells the control that a buffer paints it from now on; a plain static ignores it.
  constexpr UINT kBufferedNotice = 0x04CA;
  SendMessageA(control, kBufferedNotice, 1, 1);
  RECT pane{};
  GetPaneRect(&pane);
  const UniqueWindowDc screen = TakeWindowDc(control);
  if (!screen) return;
  UniqueCreatedDc dc(CreateCompatibleDC(screen.Get().dc));
  if (!dc) return;
  // The bitmap is made from the window's DC: a fresh memory DC holds a monochrome bitmap, and one
  // compatible with it would be monochrome too. The lower bound of 1 covers a pane collapsed to no
  // width or height.
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get().dc, std::max(1L, RectWidth(pane)),
                                                   std::max(1L, RectHeight(pane))));
  if (!bitmap) return;
  backSelection_ = SelectInto(dc.Get(), bitmap.Get());
  backDc_ = std::move(dc);
  backBitmap_ = std::move(bitmap);
}

void LightTablePane::FreeBackBuffer() {
  // The selection goes first, as GDI does not delete a bitmap that is still selected into a DC.
  backSelection_.Reset();
  backBitmap_.Reset();
  backDc_.Reset();
}

// Remakes the buffer at the pane's present size; a pane that paints directly stays without one.
void LightTablePane::RefreshBackBuffer() {
  if (HasBackBuffer()) CreateBackBuffer();
}

PaneKind LightTablePane::GetPaneKind() const { return kind_; }
void LightTablePane::SetControlId(int id) { controlId_ = id; }

// The procedure is just recorded here, not installed in the control. Whoever installs it has to
// pass the replaced one to SetPreviousWindowProc, since PaneMessage forwards to it and the
// destructor restores it.
void LightTablePane::SetWindowProc(WNDPROC proc) {
  windowProc_ = proc;
  if (proc != nullptr && Control() != nullptr)
    SetWindowLongPtrA(Control(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

void LightTablePane::SetPreviousWindowProc(WNDPROC proc) { previousProc_ = proc; }
WNDPROC LightTablePane::GetPreviousWindowProc() const { return previousProc_; }

void LightTablePane::GetScrollBarIds(int* vertical, int* horizontal) const {
  if (vertical) *vertical = verticalBar_;
  if (horizontal) *horizontal = horizontalBar_;
}

void LightTablePane::ShowScrollBars(int command, bool verticalOnly) const {
  if (verticalBar_ != 0) ShowWindow(GetDlgItem(dialog_, verticalBar_), command);
  if (!verticalOnly && horizontalBar_ != 0) {
    ShowWindow(GetDlgItem(dialog_, horizontalBar_), command);
  }
}

void LightTablePane::SetScrollBarIds(int vertical, int horizontal) {
  verticalBar_ = vertical;
  horizontalBar_ = horizontal;
  RecomputeMetrics();
  UpdateScrollRanges(false);
}

// Gives screen coordinates, unlike GetItemRect, and false when the pane has no such bar.
bool LightTablePane::GetScrollBarRect(RECT* out, bool vertical) const {
  const int id = vertical ? verticalBar_ : horizontalBar_;
  HWND bar = id != 0 ? GetDlgItem(dialog_, id) : nullptr;
  return bar != nullptr && GetWindowRect(bar, out) != 0;
}

// Follows a bar that has already moved: its position is copied into the pane, which is then
// repainted.
void LightTablePane::OnScrolled(bool vertical) {
  const int id = vertical ? verticalBar_ : horizontalBar_;
  if (id == 0) return;
  SCROLLINFO info{sizeof info, SIF_POS};
  if (!GetScrollInfo(GetDlgItem(dialog_, id), SB_CTL, &info)) return;
  SetScrollPosition(vertical, info.nPos);
  Paint();
}

int LightTablePane::GetScrollPosition(bool vertical) const {
  return vertical ? verticalPosition_ : horizontalPosition_;
}

void LightTablePane::SetScrollPosition(bool vertical, int position) {
  if (vertical) {
    verticalPosition_ = position;
  } else {
    // Horizontal positions are held in 16 bits, so they must stay within -32768 to 32767.
    horizontalPosition_ = static_cast<std::int16_t>(position);
  }
}

void LightTablePane::GetScrollSteps(POINT* line, POINT* page) const {
  if (line) *line = line_;
  if (page) *page = page_;
}

void LightTablePane::RecomputeMetrics() {}

void LightTablePane::UpdateScrollRanges(bool reset) {
  for (const bool vertical : {true, false}) {
    const int id = vertical ? verticalBar_ : horizontalBar_;
    if (id == 0) continue;
    if (reset) SetScrollPosition(vertical, 0);
    // This default sets range and page to 0, which leaves the bar nothing to scroll. The pane's
    // own position changes only on a reset.
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, GetScrollPosition(vertical), 0};
    SetScrollInfo(GetDlgItem(dialog_, id), SB_CTL, &info, TRUE);
  }
}

bool LightTablePane::HandleScrollMessage(WPARAM, HWND) { return false; }

// Works out the new position without applying it. The result is empty when the bar cannot be read
// or the code, such as SB_ENDSCROLL, moves nothing.
std::optional<int> LightTablePane::ScrolledBarPosition(HWND bar, int code, bool vertical) const {
  POINT line{};
  POINT page{};
  GetScrollSteps(&line, &page);
  SCROLLINFO info{sizeof info, SIF_ALL};
  if (!GetScrollInfo(bar, SB_CTL, &info)) return std::nullopt;
  return ScrolledPosition(code, info, vertical ? line.y : line.x, vertical ? page.y : page.x);
}

std::optional<int> LightTablePane::ScrolledPosition(int code, const SCROLLINFO& info, int lineStep,
                                                    int pageStep) {
  int position = info.nPos;
  switch (code) {
    case SB_LINEUP:
      position -= lineStep;
      break;
    case SB_LINEDOWN:
      position += lineStep;
      break;
    case SB_PAGEUP:
      position -= pageStep;
      break;
    case SB_PAGEDOWN:
      position += pageStep;
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // nTrackPos holds the full 32-bit drag position, whereas the scroll message itself carries
      // 16 bits.
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return std::nullopt;
  }
  // The last position still shows a full page: range 0..99 with page 20 ends at 99 - 19 = 80, so
  // paging down by 20 from 75 gives 95 and is clamped to 80. A page larger than the range, say 20
  // in 0..9, would give -10; the outer max lifts that to nMin, because std::clamp needs its bounds
  // in order.
  const int last = std::max(info.nMin, info.nMax - std::max(0, static_cast<int>(info.nPage) - 1));
  return std::clamp(position, info.nMin, last);
}

// The bars lie outside the pane, against its right and bottom edges, and keep their own thickness.
// For a pane from (10,20) to (210,120), a vertical bar 17 wide covers x 210 to 227 and y 20 to
// 120.
void LightTablePane::PlaceScrollBars() {
  RECT pane{};
  GetPaneRect(&pane);
  if (verticalBar_ != 0) {
    RECT bar{};
    GetItemRect(verticalBar_, &bar);
    MoveBar(GetDlgItem(dialog_, verticalBar_),
            {pane.right, pane.top, pane.right + RectWidth(bar), pane.bottom});
  }
  if (horizontalBar_ != 0) {
    RECT bar{};
    GetItemRect(horizontalBar_, &bar);
    MoveBar(GetDlgItem(dialog_, horizontalBar_),
            {pane.left, pane.bottom, pane.right, pane.bottom + RectHeight(bar)});
  }
}

void LightTablePane::RedrawScrollBars() {
  for (const int id : {verticalBar_, horizontalBar_}) {
    if (id == 0) continue;
    HWND bar = GetDlgItem(dialog_, id);
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
  }
}

// Both steps read the control's present rectangle, so the control has to be moved before this is
// called.
void LightTablePane::OnParentResized() {
  RefreshBackBuffer();
  PlaceScrollBars();
}

// The item's rectangle in the dialog's client coordinates; a missing item gives all zeros.
RECT LightTablePane::DialogRectOf(HWND item) const {
  RECT r{};
  if (item == nullptr || !GetWindowRect(item, &r)) return r;
  // The rectangle is mapped as two points, its top left and bottom right corners.
  MapWindowPoints(HWND_DESKTOP, dialog_, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void LightTablePane::GetInnerRect(RECT* out) const {
  GetPaneRect(out);
  const int inset = FrameInset(frame_);
  InflateRect(out, -inset, -inset);
}

// The area inside the frame in the control's own coordinates, as drawing needs it. With kThreeD
// and a pane starting at x 100, GetInnerRect starts at 103 and this at 3.
void LightTablePane::GetInnerClientRect(RECT* out) const {
  RECT pane{};
  GetPaneRect(&pane);
  GetInnerRect(out);
  OffsetRect(out, -pane.left, -pane.top);
}

void LightTablePane::GetPaneRect(RECT* out) const { *out = DialogRectOf(Control()); }

// MoveWindow with repaint can send WM_PAINT before it returns, and PaneMessage does not paint the
// pane while painting is off. The earlier state is put back, so a caller that had switched
// painting off finds it still off.
void LightTablePane::MovePane(const RECT& r, bool repaint) {
  const bool wasEnabled = PaintEnabled();
  SetPaintEnabled(false);
  MoveWindow(Control(), r.left, r.top, RectWidth(r), RectHeight(r), repaint ? TRUE : FALSE);
  SetPaintEnabled(wasEnabled);
}

void LightTablePane::GetItemRect(int itemId, RECT* out) const {
  *out = DialogRectOf(GetDlgItem(dialog_, itemId));
}

void LightTablePane::MoveItem(int itemId, const RECT& r, bool repaint) {
  SetPaintEnabled(false);
  MoveWindow(GetDlgItem(dialog_, itemId), r.left, r.top, RectWidth(r), RectHeight(r),
             repaint ? TRUE : FALSE);
  // Unlike MovePane, this leaves painting on whatever it was before, so a caller that wants it off
  // has to switch it off again.
  SetPaintEnabled(true);
}

// With no buffer the handle is null, and each drawing step opens the control's own DC instead.
// With one, the steps stay unseen until the single copy at the end, which avoids flicker.
void LightTablePane::Paint() {
  if (!visible_) return;
  HDC buffer = backDc_.Get();
  DrawBackground(buffer);
  DrawFrame(buffer);
  DrawContents(buffer);
  if (buffer == nullptr) return;
  RECT pane{};
  GetPaneRect(&pane);
  const WindowDc screen(Control(), nullptr);
  if (screen) BitBlt(screen.Get(), 0, 0, RectWidth(pane), RectHeight(pane), buffer, 0, 0, SRCCOPY);
}

// In the control's coordinates, and owned by the caller. The result is empty when no DC can be
// had; selecting such a null region removes the clipping.
GdiObject<HRGN> LightTablePane::CreateClipRegion() {
  const WindowDc dc(Control(), nullptr);
  if (!dc) return {};
  RECT inner{};
  GetInnerClientRect(&inner);
  return GdiObject<HRGN>(CreateRectRgnIndirect(&inner));
}

void LightTablePane::DrawBackground(HDC given) {
  const WindowDc dc(Control(), given);
  if (!dc) return;
  RECT client{};
  GetClientRect(Control(), &client);
  // Owns a brush created below until the fill is done. System and stock brushes are not the pane's
  // to delete, so they are held only in the plain handle.
  GdiObject<HBRUSH> made;
  HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  switch (kind_) {
    case PaneKind::kOverview:
      made = GdiObject<HBRUSH>(CreateSolidBrush(OverviewTint(GetSysColor(COLOR_BTNFACE))));
      brush = made.Get();
      break;
    case PaneKind::kAlbum:
    case PaneKind::kPageView:
      brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
      break;
    case PaneKind::kZoomGrid: {
      COLORREF custom = 0;
      const int setting = host_ ? host_->ZoomBackground(&custom) : 0;
      const COLORREF colours[] = {RGB(255, 255, 255), RGB(0, 0, 0), 0x7F7F7F, custom};
      // Settings 1 to 4 pick white, black, grey and the host's own colour. Any other value,
      // including the 0 used without a host, leaves the old pixels in place.
      if (setting < 1 || setting > 4) return;
      made = GdiObject<HBRUSH>(CreateSolidBrush(colours[setting - 1]));
      brush = made.Get();
      break;
    }
    default:
      break;
  }
  const SavedClipRegion saved(dc.Get());
  const GdiObject<HRGN> clip = CreateClipRegion();
  // The fill uses the whole client rectangle; this clip is what keeps it off the frame.
  SelectClipRgn(dc.Get(), clip.Get());
  FillRect(dc.Get(), &client, brush);
}

void LightTablePane::DrawFrame(HDC given) {
  if (frame_ == PaneFrame::kNone) return;
  const WindowDc dc(Control(), given);
  if (!dc) return;
  RECT client{};
  GetClientRect(Control(), &client);
  if (frame_ == PaneFrame::kRaisedEdge) {
    const bool list = kind_ == PaneKind::kFolderList || kind_ == PaneKind::kAlbumList;
    DrawEdge(dc.Get(), &client, EDGE_RAISED, BF_RECT | (list ? BF_FLAT : BF_SOFT));
    return;
  }
  DrawThreeDFrame(dc.Get(), client.left, client.top, client.right, client.bottom,
                  FrameScheme::kGrey);
}

void LightTablePane::DrawContents(HDC) {}

int LightTablePane::GetControlId() const { return controlId_; }
bool LightTablePane::IsVisible() const { return visible_; }

bool LightTablePane::Show() {
  if (visible_) return true;
  ShowWindow(Control(), SW_SHOW);
  RECT pane{};
  GetPaneRect(&pane);
  InvalidateRect(dialog_, &pane, TRUE);
  visible_ = true;
  return true;
}

// Hiding keeps the control's position, so its rectangle can still be read afterwards. The dialog
// is invalidated there because it now has to draw the area the control covered.
bool LightTablePane::Hide() {
  if (!visible_) return true;
  ShowWindow(Control(), SW_HIDE);
  RECT pane{};
  GetPaneRect(&pane);
  InvalidateRect(dialog_, &pane, TRUE);
  visible_ = false;
  return true;
}

void LightTablePane::ToggleVisible() {
  if (visible_) {
    (void)Hide();
  } else {
    (void)Show();
  }
}

// Takes dialog coordinates. Lying in the rectangle is not enough, as another window may cover the
// pane at that point. The dialog itself counts as a hit because WindowFromPoint skips disabled
// controls and then reports what is behind them.
bool LightTablePane::HitTest(POINT point) const {
  if (!visible_) return false;
  RECT pane{};
  GetPaneRect(&pane);
  if (!PtInRect(&pane, point)) return false;
  POINT screen = point;
  ClientToScreen(dialog_, &screen);
  HWND under = WindowFromPoint(screen);
  if (under == nullptr) return false;
  HWND tooltip = TooltipWindow(dialog_);
  return under == dialog_ || GetParent(under) == dialog_ ||
         (tooltip != nullptr && under == tooltip);
}

bool LightTablePane::UpdateCursor(int, int) { return false; }

// The default takes no click, but still clears the flag so that the caller can read it afterwards.
bool LightTablePane::OnMouseDown(int, int, bool* openImage, bool) {
  if (openImage) *openImage = false;
  return false;
}

bool LightTablePane::SetOrientationFlags(bool, bool, bool flipVertical) { return flipVertical; }

int LightTablePane::GetMinimumSize() const { return kMinimumPaneHeight; }

// A pane without a host may paint at any time, and SetPaintEnabled then has no effect.
bool LightTablePane::PaintEnabled() const { return host_ == nullptr || host_->PaintEnabled(); }

void LightTablePane::SetPaintEnabled(bool on) {
  if (host_) host_->SetPaintEnabled(on);
}

// The cast is unchecked, so this is for controls whose user data is null or was set by a pane.
LightTablePane* PaneOfControl(HWND control) {
  return reinterpret_cast<LightTablePane*>(GetWindowLongPtrA(control, GWLP_USERDATA));
}

namespace {

POINT DialogPoint(HWND control, LPARAM lParam) {
  // The casts to short keep the sign of points left of or above the control: 0xFFFB becomes -5,
  // not 65531.
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  MapWindowPoints(control, GetParent(control), &p, 1);
  return p;
}

bool SetPaneCursor(LightTablePane* pane, HWND control) {
  HWND dialog = GetParent(control);
  // While another window is in the foreground, the previous procedure chooses the cursor.
  if (GetForegroundWindow() != GetAncestor(dialog, GA_ROOT)) return false;
  POINT p{};
  GetCursorPos(&p);
  ScreenToClient(dialog, &p);
  LightTablePaneHost* host = pane->Host();
  // The host looks at the point itself, so another pane than this one may set the cursor. When
  // nobody does, the arrow is set, and the message counts as handled either way.
  const bool taken = host ? host->UpdateCursor(p) : pane->UpdateCursor(p.x, p.y);
  if (!taken) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  return true;
}

bool ClickPane(LightTablePane* pane, HWND control, LPARAM lParam, bool doubleClick) {
  const POINT p = DialogPoint(control, lParam);
  // The host offers the click to its panes and deals with opening a file; without one, this pane
  // alone is asked and `open` goes unused.
  if (LightTablePaneHost* host = pane->Host()) return host->DispatchClick(p, doubleClick);
  bool open = false;
  return pane->OnMouseDown(p.x, p.y, &open, doubleClick);
}

LRESULT PaneMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  LightTablePane* pane = PaneOfControl(control);
  if (pane != nullptr) {
    switch (message) {
      case WM_PAINT:
        // While painting is off, the message falls through to the previous procedure.
        if (pane->Host() != nullptr && !pane->Host()->PaintEnabled()) break;
        {
          PAINTSTRUCT ps{};
          BeginPaint(control, &ps);
          pane->Paint();
          // The pane draws through its own DC, not the one in `ps`. Validating here drops what was
          // invalidated during the drawing, which would otherwise bring another WM_PAINT.
          ValidateRect(control, nullptr);
          EndPaint(control, &ps);
        }
        return 1;
      case WM_SETCURSOR:
        if (SetPaneCursor(pane, control)) return TRUE;
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        if (ClickPane(pane, control, lParam, message == WM_LBUTTONDBLCLK)) return 1;
        break;
      case WM_RBUTTONDOWN:
        if (pane->Host() != nullptr &&
            pane->Host()->DispatchContextClick(DialogPoint(control, lParam)))
          return 1;
        break;
      default:
        break;
    }
  }
  WNDPROC previous = pane ? pane->GetPreviousWindowProc() : nullptr;
  // A replaced procedure may be a special handle and not a callable address, so it has to go
  // through CallWindowProcA. A control without a pane gets the default handling.
  return previous ? CallWindowProcA(previous, control, message, wParam, lParam)
                  : DefWindowProcA(control, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK PaneSubclassProc(HWND control, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  return WindowProc<"PaneSubclassProc", PaneMessage>(control, message, wParam, lParam);
}

}  // namespace vq
