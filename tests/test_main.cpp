#define DOCTEST_CONFIG_IMPLEMENT
#include <doctest/doctest.h>

#ifdef _WIN32
#include <windows.h>

namespace {

// Test programs share one display in turn. One that ended in the middle of a gesture (a
// failed check between a key or button press and its release) would leave the key or button
// down for all that follow: every program starts by letting them go.
void ReleaseHeldInput() {
  INPUT inputs[8] = {};
  const WORD keys[] = {VK_SHIFT, VK_CONTROL, VK_MENU, VK_LWIN, VK_RWIN};
  int count = 0;
  for (const WORD key : keys) {
    inputs[count].type = INPUT_KEYBOARD;
    inputs[count].ki.wVk = key;
    inputs[count].ki.dwFlags = KEYEVENTF_KEYUP;
    ++count;
  }
  const struct {
    int key;
    DWORD up;
  } buttons[] = {{VK_LBUTTON, MOUSEEVENTF_LEFTUP},
                 {VK_RBUTTON, MOUSEEVENTF_RIGHTUP},
                 {VK_MBUTTON, MOUSEEVENTF_MIDDLEUP}};
  for (const auto& button : buttons) {
    if ((GetAsyncKeyState(button.key) & 0x8000) == 0) continue;
    inputs[count].type = INPUT_MOUSE;
    inputs[count].mi.dwFlags = button.up;
    ++count;
  }
  if (count > 0) SendInput(static_cast<UINT>(count), inputs, sizeof(INPUT));
}

}  // namespace
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  ReleaseHeldInput();
  // The plug-in starts on its main window, not on the light table its options open by
  // default; the tests of that start ask for it through the driver.
  SetEnvironmentVariableA("VQ_NO_LIGHT_TABLE_AT_START", "1");
#endif
  return doctest::Context(argc, argv).run();
}
