/*
 * Shows the dust removal at work on a detail of the picture in the main preview, with a small
 * navigator to choose the detail. Attach comes first and makes the bitmaps, and OpenCaches maps
 * the cached images. After that an update copies uncorrected pixels into the detail bitmap,
 * corrects them there in place and repaints. Mouse input arrives through the navigator's window
 * procedure and through a hook for the disabled main window, and a timer looks after the hover box
 * and missed button releases. A small stack of snapshots holds the detail for the realtime preview
 * and for comparing with the uncorrected picture.
 */
#include "dust/descratch_preview.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/key_state.h"
#include "core/platform_rect.h"
#include "core/win32_callbacks.h"
#include "dust/descratch_progress_display.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/drawing_helpers.h"

namespace vq {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGridColour = RGB(255, 0, 0);
constexpr COLORREF kDetailColour = RGB(255, 255, 0);
constexpr COLORREF kHoverColour = RGB(0, 128, 255);
constexpr int kXorPenWidth = 2;

LRESULT NavigatorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Attach stores the object in the window's user data and Detach clears it. Outside that span the
  // control just paints itself white.
  auto* views = reinterpret_cast<DescratchPreview*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (views != nullptr) return views->NavigatorMessage(window, message, wParam, lParam);
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

RECT ToRect(const IntRect& box) { return {box.left, box.top, box.right, box.bottom}; }

PixelSize ClientSize(HWND window) {
  RECT client{};
  // A missing window gives 0 by 0, a size MakeBitmap refuses, so Attach fails instead of working
  // with an empty detail.
  if (window != nullptr) GetClientRect(window, &client);
  return {client.right - client.left, client.bottom - client.top};
}

void FrameBox(HDC dc, const IntRect& box, COLORREF colour) {
  // The pen is declared before the selections, so it is deleted only after they have ended; GDI
  // does not delete a pen that is still selected. Rectangle leaves out the right and bottom edge:
  // a box from 0 to 10 is drawn on pixels 0 to 9.
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
  const UniqueSelection penIn = SelectInto(dc, pen.Get());
  const UniqueSelection brushIn = SelectInto(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

IntRect Inset(const IntRect& box, int by) {
  return {box.left + by, box.top + by, box.right - by, box.bottom - by};
}

// A 2-pixel outline in the not-XOR mode: drawn twice, the picture is as it was.
void DrawXorFrame(HDC dc, const IntRect& box) {
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, kXorPenWidth, RGB(0, 0, 0)));
  const UniqueSelection penIn = SelectInto(dc, pen.Get());
  const UniqueSelection brushIn = SelectInto(dc, GetStockObject(NULL_BRUSH));
  const int mode = SetROP2(dc, R2_NOTXORPEN);
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  SetROP2(dc, mode);
}

bool MouseStillDown() { return IsKeyDown(kPrimaryButtonKey); }

// Marks a drag that polls the mouse for its whole length.
class DragInProgress {
 public:
  explicit DragInProgress(bool* flag) : flag_(flag) { *flag_ = true; }
  ~DragInProgress() { *flag_ = false; }
  DragInProgress(const DragInProgress&) = delete;
  DragInProgress& operator=(const DragInProgress&) = delete;

