#pragma once
// The soft brushes of pixel cloning: a rows x columns byte mask, each byte the weight of
// that cell of a dab, and the one-mask cache that the painting and the replay share.
#include <cstdint>
#include <span>
#include <vector>

#include "retouch/clone_blend.h"

namespace vq {

inline constexpr int kFirstBrushShape = 1;
inline constexpr int kLastBrushShape = 15;

// The peak weight of an opacity in percent: trunc(opacity x 2.55) taken exactly, so full
// opacity gives 255.
[[nodiscard]] int BrushPeak(int opacity);

// Fills `mask` (rows x columns bytes) with the brush of `shape` (1..15); `hardness` (the
// stored hardness / 10) shapes the adjustable Gaussian. A brush too small to have a centre
// (under 2 cells a side, under 4 for the stadiums) is a minimal dab of even weight. False
// for a mask of another size or a shape outside 1..15.
[[nodiscard]] bool BuildBrushMask(std::span<std::uint8_t> mask, int rows, int columns, int shape,
                                  float hardness, int peak);

// The last mask built, reused while its five parameters stay the same.
class BrushMaskCache {
 public:
  // The mask of these parameters; empty when it cannot be built.
  [[nodiscard]] std::span<const std::uint8_t> Get(int rows, int columns, int shape, float hardness,
                                                  int peak);
  // The same mask with its blend weights; no cells when it cannot be built.
  [[nodiscard]] CloneBrushMask GetWeighted(int rows, int columns, int shape, float hardness,
                                           int peak);

 private:
  std::vector<std::uint8_t> mask_;
  CloneMaskWeights weights_;
  bool weighted_ = false;
  int rows_ = -1;
  int columns_ = -1;
  int shape_ = 0;
  float hardness_ = 0;
  int peak_ = -1;
  bool valid_ = false;
};

}  // namespace vq
