#pragma once
// The original type that an entry of the General page's "Original:" list stands for:
// reflective, transparency, or one of the source's holder frames.
#include <cstdint>

namespace vq {

struct OriginalType {
  bool transparency = false;
  bool holder = false;
  std::int16_t holderIndex = 0;  // 0-based; 0 without a holder

  friend bool operator==(const OriginalType&, const OriginalType&) = default;
};

inline constexpr int kReflectiveEntry = 1;
inline constexpr int kTransparencyEntry = 2;
inline constexpr int kFirstHolderEntry = 3;

// `position` is 1-based, 0 when nothing is selected (which counts as reflective); holder
// frames carry transparencies when the source says so.
[[nodiscard]] constexpr OriginalType OriginalTypeAt(int position, bool holdersCarryTransparency) {
  if (position >= kFirstHolderEntry) {
    return {holdersCarryTransparency, true,
            static_cast<std::int16_t>(position - kFirstHolderEntry)};
  }
  return {position == kTransparencyEntry, false, 0};
}

}  // namespace vq
