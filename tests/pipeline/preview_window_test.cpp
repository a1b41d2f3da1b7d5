/*
 * Runs whole prescans of a generated sample picture and checks what they leave behind: the 16-bit
 * preview, the render and display images, the cache files and the painted window. PreviewFixture
 * makes the source, options and frame settings and points the preview's environment at them; the
 * tests then steer a run through the environment's callbacks. RunPrescan() fills preview.store and
 * writes the cache, so the tests that reload, resize, zoom or repaint call it first. Two tests
 * need a real desktop: one reads pixels back from a window, the other holds keys down.
 */
#include <doctest/doctest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../color/colour_fixture.h"
#include "../ui/gui_input.h"
#include "color/colour_display.h"
#include "color/colour_service.h"
#include "color/memory_profiles.h"
#include "core/scratch_folder.h"
#include "pipeline/large_preview_cache.h"
#include "pipeline/prescan.h"
#include "pipeline/prescan_cache.h"
#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/store_names.h"
#include "pipeline/preview_resize.h"
#include "pipeline/sample_image.h"
#include "formats/image_writer.h"
#include "prefs/option_table.h"
#include "tone_fixture.h"
#include "ui/gdi_handles.h"

namespace vq {

namespace {

constexpr std::int32_t kPreviewWidth = 400;
constexpr std::int32_t kPreviewHeight = 257;  // the sample picture's shape

// A source, the options and a prescan record wired into a preview's environment.
struct PreviewFixture {
  // The order of the members matters: samplePath is made from folder, and since members are
  // destroyed in reverse, the folder outlives the source that has a file in it open.
  test::ScratchFolder folder;
  std::string samplePath = folder.File("sample.jpg");
  SourceImageState source;
  std::unique_ptr<OptionsRecord> options = std::make_unique<OptionsRecord>();
  FrameSettings prescan = test::NeutralFrame(16, FrameColorMode::Color);
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  // The environment in here holds plain pointers to the members above, so a fixture must stay
  // where it was built and must outlive whatever uses its preview.
  PreviewContext preview;

  PreviewFixture() {
    LoadColorSystem();
    REQUIRE(WriteSampleImage(samplePath) == Status::Ok());
    REQUIRE(source.OpenSourceImageFile(samplePath) == Status::Ok());
    // The built-in defaults go in first, so that the input mode, negative and monochrome settings
    // after them stand.
    ApplyBuiltInDefaults(*options);
    SetInputMode(*options, InputColourMode::None);
    options->Internal_Negative = 0;
    options->Special_Prescan_Monochrome = 0;
    PreviewEnvironment& env = preview.env;
    env.source = &source;
    env.options = options.get();
    env.prescanSettings = &prescan;
    env.currentFrame = &frame;
    // Caches land in the fixture's own scratch folder, so two fixtures in one test cannot find
    // each other's files.
    env.previewsFolder = folder.Folder();
    env.device.deviceName = "Image file";
    env.device.firstVendorName = "Image";
  }
  // The false asks for the cache of the whole source; true, as used with PreviewCacheExists()
  // further down, means the zoom cache.
  [[nodiscard]] std::filesystem::path CachePath() const {
    return CurrentPreviewCachePath(preview, false);
  }
};

// The screen bytes the display path gives a sample when no colour transform is set.
std::uint8_t PlainDisplayByte(const DisplayTransformState& state, int plane, std::uint16_t v) {
  // Both tables hold the planes one after another and are indexed by a 16-bit level without its
  // two low bits: level 40000 in plane 1 reads entry kDisplayTableEntries + 10000. The 16-bit
  // result then goes through the 8-bit table in the same way.
  const std::uint16_t shown = state.tables16[plane * kDisplayTableEntries + (v >> 2)];
  return state.tables8[plane * kDisplayTableEntries + (shown >> 2)];
}

// The mean of the source's 8-bit samples around a point, as a 16-bit level.
double SourceMean(const std::vector<std::uint8_t>& rgb, int x, int y, int plane) {
  double sum = 0;
  int n = 0;
  // The 5 x 5 window is not cut at the borders, so the point must lie at least two pixels inside
  // the source.
  for (int yy = y - 2; yy <= y + 2; ++yy)
    for (int xx = x - 2; xx <= x + 2; ++xx, ++n)
      sum += rgb[(static_cast<std::size_t>(yy) * kSampleImageWidth + xx) * 3 + plane];
  // 257 stretches 8 bits to 16 exactly: 255 * 257 = 65535.
  return sum / n * 257;
}

// A transform between two profiles held in memory, for the caller to delete; null when either
// cannot be opened.
TransformHandle MemoryTransform(const std::vector<std::uint8_t>& from, const UniqueProfile& to) {
  const ProfileRecord record =
      MemoryProfileRecord(from.data(), static_cast<std::uint32_t>(from.size()));
  const Result<UniqueProfile> source = OpenProfile(record, false);
  if (to == nullptr || !source) return nullptr;
  // A failed creation becomes null, and release() hands the bare handle to the caller. Both
  // profiles may close afterwards, since a Little CMS transform does not need them once it is
  // made.
  return CreateProfileTransform(source->get(), to.get(), false).ValueOr(nullptr).release();
}

// A stand-in monitor with wide-gamut primaries, so that managed colours visibly differ.
UniqueProfile WideGamutMonitor(std::vector<std::uint8_t>* keep, double gammaValue = 2.2) {
  // Red and blue are those of sRGB; green moves from (0.30, 0.60) to (0.21, 0.71), which is enough
  // to shift the colours.
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, gammaValue);
  // One curve serves the three channels, so it is freed once, and not before the profile has been
  // built and saved.
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  *keep = test::SaveEngineProfile(cmsCreateRGBProfile(&white, &primaries, curves));
  cmsFreeToneCurve(gamma);
  const ProfileRecord record =
      MemoryProfileRecord(keep->data(), static_cast<std::uint32_t>(keep->size()));
  return OpenProfile(record, false).ValueOr(nullptr);
}

}  // namespace

