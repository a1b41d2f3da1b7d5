/*
 * Turns a sort order into a list of frame positions. KeyOf gives each frame a pair of integers,
 * and SortedFrameOrder then repeatedly picks the largest key left. Because the largest goes first,
 * a position that should come early has to yield a large number, so left and top are measured as
 * distances from the opposite edge of the preview.
 */
#include "host/frame_sorting.h"

#include <algorithm>
#include <utility>

namespace vq {
namespace {

// Compared as a pair so that a wide preview cannot carry a position into the next row.
using SortKey = std::pair<std::int64_t, std::int64_t>;

SortKey KeyOf(const SortRect& r, int position, std::int32_t w, std::int32_t h, std::int32_t wa,
              std::int32_t ha, FrameSortOrder order) {
  const std::int64_t cx = (static_cast<std::int64_t>(r.left) + r.right) / 2;
  const std::int64_t cy = (static_cast<std::int64_t>(r.top) + r.bottom) / 2;
  switch (order) {
    case FrameSortOrder::LeftRightTopBottom:
      // With h = 1000 and ha = 200, a centre at y = 150 gives 850 / 200 = 4 and one at y = 450
      // gives 550 / 200 = 2, so the upper row is picked first; within a row the smaller cx has the
      // larger w - cx.
      return {(h - cy) / ha, w - cx};
    case FrameSortOrder::TopBottomLeftRight:
      return {(w - cx) / wa, h - cy};
    case FrameSortOrder::RightLeftTopBottom:
      return {(h - cy) / ha, cx};
    case FrameSortOrder::BottomTopLeftRight:
      return {(w - cx) / wa, cy};
    case FrameSortOrder::BySize:
      return {static_cast<std::int64_t>(r.right - r.left) * (r.bottom - r.top), 0};
    case FrameSortOrder::Inverse:
      // The last position has the largest key, so the list comes out back to front.
      return {position, 0};
  }
  return {0, 0};
}

}  // namespace

std::vector<int> SortedFrameOrder(std::span<const SortRect> frames, std::int32_t previewWidth,
                                  std::int32_t previewHeight, FrameSortOrder order) {
  const int n = static_cast<int>(frames.size());
  std::vector<int> result;
  if (n == 0) {
    return result;
  }
  std::int64_t sumW = 0;
  std::int64_t sumH = 0;
  for (const SortRect& r : frames) {
    sumW += r.right - r.left;
    sumH += r.bottom - r.top;
  }
  // Frames without extent would divide by zero; one pixel keeps every frame in its own row.
  const auto wa = static_cast<std::int32_t>(std::max<std::int64_t>(1, sumW / n));
  const auto ha = static_cast<std::int32_t>(std::max<std::int64_t>(1, sumH / n));
  std::vector<SortKey> keys;
  keys.reserve(frames.size());
  for (int i = 0; i < n; ++i) {
    keys.push_back(
        KeyOf(frames[static_cast<std::size_t>(i)], i, previewWidth, previewHeight, wa, ha, order));
  }
  std::vector<bool> taken(frames.size(), false);
  for (int k = 0; k < n; ++k) {
    int best = -1;
    for (int i = 0; i < n; ++i) {
      // The >= makes a later frame replace an earlier one with an equal key; a plain > would turn
      // ties round.
      if (!taken[static_cast<std::size_t>(i)] &&
          (best < 0 || keys[static_cast<std::size_t>(i)] >= keys[static_cast<std::size_t>(best)])) {
        best = i;
      }
    }
    taken[static_cast<std::size_t>(best)] = true;
    result.push_back(best);
  }
  return result;
}

}  // namespace vq
