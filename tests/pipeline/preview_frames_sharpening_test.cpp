/*
 * Calls SharpenPreviewFrames with a filter that just records its arguments, then checks which
 * frames it was called for, in which order and with which rectangle. No pixels are touched, so the
 * views carry no more than their sizes.
 */
#include <doctest/doctest.h>

#include <vector>

#include "pipeline/preview_frames_sharpening.h"

namespace vq {
namespace {

// The frame is kept as a pointer because the checks compare identity; the rectangle is copied,
// with whole noting that none was passed.
struct Call {
  const FrameSettings* frame;
  bool whole;
  DibRect rect;
};

FrameSettings FrameAt(double x, double y, double width, double height) {
  FrameSettings f{};
  f.areaLeft = x;
  f.areaTop = y;
  f.areaWidth = width;
  f.areaHeight = height;
  return f;
}

TEST_CASE(
    "the frames of the preview are sharpened over their areas of the bitmap, the last first") {
  FrameList frames;
  frames.AppendFrameCopy(FrameAt(0, 0, 1, 1));    // the left half of a 2 x 1 inch source
  frames.AppendFrameCopy(FrameAt(1, 0, 1, 0.5));  // the top right quarter
  PreviewView view;
  view.scanExtent = {2, 1};
  view.previewZoomed = true;  // the bitmap shows the whole image all the same
  view.zoomBox = {0.5, 0.5, 0.5, 0.25};
  FramePreview preview;
  preview.frames = &frames;
  preview.view = &view;
  PreviewSharpeningPass pass;
  // 20 x 10 pixels for 2 x 1 inches is 10 pixels to the inch: the second frame, from 1 to 2 inches
  // across and 0 to 0.5 down, covers columns 10 to 20 and rows 0 to 5.
  pass.source.width = pass.target.width = 20;
  pass.source.height = pass.target.height = 10;
  pass.allFrames = true;

  std::vector<Call> calls;
  const FramePreviewFilter record = [&](const DibView&, const DibView&, const FrameSettings& frame,
                                        int, const DibRect* rect) {
    calls.push_back({&frame, rect == nullptr, rect != nullptr ? *rect : DibRect{}});
    return true;
  };
  SharpenPreviewFrames(preview, pass, record);
  REQUIRE(calls.size() == 2);
  CHECK(calls[0].frame == &frames.At(2));
  CHECK(calls[0].rect.left == 10);
  CHECK(calls[0].rect.right == 20);
  CHECK(calls[0].rect.bottom == 5);
  CHECK(calls[1].frame == &frames.At(1));
  CHECK(calls[1].rect.left == 0);
  CHECK(calls[1].rect.right == 10);
  CHECK(calls[1].rect.bottom == 10);

  SUBCASE("one frame over the whole bitmap: the given one, else the current one") {
    // doctest runs the test from its start for each subcase, so the two calls recorded above are
    // there again and must go first.
    calls.clear();
    pass.allFrames = false;
    SharpenPreviewFrames(preview, pass, record);
    const FrameSettings other = FrameAt(0, 0, 2, 1);
    pass.frame = &other;
    SharpenPreviewFrames(preview, pass, record);
    REQUIRE(calls.size() == 2);
    CHECK(calls[0].frame == &frames.Head());
    CHECK(calls[0].whole);
    CHECK(calls[1].frame == &other);
  }
  SUBCASE("without frames nothing is filtered") {
    calls.clear();
    FrameList none;
    preview.frames = &none;
    SharpenPreviewFrames(preview, pass, record);
    CHECK(calls.empty());
  }
}

}  // namespace
}  // namespace vq
