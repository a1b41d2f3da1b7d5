#include "core/key_state.h"

#include <doctest/doctest.h>

#include <set>

using namespace vq;

namespace {

std::set<int> gDown;
bool gSwapped = false;

std::int16_t FakeKeyState(int key) {
  return static_cast<std::int16_t>(gDown.count(key) != 0 ? 0x8000 : 0x0001);
}
bool FakeSwap() { return gSwapped; }

struct FakeKeys {
  KeyStateSource source{FakeKeyState, FakeSwap};
  FakeKeys() { SetKeyStateSource(&source); }
  ~FakeKeys() {
    SetKeyStateSource(nullptr);
    gDown.clear();
    gSwapped = false;
  }
};

}  // namespace

TEST_CASE("key 1 is the primary button, whatever the swap") {
  FakeKeys keys;
  gDown = {kSecondaryButtonKey};  // the physical right button is down
  CHECK_FALSE(IsKeyDown(kPrimaryButtonKey));
  CHECK(IsKeyDown(kSecondaryButtonKey));
  gSwapped = true;  // with swapped buttons the right button is the primary one
  CHECK(IsKeyDown(kPrimaryButtonKey));
  CHECK_FALSE(IsKeyDown(kSecondaryButtonKey));
  gDown = {0x10};  // Shift: only the top bit counts
  CHECK(IsKeyDown(0x10));
  CHECK_FALSE(IsKeyDown(0x11));
}

TEST_CASE("a character key is read through the platform's key code") {
  FakeKeys keys;
  gDown = {0x41};  // 'A'
  CHECK(IsCharKeyDown('a'));
  CHECK_FALSE(IsCharKeyDown('b'));
}
