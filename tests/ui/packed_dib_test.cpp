/*
 * These tests build small bitmaps in memory, change or draw them through the packed bitmap
 * functions, and compare single pixels with colours worked out by hand. Results in memory are read
 * through a lock on the bitmap, results on screen by GetPixel from a real, visible window. Colours
 * that differ from row to row reveal flipped or shifted rows in both storage orders. The last test
 * goes through a window procedure instead, which draws during WM_PAINT from a bitmap pointer kept
 * in the window's user data.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <cstring>

#include "core/win32_handles.h"
#include "ui/packed_dib.h"
#include "ui/dialog_driver.h"

namespace vq {
namespace {

// Matches the white brush that clears the item, so this colour means the pixel was not drawn on.
constexpr COLORREF kBackground = RGB(255, 255, 255);

// Bytes are stored blue, green, red, and the row counts in memory order, not from the top of the
// picture. At 24 bits, x = 2 starts at byte 6 of the row; at 32 bits the fourth byte is left
// alone.
void SetPixelOf(const DibLock& lock, int x, int storageRow, COLORREF colour) {
  std::uint8_t* p = lock.View().Row(storageRow) + x * lock.View().PixelBytes();
  p[0] = GetBValue(colour);
  p[1] = GetGValue(colour);
  p[2] = GetRValue(colour);
}

COLORREF PixelOf(const DibLock& lock, int x, int storageRow) {
  const std::uint8_t* p = lock.View().Row(storageRow) + x * lock.View().PixelBytes();
  return RGB(p[2], p[1], p[0]);
}

// Each display row y of a w x h bitmap gets its own colour: top-down row y is storage row y,
// bottom-up it is storage row h - 1 - y.
COLORREF RowColour(int y) { return RGB(40 * y, 255 - 30 * y, 17 * y + 3); }

PackedDib MakeStripes(int width, int height, int bits, bool topDown) {
  // CreateDib takes the height first, unlike this function. RowColour stays within a byte up to
  // row 6, where red is 240; row 7 would give 280 and wrap.
  PackedDib dib = CreateDib(height, width, bits, topDown);
  DibLock lock(dib);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) SetPixelOf(lock, x, topDown ? y : height - 1 - y, RowColour(y));
  }
  return dib;
}

// A shown top-level window with a static child (item 100) at (20, 20) of its client area.
struct ItemWindow {
  ItemWindow() {
    window = CreateWindowExA(0, "STATIC", "packed bitmaps", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50,
                             50, 240, 160, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    item =
        CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20, 20, 160, 80, window,
                        reinterpret_cast<HMENU>(INT_PTR{100}), GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(window);
    // Handles the messages already waiting, such as the first paint, so that they do not wipe out
    // pixels drawn later by a test.
    Pump();
  }
  // Destroying the parent destroys the item with it.
  ~ItemWindow() { DestroyWindow(window); }
  static void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }
  void Clear() const {
    RECT r{0, 0, 160, 80};
    HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    // The context is a temporary that lasts until the end of the statement, long enough for the
    // fill.
    FillRect(TakeWindowDc(item).Get(), &r, white);
  }
  // Reads the item's pixels back through GetPixel on its own context.
  COLORREF At(int x, int y) const { return GetPixel(TakeWindowDc(item).Get(), x, y); }
  HWND window;
  HWND item;
};

TEST_CASE("creation checks the depth and the size and writes the header") {
  CHECK_FALSE(CreateDib(2, 3, 16, true));
  CHECK_FALSE(CreateDib(-1, 3, 24, true));
  CHECK_FALSE(CreateDib(100000, 100000, 32, true));  // 40 GB: the size does not fit the header
  // One row alone would need 0x7fffffff * 4 = 8589934588 bytes, which overflows 32-bit arithmetic.
  CHECK_FALSE(CreateDib(2, 0x7fffffff, 32, false));

  PackedDib dib = CreateDib(2, 3, 24, true);
  REQUIRE(dib);
  DibLock lock(dib);
  REQUIRE(lock);
  // Top-down order is stored as a negative height, while DibHeight reports the plain row count.
  CHECK(lock.Header().height == -2);
  // Three pixels of 3 bytes make 9, padded to a multiple of four: 12 per row, 24 for two rows.
  CHECK(lock.Header().imageSize == 24);
  CHECK(lock.Header().xPixelsPerMetre == 7874);
  CHECK(DibRowBytes(dib) == 12);
  CHECK(DibHeight(dib) == 2);
  CHECK(DibRowBytes(CreateDib(1, 5, 32, false)) == 20);
  CHECK(DibPixels(&lock.Info()->bmiHeader) == lock.View().pixels);
}

TEST_CASE("a block too small for the rows its header claims is not touched") {
  // The header claims 100 rows of 300 bytes, 30000 in all, but only 16 bytes follow it.
  DibHeader header{};
  header.headerSize = 40;
  header.width = 100;
  header.height = 100;
  header.planes = 1;
  header.bitsPerPixel = 24;
  // For fixed memory the handle is also the address, so the block can be filled directly and read
  // again at the end.
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, sizeof header + 16);
  REQUIRE(block);
  std::memcpy(block, &header, sizeof header);
  // A known pattern, so that a write by one of the calls below shows up.
  std::memset(static_cast<std::uint8_t*>(block) + sizeof header, 0x5A, 16);
  PackedDib truncated(block);
  CHECK_FALSE(bool(DibLock(truncated)));
  CHECK(DibWidth(truncated) == 0);
  FillDibColor(truncated, RGB(1, 2, 3));
  InvertWholeDib(truncated);
  CHECK_FALSE(DuplicateDib(truncated));
  PackedDib target = CreateDib(4, 4, 24, true);
  CHECK_FALSE(StretchDibIntoDib(truncated, {0, 0, 4, 4}, target, {0, 0, 4, 4}));
  const auto* rows = static_cast<const std::uint8_t*>(block) + sizeof header;
  for (int i = 0; i < 16; ++i) CHECK(rows[i] == 0x5A);
}

TEST_CASE("copies go only between bitmaps of one shape") {
  PackedDib source = MakeStripes(4, 3, 24, true);
  PackedDib copy = DuplicateDib(source);
  {
    DibLock a(source), b(copy);
    REQUIRE(b);
    CHECK(std::memcmp(a.View().pixels, b.View().pixels, a.Header().imageSize) == 0);
  }
  // Same width, height and depth as the source; the row order alone differs, and that must be
  // enough to refuse the copy.
  PackedDib bottomUp = CreateDib(3, 4, 24, false);
  FillDibColor(bottomUp, RGB(1, 2, 3));
  CopyDibPixels(source, bottomUp);
  DibLock lock(bottomUp);
  CHECK(PixelOf(lock, 0, 0) == RGB(1, 2, 3));
}

TEST_CASE("stretching writes only the part of the target rectangle inside the target") {
  PackedDib source = CreateDib(4, 4, 32, true);
  FillDibColor(source, RGB(200, 10, 10));
  PackedDib target = CreateDib(8, 8, 32, true);
  FillDibColor(target, RGB(0, 0, 250));

  struct Case {
    DibRect sourceRect, targetRect;
    DibRect painted;  // where the source colour must land
  };
  // Rectangles exclude their right and bottom edges. The first case doubles the source, and
  // columns 4 to 7 of 4 to 11 fit the target. In the second, target column 0 maps to source column
  // (0 + 6) * 7 / 8 - 3 = 2.25, so the visible corner comes from inside the source. The third
  // squeezes four rows into two.
  const Case cases[] = {
      {{0, 0, 4, 4}, {4, 4, 12, 12}, {4, 4, 8, 8}},
      {{-3, -3, 4, 4}, {-6, -6, 2, 2}, {0, 0, 2, 2}},
      {{0, 0, 4, 4}, {2, 3, 6, 5}, {2, 3, 6, 5}},
  };
  for (const Case& c : cases) {
    // Repainted for each case, or pixels from the case before would pass as drawn.
    FillDibColor(target, RGB(0, 0, 250));
    CHECK(StretchDibIntoDib(source, c.sourceRect, target, c.targetRect));
    DibLock lock(target);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= c.painted.left && x < c.painted.right && y >= c.painted.top &&
                            y < c.painted.bottom;
        CHECK(PixelOf(lock, x, y) == (inside ? RGB(200, 10, 10) : RGB(0, 0, 250)));
      }
    }
  }
  CHECK_FALSE(StretchDibIntoDib(source, {0, 0, 4, 4}, target, {5, 5, 2, 2}));  // inverted
  // The width is 4000000000, more than a signed 32-bit subtraction can hold.
  CHECK_FALSE(StretchDibIntoDib(source, {0, 0, 4, 4}, target,
                                {-2000000000, 0, 2000000000, 4}));  // too wide
  CHECK(StretchDibIntoDib(source, {0, 0, 4, 4}, target,
                          {20, 20, 30, 30}));  // wholly outside: nothing
}

TEST_CASE("a packed bitmap drawn into an item shows its rows in place") {
  ItemWindow w;
  for (const bool topDown : {true, false}) {
    CAPTURE(topDown);
    PackedDib dib = MakeStripes(6, 5, 24, topDown);
    w.Clear();
    // A first row of 0 with a count of 0 draws the whole bitmap, as the five rows checked next
    // show.
    REQUIRE(DrawDibToItem(dib, w.window, 100, nullptr, 0, 0));
    for (int y = 0; y < 5; ++y) CHECK(w.At(3, y) == RowColour(y));
    // The first column to the right of the six drawn; the next check takes the first row below the
    // five.
    CHECK(w.At(6, 0) == kBackground);
    CHECK(w.At(0, 5) == kBackground);

    // A band of two rows from row 2 lands at rows 2 and 3; a band past the end is cut.
    w.Clear();
    REQUIRE(DrawDibToItem(dib, w.window, 100, nullptr, 2, 2));
    CHECK(w.At(1, 1) == kBackground);
    CHECK(w.At(1, 2) == RowColour(2));
    CHECK(w.At(1, 3) == RowColour(3));
    CHECK(w.At(1, 4) == kBackground);
    w.Clear();
    // Fifty rows from row 3 are cut to rows 3 and 4, the last of the five.
    REQUIRE(DrawDibToItem(dib, w.window, 100, nullptr, 3, 50));
    CHECK(w.At(1, 3) == RowColour(3));
    CHECK(w.At(1, 4) == RowColour(4));
    CHECK(w.At(1, 5) == kBackground);
  }
  PackedDib dib = MakeStripes(6, 5, 24, true);
  w.Clear();
  // The rectangle picks the same place in bitmap and item: column 2 on, rows 1 and 2. Its right
  // edge of 40 is cut to the bitmap's width of 6. The bitmap is held by pointer and must outlive
  // the drawing.
  DibRectDrawing drawing{&dib, w.window, 100, {2, 1, 40, 3}, nullptr};
  REQUIRE(DrawDibRectClipped(drawing));
  CHECK(w.At(1, 1) == kBackground);
  CHECK(w.At(2, 1) == RowColour(1));
  CHECK(w.At(5, 2) == RowColour(2));
  CHECK(w.At(6, 2) == kBackground);
  CHECK(w.At(3, 3) == kBackground);

  // A clip region narrows the drawing.
  w.Clear();
  const GdiObject<HRGN> clip(CreateRectRgn(0, 0, 4, 80));
  // The region ends before column 4, so of columns 2 to 5 only 2 and 3 are painted.
  drawing.clip = clip.Get();
  REQUIRE(DrawDibRectClipped(drawing));
  CHECK(w.At(3, 1) == RowColour(1));
  CHECK(w.At(4, 1) == kBackground);

  // Stretched over the whole item: a 1 x 1 source fills it.
  PackedDib dot = CreateDib(1, 1, 32, true);
  FillDibColor(dot, RGB(0, 128, 255));
  REQUIRE(StretchDibToItem(dot, w.window, 100, {0, 0, 1, 1}));
  CHECK(w.At(0, 0) == RGB(0, 128, 255));
  // The last pixel of the 160 x 80 item, showing that the stretch reaches the far corner.
  CHECK(w.At(159, 79) == RGB(0, 128, 255));
}

// A window that paints a packed bitmap through the context of its paint cycle.
LRESULT CALLBACK DibViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  // The pointer is set only after the window is created visible, so a paint may come first and
  // find null.
  if (auto* dib = reinterpret_cast<const PackedDib*>(GetWindowLongPtrA(window, GWLP_USERDATA))) {
    DrawDibToItem(*dib, window, 0, dc, 0, 0);
  }
  // Needed even when no bitmap was drawn: BeginPaint and EndPaint must pair up.
  EndPaint(window, &paint);
  return 0;
}

TEST_CASE("a window paints a packed bitmap in its paint cycle") {
  WNDCLASSA viewClass{};
  viewClass.lpfnWndProc = DibViewProc;
  viewClass.hInstance = GetModuleHandleA(nullptr);
  viewClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  viewClass.lpszClassName = "vqDibView";
  RegisterClassA(&viewClass);
  // 128 pixels wide and 64 high, since the height comes first.
  PackedDib dib = CreateDib(64, 128, 24, true);
  FillDibGradient(dib, RGB(0, 0, 0), RGB(255, 128, 0), true);
  ShadeDibRect(dib, {0, 32, 128, 64}, PreviewShade::Light);
  InvertDibRect(dib, {96, -10, 200, 16});  // reaches past the top and the right edge
  HWND view = CreateWindowExA(0, "vqDibView", "gradient", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 320, 50,
                              200, 140, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // The window keeps the bare address, so the bitmap has to live until DestroyWindow below.
  SetWindowLongPtrA(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dib));
  // Paints before returning, so the pixels can be read straight away.
  RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  {
    const UniqueWindowDc dc = TakeWindowDc(view);
    CHECK(GetPixel(dc.Get(), 0, 0) == RGB(0, 0, 0));
    // At column 100 of 128 the ramp has red 255 * 100 / 128 = 199 and green 128 * 100 / 128 = 100.
    // The point lies in the inverted corner, columns 96 to 127 and rows 0 to 15, so each channel
    // is subtracted from 255.
    CHECK(GetPixel(dc.Get(), 100, 0) == RGB(255 - 199, 255 - 100, 255));  // inverted ramp
    CHECK(GetPixel(dc.Get(), 0, 40) == RGB(127, 127, 127));               // lightened black
    CHECK(GetPixel(dc.Get(), 130, 10) == RGB(255, 255, 255));             // beside the bitmap
  }
  test::SaveWindowShot(view, "packed_dib_paint");
  DestroyWindow(view);
}

}  // namespace
}  // namespace vq
