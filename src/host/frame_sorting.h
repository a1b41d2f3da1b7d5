#pragma once
// The order of the frames chosen in the frame-information button's menu, from where each
// frame lies in the preview.
#include <cstdint>
#include <span>
#include <vector>

namespace vq {

enum class FrameSortOrder : std::int16_t {
  LeftRightTopBottom = 1,
  TopBottomLeftRight = 2,
  RightLeftTopBottom = 3,
  BottomTopLeftRight = 4,
  BySize = 5,
  Inverse = 6,
};

struct SortRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// The list positions (0-based) in their new order. Frames fall into rows (or columns) of the
// average frame height (or width); within one, the position along it decides. Equal keys
// put the later frame first.
[[nodiscard]] std::vector<int> SortedFrameOrder(std::span<const SortRect> frames,
                                                std::int32_t previewWidth,
                                                std::int32_t previewHeight, FrameSortOrder order);

}  // namespace vq