TEST_CASE("a prescan fills the preview, the display image and the cache") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  PreviewImageStore& store = preview.store;
  REQUIRE(store.preview16Valid);
  REQUIRE(store.width == kPreviewWidth);
  REQUIRE(store.height == kPreviewHeight);

  // The preview follows the source: patch and ramp centres, skin shapes, the background.
  const std::vector<std::uint8_t> source = RenderSampleImage(kSampleImageWidth, kSampleImageHeight);
  int distant = 0;
  // Ten columns by four rows give 40 points, each compared in three planes.
  for (double u = 0.05; u < 1; u += 0.1) {
    for (double v : {0.1, 0.28, 0.72, 0.91}) {
      const int px = static_cast<int>(u * kPreviewWidth);
      const int py = static_cast<int>(v * kPreviewHeight);
      // Maps the centre of the preview pixel, hence the 0.5; without it the compared spot would
      // lie half a preview pixel up and to the left.
      const int sx = static_cast<int>((px + 0.5) * kSampleImageWidth / kPreviewWidth);
      const int sy = static_cast<int>((py + 0.5) * kSampleImageHeight / kPreviewHeight);
      for (int p = 0; p < 3; ++p) {
        const double got =
            store.preview16[(static_cast<std::size_t>(py) * 3 + p) * kPreviewWidth + px];
        // Twelve 8-bit levels of leeway leave room for JPEG loss and resampling. Counting misses
        // instead of checking each sample gives one result for the whole picture.
        distant += std::abs(got - SourceMean(source, sx, sy, p)) > 12 * 257 ? 1 : 0;
      }
    }
  }
  CHECK(distant == 0);

  // Every pixel of the render image is the preview through the display tables.
  DisplayTransformState tables;
  {
    preview.env.prescanSettings->outputWidth = kPreviewWidth;
    REQUIRE(PrepareDisplayForPrescan(preview, tables));
  }
  DibLock lock(store.renderImage);
  REQUIRE(lock);
  int wrong = 0;
  for (std::int32_t y = 0; y < kPreviewHeight; ++y) {
    const std::uint8_t* row = lock.View().Row(y);
    for (std::int32_t x = 0; x < kPreviewWidth; ++x)
      for (int p = 0; p < 3; ++p) {
        const std::uint16_t v =
            store.preview16[(static_cast<std::size_t>(y) * 3 + p) * kPreviewWidth + x];
        // The bitmap stores blue, green, red and a fourth byte per pixel, so plane p is at byte 2
        // - p: red, plane 0, at byte 2.
        wrong += row[x * 4 + 2 - p] != PlainDisplayByte(tables, p, v) ? 1 : 0;
      }
  }
  CHECK(wrong == 0);

  const auto cache = fixture.CachePath();
  REQUIRE(std::filesystem::exists(cache));
  // Six bytes a pixel, three 16-bit samples: 400 * 257 * 6 = 616800 bytes after the header.
  CHECK(std::filesystem::file_size(cache) ==
        kPrescanCacheHeaderSize + static_cast<std::uintmax_t>(kPreviewWidth) * kPreviewHeight * 6);
}

TEST_CASE("the cache is reused at its size, rescaled at another, and dropped with the source") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  // A copy, because loading the cache replaces the samples in the store.
  const std::vector<std::uint16_t> prescanned = preview.store.preview16;

  std::int32_t w = 0;
  std::int32_t h = 0;
  REQUIRE(LoadPrescanCache(preview, &w, &h));
  CHECK(w == kPreviewWidth);
  CHECK(h == kPreviewHeight);
  CHECK(preview.store.preview16 == prescanned);

  REQUIRE(ResizePreviewImage(preview, 200, 128));
  const PreviewImageStore& store = preview.store;
  REQUIRE(store.width == 200);
  REQUIRE(store.height == 128);
  REQUIRE(store.displayImage);
  CHECK(DibWidth(store.displayImage) == 200);
  // Resizing takes the nearest sample at or before the scaled position, without blending: (57, 91)
  // reads (114, 182), since 91 * 257 / 128 is 182.7 and integer division cuts it.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{199, 127}, std::pair{57, 91}}) {
    for (int p = 0; p < 3; ++p) {
      const int sx = x * kPreviewWidth / 200;
      const int sy = y * kPreviewHeight / 128;
      CHECK(store.preview16[(y * 3 + p) * 200 + x] ==
            prescanned[(sy * 3 + p) * kPreviewWidth + sx]);
    }
  }

  // A changed source no longer matches the cache.
  std::filesystem::last_write_time(
      fixture.samplePath,
      std::filesystem::last_write_time(fixture.samplePath) + std::chrono::hours(1));
  CHECK_FALSE(LoadPrescanCache(preview, &w, &h));
  // A refused load also empties the preview, so samples of the old source are not shown for the
  // changed one.
  CHECK(preview.store.preview16.empty());

  // The stale file still counts as existing: this test of existence does not compare the source's
  // time, while loading does.
  REQUIRE(PreviewCacheExists(preview, false));
  // The cloning tool's copy of the picture goes with the caches: another picture of the same
  // size would pass its checks.
  const std::filesystem::path clone =
      preview.env.previewsFolder / PixelCloningFileName(preview.env.device).value();
  // The unnamed stream closes at the end of the statement, so the file is complete and no longer
  // open when it is to be deleted; Windows would refuse to delete it otherwise.
  std::ofstream(clone) << "picture";
  DeletePreviewCacheFiles(preview, true, true);
  CHECK_FALSE(PreviewCacheExists(preview, false));
  CHECK_FALSE(std::filesystem::exists(clone));
}

