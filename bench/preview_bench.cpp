// The preview's two timed moments, under the platform's own drawing: opening an image until
// its preview is built, and redrawing the preview after a tone change.
//
//   preview_bench IMAGE [WIDTH HEIGHT]
//
// Prints "open SECONDS" and "redraw SECONDS" (the median of several redraws).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "color/colour_service.h"
#include "pipeline/frame_init.h"
#include "pipeline/prescan.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"
#include "pipeline/source_image.h"
#include "prefs/option_table.h"

namespace vq {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Session {
  std::filesystem::path folder;
  SourceImageState source;
  std::unique_ptr<OptionsRecord> options = std::make_unique<OptionsRecord>();
  FrameSettings prescan{};
  FrameSettings frame{};
  PreviewContext preview;

  Session() {
    folder = std::filesystem::temp_directory_path() /
             ("vq_preview_bench_" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    LoadColorSystem();
    ApplyBuiltInDefaults(*options);
  }
  ~Session() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  // What the main window does with a new file: open it, frame it whole, prescan it.
  bool Open(const std::filesystem::path& image, std::int32_t width, std::int32_t height) {
    if (!source.OpenSourceImageFile(image).IsOk()) return false;
    FrameInitContext context;
    context.options = options.get();
    context.sourceWidth = source.ScanExtent().x;
    context.sourceHeight = source.ScanExtent().y;
    context.sourceResolution = std::max(source.Info().xResolution, source.Info().yResolution);
    InitFrameSettings(&prescan, true, context);
    InitFrameSettings(&frame, false, context);
    for (FrameSettings* f : {&prescan, &frame}) {
      f->areaLeft = f->areaTop = 0.0;
      f->areaWidth = context.sourceWidth;
      f->areaHeight = context.sourceHeight;
    }
    PreviewEnvironment& env = preview.env;
    env = PreviewEnvironment{};
    env.source = &source;
    env.options = options.get();
    env.prescanSettings = &prescan;
    env.currentFrame = &frame;
    env.previewsFolder = folder;
    return RunPrescan(preview, width, height, true).IsOk();
  }

  // A tone change of the frame, drawn again into the display image.
  bool Redraw(int step) {
    constexpr int kMiddlePoint = 3;
    for (ToneBlock& block : frame.tone)
      block.outputPoints[kMiddlePoint] = static_cast<std::int16_t>(140 + step % 40);
    PreviewImageStore& store = preview.store;
    const DibRect whole{0, 0, store.width, store.height};
    return RenderPreviewImage(preview, store.renderImage) &&
           CorrectPreviewFrameArea(preview, frame, store.displayImage, whole, DitheredTables{});
  }
};

int Main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: preview_bench IMAGE [WIDTH HEIGHT]\n");
    return 2;
  }
  const std::int32_t width = argc >= 4 ? std::atoi(argv[2]) : 900;
  const std::int32_t height = argc >= 4 ? std::atoi(argv[3]) : 600;
  Session session;
  const Clock::time_point start = Clock::now();
  if (!session.Open(argv[1], width, height)) {
    std::fprintf(stderr, "the preview could not be built\n");
    return EXIT_FAILURE;
  }
  std::printf("open %.3f\n", SecondsSince(start));
  constexpr int kRedraws = 15;
  std::vector<double> redraws;
  for (int step = 0; step < kRedraws; ++step) {
    const Clock::time_point redraw = Clock::now();
    if (!session.Redraw(step)) {
      std::fprintf(stderr, "the preview could not be redrawn\n");
      return EXIT_FAILURE;
    }
    redraws.push_back(SecondsSince(redraw));
  }
  std::nth_element(redraws.begin(), redraws.begin() + kRedraws / 2, redraws.end());
  std::printf("redraw %.4f\n", redraws[kRedraws / 2]);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace vq

int main(int argc, char** argv) {
  try {
    return vq::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return EXIT_FAILURE;
  }
}