 private:
  bool* flag_;
};

// Mouse messages the main window queued while a drag polled the button.
void DiscardMouseMessages(HWND window) {
  MSG message{};
  // Client and non-client mouse messages have separate number ranges, so each range is emptied by
  // its own loop.
  while (PeekMessageA(&message, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
  while (PeekMessageA(&message, window, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK, PM_REMOVE)) {
  }
}

}  // namespace

bool RegisterDescratchPreviewClass(HINSTANCE module) {
  WNDCLASSA known{};
  // Registering a class name twice in one module fails, so a class that is already known counts as
  // success.
  if (GetClassInfoA(module, kDescratchPreviewClass, &known)) return true;
  WNDCLASSA kind{};
  kind.lpfnWndProc = WindowProc<"DescratchNavigatorProc", NavigatorProc>;
  kind.hInstance = module;
  kind.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  kind.lpszClassName = kDescratchPreviewClass;
  return RegisterClassA(&kind) != 0;
}

// The navigator window may outlive this object. Detach takes the pointer out of its user data and
// stops the hook, which would otherwise call into a destroyed object.
DescratchPreview::~DescratchPreview() { Detach(); }

bool DescratchPreview::MakeBitmap(Bitmap& bitmap, std::int32_t width, std::int32_t height) {
  HBITMAP made = nullptr;
  void* bits = nullptr;
  // Emptied first, so that after any failure below the bitmap tests as false and holds nothing
  // old.
  bitmap = Bitmap{};
  if (width <= 0 || height <= 0 ||
      !CreateRectDib(nullptr, RECT{0, 0, width, height}, &made, &bits, 24)) {
    return false;
  }
  bitmap.handle.Reset(made);
  bitmap.bits = static_cast<std::uint8_t*>(bits);
  bitmap.width = width;
  bitmap.height = height;
  // DIB rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and get a stride of
  // 16.
  bitmap.stride = (static_cast<std::ptrdiff_t>(width) * 3 + 3) & ~std::ptrdiff_t{3};
  return true;
}

void DescratchPreview::FillWhite(Bitmap& bitmap) {
  if (bitmap)
    std::memset(bitmap.bits, 0xFF, static_cast<std::size_t>(bitmap.stride) * bitmap.height);
}

bool DescratchPreview::CopyBitmap(const Bitmap& from, Bitmap& to) {
  // Equal width and height also mean equal stride, which is why one memcpy can move the whole
  // picture.
  if (!from || !to || from.width != to.width || from.height != to.height) return false;
  // GDI may still hold drawing calls back in a batch. They have to reach the bitmap before its
  // bytes are read directly.
  GdiFlush();
  std::memcpy(to.bits, from.bits, static_cast<std::size_t>(from.stride) * from.height);
  return true;
}

bool DescratchPreview::Attach(HWND dialog, HWND navigator, HWND mainPreview,
                              DescratchPreviewCalls calls) {
  Detach();
  if (navigator == nullptr || mainPreview == nullptr) return false;
  dialog_ = dialog;
  navigator_ = navigator;
  mainPreview_ = mainPreview;
  calls_ = std::move(calls);
  // The bitmaps take the size the two windows have now; nothing here follows a later resize.
  const PixelSize main = ClientSize(mainPreview);
  const PixelSize nav = ClientSize(navigator);
  if (!MakeBitmap(visibleDetail_, main.width, main.height) ||
      !MakeBitmap(infraredDetail_, main.width, main.height) ||
      !MakeBitmap(navigatorImage_, nav.width, nav.height)) {
    Detach();
    return false;
  }
  FillWhite(visibleDetail_);
  FillWhite(infraredDetail_);
  FillWhite(navigatorImage_);
  // The realtime rectangle starts as the middle quarter of each axis.
  realtimeRect_ = {main.width * 3 / 8, main.height * 3 / 8, main.width * 5 / 8,
                   main.height * 5 / 8};
  // From here on the navigator's messages reach this object, so it comes after the three bitmaps
  // exist and are filled.
  SetWindowLongPtrA(navigator_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The main window is disabled while the dialog runs: its mouse arrives as non-client
  // messages, which a hook on this thread takes over the main preview.
  mouseWatch_.Start([this](UINT message, const MOUSEHOOKSTRUCT& mouse) {
    return MainWindowMouse(message, mouse);
  });
  InvalidateRect(navigator_, nullptr, FALSE);
  return true;
}

void DescratchPreview::Detach() {
  mouseWatch_.Stop();
  // The user data is cleared only while it still points here, so another object that has attached
  // to the same navigator since then stays connected.
  if (navigator_ != nullptr &&
      GetWindowLongPtrA(navigator_, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this)) {
    SetWindowLongPtrA(navigator_, GWLP_USERDATA, 0);
  }
  CloseCaches();
  for (Bitmap& slot : snapshots_) slot = Bitmap{};
  visibleDetail_ = Bitmap{};
  infraredDetail_ = Bitmap{};
  navigatorImage_ = Bitmap{};
  navigator_ = mainPreview_ = dialog_ = nullptr;
  comparing_ = false;
  realtime_ = false;
}

// --- the cache files ---

bool DescratchPreview::OpenCaches() {
  // The callbacks are optional. Without them there is no frame, and the render state is the
  // default one.
  const FrameSettings* frame = calls_.frame ? calls_.frame() : nullptr;
  const DescratchRenderState state =
      calls_.renderState ? calls_.renderState() : DescratchRenderState{};
  bool infraredUsable = true;
  // The infrared cache is opened first because its failure may decide whether the visible one is
  // opened at all.
  infrared_.Close();
  if (state.infraredMode && infraredDetail_) {
    const auto path = calls_.cachePath ? calls_.cachePath(true) : std::nullopt;
    if (frame == nullptr || !path || !infrared_.OpenCache(*path, *frame)) {
      infrared_.Close();
      FillWhite(infraredDetail_);
      infraredUsable = false;
    }
  }
  // Whether a missing infrared image matters depends on the sets: it ends the preview only if a
  // set in use has its infrared part switched on.
  const bool infraredWanted =
      std::any_of(std::begin(state.sets.sets), std::end(state.sets.sets),
                  [](const DescratchParams& set) { return set.used != 0 && set.infraredOn != 0; });
  const auto path = calls_.cachePath ? calls_.cachePath(false) : std::nullopt;
  // Closed ahead of the checks, so each return of false leaves no picture open and the image size
  // at 0.
  visible_.Close();
  image_ = {};
  originX_ = originY_ = 0;
  if (!visibleDetail_ || (!infraredUsable && infraredWanted) || !path) return false;
  if (frame == nullptr || !visible_.OpenCache(*path, *frame)) {
    visible_.Close();
    FillWhite(visibleDetail_);
    FillWhite(navigatorImage_);
    RedrawNavigator();
    return false;
  }
  image_ = {visible_.Width(), visible_.Height()};
  // The stage reads the two images pixel for pixel.
  if (infrared_.IsOpen() &&
      (infrared_.Width() != visible_.Width() || infrared_.Height() != visible_.Height())) {
    // With sizes that differ the infrared image is given up. The picture alone carries on, unless
    // a set in use needs the infrared part.
    infrared_.Close();
    FillWhite(infraredDetail_);
    if (infraredWanted) {
      visible_.Close();
      image_ = {};
      FillWhite(visibleDetail_);
      RedrawNavigator();
      return false;
    }
  }
  // Needs image_ and the origin to be set already, and works out scale_, on which the navigator
  // geometry depends.
  BuildNavigatorImage();
  // The measurements belong to the picture before. A level of -1 and an empty model make the next
  // infrared run measure again.
  noiseLevel_ = -1.0;
  crosstalkModel_.reset();
  RedrawNavigator();
  return true;
}

void DescratchPreview::CloseCaches() {
  visible_.Close();
  infrared_.Close();
  image_ = {};
}

// --- the navigator ---

NavigatorFrame DescratchPreview::Frame() const {
  // Gathers the state that the geometry functions work from. The view sizes are those of the
  // bitmaps and not of the windows, so they match what is really drawn.
  NavigatorFrame f;
  f.image = image_;
  f.navigator = {navigatorImage_.width, navigatorImage_.height};
  f.mainPreview = {visibleDetail_.width, visibleDetail_.height};
  f.scale = scale_;
  f.originX = originX_;
  f.originY = originY_;
  return f;
}

NavigatorGeometry DescratchPreview::Geometry() const { return ComputeNavigatorGeometry(Frame()); }

IntRect DescratchPreview::NavigatorImageBox() const {
  return NavigatorImageRect(Frame(), Geometry());
}

void DescratchPreview::SetOrigin(std::int32_t x, std::int32_t y) {
  // This moves the window in the navigator but leaves the detail as it is. The caller has to call
  // Update to see the new part.
  originX_ = x;
  originY_ = y;
  RedrawNavigator();
}

void DescratchPreview::BuildNavigatorImage() {
  if (!visible_.IsOpen() || !navigatorImage_) return;
  // The scale must be set before NavigatorImageBox is asked for below, because that box is
  // computed from it.
  scale_ = NavigatorScale(image_, {navigatorImage_.width, navigatorImage_.height});
  GdiObject<HBITMAP> display = visible_.ReadDisplayImage();
  // `display` owns the image it read and has to live until the stretch is done, since `source`
  // merely borrows the handle. If there is none, the single tile's bitmap is used.
  HBITMAP source = display ? display.Get() : visible_.SingleTileBitmap();
  if (source == nullptr) return;
  BITMAP size{};
  GetObjectA(source, sizeof size, &size);
  FillWhite(navigatorImage_);
  (void)StretchBitmapHalftone(navigator_, source, RECT{0, 0, size.bmWidth, std::abs(size.bmHeight)},
                              navigatorImage_.handle.Get(), ToRect(NavigatorImageBox()), false);
}

void DescratchPreview::RedrawNavigator() {
  if (navigator_ != nullptr) InvalidateRect(navigator_, nullptr, FALSE);
}

void DescratchPreview::DrawNavigatorOverlay(HDC dc) {
  if (!visible_.IsOpen()) return;
  const NavigatorFrame f = Frame();
  const NavigatorGeometry g = ComputeNavigatorGeometry(f);
  const IntRect image = NavigatorImageRect(f, g);
  FrameBox(dc, image, kGridColour);
  {
    const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, kGridColour));
    const UniqueSelection penIn = SelectInto(dc, pen.Get());
    for (std::int32_t i = 1; i < g.columns; ++i) {
      const int x = image.left + static_cast<int>(i * g.tileWidth);
      Line(dc, x, image.top, x, image.bottom);
    }
    for (std::int32_t j = 1; j < g.rows; ++j) {
      const int y = image.top + static_cast<int>(j * g.tileHeight);
      Line(dc, image.left, y, image.right, y);
    }
  }
  const IntRect detail = DetailWindowRect(f, g);
  // Two frames one pixel apart make an outline two pixels thick that lies wholly within the detail
  // window.
  FrameBox(dc, Inset(detail, 1), kDetailColour);
  FrameBox(dc, Inset(detail, 2), kDetailColour);
  if (!hover_.IsEmpty()) {
    // hover_ is kept relative to the picture's box, so the corner of the box is added back for
    // drawing.
    const IntRect hover{hover_.left + image.left, hover_.top + image.top, hover_.right + image.left,
                        hover_.bottom + image.top};
    FrameBox(dc, Inset(hover, 1), kHoverColour);
    FrameBox(dc, Inset(hover, 2), kHoverColour);
  }
}

void DescratchPreview::PaintNavigator(HDC dc, const RECT& update) {
  if (!navigatorImage_) {
    FillRect(dc, &update, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return;
  }
  // Everything is composed on a copy and reaches the screen in one blit. That avoids flicker and
  // keeps the grid and frames out of navigatorImage_, which is reused for later paints.
  Bitmap composed;
  const bool copied = MakeBitmap(composed, navigatorImage_.width, navigatorImage_.height) &&
                      CopyBitmap(navigatorImage_, composed);
  const Bitmap& shown = copied ? composed : navigatorImage_;
  const MemoryDcSelection from(dc, shown.handle.Get());
  if (!from) return;
  if (copied) {
    DrawNavigatorOverlay(from.Dc());
    if (calls_.drawMaskOutline && visible_.IsOpen())
      calls_.drawMaskOutline(from.Dc(), ToRect(NavigatorImageBox()));
  }
  BitBlt(dc, update.left, update.top, update.right - update.left, update.bottom - update.top,
         from.Dc(), update.left, update.top, SRCCOPY);
  // Without a copy the plain image has gone to the window already, so the overlay is drawn
  // straight on top of it. The mask outline is left out in this case.
  if (!copied) DrawNavigatorOverlay(dc);
}

void DescratchPreview::UpdateNavigatorHover() {
  IntRect hover;
  POINT cursor{};
  if (visible_.IsOpen() && navigatorImage_ && GetCursorPos(&cursor) &&
      ScreenToClient(navigator_, &cursor)) {
    const NavigatorFrame f = Frame();
    const NavigatorGeometry g = ComputeNavigatorGeometry(f);
    const IntRect image = NavigatorImageRect(f, g);
    const IntRect detail = DetailWindowRect(f, g);
    const auto inside = [&](const IntRect& b) {
      return cursor.x >= b.left && cursor.x < b.right && cursor.y >= b.top && cursor.y < b.bottom;
    };
    const IntRect client{0, 0, navigatorImage_.width, navigatorImage_.height};
    // Over the detail window itself there is no hover box, since a click there starts a drag and
    // does not jump to another cell.
    if (inside(client) && inside(image) && !inside(detail)) {
      hover = HoverRect(g, cursor.x - image.left, cursor.y - image.top);
    }
  }
  // This runs on every timer tick, so the navigator is redrawn only when the box has really
  // changed.
  if (hover == hover_) return;
  hover_ = hover;
  RedrawNavigator();
}

void DescratchPreview::TrackNavigatorClick(POINT client) {
  POINT screen = client;
  ClientToScreen(navigator_, &screen);
  // A mask tool or the realtime preview may take the click first. Both work in screen coordinates,
  // hence the conversion above.
  if (HandlePreviewClick(screen) || !visible_.IsOpen()) return;
  const NavigatorFrame f = Frame();
  const NavigatorGeometry g = ComputeNavigatorGeometry(f);
  const IntRect image = NavigatorImageRect(f, g);
  if (!(client.x > image.left && client.x <= image.right && client.y > image.top &&
        client.y <= image.bottom)) {
    return;
  }
  hover_ = {};
  RedrawNavigator();
  // Paints now, while the overlay is still in order. The drag below draws its rectangle directly
  // on the window, and a paint still waiting from before would belong under it.
  UpdateWindow(navigator_);
  IntRect window = DetailWindowRect(f, g);
  if (!(client.x >= window.left && client.x < window.right && client.y >= window.top &&
        client.y < window.bottom)) {
    // A click beside the detail window first brings the window to the cell under the cursor, and
    // the drag then starts from there.
    const NavigatorCell cell = CellAt(g, client.x - image.left, client.y - image.top);
    SetOrigin(cell.left, cell.top);
    window = DetailWindowRect(Frame(), g);
  }
  // The window follows the cursor by the offset it had at the click, snapping to corners.
  const DragInProgress dragging(&dragging_);
  // With the window's left edge at 40 and a click at 55 the grip is 15. When the cursor reaches
  // 75, the edge is wanted at 60, before the picture's offset is taken off and the position snaps.
  const POINT grip{client.x - window.left, client.y - window.top};
  {
    const UniqueWindowDc dc = TakeWindowDc(navigator_);
    // Inverting the same rectangle twice restores the pixels. Each move therefore inverts the old
    // place and then the new one, and the call after the loop takes the last one away.
    DrawInvertedRect(navigator_, 0, window.left, window.top, window.right, window.bottom, dc.Get());
    POINT last = client;
    while (MouseStillDown()) {
      POINT at{};
      GetCursorPos(&at);
      ScreenToClient(navigator_, &at);
      if (at.x != last.x || at.y != last.y) {
        last = at;
        const NavigatorCell moved =
            SnapDetailWindow(g, at.x - grip.x - image.left, at.y - grip.y - image.top);
        DrawInvertedRect(navigator_, 0, window.left, window.top, window.right, window.bottom,
                         dc.Get());
        // SetOrigin also asks for a repaint, but the loop dispatches no messages, so that paint
        // waits until the button is up.
        SetOrigin(moved.left, moved.top);
        window = DetailWindowRect(Frame(), g);
        DrawInvertedRect(navigator_, 0, window.left, window.top, window.right, window.bottom,
                         dc.Get());
      }
      // A short pause, so that polling the button does not keep a processor core busy.
      Sleep(5);
    }
    DrawInvertedRect(navigator_, 0, window.left, window.top, window.right, window.bottom, dc.Get());
  }
  RedrawNavigator();
  // The detail is rendered once, after the button is released, and the undo step is saved with the
  // final position.
  Update();
  if (calls_.saveUndo) calls_.saveUndo();
}

LRESULT DescratchPreview::NavigatorMessage(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      const HDC dc = BeginPaint(window, &paint);
      PaintNavigator(dc, paint.rcPaint);
      EndPaint(window, &paint);
      return 0;
    }
    // WM_PAINT covers the whole update area by itself. Reporting the background as erased prevents
    // a white flash before it.
    case WM_ERASEBKGND:
      return 1;
    // LOWORD and HIWORD are unsigned, while client coordinates may be negative. Through the cast
    // to short, 0xFFFF is read as -1 and not as 65535.
    case WM_LBUTTONDOWN:
      TrackNavigatorClick(
          POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// --- the detail ---

DetailPixels DescratchPreview::DetailOf(const Bitmap& bitmap) const {
  if (!bitmap) return {};
  // A 24-bit DIB stores blue, green, red. Starting at byte 2 with a channel step of -1 therefore
  // yields red, green, blue, and 3 bytes lead to the next pixel. The size is limited to the image,
  // so a picture smaller than the control is not processed past its edge.
  return {bitmap.bits + 2,
          std::min(bitmap.width, image_.width),
          std::min(bitmap.height, image_.height),
          bitmap.stride,
          3,
          -1};
}

DetailPixels DescratchPreview::VisibleDetail() const { return DetailOf(visibleDetail_); }
DetailPixels DescratchPreview::InfraredDetail() const { return DetailOf(infraredDetail_); }

void DescratchPreview::RenderDetail(const RECT* rect) {
  const RECT control{0, 0, visibleDetail_.width, visibleDetail_.height};
  // The rectangle is in control coordinates; null means the whole control.
  const RECT part = rect != nullptr ? *rect : control;
  const IntRect detail = DetailImageRect(Frame());
  const RECT imageRect{0, 0, image_.width, image_.height};
  const DescratchRenderState state =
      calls_.renderState ? calls_.renderState() : DescratchRenderState{};
  const POINT offset =
      state.infraredMode && calls_.infraredOffset ? calls_.infraredOffset() : POINT{};
  // The same part of the image from one cache into one detail, the cache's rectangles moved
  // back by `shift` (the infrared channel by its stored offset, to line up with the picture).
  const auto draw = [&](MappedPreviewImage& cache, Bitmap& into, POINT shift) {
    // With the detail at 100 and a shift of 3, control pixels 0 to 800 ask for image pixels 97 to
    // 897. What lies outside the image is then cut off.
    RECT wanted = part;
    OffsetRect(&wanted, detail.left - shift.x, detail.top - shift.y);
    RECT drawn{};
    IntersectRect(&drawn, &wanted, &imageRect);
    {
      // The inner block ends this selection before DrawRegion gets the same bitmap, because a
      // bitmap can be selected into just one device context at a time. The white fill is what
      // remains visible beyond the image's edges.
      const MemoryDcSelection dc(nullptr, into.handle.Get());
      if (dc) FillRect(dc.Dc(), &part, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    cache.DrawRegion(into.handle.Get(), detail.left - shift.x, detail.top - shift.y, drawn);
  };
  if (visible_.IsOpen() && visibleDetail_) {
    // Shift and Ctrl together show the infrared channel where the picture would be.
    const bool showInfrared =
        state.infraredMode && infrared_.IsOpen() && IsKeyDown(VK_SHIFT) && IsKeyDown(VK_CONTROL);
    if (showInfrared) {
      draw(infrared_, visibleDetail_, offset);
    } else {
      draw(visible_, visibleDetail_, POINT{});
    }
  }
  if (state.infraredMode && infrared_.IsOpen() && infraredDetail_) {
    draw(infrared_, infraredDetail_, offset);
  }
  // The callers go on to read and change the pixels directly, so the drawing has to be finished
  // first.
  GdiFlush();
}

void DescratchPreview::ReportProgress(DescratchStep step, int percent) {
  if (calls_.progress == nullptr) return;
  DescratchProgressTarget target;
  target.dialogOpen = true;
  target.previewControl = mainPreview_;
  target.realtimePreview = realtime_;
  target.inputs = progressInputs_;
  ReportDescratchProgress(*calls_.progress, target, step, percent);
}

bool DescratchPreview::RunInfraredSet(const DescratchParams& set, DescratchViewMode mode,
                                      const DescratchRenderState& state) {
  if (!visible_.IsOpen() || !infrared_.IsOpen()) return false;
  InfraredPreviewRun run;
  run.visible = VisibleDetail();
  run.infrared = InfraredDetail();
  run.set = set;
  run.mode = mode;
  const std::optional<DustMask> mask = MaskOf(set);
  // `run.mask` points into the local optional, which therefore has to live until
  // RunInfraredPreview has returned.
  run.mask = mask ? &*mask : nullptr;
  const IntRect detail = DetailImageRect(Frame());
  run.dx = detail.left;
  run.dy = detail.top;
  if (realtime_) {
    const IntRect r = NormalisedBox(realtimeRect_);
    // MaskRect takes top before left, unlike IntRect and RECT, so the order of the values matters
    // here.
    run.realtime = MaskRect{r.top, r.left, r.bottom, r.right};
  }
  run.visibleCache = {visible_.File(), visible_.Width(), visible_.Height(), visible_.RowBytes()};
  run.infraredCache = {infrared_.File(), infrared_.Width(), infrared_.Height(),
                       infrared_.RowBytes()};
  // The callback fills in its part before the noise level, model, automatic flag and progress are
  // set, so those always come from this object, whatever the callback wrote.
  if (calls_.infraredInputs) calls_.infraredInputs(run);
  run.noiseLevel = noiseLevel_;
  // The model is moved into the run and back out afterwards. Together with the noise level it
  // stays available to the next render, until OpenCaches resets both.
  run.crosstalkModel = std::move(crosstalkModel_);
  run.automatic = state.automatic;
  run.progress = [this](std::int32_t done, std::int32_t total) {
    ReportProgress(DescratchStep::Detection, total > 0 ? done * 100 / total : 0);
    return false;
  };
  const bool done = RunInfraredPreview(run);
  noiseLevel_ = run.noiseLevel;
  crosstalkModel_ = std::move(run.crosstalkModel);
  // The chosen values are passed on only after a successful run, since a failed one may not have
  // chosen any.
  if (done && state.automatic && calls_.automaticChose)
    calls_.automaticChose(run.chosenThreshold, run.chosenExtension);
  return done;
}

void DescratchPreview::RenderSets(const DescratchRenderState* given) {
  if (!visible_.IsOpen() || !visibleDetail_) return;
  // UpdateForMaskChange hands in a state of its own with altered sets; the other callers take the
  // current one from the callback.
  const DescratchRenderState state = given != nullptr     ? *given
                                     : calls_.renderState ? calls_.renderState()
                                                          : DescratchRenderState{};
  DescratchRenderRequest request;
  request.detail = VisibleDetail();
  request.sets = state.sets;
  request.expert = state.expert;
  request.infraredMode = state.infraredMode;
  request.viewMode = viewMode_;
  const IntRect detail = DetailImageRect(Frame());
  request.dx = detail.left;
  request.dy = detail.top;
  if (realtime_) {
    const IntRect r = NormalisedBox(realtimeRect_);
    request.realtime = MaskRect{r.top, r.left, r.bottom, r.right};
  }
  request.maskOf = [this](const DescratchParams& set) { return MaskOf(set); };
  // Captures the local state by reference, which holds because the request is used up before this
  // function returns.
  request.runInfrared = [&](const DescratchParams& set, DescratchViewMode mode) {
    return RunInfraredSet(set, mode, state);
  };
  request.beginPasses = [this](std::int32_t passes) {
    if (calls_.progress != nullptr) calls_.progress->BeginPreviewRender(passes);
  };
  request.beginPass = [this](std::int32_t pass, const DescratchParams& set,
                             DescratchViewMode mode) {
    if (calls_.progress != nullptr) calls_.progress->SetPassNumber(pass);
    // Kept in a member because ReportProgress needs the settings of the running pass, and the step
    // and percentage are all it is handed.
    progressInputs_ = {static_cast<std::int32_t>(mode), set.dustOn != 0, set.scratchOn != 0,
                       set.infraredOn != 0, set.intensity};
  };
  request.progress = [this](DescratchStep step, int percent) { ReportProgress(step, percent); };
  (void)RenderDescratchSets(request);
  GdiFlush();
}

void DescratchPreview::Update() {
  // Rendering corrects the detail in place, so it has to start from uncorrected pixels. In the
  // realtime preview these come from the snapshot, which spares another read of the caches.
  if (realtime_ && snapshots_[0]) {
    (void)CopyBitmap(snapshots_[0], visibleDetail_);
  } else {
    RenderDetail();
  }
  RenderSets();
  RedrawMainPreview();
}

std::optional<DustMask> DescratchPreview::MaskOf(const DescratchParams& set) const {
  // The temporary areas come before the caller's masks. The list is filled only while
  // UpdateForMaskChange renders and is empty otherwise.
  for (const auto& [name, area] : changedAreas_) {
    if (name == set.maskName) return area;
  }
  return calls_.maskOf ? calls_.maskOf(set) : std::nullopt;
}

DescratchPreview::SetAreas DescratchPreview::CaptureSetAreas() const {
  SetAreas areas;
  const DetailPixels d = VisibleDetail();
  // Returning with a width of 0 marks that nothing was captured, and UpdateForMaskChange then
  // falls back to a full update.
  if (!visible_.IsOpen() || d.red == nullptr || !calls_.renderState) return areas;
  areas.width = d.width;
  areas.height = d.height;
  const DescratchRenderState state = calls_.renderState();
  const IntRect detail = DetailImageRect(Frame());
  for (int i = 1; i <= state.sets.count; ++i) {
    std::vector<std::uint8_t>& inside = areas.inside[i - 1];
    // Sets count from 1 and the areas from 0. A set without a mask covers the whole detail, which
    // is the 1 filled in here.
    inside.assign(static_cast<std::size_t>(d.width) * d.height, 1);
    const std::optional<DustMask> mask = MaskOf(state.sets.Set(i));
    if (!mask || !mask->HasMask()) continue;
    for (std::int32_t y = 0; y < d.height; ++y)
      mask->FillRow(y + detail.top, detail.left, d.width, inside.data() + std::size_t(y) * d.width);
  }
  return areas;
}

// `before` has to be captured before the mask is edited. The pixels whose coverage changed are
// rendered again and the rest keeps its corrected values: a mask that gains 40 pixels costs a
// render of those 40, not of the whole detail.
void DescratchPreview::UpdateForMaskChange(const SetAreas& before) {
  const SetAreas after = CaptureSetAreas();
  // The realtime preview renders from its snapshot anyway; the original view renders nothing.
  if (realtime_ || viewMode_ == DescratchViewMode::Original || after.width == 0 ||
      after.width != before.width || after.height != before.height) {
    Update();
    return;
  }
  const DescratchRenderState state = calls_.renderState();
  const std::size_t pixels = static_cast<std::size_t>(after.width) * after.height;
  // A pixel is rendered again when any set it passes through gained or lost it.
  std::vector<std::uint8_t> changed(pixels, 0);
  bool any = false;
  for (int i = 1; i <= state.sets.current; ++i) {
    const auto& was = before.inside[i - 1];
    const auto& is = after.inside[i - 1];
    // Skips a set that was not captured both times, because its two areas cannot be compared pixel
    // by pixel.
    if (was.size() != pixels || is.size() != pixels) continue;
    for (std::size_t p = 0; p < pixels; ++p) {
      if (was[p] != is[p]) changed[p] = 1;
    }
    any = any || was != is;
  }
  // The coverage is the same as before, so the pixels shown are still right and need no render.
  if (!any) {
    RedrawMainPreview();
    return;
  }
  // The corrected detail is put aside here because RenderDetail overwrites it with uncorrected
  // pixels. If the copy fails, everything is rendered again.
  Bitmap shown;
  if (!MakeBitmap(shown, visibleDetail_.width, visibleDetail_.height) ||
      !CopyBitmap(visibleDetail_, shown)) {
    Update();
    return;
  }
  RenderDetail();
  const DetailPixels d = VisibleDetail();
  for (std::int32_t y = 0; y < d.height; ++y) {
    const std::uint8_t* marks = changed.data() + std::size_t(y) * d.width;
    std::uint8_t* row = visibleDetail_.bits + y * visibleDetail_.stride;
    const std::uint8_t* kept = shown.bits + y * shown.stride;
    for (std::int32_t x = 0; x < d.width; ++x) {
      // Unchanged pixels get their corrected bytes back. The changed ones stay uncorrected, as the
      // sets below expect them.
      if (marks[x] == 0) std::memcpy(row + 3 * x, kept + 3 * x, 3);
    }
  }
  // Each set renders only where it now covers a changed pixel, under a name of the time.
  const IntRect detail = DetailImageRect(Frame());
  // A copy, so that switching sets off and renaming their masks does not touch the user's
  // settings.
  DescratchRenderState render = state;
  for (int i = 1; i <= render.sets.current; ++i) {
    DescratchParams& set = render.sets.Set(i);
    std::vector<std::uint8_t> area(pixels);
    bool covers = false;
    for (std::size_t p = 0; p < pixels; ++p) {
      // Both bytes are 0 or 1, so the bitwise and leaves 1 just where a changed pixel lies inside
      // this set.
      area[p] = changed[p] & after.inside[i - 1][p];
      covers = covers || area[p] != 0;
    }
    if (!covers) {
      set.used = 0;
      continue;
    }
    // The name is the link: MaskOf compares it with the entries added below and finds the small
    // area in place of the set's real mask.
    std::snprintf(set.maskName, sizeof set.maskName, "_mask_Temp_%d", i);
    changedAreas_.emplace_back(
        set.maskName,
        DustMask::FromBitmap(std::move(area), after.height, after.width, detail.top, detail.left));
  }
  RenderSets(&render);
  // Emptied right after the render, or a later MaskOf could still hit one of the temporary names.
  changedAreas_.clear();
  RedrawMainPreview();
}

void DescratchPreview::RefreshIfPreviewed() {
  if (visible_.IsOpen()) Update();
}

void DescratchPreview::SetViewMode(DescratchViewMode mode) {
  viewMode_ = mode;
  Update();
}

void DescratchPreview::SetRealtime(bool on) {
  if (on == realtime_) return;
  realtime_ = on;
  if (on) {
    RenderDetail();
    PushSnapshot();  // the uncorrected detail every realtime render starts from
    RenderSets();
    RedrawMainPreview();
  } else {
    // realtime_ is already false here, so Update reads the detail from the caches again and
    // corrects the whole of it.
    PopSnapshot();
    Update();
  }
  if (calls_.previewFinished) calls_.previewFinished();
}

// --- the snapshot stack ---

void DescratchPreview::PushSnapshot() {
  if (!visibleDetail_) return;
  // Moves the snapshots back by one: slots a, b, c become c, a, b. The line below then clears the
  // first, so the oldest is lost when the stack is full.
  std::rotate(snapshots_.rbegin(), snapshots_.rbegin() + 1, snapshots_.rend());
  snapshots_[0] = Bitmap{};
  // If no bitmap can be made, the top slot stays empty. RestoreSnapshot then changes nothing, and
  // Update falls back to the caches.
  if (MakeBitmap(snapshots_[0], visibleDetail_.width, visibleDetail_.height)) {
    (void)CopyBitmap(visibleDetail_, snapshots_[0]);
  }
}

void DescratchPreview::RestoreSnapshot() {
  if (visibleDetail_ && snapshots_[0]) (void)CopyBitmap(snapshots_[0], visibleDetail_);
}

void DescratchPreview::PopSnapshot() {
  // The same test as in PushSnapshot, so a push that did nothing is matched by a pop that does
  // nothing.
  if (!visibleDetail_) return;
  snapshots_[0] = Bitmap{};
  // The emptied top goes to the end and the older snapshots move up: empty, b, c becomes b, c,
  // empty.
  std::rotate(snapshots_.begin(), snapshots_.begin() + 1, snapshots_.end());
}

// --- the main preview ---

void DescratchPreview::RedrawMainPreview() {
  if (mainPreview_ != nullptr) {
    InvalidateRect(mainPreview_, nullptr, FALSE);
    // Paints at once and does not wait for the message loop, so the new detail is on the screen
    // before the caller goes on.
    UpdateWindow(mainPreview_);
  }
}

bool DescratchPreview::PaintMainPreview(HDC dc, const RECT& client) {
  // A skipped paint is reported as done although nothing is drawn, and uses up one count.
  if (paintSkip_ > 0) {
    --paintSkip_;
    return true;
  }
  if (!visible_.IsOpen() || !visibleDetail_) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Adds 8 but ends at 255: 240 becomes 248, while 250 is first lowered to 247 and becomes 255.
    const auto lighten = [](int c) { return std::min(c, 247) + 8; };
    const GdiObject<HBRUSH> brush(CreateSolidBrush(
        RGB(lighten(GetRValue(face)), lighten(GetGValue(face)), lighten(GetBValue(face)))));
    FillRect(dc, &client, brush.Get());
    return true;
  }
  Bitmap shown;
  // The realtime frame is drawn on a copy, so it never gets into visibleDetail_, which later
  // renders and snapshots read. If the copy fails, the detail is shown without its frame.
  const bool framed = realtime_ && MakeBitmap(shown, visibleDetail_.width, visibleDetail_.height) &&
                      CopyBitmap(visibleDetail_, shown);
  const MemoryDcSelection from(dc, framed ? shown.handle.Get() : visibleDetail_.handle.Get());
  if (!from) return false;
  if (framed) DrawXorFrame(from.Dc(), NormalisedBox(realtimeRect_));
  BitBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top,
         from.Dc(), client.left, client.top, SRCCOPY);
  return true;
}

POINT DescratchPreview::InMainPreview(POINT screen) const {
  ScreenToClient(mainPreview_, &screen);
  return screen;
}

bool DescratchPreview::CursorOverMainPreview(POINT screen) const {
  if (mainPreview_ == nullptr) return false;
  RECT preview{};
  GetWindowRect(mainPreview_, &preview);
  if (!PtInRect(&preview, screen)) return false;
  // The dialog may lie over the main preview, and a point on it belongs to the dialog.
  RECT dialog{};
  if (dialog_ != nullptr && GetWindowRect(dialog_, &dialog) && PtInRect(&dialog, screen))
    return false;
  // The hook sees only the main window's messages: no other window lies over the point.
  return true;
}

bool DescratchPreview::SetRealtimeCursor() {
  // The mask tool decides first, and the realtime handles are looked at only when it sets no
  // cursor.
  if (visible_.IsOpen() && calls_.maskToolCursor && calls_.maskToolCursor()) return true;
  // GetActiveWindow knows only this thread's windows, so the two agree only while one of them is
  // in front. Otherwise the cursor is left to the other program.
  if (!realtime_ || GetActiveWindow() != GetForegroundWindow()) return false;
  POINT cursor{};
  if (!GetCursorPos(&cursor)) return false;
  const POINT at = InMainPreview(cursor);
  const IntRect r = NormalisedBox(realtimeRect_);
  RealtimeHandle handle = HitRealtimeHandle(r, at.x, at.y);
  // The handles are tested before the inside, so near an edge or a corner resizing wins over
  // moving.
  if (handle == RealtimeHandle::None && at.x > r.left && at.x < r.right && at.y > r.top &&
      at.y < r.bottom) {
    handle = RealtimeHandle::Move;
  }
  if (handle == RealtimeHandle::None || !calls_.realtimeCursor) return false;
  const HCURSOR cursorShown = calls_.realtimeCursor(handle);
  if (cursorShown == nullptr) return false;
  SetCursor(cursorShown);
  return true;
}

bool DescratchPreview::HandlePreviewClick(POINT screen) {
  // True means the click is used up: the navigator then starts no drag, and the hook starts no
  // comparison.
  if (calls_.maskToolClick && calls_.maskToolClick(screen)) return true;
  if (!realtime_) return false;
  const POINT at = InMainPreview(screen);
  const IntRect r = NormalisedBox(realtimeRect_);
  const RealtimeHandle handle = HitRealtimeHandle(r, at.x, at.y);
  if (handle != RealtimeHandle::None) {
    DragRealtimeRect(handle, at);
    Update();
  } else if (at.x > r.left && at.x < r.right && at.y > r.top && at.y < r.bottom) {
    DragRealtimeRect(RealtimeHandle::Move, at);
    Update();
  }
  return true;  // in realtime preview the detail stays where it is
}

void DescratchPreview::DragRealtimeRect(RealtimeHandle handle, POINT start) {
  // Messages taken off the queue below come through the hook again: it leaves them alone.
  const DragInProgress dragging(&dragging_);
  const IntRect startRect = NormalisedBox(realtimeRect_);
  const IntRect bounds{0, 0, visibleDetail_.width, visibleDetail_.height};
  // The cursor is held to the last pixel, while the rectangle's right and bottom edge may lie one
  // past it; hence the two different limits.
  const RECT limits{0, 0, visibleDetail_.width - 1, visibleDetail_.height - 1};
  const HWND mainWindow = GetAncestor(mainPreview_, GA_ROOT);
  IntRect shown = startRect;
  const UniqueWindowDc dc = TakeWindowDc(mainPreview_);
  DrawXorFrame(dc.Get(), shown);
  POINT last = start;
  while (MouseStillDown()) {
    POINT at{};
    GetCursorPos(&at);
    at = InMainPreview(at);
    ClampPointToRect(&at, limits);
    if (at.x != last.x || at.y != last.y) {
      last = at;
      DrawXorFrame(dc.Get(), shown);
      // Worked out from the rectangle at the start and the whole distance moved, not from the
      // previous step. So nothing adds up when the rectangle is stopped at a border and the cursor
      // comes back.
      shown = DragRealtimeEdges(startRect, handle, at.x - start.x, at.y - start.y, bounds);
      DrawXorFrame(dc.Get(), shown);
    }
    DiscardMouseMessages(mainWindow);
    Sleep(5);
  }
  DrawXorFrame(dc.Get(), shown);
  realtimeRect_ = NormalisedBox(shown);
}

void DescratchPreview::EndComparison() {
  // The snapshot holds the corrected detail from before the button went down. It is copied back
  // before the pop discards it, so no new render is needed.
  RestoreSnapshot();
  PopSnapshot();
  comparing_ = false;
  RedrawMainPreview();
}

bool DescratchPreview::MainWindowMouse(UINT message, const MOUSEHOOKSTRUCT& mouse) {
  // Messages for windows that do not share the preview's root window are none of our business and
  // pass through.
  if (mainPreview_ == nullptr || mouse.hwnd == nullptr ||
      GetAncestor(mouse.hwnd, GA_ROOT) != GetAncestor(mainPreview_, GA_ROOT)) {
    return false;
  }
  if (dragging_) return true;  // a drag polls the mouse itself and discards these
  const bool tracking = calls_.maskTracking && calls_.maskTracking();
  switch (message) {
    case WM_NCLBUTTONDOWN:
      if (!CursorOverMainPreview(mouse.pt)) return false;
      // An active mask tool keeps the click to itself. In the realtime preview HandlePreviewClick
      // always takes it, so a comparison never pushes its snapshot over the realtime one.
      if (tracking || HandlePreviewClick(mouse.pt)) return true;
      if (viewMode_ != DescratchViewMode::Original && visible_.IsOpen() && !comparing_) {
        // The uncorrected detail while the button is held.
        comparing_ = true;
        // Pushed before RenderDetail replaces the corrected pixels, since EndComparison brings
        // them back from this copy.
        PushSnapshot();
        RenderDetail();
        RedrawMainPreview();
      }
      return true;
    case WM_NCLBUTTONUP:
      if (comparing_ && !tracking) {
        EndComparison();
        return true;
      }
      return false;
    case WM_NCMOUSEMOVE:
      if (!CursorOverMainPreview(mouse.pt)) return false;
      (void)SetRealtimeCursor();
      return true;
    default:
      return false;
  }
}

void DescratchPreview::OnTimer() {
  UpdateNavigatorHover();
  // The button may be released where the hook does not see it, over another window for instance.
  // Polling here makes sure that the corrected detail comes back.
  if (comparing_ && !MouseStillDown()) EndComparison();
}

}  // namespace vq
