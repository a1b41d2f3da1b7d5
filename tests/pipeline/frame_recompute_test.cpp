// Frames' areas of the display image brought up to date: corrected inside the turned outline
// only, neighbours redone back to front, nothing while a tool previews without realtime
// correction.
#include "pipeline/frame_recompute.h"
#include "pipeline/preview_harness.h"
#include "ui/gdi_handles.h"

using vq::test::Harness;

namespace {

// The correction paints the frame's rectangle in a grey that names the frame.
// `dithered` counts the calls that were lent all three dithered tables, ready for filling.
void MarkingCorrection(Harness& h, std::vector<int>* order = nullptr, int* dithered = nullptr) {
  h.preview.calls.correctFrameArea = [order, dithered](
                                         const vq::FrameSettings& f, const vq::PackedDib& dib,
                                         const vq::DibRect& r, const vq::DitheredTables& tables) {
    if (dithered != nullptr && tables[0] && tables[1] && tables[2] &&
        tables[2]->TableSize() == 256 * 64) {
      ++*dithered;
    }
    const vq::DibLock lock(dib);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        std::uint8_t* p = lock.View().Row(y) + std::size_t(x) * 4;
        p[0] = p[1] = p[2] = std::uint8_t(f.outputResolution);
      }
    if (order) order->push_back(f.outputResolution);
    return true;
  };
}

int Grey(Harness& h, int x, int y) {
  const vq::DibLock lock(h.display);
  return lock.View().Row(y)[std::size_t(x) * 4];
}

vq::FrameSettings FrameAt(Harness& h, vq::RectD area, int mark) {
  vq::FrameSettings f = h.scan;
  vq::SetArea(&f, area);
  vq::SetUnrotated(&f, area);
  f.outputResolution = static_cast<std::int16_t>(mark);
  return f;
}

}  // namespace

TEST_CASE("a turned frame shows its correction only inside its outline") {
  Harness h(0);
  MarkingCorrection(h);
  vq::FrameSettings& f = h.frames.Head();
  f = FrameAt(h, {1.5, 1.0, 2.0, 2.0}, 7);  // pixels 150..350 x 100..300
  f.rotationAngle = 0.3f;
  const vq::FrameArea box = vq::RotatedRectBounds({1.5, 1.0, 2.0, 2.0}, 0.3);
  vq::SetArea(&f, {box.x, box.y, box.width, box.height});
  const int cornerBefore = Grey(h, int(box.x * 100) + 2, int(box.y * 100) + 2);
  vq::RecomputePreview(h.preview, f, {});
  CHECK(Grey(h, 250, 200) == 7);  // the centre
  CHECK(Grey(h, int(box.x * 100) + 2, int(box.y * 100) + 2) ==
        cornerBefore);  // box corner, outside the turn
}

TEST_CASE("neighbours are redone from the last frame to the second, the given frame last") {
  Harness h(0);
  std::vector<int> order;
  MarkingCorrection(h, &order);
  h.frames.Head() = FrameAt(h, {1.0, 1.0, 2.0, 2.0}, 1);
  h.frames.AppendFrameCopy(FrameAt(h, {1.5, 1.5, 2.0, 2.0}, 2));
  h.frames.AppendFrameCopy(FrameAt(h, {1.2, 1.2, 2.0, 2.0}, 3));
  h.frames.AppendFrameCopy(FrameAt(h, {4.2, 3.2, 0.5, 0.5}, 4));  // touches nobody
  vq::RecomputeFlags flags;
  flags.neighbours = vq::NeighbourFrames::Overlapping;
  CHECK(vq::RecomputePreview(h.preview, h.frames.Head(), flags));
  CHECK(order == std::vector<int>{3, 2, 1});
  CHECK(Grey(h, 200, 200) == 1);  // the current frame ends on top
  order.clear();
  flags.neighbours = vq::NeighbourFrames::All;
  vq::RecomputePreview(h.preview, h.frames.Head(), flags);
  CHECK(order == std::vector<int>{4, 3, 2, 1});
}

TEST_CASE("a source deeper than 8 bits lends every frame of one recompute its dithered tables") {
  Harness h(0);
  int dithered = 0;
  MarkingCorrection(h, nullptr, &dithered);
  h.frames.Head() = FrameAt(h, {1.0, 1.0, 2.0, 2.0}, 1);
  h.frames.AppendFrameCopy(FrameAt(h, {1.5, 1.5, 2.0, 2.0}, 2));
  vq::RecomputeFlags flags;
  flags.neighbours = vq::NeighbourFrames::All;
  vq::RecomputePreview(h.preview, h.frames.Head(), flags);
  CHECK(dithered == 0);
  h.preview.ditheredDisplay = true;
  vq::RecomputePreview(h.preview, h.frames.Head(), flags);
  CHECK(dithered == 2);
  CHECK(h.preview.dithered[0] == nullptr);  // the tables live for the call only
}

TEST_CASE("a tool preview without realtime correction leaves the display image alone") {
  Harness h(0);
  MarkingCorrection(h);
  h.frames.Head() = FrameAt(h, {1.0, 1.0, 1.0, 1.0}, 9);
  const int before = Grey(h, 150, 150);
  const int edgeBefore = Grey(h, 100, 150);
  h.preview.toolPreviewMode = 1;
  h.preview.realtimeCorrection = false;
  CHECK_FALSE(vq::RecomputePreview(h.preview, h.frames.Head(), {}));
  CHECK(Grey(h, 150, 150) == before);
  h.preview.realtimeCorrection = true;
  vq::RecomputePreview(h.preview, h.frames.Head(), {});
  CHECK(Grey(h, 150, 150) == 9);
  CHECK(Grey(h, 100, 150) == edgeBefore);  // mode 1 corrects the area inset by one pixel
}

TEST_CASE("calibration-target mode draws the target's corners in XOR instead of the frames") {
  Harness h(0);
  h.PaintOriented();
  vq::FrameSettings& f = h.frames.Head();
  const double corners[4][2] = {{1.0, 1.0}, {4.0, 1.0}, {4.0, 3.0}, {1.0, 3.0}};
  std::memcpy(f.it8Outline, corners, sizeof corners);
  h.preview.calibrationTargetMode = true;
  int grids = 0;
  h.preview.calls.drawTargetPatchGrid = [&](HDC, const vq::PointD(&)[4], int rows, int columns,
                                            bool) {
    CHECK((rows == 12 && columns == 22));
    ++grids;
  };
  const vq::WindowDc item(h.item, nullptr);
  HDC dc = item.Get();
  const COLORREF edgeBefore = GetPixel(dc, 250, 100);     // on the top edge of the target
  const COLORREF frameEdgeBefore = GetPixel(dc, 1, 200);  // where the frame's outline would go
  vq::ToggleFrameOutline(h.preview);
  GdiFlush();
  const COLORREF edge = GetPixel(dc, 250, 100);
  CHECK(edge == (edgeBefore ^ 0x00FFFFFF));
  CHECK(GetPixel(dc, 1, 200) == frameEdgeBefore);
  vq::ToggleFrameOutline(h.preview);  // a second drawing takes it away
  GdiFlush();
  CHECK(GetPixel(dc, 250, 100) == edgeBefore);
  CHECK(grids == 2);
}