// Whether every pixel of a planar 16-bit preview has equal planes.
bool AllGrey(const PreviewImageStore& store) {
  const auto w = static_cast<std::size_t>(store.width);
  for (std::size_t y = 0; y < static_cast<std::size_t>(store.height); ++y) {
    // A row takes 3 * w samples, so plane p of pixel x is at row[p * w + x].
    const std::uint16_t* row = store.preview16.data() + y * 3 * w;
    for (std::size_t x = 0; x < w; ++x)
      if (row[x] != row[w + x] || row[x] != row[2 * w + x]) return false;
  }
  return true;
}

TEST_CASE("two previews prescanned side by side each keep their own pictures") {
  PreviewFixture colour;
  PreviewFixture grey;
  grey.options->Special_Prescan_Monochrome = 1;
  SetColourFilter(*grey.options, ColourFilter::Green);  // the green plane read as grey
  REQUIRE(RunPrescan(colour.preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  const std::vector<std::uint16_t> first = colour.preview.store.preview16;
  // The second prescan has half the size and is grey, so if the two shared a store, both the size
  // and the samples of the first would change.
  REQUIRE(RunPrescan(grey.preview, kPreviewWidth / 2, kPreviewHeight / 2, false) == Status::Ok());

  CHECK(colour.preview.store.width == kPreviewWidth);
  CHECK(colour.preview.store.preview16 == first);
  CHECK_FALSE(AllGrey(colour.preview.store));
  CHECK(grey.preview.store.width == kPreviewWidth / 2);
  CHECK(AllGrey(grey.preview.store));
  // Emptying one leaves the other as it was, and each finds its own cache.
  FreePreviewImages(grey.preview);
  CHECK(colour.preview.store.preview16 == first);
  std::int32_t w = 0;
  std::int32_t h = 0;
  // Reloading brings back 200 columns here and 400 for the colour preview, which shows that each
  // cache path depends on its own environment.
  REQUIRE(LoadPrescanCache(grey.preview, &w, &h));
  CHECK(w == kPreviewWidth / 2);
  REQUIRE(LoadPrescanCache(colour.preview, &w, &h));
  CHECK(w == kPreviewWidth);
  CHECK(colour.preview.store.preview16 == first);
}

TEST_CASE("an interrupted prescan keeps its lines as the preview and a cache marked partial") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  int bands = 0;
  // Lets three checks pass and interrupts at the fourth, so some bands are done and the rest of
  // the picture is not.
  preview.env.checkInterrupt = [&] { return ++bands > 3; };
  CHECK(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == kPrescanInterrupted);
  CHECK(preview.store.preview16Valid);
  {
    // The inner block ends the lock before the images are freed further down.
    DibLock lock(preview.store.displayImage);
    REQUIRE(lock);
    // Rows of the first bands were drawn; the rows below stay white.
    CHECK(lock.View().Row(5)[0] != 0xFF);
    CHECK(lock.View().Row(kPreviewHeight - 1)[0] == 0xFF);
  }
  REQUIRE(std::filesystem::exists(fixture.CachePath()));
  const auto time = GetSourceFileTime(fixture.samplePath);
  REQUIRE(time);
  // The header is read against the source's present file time, because a cache belongs to one
  // state of the source.
  const auto header = ReadPrescanCacheHeader(fixture.CachePath(), *time, false, false);
  REQUIRE(header);
  CHECK(header->partial);
  // The partial cache never stands in for a whole prescan.
  FreePreviewImages(preview);
  std::int32_t w = 0;
  std::int32_t h = 0;
  CHECK_FALSE(LoadPrescanCache(preview, &w, &h));

  // A whole prescan after it writes a complete cache, which is taken again.
  preview.env.checkInterrupt = nullptr;
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false).IsOk());
  const auto whole = ReadPrescanCacheHeader(fixture.CachePath(), *time, false, false);
  REQUIRE(whole);
  CHECK_FALSE(whole->partial);
  FreePreviewImages(preview);
  CHECK(LoadPrescanCache(preview, &w, &h));
}

TEST_CASE("a source that breaks off gives a failure, not a short preview") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  const auto bytes = test::ReadWholeFile(fixture.samplePath);
  const std::string cut = fixture.folder.File("cut.jpg");
  {
    // The inner block closes the stream, so the shortened file is fully written before it is
    // opened as a source.
    std::ofstream out(cut, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size() / 3));
  }
  // The first third of the file still holds the JPEG header, so opening succeeds and the break
  // shows up while rows are being read.
  REQUIRE(fixture.source.OpenSourceImageFile(cut) == Status::Ok());
  int reported = 0;
  preview.env.reportError = [&](int) { ++reported; };
  CHECK(!RunPrescan(preview, kPreviewWidth, kPreviewHeight, false).IsOk());
  CHECK(reported == 1);
  // Unlike an interrupted prescan, which keeps its lines and a partial cache, a failed one leaves
  // neither samples nor a file.
  CHECK(preview.store.preview16.empty());
  CHECK_FALSE(std::filesystem::exists(fixture.CachePath()));
}

