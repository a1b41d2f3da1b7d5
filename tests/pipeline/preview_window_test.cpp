#include <doctest/doctest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "../ui/gui_input.h"
#include "color/colour_display.h"
#include "color/colour_service.h"
#include "core/scratch_folder.h"
#include "pipeline/prescan.h"
#include "pipeline/prescan_cache.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_resize.h"
#include "pipeline/sample_image.h"
#include "prefs/option_table.h"
#include "tone_fixture.h"

namespace vq {

namespace {

constexpr std::int32_t kPreviewWidth = 400;
constexpr std::int32_t kPreviewHeight = 257;  // the sample picture's shape

// A source, the options and a prescan record wired into the preview's environment; the
// store is emptied again at the end.
struct PreviewFixture {
  test::ScratchFolder folder;
  std::string samplePath = folder.File("sample.jpg");
  SourceImageState source;
  std::unique_ptr<OptionsRecord> options = std::make_unique<OptionsRecord>();
  FrameSettings prescan = test::NeutralFrame(16, FrameColorMode::Color);
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);

  PreviewFixture() {
    REQUIRE(WriteSampleImage(samplePath) == WriteCode::Ok);
    REQUIRE(source.OpenSourceImageFile(samplePath) == ReaderCode::Ok);
    ApplyBuiltInDefaults(*options);
    options->CMS_Input_to_Internal = static_cast<std::int16_t>(InputColourMode::None);
    options->Internal_Negative = 0;
    options->Special_Prescan_Monochrome = 0;
    PreviewEnvironment& env = PreviewEnv();
    env = PreviewEnvironment{};
    env.source = &source;
    env.options = options.get();
    env.prescanSettings = &prescan;
    env.currentFrame = &frame;
    env.previewsFolder = folder.Folder();
    env.device.deviceName = "Image file";
    env.device.firstVendorName = "Image";
  }
  ~PreviewFixture() {
    FreePreviewImages();
    PreviewEnv() = PreviewEnvironment{};
  }
  [[nodiscard]] std::filesystem::path CachePath() const { return CurrentPreviewCachePath(false); }
};

// The screen bytes the display path gives a sample when no colour transform is set.
std::uint8_t PlainDisplayByte(const DisplayTransformState& state, int plane, std::uint16_t v) {
  const std::uint16_t shown = state.tables16[plane * kDisplayTableEntries + (v >> 2)];
  return state.tables8[plane * kDisplayTableEntries + (shown >> 2)];
}

// The mean of the source's 8-bit samples around a point, as a 16-bit level.
double SourceMean(const std::vector<std::uint8_t>& rgb, int x, int y, int plane) {
  double sum = 0;
  int n = 0;
  for (int yy = y - 2; yy <= y + 2; ++yy)
    for (int xx = x - 2; xx <= x + 2; ++xx, ++n)
      sum += rgb[(static_cast<std::size_t>(yy) * kSampleImageWidth + xx) * 3 + plane];
  return sum / n * 257;
}

}  // namespace

