// The preview's timed moments, under the platform's own drawing: opening an image until its
// preview is built, redrawing the preview after a tone change, and a curve point dragged in
// the gradation graph (each move: the point, the graph and the frame in the quick pass; the
// release: the frame in full).
//
//   preview_bench IMAGE [WIDTH HEIGHT [open]]
//
// Prints "open SECONDS", "redraw SECONDS", "dragmove SECONDS" and "dragrelease SECONDS", and
// the last two again as "tabledrag..." with a colour table after the curves (medians of
// several). With "open" it ends once the preview is built, so that the whole process is
// the opening.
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
#include "core/win32_handles.h"
#include "pipeline/frame_init.h"
#include "pipeline/prescan.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/preview_store.h"
#include "pipeline/source_image.h"
#include "prefs/option_table.h"
#include "tone/curve_graph_drawing.h"
#include "tone/curve_point_drag.h"
#include "ui/packed_dib.h"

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

  // The frame's area corrected again from the rendered preview, as the main window does.
  bool Recompute(bool quick) {
    PreviewImageStore& store = preview.store;
    const DibRect whole{0, 0, store.width, store.height};
    CopyDibRect(store.renderImage, store.displayImage, whole);
    return CorrectPreviewFrameArea(preview, frame, store.displayImage, whole, DitheredTables{},
                                   quick);
  }
};

// The gradation graph's size on a common screen, and its off-screen bitmap.
struct Graph {
  static constexpr int kWidth = 262;
  static constexpr int kHeight = 250;
  UniqueCreatedDc dc{CreateCompatibleDC(nullptr)};
  GdiObject<HBITMAP> bitmap;
  UniqueSelection selected;
  Graph() {
    const UniqueWindowDc screen = TakeWindowDc(nullptr);
    bitmap = GdiObject<HBITMAP>(CreateCompatibleBitmap(screen.Get().dc, kWidth, kHeight));
    selected = SelectInto(dc.Get(), bitmap.Get());
  }
};

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// A curve point dragged up and down: every move takes the point, draws the graph and shows
// the frame in the quick pass; the release shows it in full.
bool BenchCurveDrag(Session& session, const char* label) {
  Graph graph;
  ToneEditState edit;
  edit.channelMask = 0xE;
  std::fill(std::begin(edit.pointLocks), std::end(edit.pointLocks), std::uint8_t{1});
  LoadEditedToneBlock(&edit, session.frame);
  const CurveGraphGeometry geometry = CurveGraphFor(Graph::kWidth, Graph::kHeight);
  const GraphPoint start = CurvePointPosition(geometry, edit.edited, 3, true);
  constexpr int kMoves = 30;
  constexpr int kReleases = 5;
  std::vector<double> moves;
  std::vector<double> releases;
  for (int release = 0; release < kReleases; ++release) {
    CurvePointDrag drag = BeginCurvePointDrag(geometry, edit.edited, 3, start, true);
    for (int move = 1; move <= kMoves; ++move) {
      const Clock::time_point at = Clock::now();
      const GraphPoint cursor{start.x - move % 7, start.y - 2 * (move % 15)};
      (void)DragCurvePoint(&drag, &edit, &session.frame, cursor, {});
      const CurveGraphState state{&session.frame, &edit, true, {}};
      const RECT client{0, 0, Graph::kWidth, Graph::kHeight};
      PaintCurveGraph(graph.dc.Get(), client, ComposeCurveGraph(geometry, state), state, {});
      if (!session.Recompute(true)) return false;
      moves.push_back(SecondsSince(at));
    }
    const Clock::time_point at = Clock::now();
    if (!session.Recompute(false)) return false;
    releases.push_back(SecondsSince(at));
  }
  std::printf("%smove %.4f\n", label, Median(moves));
  std::printf("%srelease %.4f\n", label, Median(releases));
  return true;
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: preview_bench IMAGE [WIDTH HEIGHT [open]]\n");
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
  if (argc >= 5 && std::string(argv[4]) == "open") return EXIT_SUCCESS;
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
  std::printf("redraw %.4f\n", Median(redraws));
  // With the gradation tables alone, and with a colour table after them (the separation
  // preview), which the quick pass takes through its colour grid.
  const bool dragged = BenchCurveDrag(session, "drag");
  session.preview.env.separationPreview = [] {
    auto table = std::make_unique<ColourLut3D>();
    for (int i0 = 0; i0 < kLutGridPoints; ++i0)
      for (int i1 = 0; i1 < kLutGridPoints; ++i1)
        for (int i2 = 0; i2 < kLutGridPoints; ++i2) {
          std::uint8_t* v = &table->values[ColourLut3D::Index(i0, i1, i2)];
          const int levels[3] = {i0, i1, i2};
          for (int c = 0; c < 3; ++c)
            v[c] = static_cast<std::uint8_t>(std::min(255, levels[c] * 8));
        }
    return table;
  };
  if (!dragged || !BenchCurveDrag(session, "tabledrag")) {
    std::fprintf(stderr, "the preview could not be redrawn after a curve drag\n");
    return EXIT_FAILURE;
  }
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