namespace {

// Paints the preview kept in the window's user data.
LRESULT CALLBACK PreviewWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* preview =
      reinterpret_cast<const PreviewContext*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  // The user data is null until the test stores the pointer after creating the window, so messages
  // sent before that go to the default handler.
  if (message == WM_PAINT && preview != nullptr) {
    PAINTSTRUCT paint;
    // BeginPaint() also marks the area as painted; without it Windows would go on sending
    // WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    PaintPreviewBackground(*preview, dc, client);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The window's client pixel as the screen shows it.
COLORREF ScreenPixel(HWND window, int x, int y) {
  const WindowDc dc(window, nullptr);
  return GetPixel(dc.Get(), x, y);
}

}  // namespace

TEST_CASE("the preview is shown in a window through the screen's colour transform") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = PreviewWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "VqPreviewTest";
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassA(&windowClass);
  // Starts from the wanted client area and lets Windows add the borders and title, so that one
  // client pixel shows one preview pixel.
  RECT frame{0, 0, kPreviewWidth, kPreviewHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowA("VqPreviewTest", "Preview", WS_OVERLAPPEDWINDOW, 40, 40,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  REQUIRE(window);
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&preview));
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  PreviewEnvironment& env = preview.env;
  const std::vector<std::uint8_t> srgb = test::SrgbProfileBytes();
  std::vector<std::uint8_t> monitor;
  // The profile bytes live outside the callback and stay valid after it returns. owned is set when
  // there is a transform to hand over and stays false for a null one.
  env.displayTransform = [&] {
    DisplayTransformChoice choice;
    choice.transform = MemoryTransform(srgb, WideGamutMonitor(&monitor));
    choice.owned = choice.transform != nullptr;
    return choice;
  };
  int bandsShown = 0;
  // Repaints just the rows that have arrived. UpdateWindow() paints at once instead of leaving the
  // message in the queue.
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
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  // Bands have ten rows, so 257 rows take 26 bands, the last with seven.
  CHECK(bandsShown == (kPreviewHeight + 9) / 10);
  // The condition is never met, so this just lets 200 ms go by before the screen is read.
  test::WaitFor([] { return false; }, 200);

  // What the window shows is the display image.
  {
    DibLock lock(preview.store.displayImage);
    REQUIRE(lock);
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{200, 200}, std::pair{390, 240}}) {
      const std::uint8_t* pixel = lock.View().Row(y) + x * 4;
      // The bitmap bytes run blue, green, red, while RGB() takes red first, hence the order 2, 1,
      // 0.
      CHECK(ScreenPixel(window, x, y) == RGB(pixel[2], pixel[1], pixel[0]));
    }
  }
  test::SaveScreenshot(window, "preview_prescan");
  // Setting the variable keeps the window up for that many milliseconds to look at it; without it
  // the test goes straight on.
  if (const char* hold = std::getenv("VQ_UI_HOLD_MS"))
    test::WaitFor([] { return false; }, std::atoi(hold));

  // A smaller window re-renders from the cache without reading the source.
  SetWindowPos(window, nullptr, 0, 0, 216, 160, SWP_NOMOVE | SWP_NOZORDER);
  // 216 x 160 is the outer size. The client area is smaller by the borders and the title, so its
  // size is asked for rather than computed.
  RECT client;
  GetClientRect(window, &client);
  REQUIRE(ResizePreviewImage(preview, client.right, client.bottom));
  env.repaint();
  CHECK(preview.store.width == client.right);
  test::SaveScreenshot(window, "preview_resized");
  if (const char* hold = std::getenv("VQ_UI_HOLD_MS"))
    test::WaitFor([] { return false; }, std::atoi(hold));
  // The window goes before the fixture does, because its user data points at the fixture's
  // preview.
  DestroyWindow(window);
}

}  // namespace vq

namespace vq {

TEST_CASE("Ctrl and the full stop interrupt a prescan; Ctrl alone only picks a zoom mode") {
  const PreviewContext preview;
  PrescanInterruptState state;
  state.zoomStepAvailable = true;
  CHECK_FALSE(CheckPrescanInterrupt(preview, state));
  CHECK(state.zoomMode == PrescanZoomMode::None);
  REQUIRE(test::HoldKey(VK_CONTROL));
  CHECK_FALSE(CheckPrescanInterrupt(preview, state));
  CHECK(state.zoomMode == PrescanZoomMode::ZoomIn);
  REQUIRE(test::HoldKey(VK_OEM_PERIOD));
  CHECK(CheckPrescanInterrupt(preview, state));
  // Both keys are let go again, or they would stay down for later tests and for the desktop.
  test::Key(VK_OEM_PERIOD, false);
  test::Key(VK_CONTROL, false);
  // The high bit of the key state means that the key is down. Waiting for it to clear makes the
  // last check depend on cancelRequested alone, not on a Ctrl key still held.
  CHECK(test::WaitFor([] { return (GetAsyncKeyState(VK_CONTROL) & 0x8000) == 0; }));
  state.cancelRequested = [] { return true; };
  CHECK(CheckPrescanInterrupt(preview, state));
}

}  // namespace vq

