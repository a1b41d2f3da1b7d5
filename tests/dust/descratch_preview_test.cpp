// The dust dialog's views on real windows: a stand-in for the dialog holding the navigator
// and one for the main window holding its preview, over cache files written here.
#include "dust/descratch_preview.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <doctest/doctest.h>
#include <filesystem>
#include <vector>
#include <cstdio>
#include <map>
#include <iostream>
#include <string>
#include <thread>

#include "core/win32_callbacks.h"
#include "ui/dib_section.h"
#include "preview_cache_files.h"
#include "ui/gui_input.h"

namespace vq {
namespace {

namespace fs = std::filesystem;

constexpr int kImageWidth = 900;
constexpr int kImageHeight = 600;
constexpr int kPreviewWidth = 400;
constexpr int kPreviewHeight = 300;

// Specks are 3 by 3 pixels, at rows 20 to 22 of every 50 and columns 30 to 32 of every 60. A row
// or column of -1 leaves a negative remainder and so lies in no speck, which lets callers probe
// one pixel outside the image.
bool InSpeck(int r, int c) { return r % 50 >= 20 && r % 50 < 23 && c % 60 >= 30 && c % 60 < 33; }
test::Bgr Background(int r, int c) {
  return {static_cast<std::uint8_t>(120 + c / 30), static_cast<std::uint8_t>(140 + r / 40), 170};
}
test::Bgr SpeckledPixel(int r, int c) {
  return InSpeck(r, c) ? test::Bgr{10, 12, 14} : Background(r, c);
}
// Every pixel tells where it lies.
test::Bgr PlacePixel(int r, int c) {
  // Unique while both coordinates stay below 16 * 251 = 4016. Row 1950, column 2900 gives 193, 139
  // and 7 * 16 + 11 = 123. The first two values never exceed 250, so no pixel is pure white.
  return {static_cast<std::uint8_t>(r % 251), static_cast<std::uint8_t>(c % 251),
          static_cast<std::uint8_t>((r / 251) * 16 + c / 251)};
}

// Links the window procedure, which gets no context of its own, to the views under test. It is
// null while the windows are being created and again before the views go away, so a paint at those
// times draws nothing.
DescratchPreview* painted = nullptr;

LRESULT PreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    // BeginPaint and EndPaint run even with nothing to draw: they validate the window, and without
    // them Windows would keep sending WM_PAINT.
    if (painted != nullptr) (void)painted->PaintMainPreview(dc, client);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void Pump(int milliseconds) {
  const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
  // The body runs before the time is checked, so even a wait of 0 dispatches what is queued.
  do {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  } while (GetTickCount() < end);
}

// Polls `done` for up to five seconds while this thread's messages (and its hooks) run.
bool WaitPumping(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // The unsigned difference stays right even if the tick count wraps to zero during the wait.
    if (GetTickCount() - start > 5000) return false;
    Pump(10);
  }
  return true;
}

// Holds the windows on screen for a look when VQ_HOLD_VIEWS_MS is set.
void Hold(const char* what) {
  const char* hold = std::getenv("VQ_HOLD_VIEWS_MS");
  std::cout << "views: " << what << std::endl;
  Pump(hold != nullptr ? std::atoi(hold) : 50);
}

// Two top-level windows, each with one child: the main window holds the preview, the dialog the
// navigator. Both stay visible because the tests use the real cursor and read pixels from the
// screen.
struct Windows {
  HWND main = nullptr;
  HWND preview = nullptr;
  HWND dialog = nullptr;
  HWND navigator = nullptr;

