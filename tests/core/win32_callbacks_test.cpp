// What a callback throws stays in its guard: one line in the error log names the callback,
// the callback returns its safe value, and the window it serves goes on working.
#include <windows.h>

#include <doctest/doctest.h>

#include <new>
#include <stdexcept>

#include "core/app_folders.h"
#include "core/error_log.h"
#include "core/win32_callbacks.h"
#include "settings_root.h"

namespace vq {
namespace {

constexpr UINT kThrowFailure = WM_APP + 1;
constexpr UINT kThrowOutOfMemory = WM_APP + 2;
constexpr UINT kAnswer = WM_APP + 3;
constexpr LRESULT kAnswered = 42;

LRESULT ThrowingWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kThrowFailure) throw std::runtime_error("the body failed");
  if (message == kThrowOutOfMemory) throw std::bad_alloc();
  if (message == kAnswer) return kAnswered;
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST_CASE("a window procedure that throws logs a line naming it and the window keeps working") {
  const test::SettingsRoot root;
  std::string maker;
  REQUIRE(GetMakerDataFolder(maker));
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProc<"GuardTestProc", ThrowingWindowMessage>;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "VqGuardTest";
  REQUIRE(RegisterClassA(&windowClass) != 0);
  HWND window = CreateWindowA(windowClass.lpszClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
  REQUIRE(window != nullptr);

  CHECK(SendMessageA(window, kThrowFailure, 0, 0) == 0);
  CHECK(SendMessageA(window, kThrowOutOfMemory, 0, 0) == 0);
  CHECK(SendMessageA(window, kAnswer, 0, 0) == kAnswered);
  DestroyWindow(window);
  UnregisterClassA(windowClass.lpszClassName, windowClass.hInstance);

  const std::string log = test::ReadText(maker + kErrorLogFileName);
  CHECK(log.find("Callback GuardTestProc failed: the body failed") != std::string::npos);
  CHECK(log.find("Callback GuardTestProc failed: std::bad_alloc") != std::string::npos);
}

}  // namespace
}  // namespace vq