namespace vq {

TEST_CASE("zooming into the frame and back uses the caches while they fit") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  // Bands are drawn by a prescan and not by loading a cache, so a count above zero tells that the
  // source was read.
  int bands = 0;
  preview.env.bandReady = [&](std::int32_t, std::int32_t) { ++bands; };
  const PointD extent = fixture.source.ScanExtent();
  // The frame covers 30 % to 50 % of the source both ways, which leaves room around it for a zoom
  // area smaller than the whole.
  fixture.frame.areaLeft = extent.x * 0.3;
  fixture.frame.areaTop = extent.y * 0.3;
  fixture.frame.areaWidth = extent.x * 0.2;
  fixture.frame.areaHeight = extent.y * 0.2;

  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  struct Step {
    std::string what;
    bool rezoom;
    bool zoomedAfter;
    bool prescans;
  };
  for (const Step& step : {Step{"zoom in: no zoom cache yet", false, true, true},
                           Step{"leave the zoom: the whole-source cache", false, false, false},
                           Step{"zoom in again: the zoom cache", false, true, false},
                           Step{"leave", false, false, false},
                           Step{"zoom with rezoom: always a prescan", true, true, true}}) {
    CAPTURE(step.what);
    bands = 0;
    // Rezoom is tried from inside the zoom, and the step before left it. This refresh zooms in
    // through the cache, and the count is reset so that bands from it cannot count for the step
    // itself.
    if (step.rezoom) {
      REQUIRE(RefreshPreview(preview, kPreviewWidth, kPreviewHeight, false) ==
              Status::Ok());  // zoom in first
      bands = 0;
    }
    CHECK(RefreshPreview(preview, kPreviewWidth, kPreviewHeight, step.rezoom) == Status::Ok());
    CHECK(preview.env.zoomed == step.zoomedAfter);
    CHECK((bands > 0) == step.prescans);
    CHECK(preview.store.preview16Valid);
  }
  // The zoom cache covers the area around the frame only.
  const auto area = GetZoomCacheArea(preview);
  REQUIRE(area);
  CHECK(area->width < extent.x);
  // At the source's corner the frame lies outside the area that was cached around its old place,
  // so the zoom cache no longer serves.
  fixture.frame.areaLeft = 0;
  fixture.frame.areaTop = 0;
  CHECK_FALSE(GetZoomCacheArea(preview));
}

}  // namespace vq

namespace vq {

TEST_CASE("16-bit colour and grey sources prescan like the 8-bit one") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  const std::vector<std::uint8_t> rgb = RenderSampleImage(kSampleImageWidth, kSampleImageHeight);
  for (const bool grey : {false, true}) {
    CAPTURE(grey);
    const int channels = grey ? 1 : 3;
    std::vector<std::uint16_t> samples(static_cast<std::size_t>(kSampleImageWidth) *
                                       kSampleImageHeight * channels);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // samples holds one value per pixel for grey and three in turn for colour, so the pixel is i
      // or i / 3. Grey is the plain mean of the three channels.
      const std::size_t pixel = grey ? i : i / 3;
      const int value =
          grey ? (rgb[pixel * 3] + rgb[pixel * 3 + 1] + rgb[pixel * 3 + 2]) / 3 : rgb[i];
      samples[i] = static_cast<std::uint16_t>(value * 257);
    }
    OutputImage image;
    image.width = kSampleImageWidth;
    image.height = kSampleImageHeight;
    image.colour = grey ? OutputColour::Grey : OutputColour::Rgb;
    image.bitsPerSample = 16;
    image.xResolution = image.yResolution = 72;
    // The writer takes bytes, so the span covers the samples' memory without copying it; samples
    // must stay unchanged until the file is written.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(samples.data()),
                                              samples.size() * 2);
    MemoryRowSource rows(bytes, image.RowBytes());
    const std::string path = fixture.folder.File(grey ? "grey16.tif" : "rgb16.tif");
    REQUIRE(MakeTiffWriter()->Write(path, image, rows) == Status::Ok());
    REQUIRE(fixture.source.OpenSourceImageFile(path) == Status::Ok());
    REQUIRE(fixture.source.IsHighBitDepth());
    REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
    const PreviewImageStore& store = preview.store;
    int distant = 0;
    // Rows run from 5 to 235 and columns from 5 to 377, away from the edges, because the 7 x 7
    // window on the source below is not cut at the borders.
    for (int py = 5; py < kPreviewHeight; py += 23) {
      for (int px = 5; px < kPreviewWidth; px += 31) {
        const int sx = static_cast<int>((px + 0.5) * kSampleImageWidth / kPreviewWidth);
        const int sy = static_cast<int>((py + 0.5) * kSampleImageHeight / kPreviewHeight);
        for (int p = 0; p < 3; ++p) {
          const double got =
              store.preview16[(static_cast<std::size_t>(py) * 3 + p) * kPreviewWidth + px];
          // Resampling keeps a sample within the range of its neighbourhood on the source.
          double low = 65535;
          double high = 0;
          for (int yy = sy - 3; yy <= sy + 3; ++yy)
            for (int xx = sx - 3; xx <= sx + 3; ++xx) {
              // A grey source has one channel, so the three planes of the preview are compared
              // with the same samples.
              const double v =
                  samples[(static_cast<std::size_t>(yy) * kSampleImageWidth + xx) * channels +
                          (grey ? 0 : p)];
              low = std::min(low, v);
              high = std::max(high, v);
            }
          // Two 8-bit levels of leeway on either side of the range. The message names the point,
          // since the check at the end reports just a count.
          if (got < low - 2 * 257 || got > high + 2 * 257) {
            ++distant;
            MESSAGE(px << "," << py << " p" << p << " got " << got << " range " << low << ".."
                       << high);
          }
        }
      }
    }
    CHECK(distant == 0);
  }
}

}  // namespace vq

