/*
 * Rewrites the pixels of a bitmap rectangle in place, through a matrix, the input transform or a
 * grey to display transform. WithPixelBytes gives the pixel size as a compile-time constant, and
 * ForEachRun passes each run of pixels to a row function. Where planes are addressed singly, red
 * is at p + 2 and a plane step of -1 leads to green and blue.
 */
#include "color/dib_colour_rows.h"

#include <algorithm>
#include <vector>

#include "color/colour_matrix.h"
#include "color/colour_state.h"

namespace vq {

void ApplyMatrixToDibRect(const DibView& view, const double matrix[9], DibRect rect) {
  if (matrix == nullptr) return;
  WithPixelBytes(view, [&](auto px) {
    // From the red byte, green and blue lie one and two bytes lower.
    const RowLayout layout{0, px, -1};
    ForEachRun<px>(view, rect, nullptr, [&](std::uint8_t* p, int n, int, int) {
      (void)ApplyColourMatrixBytes(matrix, p + 2, p + 2, 1, n, layout, layout);
    });
  });
}

void TransformDibRectToInternal(const DibView& view, DibRect rect, TransformHandle transform,
                                bool transparency) {
  if (!IsInputMatchingActive(transparency)) return;
  // The row step counts pixels in 16 bits, so wide runs go in pieces.
  constexpr int kPiece = 4096;
  std::vector<std::uint8_t> work(std::size_t{kPiece} * 4);
  WithPixelBytes(view, [&](auto px) {
    ForEachRun<px>(view, rect, nullptr, [&](std::uint8_t* p, int n, int, int) {
      // A run of 10000 pixels goes as 4096, 4096 and 1808.
      for (int done = 0; done < n; done += kPiece) {
        std::uint8_t* run = p + std::size_t(done) * px;
        TransformRowToInternal(run, run, static_cast<std::uint16_t>(std::min(kPiece, n - done)), px,
                               BitmapFormat::XrgbQuads, work.data(), transform, transparency);
      }
    });
  });
}

bool TransformDibRectToDisplay(const DibView& view, DibRect rect, TransformHandle display) {
  if (display == nullptr) return false;
  bool ok = true;
  WithPixelBytes(view, [&](auto px) {
    ForEachRun<px>(view, rect, nullptr, [&](std::uint8_t* p, int n, int, int) {
      // The call stands before ok, so later runs are still translated after a failure.
      ok = TransformGreyRowsToDisplay(display, p, p + 2, n, 1, 0, px, 0, px, -1) && ok;
    });
  });
  return ok;
}

}  // namespace vq
