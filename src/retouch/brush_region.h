#pragma once
// The region the selection brush paints: an 8 x 8 disc stamped into a byte mask of the item's
// size along the cursor's path. The region grows with each stroke piece from the mask rows
// that piece touched, so a move costs the size of the piece, not of the item.
#include <cstdint>
#include <vector>

#include "retouch/region.h"

namespace vq {

class BrushRegion {
 public:
  BrushRegion(std::int32_t width, std::int32_t height);

  // One stamp of the disc centred on (x, y); the parts outside the mask are dropped.
  void Stamp(std::int32_t x, std::int32_t y);
  // A stamp at every step along the longer axis of the move, `to` included, `from` not.
  void StampLine(IntPoint from, IntPoint to);

  // Every painted pixel.
  [[nodiscard]] const Region& Painted() const { return painted_; }
  [[nodiscard]] std::span<const std::uint8_t> Mask() const { return bytes_; }

 private:
  void StampDisc(std::int32_t x, std::int32_t y);
  // Adds the mask's painted pixels inside the box to the region.
  void TakeBox(IntRect box);

  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::uint8_t> bytes_;
  Region painted_;
};

}  // namespace vq
