#pragma once
// Embedded ICC profiles: the description of a profile and the profile spread over the
// APP2 segments of a JPEG file.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vq {

// The profile's description tag ('desc', as text or multi-localised Unicode) in UTF-8;
// empty when the profile has none or is malformed.
[[nodiscard]] std::string IccProfileDescription(std::span<const std::uint8_t> profile);

// Collects ICC profile chunks ("ICC_PROFILE\0", sequence number, count, data) in any order.
class IccChunkAssembler {
 public:
  void Add(std::span<const std::uint8_t> segment);  // segments of other kinds are ignored
  // The profile when every chunk of one consistent set is present; else empty.
  [[nodiscard]] std::vector<std::uint8_t> Profile() const;

 private:
  std::vector<std::vector<std::uint8_t>> chunks_;
  int count_ = 0;
  bool broken_ = false;
};

}  // namespace vq