  Windows() {
    const HINSTANCE module = GetModuleHandleA(nullptr);
    REQUIRE(RegisterDescratchPreviewClass(module));
    WNDCLASSA kind{};
    kind.lpfnWndProc = WindowProc<"TestPreviewProc", PreviewProc>;
    kind.hInstance = module;
    kind.lpszClassName = "DustViewsTestPreview";
    // The result is not checked: from the second Windows on, the class already exists and the call
    // fails, yet windows can still be created from it. The REQUIRE on preview catches a class that
    // is really absent.
    RegisterClassA(&kind);
    main = CreateWindowExA(
        0, "STATIC", "Main window", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN, 20,
        20, kPreviewWidth + 40, kPreviewHeight + 60, nullptr, nullptr, module, nullptr);
    preview = CreateWindowExA(0, "DustViewsTestPreview", "", WS_CHILD | WS_VISIBLE, 10, 10,
                              kPreviewWidth, kPreviewHeight, main, nullptr, module, nullptr);
    dialog = CreateWindowExA(0, "STATIC", "Dust and scratch removal",
                             WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN,
                             kPreviewWidth + 80, 20, 280, 240, nullptr, nullptr, module, nullptr);
    navigator = CreateWindowExA(0, kDescratchPreviewClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 240,
                                180, dialog, reinterpret_cast<HMENU>(1047), module, nullptr);
    REQUIRE(navigator != nullptr);
    REQUIRE(preview != nullptr);
  }
  ~Windows() {
    // Destroying a parent destroys its children too, so the preview and the navigator need no call
    // of their own.
    DestroyWindow(dialog);
    DestroyWindow(main);
  }
};

// The callbacks capture this, so a Views must stay where it was built. Tests change frame, state
// and masks directly, and the views see the new values the next time they call back. The windows
// are declared first and so outlive the views attached to them.
struct Views {
  Windows windows;
  fs::path folder = fs::temp_directory_path() / "dust_views_test";
  FrameSettings frame = test::CacheTestFrame();
  DescratchRenderState state;
  std::map<std::string, DustMask> masks;  // the stored masks by name, in image pixels
  DescratchPreview views;

  explicit Views(const std::function<test::Bgr(int, int)>& pixel) {
    fs::create_directories(folder);
    test::WritePreviewCacheFile(folder / "QZ_WPX (Test)", frame, kImageWidth, kImageHeight, pixel,
                                180, 120);
    state.sets.count = 1;
    state.sets.current = 1;
    state.sets.Set(1) = DefaultDescratchParams(1, false);
    DescratchParams& set = state.sets.Set(1);
    set.dustOn = 1;
    set.defectSize = 4;
    set.detection = 25;
    set.correctionExtension = 0;
    set.intensity = 100;
    DescratchPreviewCalls calls;
    calls.frame = [this] { return &frame; };
    calls.cachePath = [this](bool infrared) -> std::optional<fs::path> {
      return folder / (infrared ? "QZ_WPX_IR (Test)" : "QZ_WPX (Test)");
    };
    calls.renderState = [this] { return state; };
    // A name without an entry gives no mask. The first test leaves masks empty and expects every
    // speck repaired, so no mask has to mean no limit.
    calls.maskOf = [this](const DescratchParams& set) -> std::optional<DustMask> {
      const auto found = masks.find(set.maskName);
      if (found == masks.end()) return std::nullopt;
      return found->second;
    };
    REQUIRE(views.Attach(windows.dialog, windows.navigator, windows.preview, std::move(calls)));
    painted = &views;
  }
  ~Views() {
    // Painting is cut off before the views detach. The folder goes last, since Windows does not
    // delete a file that is still mapped.
    painted = nullptr;
    views.Detach();
    fs::remove_all(folder);
  }

