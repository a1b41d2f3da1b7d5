#include "ui/quarter_turns.h"

#include <algorithm>
#include <cstring>

namespace vq {
namespace {

template <class Place>
void Turn(const Rows32& source, const Rows32& target, Place place) {
  if (!source.top || !target.top) return;
  const std::int32_t rows = std::min(source.height, target.width);
  const std::int32_t columns = std::min(source.width, target.height);
  for (std::int32_t y = 0; y < rows; ++y) {
    for (std::int32_t x = 0; x < columns; ++x) std::memcpy(place(x, y), source.Pixel(x, y), 4);
  }
}

}  // namespace

void TurnRowsClockwise(const Rows32& source, const Rows32& target) {
  Turn(source, target,
       [&](std::int32_t x, std::int32_t y) { return target.Pixel(target.width - 1 - y, x); });
}

void TurnRowsCounterClockwise(const Rows32& source, const Rows32& target) {
  Turn(source, target,
       [&](std::int32_t x, std::int32_t y) { return target.Pixel(y, target.height - 1 - x); });
}

}  // namespace vq
