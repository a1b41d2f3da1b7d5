#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "../ui/gui_input.h"
#include "../ui/run_objects_fixture.h"
#include "pipeline/bits_on_background.h"
#include "pipeline/preview_store.h"
#include "ui/colour_swatch.h"
#include "ui/gdi_handles.h"
#include "ui/message_ids.h"
#include "ui/progress_preview.h"
#include "ui/progress_window.h"

namespace vq {

namespace {

// A 32-bit top-down section on a memory context, read back after drawing.
struct Canvas {
  static constexpr int kW = 40;
  static constexpr int kH = 30;
  UniqueCreatedDc memory{CreateCompatibleDC(nullptr)};
  HDC dc = memory.Get();
  void* bits = nullptr;
  GdiObject<HBITMAP> bitmap;
  UniqueSelection selected;  // goes first: the bitmap is deselected before it is deleted
  Canvas() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kW;
    info.bmiHeader.biHeight = -kH;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    bitmap.Reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    selected = SelectInto(dc, bitmap.Get());
  }
  [[nodiscard]] const std::uint8_t* At(int x, int y) const {
    GdiFlush();
    return static_cast<const std::uint8_t*>(bits) + (y * kW + x) * 4;
  }
};

// A 2 x 3 bitmap whose pixels are told apart by their red byte (10 x column + row).
PackedDib Marked() {
  PackedDib dib = CreateDib(3, 2, 32, true);
  DibLock lock(dib);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) {
      std::uint8_t* p = lock.View().Row(y) + x * 4;
      p[0] = 0;
      p[1] = 0;
      p[2] = static_cast<std::uint8_t>(100 + 10 * x + y);
      p[3] = 0;
    }
  return dib;
}

int g_hostCalls = 0;
bool FakeHost(HDC dc, const RECT& target, const std::uint8_t* rows, std::int32_t, std::int32_t) {
  ++g_hostCalls;
  const GdiObject<HBRUSH> brush(CreateSolidBrush(RGB(rows[0], rows[1], rows[2])));
  FillRect(dc, &target, brush.Get());
  return true;
}

// A plain visible popup for drawing into.
HWND PlainWindow(const char* className, int width, int height) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  HWND window = CreateWindowA(className, "", WS_POPUP | WS_VISIBLE, 10, 10, width, height, nullptr,
                              nullptr, windowClass.hInstance, nullptr);
  if (window) UpdateWindow(window);
  return window;
}

}  // namespace

TEST_CASE("a bitmap is drawn mirrored and turned, fitted into the target") {
  const PackedDib dib = Marked();
  struct Case {
    bool mirrorX, mirrorY, turn;
    // Which source pixel shows at the fitted picture's top-left and bottom-right corners.
    int topLeft, bottomRight;
  };
  for (const Case c : {Case{false, false, false, 100, 112}, Case{true, false, false, 110, 102},
                       Case{false, true, false, 102, 110}, Case{false, false, true, 102, 110}}) {
    CAPTURE(c.mirrorX);
    CAPTURE(c.turn);
    Canvas canvas;
    // 2 x 3 pixels at 10 to 1: the fitted picture fills 20 x 30, or 30 x 20 when turned.
    const BitsOnBackground drawing{
        &dib,      DibRect{0, 0, 2, 3}, nullptr, canvas.dc, RECT{0, 0, Canvas::kW, Canvas::kH},
        c.mirrorX, c.mirrorY,           c.turn};
    REQUIRE(DrawBitsOnBackground(drawing));
    const int w = c.turn ? 30 : 20;
    const int h = c.turn ? 20 : 30;
    const int left = (Canvas::kW - w) / 2;
    const int top = (Canvas::kH - h) / 2;
    CHECK(canvas.At(left + 5, top + 5)[2] == c.topLeft);
    CHECK(canvas.At(left + w - 5, top + h - 5)[2] == c.bottomRight);
    // Outside the picture the background shows.
    if (!c.turn) CHECK(canvas.At(2, 15)[2] == GetRValue(GetSysColor(COLOR_MENU)));
  }
}

TEST_CASE("swatches go through the host's display when it offers one") {
  HWND window = PlainWindow("VqSwatchTest", 60, 40);
  REQUIRE(window);
  const RECT rect{5, 5, 25, 25};
  auto pixel = [&] {
    const WindowDc dc(window, nullptr);
    return GetPixel(dc.Get(), 10, 10);
  };
  RegisterPreviewDisplayPath(nullptr);
  SetHostDisplayPixels(nullptr);
  PaintColorSwatch(window, 0, rect, RGB(200, 40, 10));
  CHECK(pixel() == RGB(200, 40, 10));
  SetHostDisplayPixels(FakeHost);
  g_hostCalls = 0;
  PaintColorSwatch(window, 0, rect, RGB(20, 140, 210));
  CHECK(g_hostCalls == 1);
  CHECK(pixel() == RGB(20, 140, 210));
  SetHostDisplayPixels(nullptr);
  SetPreviewDisplayPath({});
  DestroyWindow(window);
}