namespace vq {

TEST_CASE("line art is shown without the screen transform; colour frames over it keep it") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  const std::vector<std::uint8_t> srgb = test::SrgbProfileBytes();
  std::vector<std::uint8_t> monitor;
  // A screen whose gamma differs too, so that greys change as well as colours.
  preview.env.displayTransform = [&] {
    DisplayTransformChoice choice;
    choice.transform = MemoryTransform(srgb, WideGamutMonitor(&monitor, 1.5));
    choice.owned = choice.transform != nullptr;
    return choice;
  };
  FrameList frames;
  FrameSettings lineArt = test::NeutralFrame(1, FrameColorMode::Grey);
  lineArt.areaLeft = 0;  // the test's own mapping reads the area as preview pixels
  lineArt.areaTop = 0;
  lineArt.areaWidth = 200;
  lineArt.areaHeight = 200;
  FrameSettings colour = test::NeutralFrame(16, FrameColorMode::Color);
  // The colour frame covers 150 to 249 both ways, so it shares the square from 150 to 199 with the
  // line art.
  colour.areaLeft = 150;
  colour.areaTop = 150;
  colour.areaWidth = 100;
  colour.areaHeight = 100;
  frames.AppendFrameCopy(lineArt);
  frames.AppendFrameCopy(colour);
  preview.env.frames = &frames;
  preview.env.frameOnPreview = [](const FrameSettings& f) -> std::optional<IntRect> {
    return IntRect{static_cast<std::int32_t>(f.areaLeft), static_cast<std::int32_t>(f.areaTop),
                   static_cast<std::int32_t>(f.areaLeft + f.areaWidth),
                   static_cast<std::int32_t>(f.areaTop + f.areaHeight)};
  };
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  const PreviewImageStore& store = preview.store;
  DisplayTransformState tables;
  REQUIRE(PrepareDisplayForPrescan(preview, tables));
  // Without a transform, plain and transformed pixels would be the same and the counts below would
  // say nothing.
  REQUIRE(tables.transform != nullptr);
  DibLock lock(store.renderImage);
  REQUIRE(lock);
  auto plain = [&](int x, int y, int p) {
    return PlainDisplayByte(
        tables, p, store.preview16[(static_cast<std::size_t>(y) * 3 + p) * kPreviewWidth + x]);
  };
  auto shown = [&](int x, int y, int p) { return lock.View().Row(y)[x * 4 + 2 - p]; };
  int plainInLineArt = 0;
  int plainInOverlap = 0;
  int plainOutside = 0;
  int overlap = 0;
  int outside = 0;
  for (int y = 20; y < 250; y += 10)
    for (int x = 20; x < 390; x += 10) {
      bool same = true;
      // A pixel counts as plain when all three bytes match what the display tables alone give.
      for (int p = 0; p < 3; ++p) same = same && shown(x, y, p) == plain(x, y, p);
      const bool inLineArt = x < 200 && y < 200;
      // No lower limit for y is needed, as the rows sampled end at 240, inside the frame's 250.
      const bool inColour = x >= 150 && y >= 150 && x < 250;
      // This count goes up for pixels that differ from the plain ones, so zero is wanted; the two
      // after it go up for pixels that are the same.
      if (inLineArt && !inColour) plainInLineArt += same ? 0 : 1;
      if (inLineArt && inColour) {
        ++overlap;
        plainInOverlap += same ? 1 : 0;
      }
      // Pixels in the colour frame but off the line art are left out of the counts.
      if (!inLineArt && !inColour) {
        ++outside;
        plainOutside += same ? 1 : 0;
      }
    }
  CHECK(plainInLineArt == 0);  // every sample there skips the transform
  // The overlap and the rest are transformed: only black and white may come out the same.
  CHECK(plainInOverlap * 10 < overlap);
  // With the steps of 10 there are 452 pixels outside and 25 in the overlap, so at most 45 and 2
  // of them may look plain.
  CHECK(plainOutside * 10 < outside);
}

}  // namespace vq

namespace vq {

TEST_CASE("the frame code's correction hook changes the frame's rectangle only") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  // The hook draws into this copy, and the store's own render image stays as the reference to
  // compare with.
  PackedDib display = DuplicateDib(preview.store.renderImage);
  REQUIRE(display);
  FrameSettings frame = test::NeutralFrame(16, FrameColorMode::Color);
  frame.invert = 1;
  // Right and bottom are exclusive, as the comparison below takes them: columns 100 to 199, rows
  // 50 to 149.
  const DibRect rect{100, 50, 200, 150};
  REQUIRE(CorrectPreviewFrameArea(preview, frame, display, rect, {}));
  DibLock before(preview.store.renderImage);
  DibLock after(display);
  REQUIRE(before);
  REQUIRE(after);
  int changedInside = 0;
  int changedOutside = 0;
  for (int y = 0; y < kPreviewHeight; y += 7)
    for (int x = 0; x < kPreviewWidth; x += 7) {
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      // Compares the three colour bytes and leaves out the fourth, which carries no colour.
      const bool changed =
          std::memcmp(before.View().Row(y) + x * 4, after.View().Row(y) + x * 4, 3) != 0;
      (inside ? changedInside : changedOutside) += changed ? 1 : 0;
    }
  CHECK(changedInside > 0);
  CHECK(changedOutside == 0);
}

}  // namespace vq

