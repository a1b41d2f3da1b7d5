#pragma once
// Fills the tiles of a turned image from the stored one with the bilinear sample rotation.
#include "pipeline/rotated_delivery.h"

namespace vq {

class SampleTileRotator final : public TileRotator {
 public:
  [[nodiscard]] bool RotateTile(const TileJob& job) override;
};

}  // namespace vq