TEST_CASE("the progress picture adds up the same from bands of any height") {
  const test::RunObjectsFixture run;
  REQUIRE_FALSE(OpenProgress(true, kProgressLiteralText, 0, nullptr, false));
  REQUIRE(ProgressWindow());
  RegisterPreviewDisplayPath(nullptr);
  constexpr std::int32_t kW = 300;
  constexpr std::int32_t kH = 200;
  // Planar 8-bit colour rows: red follows the column, green the row.
  std::vector<std::uint8_t> image(static_cast<std::size_t>(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      image[(static_cast<std::size_t>(y) * 3 + 0) * kW + x] = static_cast<std::uint8_t>(x);
      image[(static_cast<std::size_t>(y) * 3 + 1) * kW + x] = static_cast<std::uint8_t>(y);
      image[(static_cast<std::size_t>(y) * 3 + 2) * kW + x] = 77;
    }
  std::vector<std::uint8_t> first;
  ProgressPreview preview;
  for (const std::int32_t bandRows : {7, 64}) {
    CAPTURE(bandRows);
    REQUIRE(preview.Begin(kW, kH, false, true, 1000, 5000) == 0);
    test::WaitFor([] { return false; }, 300);  // the window paints itself before the bands
    const ProgressPreviewSizes sizes = preview.Sizes();
    // 25,000 pixels at most, nearest the budget: 300 x 200 / 3 = 100 x 66.
    CHECK(sizes.factor == 2);
    CHECK(sizes.sampleWidth * sizes.sampleHeight <= 5000 * 2);
    for (std::int32_t row = 0; row < kH; row += bandRows) {
      ProgressPreviewBand band;
      band.rows = image.data() + static_cast<std::size_t>(row) * kW * 3;
      band.firstRow = row;
      band.rowCount = std::min(bandRows, kH - row);
      band.pixelsPerRow = kW;
      band.format = PreviewSampleFormat::Rgb8;
      preview.Draw(band);
    }
    test::SaveScreenshot(ProgressWindow(), "progress_preview");
    ProgressPreviewPictures pictures;
    preview.End(&pictures, true);
    REQUIRE(pictures.display);
    DibLock lock(pictures.display);
    REQUIRE(lock);
    const std::uint8_t* p = lock.View().Row(10) + 20 * 4;
    CHECK(p[2] == 20 * sizes.factor);  // red: the source column
    CHECK(p[1] == 10 * sizes.factor);  // green: the source row
    CHECK(p[0] == 77);
    std::vector<std::uint8_t> bytes(lock.View().pixels,
                                    lock.View().pixels + lock.View().stride * lock.View().height);
    if (first.empty()) {
      first = bytes;
    } else {
      CHECK(bytes == first);
    }
    CHECK(pictures.samples.size() ==
          static_cast<std::size_t>(pictures.sampleWidth) * pictures.sampleHeight * 3);
  }
  // Handed out turned: the picture's first row becomes its last column.
  REQUIRE(preview.Begin(kW, kH, false, false, 0, 0) == 0);
  ProgressPreviewBand band;
  band.rows = image.data();
  band.rowCount = kH;
  band.pixelsPerRow = kW;
  band.format = PreviewSampleFormat::Rgb8;
  preview.Draw(band);
  const ProgressPreviewSizes sizes = preview.Sizes();
  ProgressPreviewPictures turned;
  preview.End(&turned, false, {false, false, true});
  REQUIRE(turned.display);
  CHECK(DibWidth(turned.display) == sizes.displayHeight);
  DibLock lock(turned.display);
  REQUIRE(lock);
  // Source pixel (x 10, y 0) lands at column height - 1, row 10.
  const std::uint8_t* p = lock.View().Row(10) + (sizes.displayHeight - 1) * 4;
  CHECK(p[2] == 10 * sizes.factor);
  CHECK(p[1] == 0);
  SetPreviewDisplayPath({});
  CloseProgress();
}

}  // namespace vq

namespace vq {

TEST_CASE("a band drawn through the preview lands where the turned preview shows it") {
  // The picture is 40 x 20; the preview shows it a quarter turned, in a 20 x 40 control.
  HWND window = PlainWindow("VqBandTest", 20, 40);
  REQUIRE(window);
  PreviewEnvironment env;
  env.previewItem = window;
  env.orientation.Set(false, false, 1);
  RegisterPreviewDisplayPath(&env);
  PackedDib picture = CreateDib(20, 40, 32, true);
  FillDibColor(picture, MakeColourRef(0, 0, 255));
  {
    // Rows 0 to 9 red: the top half of the picture.
    DibLock lock(picture);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 40; ++x) {
        lock.View().Row(y)[x * 4 + 2] = 255;
        lock.View().Row(y)[x * 4] = 0;
      }
  }
  REQUIRE(DrawDibToItem(picture, window, 0, nullptr, 0, 10, DibDrawPath::ThroughPreview));
  {
    const WindowDc dc(window, nullptr);
    // Turned clockwise, the top rows become the right-hand columns.
    CHECK(GetPixel(dc.Get(), 15, 20) == RGB(255, 0, 0));
    CHECK(GetPixel(dc.Get(), 4, 20) != RGB(255, 0, 0));
  }
  SetPreviewDisplayPath({});
  DestroyWindow(window);
}

}  // namespace vq
