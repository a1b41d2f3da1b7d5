#include "core/key_state.h"

#include <windows.h>

namespace vq {
namespace {

const KeyStateSource* gKeySource = nullptr;

std::int16_t AsyncKeyState(int virtualKey) {
  if (gKeySource != nullptr && gKeySource->asyncKeyState != nullptr) {
    return gKeySource->asyncKeyState(virtualKey);
  }
  return ::GetAsyncKeyState(virtualKey);
}

bool ButtonsSwapped() {
  if (gKeySource != nullptr && gKeySource->buttonsSwapped != nullptr) {
    return gKeySource->buttonsSwapped();
  }
  return ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
}

}  // namespace

void SetKeyStateSource(const KeyStateSource* source) { gKeySource = source; }

bool IsKeyDown(std::int16_t virtualKey) {
  int key = virtualKey;
  if ((key == kPrimaryButtonKey || key == kSecondaryButtonKey) && ButtonsSwapped()) {
    key = key == kPrimaryButtonKey ? kSecondaryButtonKey : kPrimaryButtonKey;
  }
  return (static_cast<std::uint16_t>(AsyncKeyState(key)) & 0x8000u) != 0;
}

bool IsCharKeyDown(char character) {
  return IsKeyDown(static_cast<std::int16_t>(::VkKeyScanA(character)));
}

bool SoundBeep(std::uint32_t soundType) { return ::MessageBeep(soundType) != FALSE; }

}  // namespace vq