namespace vq {

TEST_CASE("a negative with automatic balance measures its factors on the preview") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  // Set after the prescan, so that the balance is measured by the single render below and the
  // callback is not yet in place for the first one.
  fixture.options->Internal_Negative = 1;
  fixture.frame.autoChannelBalance = 1;
  int measured = 0;
  float factors[3] = {0, 0, 0};
  // The factors are copied out, because the array is lent to the callback for the length of the
  // call.
  preview.env.balanceMeasured = [&](const float(&f)[3]) {
    ++measured;
    std::copy(std::begin(f), std::end(f), factors);
  };
  REQUIRE(RenderPreviewImage(preview, preview.store.renderImage));
  CHECK(measured == 1);
  // The largest channel mean over each: the smallest factor above 1 becomes 1.
  CHECK(*std::max_element(std::begin(factors), std::end(factors)) >= 1.0f);
  CHECK(*std::min_element(std::begin(factors), std::end(factors)) > 0.0f);
  // The test set the flag on the current frame alone; after the render the prescan settings have
  // to carry it too.
  CHECK(fixture.prescan.autoChannelBalance == 1);
}

}  // namespace vq

namespace vq {

TEST_CASE("the sample picture is written once and then found") {
  test::ScratchFolder folder;
  // Support is a folder the test does not make, so the call has to create it as well as the
  // picture.
  const auto first = EnsureSampleImage(std::filesystem::path(folder.Folder()) / "Support");
  REQUIRE(first);
  const auto written = std::filesystem::last_write_time(*first);
  const auto again = EnsureSampleImage(std::filesystem::path(folder.Folder()) / "Support");
  REQUIRE(again);
  CHECK(*again == *first);
  // An unchanged write time shows that the second call found the file instead of writing it again.
  CHECK(std::filesystem::last_write_time(*again) == written);
  SourceImageState source;
  REQUIRE(source.OpenSourceImageFile(*first) == Status::Ok());
  CHECK(source.Info().width == kSampleImageWidth);
  CHECK(source.Info().height == kSampleImageHeight);
}

}  // namespace vq

namespace vq {

TEST_CASE("a high-resolution prescan keeps its rows for zooming and shows every n-th one") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  SourceDeviceInfo device = fixture.source.DeviceInfo();
  // The device is made to offer high-resolution prescans up to four times, since the choice
  // depends on the device as well as on the option.
  device.highResPrescanOffered = true;
  device.largestPrescanFactor = 4;
  fixture.source.OverrideDeviceInfo(device);
  fixture.options->General_Large_Prescan = 4;  // three or four times would not fit the source
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  const PreviewImageStore& store = preview.store;
  // Four was asked for and two is used, so the kept image is 800 x 514 beside a preview of 400 x
  // 257.
  REQUIRE(store.zoomWidth == 2 * kPreviewWidth);
  REQUIRE(store.zoomHeight == 2 * kPreviewHeight);
  CHECK(store.width == kPreviewWidth);
  int wrong = 0;
  for (int y = 0; y < kPreviewHeight; y += 5)
    for (int p = 0; p < 3; ++p)
      for (int x = 0; x < kPreviewWidth; x += 3) {
        const std::uint16_t shown =
            store.preview16[(static_cast<std::size_t>(y) * 3 + p) * kPreviewWidth + x];
        // Preview pixel (x, y) is pixel (2x, 2y) of the kept image, whose runs are 800 samples
        // long: the preview skips rows and columns and does not average them.
        const std::uint16_t kept =
            store
                .zoomImage16[(static_cast<std::size_t>(2 * y) * 3 + p) * 2 * kPreviewWidth + 2 * x];
        wrong += shown != kept ? 1 : 0;
      }
  CHECK(wrong == 0);
  const auto header = ReadLargeCacheHeader(CurrentLargeCachePath(preview));
  REQUIRE(header);
  CHECK(header->width == 2 * kPreviewWidth);

  // Zooming crops the cache around the frame instead of reading the source; a small frame
  // has fewer cache pixels than the preview shows.
  const RectD whole = header->area;
  struct ZoomCase {
    double share;
    PreviewZoomKind kind;
  };
  // A third of the 800 cached columns is about 267, fewer than the 400 shown, so pixels are
  // magnified; 0.6 gives 480, more than are shown, so they are sampled.
  for (const ZoomCase& c :
       {ZoomCase{1.0 / 3.0, PreviewZoomKind::Magnified}, ZoomCase{0.6, PreviewZoomKind::Sampled}}) {
    CAPTURE(c.share);
    fixture.frame.areaWidth = whole.width * c.share;
    fixture.frame.areaHeight = whole.height * c.share;
    // Half of what the frame leaves free goes on either side, which centres it in the cached area.
    fixture.frame.areaLeft = whole.x + (whole.width - fixture.frame.areaWidth) / 2;
    fixture.frame.areaTop = whole.y + (whole.height - fixture.frame.areaHeight) / 2;
    PreviewZoomKind kind = PreviewZoomKind::Unset;
    REQUIRE(ZoomFromLargeCache(preview, kPreviewWidth, kPreviewHeight, &kind));
    CHECK(store.width == kPreviewWidth);
    CHECK(store.preview16Valid);
    CHECK(kind == c.kind);
    CHECK(RectDInsideRectD({fixture.frame.areaLeft, fixture.frame.areaTop, fixture.frame.areaWidth,
                            fixture.frame.areaHeight},
                           preview.env.zoomBox.box));
  }

