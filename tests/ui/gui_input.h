#pragma once
// Real input for GUI tests: clicks and key strokes through SendInput, and polling with a
// time limit while the test thread keeps its messages flowing.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "core/win32_handles.h"
#include "ui/bitmap_drawing.h"
#include "ui/gdi_handles.h"

namespace vq::test {

// A left click where the cursor is.
inline void ClickHere() {
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, inputs, sizeof(INPUT));
}

inline void ClickAt(POINT point) {
  SetCursorPos(point.x, point.y);
  ClickHere();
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

struct WindowSearch {
  const char* caption;
  HWND found;
};

inline BOOL CALLBACK MatchCaption(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  char text[256];
  GetWindowTextA(window, text, sizeof text);
  if (!IsWindowVisible(window) || std::strcmp(text, search->caption) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

// A visible top-level window of `thread` with the caption. Windows of other programs on the
// same display server are never taken, though they may carry the same caption.
inline HWND FindThreadWindow(DWORD thread, const char* caption) {
  WindowSearch search{caption, nullptr};
  EnumThreadWindows(thread, MatchCaption, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

inline HWND WaitForThreadWindow(DWORD thread, const char* caption, DWORD milliseconds = 10000) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindThreadWindow(thread, caption)) != nullptr; }, milliseconds);
  return found;
}

// Presses the item with real clicks until its dialog is gone: a click can be lost while the
// display settles the focus. Should the dialog outlive the limit it is closed, so that the
// test fails instead of hanging, and the result is false.
inline bool ClickUntilGone(HWND dialog, int itemId, DWORD milliseconds = 10000) {
  DWORD lastClick = 0;
  const bool gone = WaitFor(
      [&] {
        if (!IsWindow(dialog)) return true;
        if (lastClick == 0 || GetTickCount() - lastClick > 1000) {
          if (GetForegroundWindow() != dialog) SetForegroundWindow(dialog);
          ClickItem(dialog, itemId);
          lastClick = GetTickCount();
        }
        return false;
      },
      milliseconds);
  if (!gone) PostMessageA(dialog, WM_CLOSE, 0, 0);
  return gone;
}

// The size the item's text needs when wrapped at the item's width, in the item's font.
inline SIZE NeededTextSize(HWND item) {
  char text[512];
  GetWindowTextA(item, text, sizeof text);
  RECT rect;
  GetClientRect(item, &rect);
  const WindowFontDc dc(item);
  DrawTextA(dc.Get(), text, -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// Presses the button as a click would, through the button itself: for dialogs whose
// answer, not the platform's mouse handling, is under test. Returns once it was handled.
inline void PressButton(HWND dialog, int itemId) {
  SendMessageA(GetDlgItem(dialog, itemId), BM_CLICK, 0, 0);
}

// Removes the mouse input still queued for the calling thread: a repeated click that came
// after its dialog had ended must not land on the next one shown in the same place.
inline void DropPendingClicks() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
  }
}

// Writes the window's screen area as a BMP when VQ_SCREENSHOT_DIR is set, for a person to look at.
inline void SaveScreenshot(HWND window, const char* name) {
  const char* folder = std::getenv("VQ_SCREENSHOT_DIR");
  if (!folder || !window) return;
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  const GdiObject<HBITMAP> bitmap(
      CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const MemoryDcSelection memory(screen.Get(), bitmap.Get());
  if (!memory) return;
  BitBlt(memory.Dc(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY);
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
}

}  // namespace vq::test