  // The detail's pixel (row, column) as blue, green, red.
  test::Bgr At(int r, int c) const {
    // The detail is fetched anew for each pixel, so a read follows the latest render. The pointer
    // stands on the red byte, with green and blue just before it. A detail must be present: with a
    // refused cache its width is 0 and there is nothing to index.
    const DetailPixels d = views.VisibleDetail();
    const std::uint8_t* red = d.red + r * d.lineStride + c * d.pixelStep;
    return {red[-2], red[-1], red[0]};
  }
};

// Rows and columns count from the detail's corner. They equal image coordinates, as InSpeck and
// Background expect, only while the detail sits at the image's origin.
int Count(const Views& v, const std::function<bool(int, int, test::Bgr)>& test) {
  int n = 0;
  for (int r = 0; r < kPreviewHeight; ++r)
    for (int c = 0; c < kPreviewWidth; ++c) n += test(r, c, v.At(r, c)) ? 1 : 0;
  return n;
}

TEST_CASE("the views show the detail untouched, with its specks red, or repaired") {
  Views v(SpeckledPixel);
  REQUIRE(v.views.OpenCaches());
  // The 900 pixel width shrinks to 240, a factor of 3.75, which makes the height 160 and fits the
  // 180 available. Cells the size of the preview then need 900 / 400, rounded up to 3 columns, and
  // 600 / 300 = 2 rows.
  const NavigatorGeometry g = ComputeNavigatorGeometry(v.views.Frame());
  CHECK(g.width == 240);
  CHECK(g.columns == 3);
  CHECK(g.rows == 2);
  // Seven specks across and six down, 9 pixels each, make 378.
  const int specks = Count(v, [](int r, int c, test::Bgr) { return InSpeck(r, c); });
  REQUIRE(specks > 0);
  const auto speckRed = [](int r, int c, test::Bgr p) {
    return InSpeck(r, c) && p.red == 12 && p.green == 0 && p.blue == 0;
  };
  // One step of tolerance is needed because the gradient changes right at a speck's edge: blue is
  // 120 at column 29 and 121 at column 30, so a repair taken from the neighbours can be one off.
  const auto background = [](int r, int c, test::Bgr p) {
    const test::Bgr b = Background(r, c);
    return std::abs(p.red - b.red) <= 1 && std::abs(p.green - b.green) <= 1 &&
           std::abs(p.blue - b.blue) <= 1;
  };

  v.views.SetViewMode(DescratchViewMode::Original);
  Hold("original");
  CHECK(Count(v, [](int r, int c, test::Bgr p) {
          const test::Bgr e = SpeckledPixel(r, c);
          return p.red == e.red && p.green == e.green && p.blue == e.blue;
        }) == kPreviewWidth * kPreviewHeight);

  v.views.SetViewMode(DescratchViewMode::Defects);
  Hold("defects");
  CHECK(Count(v, speckRed) == specks);
  // The marks reach at most a pixel past a speck's edge.
  const auto nearSpeck = [](int r, int c) {
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc)
        if (InSpeck(r + dr, c + dc)) return true;
    return false;
  };
  // With the one-pixel ring each speck covers 25 pixels, 1050 in all. Pixels in the ring may be
  // marked or not; everything beyond it has to show the background.
  const int halo = Count(v, [&](int r, int c, test::Bgr) { return nearSpeck(r, c); });
  CHECK(Count(v, [&](int r, int c, test::Bgr p) {
          return !nearSpeck(r, c) && background(r, c, p);
        }) == kPreviewWidth * kPreviewHeight - halo);

  v.views.SetViewMode(DescratchViewMode::Corrected);
  Hold("corrected");
  CHECK(Count(v, background) == kPreviewWidth * kPreviewHeight);

  // Doctest runs the whole case again for each subcase, so both start from fresh views in
  // corrected mode.
  SUBCASE("the detail moves to another tile") {
    v.views.SetOrigin(static_cast<int>(g.tileWidth) * 2, 0);  // the last column ends at the edge
    v.views.SetViewMode(DescratchViewMode::Original);
    Hold("last column");
    const IntRect detail = DetailImageRect(v.views.Frame());
    // The third cell cannot start at its own corner, because 400 pixels from there would pass the
    // image's edge. The detail is held back to 900 - 400 = 500.
    CHECK(detail.left == kImageWidth - kPreviewWidth);
    const test::Bgr e = SpeckledPixel(5, kImageWidth - kPreviewWidth + 7);
    CHECK(v.At(5, 7).red == e.red);
    CHECK(v.At(5, 7).green == e.green);
  }
  SUBCASE("realtime preview repairs only inside its rectangle") {
    v.views.SetRealtime(true);
    Hold("realtime");
    const IntRect r = v.views.RealtimeRect();
    const int inside = Count(v, [&](int row, int c, test::Bgr p) {
      return InSpeck(row, c) && row >= r.top && row < r.bottom && c >= r.left && c < r.right &&
             background(row, c, p);
    });
    CHECK(inside > 0);
    // Outside the rectangle a speck pixel that looks like the background would mean a repair that
    // should not be there.
    CHECK(Count(v, [&](int row, int c, test::Bgr p) {
            return (row < r.top || row >= r.bottom || c < r.left || c >= r.right) &&
                   InSpeck(row, c) && background(row, c, p);
          }) == 0);
    v.views.SetRealtime(false);
    CHECK(Count(v, background) == kPreviewWidth * kPreviewHeight);
  }
}

