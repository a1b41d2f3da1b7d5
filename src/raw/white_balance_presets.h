#pragma once
// The white-balance choices offered for camera raw images beside "As Shot": named lights
// given by colour temperature and tint.
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vq {

struct WhiteBalancePreset {
  std::string_view name;
  double kelvin;
  double tint;
};

class WhiteBalancePresets {
 public:
  [[nodiscard]] std::span<const WhiteBalancePreset> All() const { return presets_; }
  [[nodiscard]] std::optional<WhiteBalancePreset> At(std::size_t index) const;
  [[nodiscard]] bool Empty() const { return presets_.empty(); }

  friend WhiteBalancePresets StandardWhiteBalancePresets();

 private:
  std::vector<WhiteBalancePreset> presets_;
};

[[nodiscard]] WhiteBalancePresets StandardWhiteBalancePresets();

}  // namespace vq
