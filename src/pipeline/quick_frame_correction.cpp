#include "pipeline/quick_frame_correction.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "pipeline/frame_colour_steps.h"

namespace vq {
namespace {

constexpr int kGridStep = 8;
constexpr std::int32_t kGridWidth = kLutGridPoints * kLutGridPoints;
constexpr int kBytesPerPixel = 4;
// Rows of the 32-bit image hold B, G, R: red lies two bytes in, and the channels step back.
constexpr PixelLayout kRedFirst{kBytesPerPixel, -1};

std::uint8_t GridLevel(int index) {
  return static_cast<std::uint8_t>(std::min(255, index * kGridStep));
}

// Red level i0 lies in row i0; green i1 and blue i2 at column 33 i1 + i2.
std::uint8_t* GridPixel(std::vector<std::uint8_t>& grid, int i0, int i1, int i2) {
  const auto column = static_cast<std::size_t>(i1 * kLutGridPoints + i2);
  return grid.data() + (static_cast<std::size_t>(i0) * kGridWidth + column) * kBytesPerPixel;
}

// The grid pays where the chain does more than per-pixel table lookups and small sums (a
// colour transform, a calibration or separation table, selective layers); the tables and
// colour steps alone are quicker to apply than the interpolation in the grid.
bool GridPays(const FrameSettings& frame, const FrameAreaCorrection& c) {
  return c.colourTransform != nullptr || c.greyTransform != nullptr ||
         c.calibrationTable != nullptr || c.separationPreview != nullptr ||
         (frame.colorMode == FrameColorMode::Color && FrameHasLayersInUse(frame));
}

DibRect Clipped(const DibRect& r, const DibView& view) {
  return {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, view.width),
          std::min(r.bottom, view.height)};
}

}  // namespace

bool CorrectFrameAreaQuick(const DibView& display, const FrameSettings& frame,
                           FrameAreaCorrection correction) {
  if (frame.bitsPerSample == 1 || !GridPays(frame, correction)) {
    return CorrectFrameArea(display, frame, correction);
  }
  const DibRect r = Clipped(correction.area, display);
  if (r.left >= r.right || r.top >= r.bottom || display.bitsPerPixel != 32) return false;

  std::vector<std::uint8_t> grid(std::size_t{kGridWidth} * kLutGridPoints * kBytesPerPixel);
  for (int i0 = 0; i0 < kLutGridPoints; ++i0) {
    for (int i1 = 0; i1 < kLutGridPoints; ++i1) {
      for (int i2 = 0; i2 < kLutGridPoints; ++i2) {
        std::uint8_t* p = GridPixel(grid, i0, i1, i2);
        p[0] = GridLevel(i2);
        p[1] = GridLevel(i1);
        p[2] = GridLevel(i0);
      }
    }
  }
  const DibView gridView{grid.data(), kGridWidth, kLutGridPoints,
                         static_cast<std::uint32_t>(kGridWidth * kBytesPerPixel), 32};
  // The frame's red-eye region is a place on the frame, not a colour: it is corrected on the
  // area itself once the table has been applied.
  const auto regionCorrection = std::move(correction.regionCorrection);
  FrameAreaCorrection onGrid = std::move(correction);
  onGrid.area = gridView.Bounds();
  onGrid.masks = nullptr;
  onGrid.regionCorrection = nullptr;
  onGrid.dithered = {};
  onGrid.colourCube = nullptr;
  if (!CorrectFrameArea(gridView, frame, onGrid)) return false;

  auto table = std::make_unique<ColourLut3D>();
  for (int i0 = 0; i0 < kLutGridPoints; ++i0) {
    for (int i1 = 0; i1 < kLutGridPoints; ++i1) {
      for (int i2 = 0; i2 < kLutGridPoints; ++i2) {
        const std::uint8_t* p = GridPixel(grid, i0, i1, i2);
        std::uint8_t* v = &table->values[ColourLut3D::Index(i0, i1, i2)];
        v[0] = p[2];
        v[1] = p[1];
        v[2] = p[0];
      }
    }
  }
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    std::uint8_t* red = display.Row(y) + static_cast<std::size_t>(r.left) * kBytesPerPixel + 2;
    ApplyColourLutRow(red, red, table.get(), r.right - r.left, kRedFirst, kRedFirst, 0, 0, nullptr);
  }
  return frame.regionName[0] == '\0' || !regionCorrection || regionCorrection(display, r, frame);
}

}  // namespace vq
