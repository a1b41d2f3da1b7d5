#pragma once
// The rules of dragging a frame over the preview: which effect the keys ask for, and how
// far the outline may travel inside the preview.
#include <cstdint>

namespace vq {

// The platform's key-state and drop-effect bits, as the drag loop passes them.
inline constexpr std::uint32_t kKeyShift = 0x4;
inline constexpr std::uint32_t kKeyControl = 0x8;
inline constexpr std::uint32_t kEffectNone = 0;
inline constexpr std::uint32_t kEffectCopy = 1;
inline constexpr std::uint32_t kEffectMove = 2;
inline constexpr std::uint32_t kEffectLink = 4;

// Ctrl+Shift asks for a link, Ctrl for a copy, Shift for a move, each granted when
// allowed (a link never is); with no key, a move when allowed, else a copy, else none.
[[nodiscard]] std::uint32_t PreviewDropEffect(std::uint32_t keyState, std::uint32_t allowed);

struct OutlineRect {
  int left, top, right, bottom;
};
struct DragOffset {
  int dx, dy;
};

// The offset of `outline` kept inside `client`: an edge that lies inside may move up to the
// client's edge and no closer than 10 pixels to the opposite one.
[[nodiscard]] DragOffset ClampDragOffset(const OutlineRect& outline, const OutlineRect& client,
                                         DragOffset offset);

}  // namespace vq
