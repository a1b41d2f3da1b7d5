#include "ui/dialog_driver.h"

#include <cstdio>
#include <vector>

#include "core/win32_handles.h"
#include "ui/bitmap_drawing.h"

namespace vq::test {
namespace {

struct DriverState {
  std::function<bool(HWND)> step;
  int closeId;
  DWORD deadline;
  DialogDriver* owner;
};
DriverState* gDriver = nullptr;

BOOL CALLBACK FindDialogProc(HWND window, LPARAM out) {
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (IsWindowVisible(window) && std::string(cls) == "#32770") {
    *reinterpret_cast<HWND*>(out) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK DriverTick(HWND, UINT, UINT_PTR id, DWORD) {
  DriverState* d = gDriver;
  if (!d) return;
  if (LONG(GetTickCount() - d->deadline) > 0) {
    KillTimer(nullptr, id);
    if (HWND dialog = FindThreadDialog()) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  HWND dialog = FindThreadDialog();
  if (!dialog) return;
  d->owner->found = true;
  if (d->step(dialog)) {
    d->owner->finished = true;
    KillTimer(nullptr, id);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(d->closeId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, d->closeId)));
  }
}

}  // namespace

DialogDriver::DialogDriver(std::function<bool(HWND)> step, int closeId, DWORD limitMs) {
  gDriver = new DriverState{std::move(step), closeId, GetTickCount() + limitMs, this};
  SetTimer(nullptr, 0, 100, DriverTick);
}

DialogDriver::~DialogDriver() {
  delete gDriver;
  gDriver = nullptr;
}

HWND FindThreadDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialogProc, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool SaveWindowShot(HWND window, const std::string& name) {
  char dir[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("VQ_SHOT_DIR", dir, sizeof dir)) return false;
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB};
  void* bits = nullptr;
  const GdiObject<HBITMAP> bitmap(
      CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const MemoryDcSelection dc(screen.Get(), bitmap.Get());
  if (!dc) return false;
  BitBlt(dc.Dc(), 0, 0, w, h, screen.Get(), r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = ((w * 24 + 31) / 32) * 4;
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
  file.bfSize = file.bfOffBits + stride * h;
  const std::string path = std::string(dir) + "\\" + name + ".bmp";
  bool saved = false;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    saved = std::fwrite(&file, sizeof file, 1, f) == 1 &&
            std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
            std::fwrite(bits, stride * h, 1, f) == 1;
    std::fclose(f);
  }
  return saved;
}

ULONG_PTR ActivateVisualStyles() {
  HMODULE module = GetModuleHandleA(nullptr);
  ACTCTXA context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.hModule = module;
  context.lpResourceName = MAKEINTRESOURCEA(2);
  HANDLE handle = CreateActCtxA(&context);
  ULONG_PTR cookie = 0;
  if (handle != INVALID_HANDLE_VALUE) ActivateActCtx(handle, &cookie);
  return cookie;
}

void DeactivateVisualStyles(ULONG_PTR cookie) {
  if (cookie) DeactivateActCtx(0, cookie);
}

bool WindowsOverlap(HWND a, HWND b) {
  if (!IsWindowVisible(a) || !IsWindowVisible(b)) return false;
  RECT ra, rb, out;
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  return IntersectRect(&out, &ra, &rb) != 0;
}

}  // namespace vq::test
