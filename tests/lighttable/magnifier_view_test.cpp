// The magnifier over the preview pane: the point of the shown image, turned and mirrored as
// the item shows it, brings the picture's own pixels around that point into the linked
// pane at 1:1, from the preview in memory and from the one kept on disk alike.
#include <doctest/doctest.h>

#include <filesystem>
#include <optional>

#include "formats/sample_images.h"
#include "lighttable/info_view.h"
#include "lighttable/zoom_preview.h"

namespace vq {
namespace {

constexpr PixelSize kPane{9, 7};

// Where the stored (unturned) pixel shows once turned a quarter clockwise, then mirrored.
PixelPoint Shown(PixelPoint p, PixelSize stored, OrientationFlags flags) {
  PixelSize size = stored;
  if (flags.turn) {
    p = {stored.height - 1 - p.y, p.x};
    size = {stored.height, stored.width};
  }
  if (flags.mirrorHorizontal) p.x = size.width - 1 - p.x;
  if (flags.mirrorVertical) p.y = size.height - 1 - p.y;
  return p;
}

// The stored pixel that shows at `p`.
PixelPoint Stored(PixelPoint p, PixelSize stored, OrientationFlags flags) {
  const PixelSize size = flags.turn ? PixelSize{stored.height, stored.width} : stored;
  if (flags.mirrorHorizontal) p.x = size.width - 1 - p.x;
  if (flags.mirrorVertical) p.y = size.height - 1 - p.y;
  if (flags.turn) p = {p.y, stored.height - 1 - p.x};
  return p;
}

std::uint32_t PixelAt(const ThumbnailPixels& p, PixelPoint at) {
  return p.pixels[static_cast<std::size_t>(at.y) * p.width + at.x];
}

struct MagnifierFixture {
  test::ScratchFolder folder;
  std::filesystem::path tiff = folder.File("picture.tif");
  ZoomSpill spill{ZoomFilePathsIn(folder.File("data"))};
  ZoomPreview plain;  // the picture as it lies
  MagnifierFixture() {
    test::WriteTiff(tiff, {.width = 40, .height = 30});
    std::filesystem::create_directories(folder.File("data"));
    spill.memoryPixels = 0;
    REQUIRE(BuildZoomPreview(Request({}), plain));
  }
  [[nodiscard]] ZoomRequest Request(OrientationFlags flags) const {
    return {tiff.string(), flags, {200, 200}, false};
  }
};

TEST_CASE("the magnifier shows the picture's own pixels around the one pointed at") {
  const MagnifierFixture f;
  const PixelSize stored = ShownZoomSize(f.plain);
  for (int bits = 0; bits < 8; ++bits) {
    const OrientationFlags flags{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    for (const bool onDisk : {false, true}) {
      CAPTURE(bits);
      CAPTURE(onDisk);
      ZoomPreview preview;
      REQUIRE(BuildZoomPreview(f.Request(flags), preview, {}, onDisk ? &f.spill : nullptr));
      REQUIRE(static_cast<bool>(preview.file) == onDisk);
      const PixelSize zoom = ShownZoomSize(preview);
      // The middle, beside a corner, and the far corner of the picture as it lies.
      for (const PixelPoint pointed : {PixelPoint{20, 31}, PixelPoint{1, 2},
                                       PixelPoint{stored.width - 1, stored.height - 1}}) {
        CAPTURE(pointed.x);
        CAPTURE(pointed.y);
        const PixelPoint at = Shown(pointed, stored, flags);
        // The thumbnail at the preview's own size: one pixel of it is one of the preview.
        const InfoViewPlan plan = PlanMagnifiedView(zoom, zoom, at, kPane);
        const IntRect& window = plan.source;
        CHECK(window.right - window.left == kPane.width);
        CHECK(window.bottom - window.top == kPane.height);
        CHECK(window.left >= 0);
        CHECK(window.top >= 0);
        CHECK(window.right <= zoom.width);
        CHECK(window.bottom <= zoom.height);
        CHECK(plan.target == IntRect{0, 0, kPane.width, kPane.height});
        // Centred on the point unless an edge holds the window back.
        if (at.x >= kPane.width / 2 && at.x < zoom.width - kPane.width / 2)
          CHECK(at.x - window.left == kPane.width / 2);
        if (at.y >= kPane.height / 2 && at.y < zoom.height - kPane.height / 2)
          CHECK(at.y - window.top == kPane.height / 2);
        const ThumbnailPixels shown = ReadZoomRect(preview, window);
        REQUIRE(shown.width == kPane.width);
        REQUIRE(shown.height == kPane.height);
        int wrong = 0;
        for (int y = 0; y < shown.height; ++y) {
          for (int x = 0; x < shown.width; ++x) {
            const PixelPoint from = Stored({window.left + x, window.top + y}, stored, flags);
            if (PixelAt(shown, {x, y}) != PixelAt(f.plain.pixels, from)) ++wrong;
          }
        }
        CHECK(wrong == 0);
        CHECK(PixelAt(shown, {at.x - window.left, at.y - window.top}) ==
              PixelAt(f.plain.pixels, pointed));
      }
    }
  }
}

TEST_CASE(
    "a reduced thumbnail points at the preview's pixels under it; a small preview is centred") {
  const PixelSize zoom{40, 60};
  // Each pixel of a thumbnail at half size stands for two of the preview: its middle.
  const InfoViewPlan half = PlanMagnifiedView(zoom, {20, 30}, {10, 15}, kPane);
  CHECK(half.source == IntRect{17, 28, 26, 35});
  // A pane larger than the preview shows all of it, in its middle.
  const InfoViewPlan large = PlanMagnifiedView(zoom, {20, 30}, {19, 0}, {100, 64});
  CHECK(large.source == IntRect{0, 0, 40, 60});
  CHECK(large.target == IntRect{30, 2, 70, 62});
  // Nothing to show: no window.
  CHECK(PlanMagnifiedView({0, 60}, {20, 30}, {1, 1}, kPane).source == IntRect{});
  CHECK(PlanMagnifiedView(zoom, {20, 30}, {1, 1}, {0, 7}).source == IntRect{});
}

}  // namespace
}  // namespace vq
