// The print layout's page view redrawn with 20 placed pictures, under the platform's own
// drawing: the page as the page window shows it whole (about 600 x 850 pixels), the
// pictures drawn from their thumbnails.
//
//   page_view_bench FOLDER
//
// Writes 20 JPEG photos of 3000 x 2000 into FOLDER once, then prints "first SECONDS" (the
// first drawing, thumbnails read) and "redraw SECONDS" (the median of later drawings).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "formats/sample_images.h"
#include "print/window/page_render.h"

namespace vq {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int Run(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  LayoutPages pages;
  for (int n = 0; n < 20; ++n) {
    const std::filesystem::path photo = folder / ("photo" + std::to_string(n) + ".jpg");
    if (!std::filesystem::exists(photo)) test::WriteJpeg8(photo, 3000, 2000, 3, false);
    PlacedImageState item;
    item.page = 1;
    item.uniqueId = static_cast<std::uint32_t>(n + 1);
    item.base.isPicture = 1;
    item.base.path = photo.string();
    // Four columns of five rows over the printable area, every fourth one turned.
    item.positionMm = {8.0 + (n % 4) * 50, 8.0 + (n / 4) * 57, 46, 31};
    if (n % 4 == 3) item.base.angle = 90;
    pages.items.push_back(item);
  }
  const PaperGeometry paper = FallbackPaper();
  const int width = 600, height = 849;
  const UniqueCreatedDc dc(CreateCompatibleDC(nullptr));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const GdiObject<HBITMAP> buffer(
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dc || !buffer) return 1;
  const UniqueSelection selection = SelectInto(dc.Get(), buffer.Get());
  PageTransform transform;
  transform.pixelsPerMm = width / paper.widthMm;
  PicturePainter pictures;
  const auto start = Clock::now();
  RenderPage(dc.Get(), pages, 1, paper, transform, pictures, {});
  GdiFlush();
  std::printf("first %.6f\n", SecondsSince(start));
  std::vector<double> times;
  for (int run = 0; run < 31; ++run) {
    const auto again = Clock::now();
    RenderPage(dc.Get(), pages, 1, paper, transform, pictures, {});
    GdiFlush();
    times.push_back(SecondsSince(again));
  }
  std::sort(times.begin(), times.end());
  std::printf("redraw %.6f\n", times[times.size() / 2]);
  return 0;
}

}  // namespace
}  // namespace vq

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: page_view_bench FOLDER\n");
    return 2;
  }
  return vq::Run(argv[1]);
}