TEST_CASE("a prescan fills the preview, the display image and the cache") {
  PreviewFixture fixture;
  REQUIRE(RunPrescan(kPreviewWidth, kPreviewHeight, false) == PrescanResult::Done);
  PreviewImageStore& store = PreviewStore();
  REQUIRE(store.preview16Valid);
  REQUIRE(store.width == kPreviewWidth);
  REQUIRE(store.height == kPreviewHeight);

  // The preview follows the source: patch and ramp centres, skin shapes, the background.
  const std::vector<std::uint8_t> source = RenderSampleImage(kSampleImageWidth, kSampleImageHeight);
  int distant = 0;
  for (double u = 0.05; u < 1; u += 0.1) {
    for (double v : {0.1, 0.28, 0.72, 0.91}) {
      const int px = static_cast<int>(u * kPreviewWidth);
      const int py = static_cast<int>(v * kPreviewHeight);
      const int sx = static_cast<int>((px + 0.5) * kSampleImageWidth / kPreviewWidth);
      const int sy = static_cast<int>((py + 0.5) * kSampleImageHeight / kPreviewHeight);
      for (int p = 0; p < 3; ++p) {
        const double got = store.preview16[(static_cast<std::size_t>(py) * 3 + p) * kPreviewWidth + px];
        distant += std::abs(got - SourceMean(source, sx, sy, p)) > 12 * 257 ? 1 : 0;
      }
    }
  }
  CHECK(distant == 0);

  // Every pixel of the render image is the preview through the display tables.
  DisplayTransformState tables;
  {
    PreviewEnv().prescanSettings->outputWidth = kPreviewWidth;
    REQUIRE(PrepareDisplayForPrescan(tables));
  }
  DibLock lock(store.renderImage);
  REQUIRE(lock);
  int wrong = 0;
  for (std::int32_t y = 0; y < kPreviewHeight; ++y) {
    const std::uint8_t* row = lock.View().Row(y);
    for (std::int32_t x = 0; x < kPreviewWidth; ++x)
      for (int p = 0; p < 3; ++p) {
        const std::uint16_t v = store.preview16[(static_cast<std::size_t>(y) * 3 + p) * kPreviewWidth + x];
        wrong += row[x * 4 + 2 - p] != PlainDisplayByte(tables, p, v) ? 1 : 0;
      }
  }
  CHECK(wrong == 0);

  const auto cache = fixture.CachePath();
  REQUIRE(std::filesystem::exists(cache));
  CHECK(std::filesystem::file_size(cache) ==
        kPrescanCacheHeaderSize + static_cast<std::uintmax_t>(kPreviewWidth) * kPreviewHeight * 6);
}

TEST_CASE("the cache is reused at its size, rescaled at another, and dropped with the source") {
  PreviewFixture fixture;
  REQUIRE(RunPrescan(kPreviewWidth, kPreviewHeight, false) == PrescanResult::Done);
  const std::vector<std::uint16_t> prescanned = PreviewStore().preview16;

  std::int32_t w = 0;
  std::int32_t h = 0;
  REQUIRE(LoadPrescanCache(&w, &h));
  CHECK(w == kPreviewWidth);
  CHECK(h == kPreviewHeight);
  CHECK(PreviewStore().preview16 == prescanned);

  REQUIRE(ResizePreviewImage(200, 128));
  const PreviewImageStore& store = PreviewStore();
  REQUIRE(store.width == 200);
  REQUIRE(store.height == 128);
  REQUIRE(store.displayImage);
  CHECK(DibWidth(store.displayImage) == 200);
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{199, 127}, std::pair{57, 91}}) {
    for (int p = 0; p < 3; ++p) {
      const int sx = x * kPreviewWidth / 200;
      const int sy = y * kPreviewHeight / 128;
      CHECK(store.preview16[(y * 3 + p) * 200 + x] == prescanned[(sy * 3 + p) * kPreviewWidth + sx]);
    }
  }

  // A changed source no longer matches the cache.
  std::filesystem::last_write_time(fixture.samplePath,
                                   std::filesystem::last_write_time(fixture.samplePath) + std::chrono::hours(1));
  CHECK_FALSE(LoadPrescanCache(&w, &h));
  CHECK(PreviewStore().preview16.empty());

  REQUIRE(PreviewCacheExists(false));
  DeletePreviewCacheFiles(true, true);
  CHECK_FALSE(PreviewCacheExists(false));
}

TEST_CASE("an interrupted prescan keeps its lines on the screen and writes no cache") {
  PreviewFixture fixture;
  int bands = 0;
  PreviewEnv().checkInterrupt = [&] { return ++bands > 3; };
  CHECK(RunPrescan(kPreviewWidth, kPreviewHeight, false) == PrescanResult::Interrupted);
  CHECK_FALSE(std::filesystem::exists(fixture.CachePath()));
  CHECK_FALSE(PreviewStore().preview16Valid);
  DibLock lock(PreviewStore().displayImage);
  REQUIRE(lock);
  // Rows of the first bands were drawn; the rows below stay white.
  CHECK(lock.View().Row(5)[0] != 0xFF);
  CHECK(lock.View().Row(kPreviewHeight - 1)[0] == 0xFF);
}

