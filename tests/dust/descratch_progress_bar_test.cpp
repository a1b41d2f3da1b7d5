#include <doctest/doctest.h>
#include <windows.h>

#include "core/win32_handles.h"
#include "dust/descratch_progress_display.h"

namespace vq {

TEST_CASE("the progress bar fills its share of the box in the middle of the preview") {
  constexpr int kWidth = 300;
  constexpr int kHeight = 100;
  const UniqueCreatedDc dc(CreateCompatibleDC(nullptr));
  REQUIRE(dc.Get() != nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB};
  void* bits = nullptr;
  const GdiObject<HBITMAP> bitmap(
      CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  REQUIRE(bitmap.Get() != nullptr);
  const UniqueSelection selected = SelectInto(dc.Get(), bitmap.Get());
  const RECT client{0, 0, kWidth, kHeight};

  PaintDescratchProgressBar(dc.Get(), client, 0);
  CHECK(GetPixel(dc.Get(), 100, 45) == RGB(0, 0, 0));        // the frame's corner
  CHECK(GetPixel(dc.Get(), 150, 50) == RGB(206, 206, 255));  // the empty box
  CHECK(GetPixel(dc.Get(), 99, 50) == RGB(0, 0, 0));         // outside the box: untouched

  PaintDescratchProgressBar(dc.Get(), client, 50);
  CHECK(GetPixel(dc.Get(), 101, 46) == RGB(99, 99, 206));    // the top line
  CHECK(GetPixel(dc.Get(), 101, 54) == RGB(0, 0, 140));      // the bottom line
  CHECK(GetPixel(dc.Get(), 149, 49) == RGB(239, 239, 239));  // inside the filled half
  CHECK(GetPixel(dc.Get(), 160, 49) == RGB(206, 206, 255));  // beyond it: still empty
}

}  // namespace vq
