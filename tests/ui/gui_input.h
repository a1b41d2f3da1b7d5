#pragma once
// Real input for GUI tests: clicks and key strokes through SendInput, and polling with a
// time limit while the test thread keeps its messages flowing.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace vq::test {

inline void ClickAt(POINT point) {
  SetCursorPos(point.x, point.y);
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

inline void ClickItem(HWND dialog, int itemId) {
  RECT rect;
  GetWindowRect(GetDlgItem(dialog, itemId), &rect);
  ClickAt(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

inline void Key(WORD key, bool down) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &input, sizeof(INPUT));
}

// Polls `done` for up to `milliseconds`, letting other threads and the display run between.
inline bool WaitFor(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > milliseconds) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

// Presses the key (again, should the display's own key state overrule it) until it reads
// as down.
inline bool HoldKey(WORD key) {
  return WaitFor([key] {
    if (GetAsyncKeyState(key) & 0x8000) return true;
    Key(key, true);
    return false;
  });
}

// Brings the window to the front and waits until it is there, so key strokes reach it.
inline bool Activate(HWND window) {
  SetForegroundWindow(window);
  return WaitFor([window] { return GetForegroundWindow() == window; });
}

// Writes the window's screen area as a BMP when VQ_SCREENSHOT_DIR is set, for a person to look at.
inline void SaveScreenshot(HWND window, const char* name) {
  const char* folder = std::getenv("VQ_SCREENSHOT_DIR");
  if (!folder || !window) return;
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  char path[MAX_PATH];
  std::snprintf(path, sizeof path, "%s\\%s.bmp", folder, name);
  if (FILE* file = std::fopen(path, "wb")) {
    const DWORD pixels = static_cast<DWORD>(width) * height * 4;
    BITMAPFILEHEADER header = {};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof header + sizeof info.bmiHeader;
    header.bfSize = header.bfOffBits + pixels;
    info.bmiHeader.biHeight = -height;
    std::fwrite(&header, sizeof header, 1, file);
    std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, file);
    std::fwrite(bits, 1, pixels, file);
    std::fclose(file);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

}  // namespace vq::test