TEST_CASE("a source that breaks off gives a failure, not a short preview") {
  PreviewFixture fixture;
  const auto bytes = test::ReadWholeFile(fixture.samplePath);
  const std::string cut = fixture.folder.File("cut.jpg");
  {
    std::ofstream out(cut, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size() / 3));
  }
  REQUIRE(fixture.source.OpenSourceImageFile(cut) == ReaderCode::Ok);
  int reported = 0;
  PreviewEnv().reportError = [&](int) { ++reported; };
  CHECK(RunPrescan(kPreviewWidth, kPreviewHeight, false) == PrescanResult::Failed);
  CHECK(reported == 1);
  CHECK(PreviewStore().preview16.empty());
  CHECK_FALSE(std::filesystem::exists(fixture.CachePath()));
}

namespace {

LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    PaintPreviewBackground(dc, client);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The window's client pixel as the screen shows it.
COLORREF ScreenPixel(HWND window, int x, int y) {
  HDC dc = GetDC(window);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(window, dc);
  return colour;
}

}  // namespace

TEST_CASE("the preview is shown in a window through the screen's colour transform") {
  PreviewFixture fixture;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = PreviewWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "VqPreviewTest";
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&windowClass);
  RECT frame{0, 0, kPreviewWidth, kPreviewHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowA("VqPreviewTest", "Preview", WS_OVERLAPPEDWINDOW, 40, 40,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  REQUIRE(window);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  PreviewEnvironment& env = PreviewEnv();
  env.displayTransform = [window] {
    DisplayTransformChoice choice;
    std::string standard;
    if (GetStandardProfileName(standard)) {
      choice.transform = CreateDisplayTransform(FileProfileRecord(standard), window, 0);
      choice.owned = choice.transform != nullptr;
    }
    return choice;
  };
  int bandsShown = 0;
  env.bandReady = [&](std::int32_t first, std::int32_t rows) {
    RECT band{0, first, kPreviewWidth, first + rows};
    InvalidateRect(window, &band, FALSE);
    UpdateWindow(window);
    ++bandsShown;
  };
  env.repaint = [window] {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  };
  REQUIRE(RunPrescan(kPreviewWidth, kPreviewHeight, false) == PrescanResult::Done);
  CHECK(bandsShown == (kPreviewHeight + 9) / 10);
  test::WaitFor([] { return false; }, 200);

  // What the window shows is the display image.
  {
    DibLock lock(PreviewStore().displayImage);
    REQUIRE(lock);
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{200, 200}, std::pair{390, 240}}) {
      const std::uint8_t* pixel = lock.View().Row(y) + x * 4;
      CHECK(ScreenPixel(window, x, y) == RGB(pixel[2], pixel[1], pixel[0]));
    }
  }
  test::SaveScreenshot(window, "preview_prescan");
  if (const char* hold = std::getenv("VQ_UI_HOLD_MS")) test::WaitFor([] { return false; }, std::atoi(hold));

  // A smaller window re-renders from the cache without reading the source.
  SetWindowPos(window, nullptr, 0, 0, 216, 160, SWP_NOMOVE | SWP_NOZORDER);
  RECT client;
  GetClientRect(window, &client);
  REQUIRE(ResizePreviewImage(client.right, client.bottom));
  env.repaint();
  CHECK(PreviewStore().width == client.right);
  test::SaveScreenshot(window, "preview_resized");
  if (const char* hold = std::getenv("VQ_UI_HOLD_MS")) test::WaitFor([] { return false; }, std::atoi(hold));
  DestroyWindow(window);
}

}  // namespace vq