TEST_CASE("after a mask change only the pixels whose sets changed are rendered again") {
  Views v(SpeckledPixel);
  // The mask grows from the detail's left 200 columns to its left 300.
  const auto columns = [](int right) {
    return DustMask::FromRegion({MaskRect{0, 0, kImageHeight, right}});
  };
  v.masks["Edited"] = columns(200);
  std::snprintf(v.state.sets.Set(1).maskName, sizeof v.state.sets.Set(1).maskName, "Edited");
  REQUIRE(v.views.OpenCaches());
  v.views.SetViewMode(DescratchViewMode::Corrected);
  // Background red is 170 everywhere and a speck's is 14, so this one channel tells repaired from
  // raw without a tolerance.
  const auto repaired = [&](int from, int to) {
    return Count(v, [&](int r, int c, test::Bgr p) {
      return c >= from && c < to && InSpeck(r, c) && p.red == Background(r, c).red;
    });
  };
  const auto specks = [&](int from, int to) {
    return Count(v, [&](int r, int c, test::Bgr) { return c >= from && c < to && InSpeck(r, c); });
  };
  // Specks start at columns 30, 90 and 150, then 210 and 270, then 330 and 390, so neither 200 nor
  // 300 cuts through one.
  REQUIRE(repaired(0, 200) == specks(0, 200));
  REQUIRE(repaired(200, kPreviewWidth) == 0);
  // A pixel that no set's change touches keeps what is shown.
  std::uint8_t* marked = v.views.VisibleDetail().red + 5 * v.views.VisibleDetail().lineStride;
  *marked = 1;

  // Has to be captured before the mask changes, as it is the old side of the comparison. The
  // marked pixel, row 5 and column 0, is covered by the mask both before and after.
  const DescratchPreview::SetAreas before = v.views.CaptureSetAreas();
  v.masks["Edited"] = columns(300);
  v.views.UpdateForMaskChange(before);
  CHECK(*marked == 1);
  CHECK(repaired(200, 300) == specks(200, 300));
  CHECK(repaired(300, kPreviewWidth) == 0);
  // Apart from that pixel the detail is the one a whole render gives.
  std::vector<test::Bgr> incremental;
  for (int r = 0; r < kPreviewHeight; ++r)
    for (int c = 0; c < kPreviewWidth; ++c) incremental.push_back(v.At(r, c));
  // A whole render overwrites the marked pixel as well, which makes it the single difference
  // counted below. The pointer is kept across both updates, so they have to draw into the same
  // buffer.
  v.views.Update();
  CHECK(*marked != 1);
  int differing = 0;
  for (int r = 0; r < kPreviewHeight; ++r)
    for (int c = 0; c < kPreviewWidth; ++c) {
      const test::Bgr a = incremental[std::size_t(r) * kPreviewWidth + c];
      const test::Bgr b = v.At(r, c);
      differing += a.red != b.red || a.green != b.green || a.blue != b.blue ? 1 : 0;
    }
  CHECK(differing == 1);

  SUBCASE("a change of no set's pixels renders nothing") {
    // Captured with the mask already at 300 columns, so old and new areas are equal and the mark
    // has to survive.
    const DescratchPreview::SetAreas same = v.views.CaptureSetAreas();
    *marked = 1;
    v.views.UpdateForMaskChange(same);
    CHECK(*marked == 1);
  }
}

// The input goes to the system, not to a window, and acts wherever the cursor is. Callers place
// the cursor first and then pump until the effect shows, since delivery is not immediate.
void Button(bool down) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof input);
}