  // The refresh finds no zoom cache and crops the large cache; leaving the zoom brings the
  // whole picture back from the prescan cache and the high-resolution rows with it.
  preview.env.checkInterrupt = [] {
    // A prescan asks this callback while it reads, so any reading of the source ends the test
    // here. FAIL() throws; the return only satisfies the compiler.
    FAIL("the source was read again");
    return true;
  };
  // Drops the rows held in memory, so the refresh has to crop the cache file.
  FreeZoomImage(preview);
  REQUIRE_FALSE(PreviewCacheExists(preview, true));
  CHECK(RefreshPreview(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  CHECK(preview.env.zoomed);
  // The frame still has the 0.6 share of the last case above, which is why the zoom is sampled.
  CHECK(preview.env.zoomKind == PreviewZoomKind::Sampled);
  CHECK(store.preview16Valid);
  // A second refresh without rezoom leaves the zoom again.
  CHECK(RefreshPreview(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  CHECK_FALSE(preview.env.zoomed);
  CHECK(store.zoomWidth == 2 * kPreviewWidth);
  CHECK(store.preview16Valid);
}

TEST_CASE("an interrupted high-resolution prescan leaves no large cache and no zoom image") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  SourceDeviceInfo device = fixture.source.DeviceInfo();
  device.highResPrescanOffered = true;
  device.largestPrescanFactor = 2;
  fixture.source.OverrideDeviceInfo(device);
  fixture.options->General_Large_Prescan = 2;
  int bands = 0;
  preview.env.checkInterrupt = [&bands] { return ++bands > 3; };
  CHECK(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == kPrescanInterrupted);
  // An ordinary prescan keeps a partial cache when interrupted; the large one keeps nothing, so
  // zooming has no cache to crop and is refused.
  CHECK(preview.store.zoomImage16.empty());
  CHECK_FALSE(std::filesystem::exists(CurrentLargeCachePath(preview)));
  PreviewZoomKind kind = PreviewZoomKind::Unset;
  CHECK_FALSE(ZoomFromLargeCache(preview, kPreviewWidth, kPreviewHeight, &kind));
}

}  // namespace vq

namespace vq {

TEST_CASE(
    "the preview control shows the picture turned and mirrored as the preview orientation says") {
  PreviewFixture fixture;
  PreviewContext& preview = fixture.preview;
  REQUIRE(RunPrescan(preview, kPreviewWidth, kPreviewHeight, false) == Status::Ok());
  DibLock lock(preview.store.displayImage);
  REQUIRE(lock);
  const IntRect image{0, 0, kPreviewWidth, kPreviewHeight};
  for (const int row : {1, 4, 8, 13}) {  // a turn, a flip, a mirror, a flip and a turn
    CAPTURE(row);
    const OrientationSwitches switches = SwitchesForRow(row);
    const PreviewOrientation& orientation = preview.env.orientation;
    // The row number carries the three settings as bits: 8 and above for the first, 4 for the
    // second and the low two bits for the third. 13 = 8 + 4 + 1 passes true, true and 1. The check
    // after it holds this to SwitchesForRow().
    preview.env.orientation.Set(row >= 8, (row & 4) != 0, row & 3);
    REQUIRE(orientation.Switches() == switches);
    // A quarter turn exchanges the sides, so the target is then 257 wide and 400 high.
    const int width = switches.exchange ? kPreviewHeight : kPreviewWidth;
    const int height = switches.exchange ? kPreviewWidth : kPreviewHeight;
    BITMAPINFO info{};
    // The negative height makes the bitmap run from the top down, so row y starts at y * width *
    // 4; rows of 32-bit pixels need no padding.
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const UniqueCreatedDc memory(CreateCompatibleDC(nullptr));
    HDC dc = memory.Get();
    const GdiObject<HBITMAP> section(
        CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    REQUIRE(section);
    // Declared after section and so destroyed before it: a bitmap must be out of the device
    // context before it can be deleted.
    const UniqueSelection selected = SelectInto(dc, section.Get());
    PaintPreviewBackground(preview, dc, RECT{0, 0, width, height});
    // GDI may hold drawing calls back in a batch, so they are flushed before the bitmap's memory
    // is read directly.
    GdiFlush();
    int wrong = 0;
    for (int y = 3; y < kPreviewHeight; y += 29) {
      for (int x = 2; x < kPreviewWidth; x += 37) {
        // Goes from the image to the screen: the pixel at (x, y) of the display image must turn up
        // at the oriented point of the painted one.
        const PixelPoint shown = OrientPoint({x, y}, image, switches);
        const auto* painted = static_cast<const std::uint8_t*>(bits) +
                              (static_cast<std::size_t>(shown.y) * width + shown.x) * 4;
        const std::uint8_t* pixel = lock.View().Row(y) + x * 4;
        wrong += std::memcmp(painted, pixel, 3) != 0 ? 1 : 0;
      }
    }
    CHECK(wrong == 0);
  }
}

}  // namespace vq
