#pragma once
// Keys and mouse buttons as they are at the moment of the call, not as the message queue
// last saw them. Key 1 is always the primary mouse button and key 2 the secondary, whatever
// the user's button swap. Windows only.
#include <cstdint>

namespace vq {

inline constexpr std::int16_t kPrimaryButtonKey = 1;    // VK_LBUTTON
inline constexpr std::int16_t kSecondaryButtonKey = 2;  // VK_RBUTTON

[[nodiscard]] bool IsKeyDown(std::int16_t virtualKey);
// IsKeyDown of the platform's key code for `character`, as the platform maps it.
[[nodiscard]] bool IsCharKeyDown(char character);
// The platform's message beep of `soundType` (an MB_ icon value); the platform's result.
bool SoundBeep(std::uint32_t soundType);

// Test seam: where IsKeyDown reads the key state (top bit set: down now) and the button
// swap. Null members, or a null source, mean the platform.
struct KeyStateSource {
  std::int16_t (*asyncKeyState)(int virtualKey);
  bool (*buttonsSwapped)();
};
void SetKeyStateSource(const KeyStateSource* source);

}  // namespace vq