POINT CentreOf(HWND window, int dx = 0, int dy = 0) {
  RECT r{};
  GetWindowRect(window, &r);
  return {(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy};
}

TEST_CASE("a press on the disabled main window's preview compares; a navigator click moves") {
  Views v(SpeckledPixel);
  REQUIRE(v.views.OpenCaches());
  v.views.SetViewMode(DescratchViewMode::Corrected);
  const auto specksShown = [&v] {
    int shown = 0;
    for (int r = 0; r < kPreviewHeight; ++r)
      for (int c = 0; c < kPreviewWidth; ++c) shown += InSpeck(r, c) && v.At(r, c).red == 14;
    return shown;
  };
  REQUIRE(specksShown() == 0);
  // The dialog disables the main window while it runs.
  EnableWindow(v.windows.main, FALSE);
  const POINT over = CentreOf(v.windows.preview);
  SetCursorPos(over.x, over.y);
  Pump(100);
  // Windows gives a disabled window no mouse input, and PreviewProc handles nothing but painting,
  // so the views have to notice this press by another route.
  Button(true);
  CHECK(WaitPumping([&] { return v.views.Comparing(); }));
  Hold("comparing");
  CHECK(specksShown() > 0);
  Button(false);
  CHECK(WaitPumping([&] { return !v.views.Comparing(); }));
  CHECK(specksShown() == 0);
  EnableWindow(v.windows.main, TRUE);

  // The cell right of the detail: the navigator's image is 240 x 160 in a 240 x 180 item.
  const NavigatorGeometry g = ComputeNavigatorGeometry(v.views.Frame());
  // The offsets start from the item's centre, 120 and 90 pixels in. They come to 10 pixels past
  // the first cell's right edge and 20 below the item's top, which is 10 into the image because
  // the 160 high image is centred in 180.
  const POINT cell =
      CentreOf(v.windows.navigator, static_cast<int>(g.tileWidth) - 120 + 10, -90 + 10 + 10);
  // Over a cell beside the detail the timer outlines the cell the click would pick.
  SetCursorPos(cell.x, cell.y);
  Pump(100);
  // Called directly instead of waiting for a tick; the pump after it lets any repaint reach the
  // screen before the pixel is read.
  v.views.OnTimer();
  Pump(100);
  const NavigatorFrame f = v.views.Frame();
  const IntRect image = NavigatorImageRect(f, g);
  const IntRect hover = HoverRect(g, static_cast<int>(g.tileWidth) + 10, 20);
  {
    const UniqueWindowDc dc = TakeWindowDc(v.windows.navigator);
    CHECK(GetPixel(dc.Get(), image.left + hover.left + 1, image.top + 40) == RGB(0, 128, 255));
  }
  test::ClickAt(cell);
  // The second cell's corner in navigator pixels, in image pixels.
  const int left = static_cast<int>(static_cast<int>(g.tileWidth) * v.views.Frame().scale);
  CHECK(WaitPumping([&] { return DetailImageRect(v.views.Frame()).left == left; }));
  Hold("moved");
  CHECK(DetailImageRect(v.views.Frame()).top == 0);
}

TEST_CASE("in realtime preview a drag inside the rectangle moves it, never out of the control") {
  Views v(SpeckledPixel);
  REQUIRE(v.views.OpenCaches());
  v.views.SetRealtime(true);
  EnableWindow(v.windows.main, FALSE);
  const IntRect start = v.views.RealtimeRect();
  // The rectangle is in the preview's client coordinates, while the cursor needs screen ones.
  POINT grab{(start.left + start.right) / 2, (start.top + start.bottom) / 2};
  ClientToScreen(v.windows.preview, &grab);
  SetCursorPos(grab.x, grab.y);
  Pump(100);
  // The drag polls the button on this thread: another one moves the mouse and lets go.
  std::thread hand([grab] {
    // Leaves time for the press sent below to start the drag. The ten steps then go 400 pixels
    // right, the preview's full width, so the right edge is reached from any starting place, and
    // 50 down.
    Sleep(300);
    for (int step = 1; step <= 10; ++step) {
      SetCursorPos(grab.x + 40 * step, grab.y + 5 * step);
      Sleep(30);
    }
    Button(false);
  });
  Button(true);
  const bool moved = WaitPumping([&] { return !(v.views.RealtimeRect() == start); });
  // Joined before any REQUIRE: a failing one throws, and destroying a thread that is still
  // joinable ends the program. That is why the outcome is kept in moved first.
  hand.join();
  EnableWindow(v.windows.main, TRUE);
  const IntRect r = v.views.RealtimeRect();
  REQUIRE(moved);
  CHECK(r.Width() == start.Width());
  CHECK(r.Height() == start.Height());
  CHECK(r.right == kPreviewWidth);  // pushed against the control's right edge
  CHECK(r.top > start.top);
  Hold("realtime moved");
}

TEST_CASE("after a scale change the old cache is refused") {
  Views v(SpeckledPixel);
  REQUIRE(v.views.OpenCaches());
  // The cache file was written for the old scale, and the frame callback hands out this same
  // object, so the next open sees the mismatch. The refusal must also drop the cache that was
  // open.
  v.frame.scaleX = 50.0f;
  CHECK_FALSE(v.views.OpenCaches());
  CHECK_FALSE(v.views.VisibleOpen());
  v.views.Update();
  Hold("refused");
  CHECK(v.views.VisibleDetail().width == 0);
}

TEST_CASE("in infrared mode the infrared detail is drawn moved back by the stored offset") {
  Views v(SpeckledPixel);
  test::WritePreviewCacheFile(v.folder / "QZ_WPX_IR (Test)", v.frame, kImageWidth, kImageHeight,
                              PlacePixel);
  v.state.infraredMode = true;
  DescratchPreviewCalls calls;
  calls.frame = [&v] { return &v.frame; };
  calls.cachePath = [&v](bool infrared) -> std::optional<fs::path> {
    return v.folder / (infrared ? "QZ_WPX_IR (Test)" : "QZ_WPX (Test)");
  };
  calls.renderState = [&v] { return v.state; };
  calls.infraredOffset = [] { return POINT{3, 2}; };
  // Attaching again replaces the constructor's callbacks, which gave no infrared offset.
  REQUIRE(v.views.Attach(v.windows.dialog, v.windows.navigator, v.windows.preview, calls));
  REQUIRE(v.views.OpenCaches());
  REQUIRE(v.views.InfraredOpen());
  v.views.SetViewMode(DescratchViewMode::Original);
  const DetailPixels ir = v.views.InfraredDetail();
  // The first pixel the shifted channel reaches, one in the middle, and the detail's last. That
  // last one, row 299 and column 399, shows channel row 297 and column 396, stored as 46, 145 and
  // 17.
  for (const auto& [r, c] : {std::pair{2, 3}, std::pair{100, 250}, std::pair{299, 399}}) {
    CAPTURE(r);
    const std::uint8_t* red = ir.red + r * ir.lineStride + c * ir.pixelStep;
    const test::Bgr e = PlacePixel(r - 2, c - 3);
    CHECK((red[-2] == e.blue && red[-1] == e.green && red[0] == e.red));
  }
  // Above and left of the channel's start the detail stays white.
  CHECK(ir.red[0] == 0xFF);
}

TEST_CASE("tiles of a large cache are drawn in place, also from recycled bitmaps") {
  const fs::path path = fs::temp_directory_path() / "dust_views_tiles.raw";
  const FrameSettings frame = test::CacheTestFrame();
  test::WritePreviewCacheFile(path, frame, 3000, 2000, PlacePixel);  // 18,000,000 bytes
  for (const bool windowed : {false, true}) {
    CAPTURE(windowed);
    MappedPreviewImage cache;
    // Must come before the open. The 18,000,000 byte file exceeds this limit, which forces the
    // windowed way of mapping.
    if (windowed) cache.SetWholeMappingLimit(1'000'000);
    REQUIRE(cache.OpenCache(path, frame));
    CHECK(cache.Windowed() == windowed);
    CHECK(cache.TileCount() == 3);  // 888 rows each, the last 224
    // Fixed figures keep the number of bitmaps made from depending on the memory of the machine.
    cache.SetMemoryProbe([] { return MappedPreviewImage::MemoryStatus{10, 100}; });

    HBITMAP made = nullptr;
    void* bits = nullptr;
    REQUIRE(CreateRectDib(nullptr, RECT{0, 0, 64, 64}, &made, &bits, 24));
    const GdiObject<HBITMAP> target(made);
    const auto pixel = [&](int r, int c) {
      // GDI may hold drawing calls back in a batch, so they are flushed before the bits are read
      // directly. A row of 64 pixels at 3 bytes is 192 bytes, already a multiple of four and so
      // without padding.
      GdiFlush();
      const auto* row = static_cast<const std::uint8_t*>(bits) + r * 192 + c * 3;
      return test::Bgr{row[0], row[1], row[2]};
    };
    struct Draw {
      int top;
      int left;
    };
    // The short last tile first, then across the first border (the second tile takes the
    // first's bitmap: the short one cannot hold its rows), then the first tile again.
    for (const Draw d : {Draw{1950, 2900}, Draw{860, 100}, Draw{0, 0}, Draw{1900, 40}}) {
      CAPTURE(d.top);
      // White cannot come from PlacePixel, so neither an earlier draw nor an undrawn pixel can
      // pass for a right one.
      std::memset(bits, 0xFF, 64 * 192);
      cache.DrawRegion(target.Get(), d.left, d.top, RECT{d.left, d.top, d.left + 64, d.top + 50});
      // Tiles begin at rows 0, 888 and 1776. In the draw from row 860 these points fall on 860 and
      // 887, the first tile's last row, and on 909 in the second.
      for (const auto& [r, c] : {std::pair{0, 0}, std::pair{27, 5}, std::pair{49, 63}}) {
        const test::Bgr e = PlacePixel(d.top + r, d.left + c);
        const test::Bgr p = pixel(r, c);
        CHECK(p.blue == e.blue);
        CHECK(p.green == e.green);
        CHECK(p.red == e.red);
      }
    }
    // One short bitmap for the last tile and one full-size bitmap that the first two tiles pass
    // between them; the fourth draw finds the short one still in place.
    CHECK(cache.BitmapsMade() == 2);
  }
  // Each pass's cache has gone out of scope by now, so the file is no longer mapped and can be
  // deleted.
  fs::remove(path);
}

}  // namespace
}  // namespace vq
