#include "ui/visual_styles.h"

#include <uxtheme.h>
#include <vssym32.h>

#include <string>

#include "core/module_instance.h"
#include "core/system_library.h"
#include "core/win32_handles.h"
#include "ui/bitmap_drawing.h"

namespace vq {

namespace {

using OpenThemeDataFn = HTHEME(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataFn = HRESULT(WINAPI*)(HTHEME);
using DrawThemeBackgroundFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
using DrawThemeTextFn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD,
                                         const RECT*);
using EnableThemeDialogTextureFn = HRESULT(WINAPI*)(HWND, DWORD);
using BoolFn = BOOL(WINAPI*)();

// The style library, loaded for one call.
class StyleLibrary {
 public:
  StyleLibrary() : library_("uxtheme.dll") {}
  template <typename Fn>
  [[nodiscard]] Fn Get(const char* name) const {
    return library_.Find<Fn>(name);
  }

 private:
  SystemLibrary library_;
};

// An open theme of one class; closed with the object.
class Theme {
 public:
  Theme(const StyleLibrary& lib, const wchar_t* className)
      : close_(lib.Get<CloseThemeDataFn>("CloseThemeData")) {
    auto open = lib.Get<OpenThemeDataFn>("OpenThemeData");
    if (open && close_) theme_ = open(nullptr, className);
  }
  ~Theme() {
    if (theme_) close_(theme_);
  }
  Theme(const Theme&) = delete;
  Theme& operator=(const Theme&) = delete;
  [[nodiscard]] HTHEME Get() const { return theme_; }

 private:
  CloseThemeDataFn close_;
  HTHEME theme_ = nullptr;
};

bool DrawBackground(const wchar_t* className, int part, int state, HDC dc, const RECT& rect,
                    const RECT* clip) {
  StyleLibrary lib;
  auto draw = lib.Get<DrawThemeBackgroundFn>("DrawThemeBackground");
  Theme theme(lib, className);
  if (!draw || !theme.Get()) return false;
  draw(theme.Get(), dc, part, state, &rect, clip);
  return true;
}

}  // namespace

bool VisualStylesActive() {
  StyleLibrary lib;
  auto isThemeActive = lib.Get<BoolFn>("IsThemeActive");
  auto isAppThemed = lib.Get<BoolFn>("IsAppThemed");
  if (!isThemeActive || !isAppThemed) return false;
  return isThemeActive() && isAppThemed();
}

void DrawThemedCheckBox(HDC dc, const RECT& rect, UINT state) {
  if (VisualStylesActive()) {
    int s = PBS_NORMAL;
    if (state & kItemStateSelected)
      s = PBS_PRESSED;
    else if (state & kItemStateHot)
      s = PBS_HOT;
    else if (state & (kItemStateDefault | kItemStateNoFocusRect))
      s = PBS_DEFAULTED;
    else if (state & kItemStateDisabled)
      s = PBS_DISABLED;
    if (DrawBackground(L"BUTTON", BP_PUSHBUTTON, s, dc, rect, nullptr)) return;
  }
  RECT r = rect;
  UINT flags = DFCS_BUTTONPUSH;
  if (state & kItemStateSelected)
    flags |= DFCS_PUSHED;
  else if (state & kItemStateDisabled)
    flags |= DFCS_INACTIVE;
  DrawFrameControl(dc, &r, DFC_BUTTON, flags);
}

void DrawThemedSliderThumb(HDC dc, const RECT& rect, UINT state) {
  if (VisualStylesActive()) {
    int s = TUS_NORMAL;
    if (state & kItemStateSelected)
      s = TUS_PRESSED;
    else if (state & kItemStateHot)
      s = TUS_HOT;
    else if (state & kItemStateDisabled)
      s = TUS_DISABLED;
    if (DrawBackground(L"TRACKBAR", TKP_THUMB, s, dc, rect, nullptr)) return;
  }
  RECT r = rect;
  DrawFrameControl(dc, &r, DFC_BUTTON,
                   DFCS_BUTTONPUSH | ((state & kItemStateDisabled) ? DFCS_INACTIVE : 0));
}

void DrawThemedGroupBox(HDC dc, const RECT& frame, const RECT& clip, const char* caption,
                        HFONT font, HBRUSH background) {
  if (!VisualStylesActive()) return;
  StyleLibrary lib;
  auto draw = lib.Get<DrawThemeBackgroundFn>("DrawThemeBackground");
  auto drawText = lib.Get<DrawThemeTextFn>("DrawThemeText");
  Theme theme(lib, L"BUTTON");
  if (!draw || !drawText || !theme.Get()) return;
  draw(theme.Get(), dc, BP_GROUPBOX, GBS_NORMAL, &frame, &clip);
  if (!caption || !*caption || !font) return;
  const int length = MultiByteToWideChar(CP_ACP, 0, caption, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 1), L'\0');
  MultiByteToWideChar(CP_ACP, 0, caption, -1, wide.data(), length);
  const UniqueSelection captionFont = SelectInto(dc, font);
  RECT text{frame.left + 10, frame.top - 6, frame.right, frame.bottom};
  DrawTextW(dc, wide.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
  InflateRect(&text, 3, 0);
  FillRect(dc, &text, background ? background : GetSysColorBrush(COLOR_BTNFACE));
  InflateRect(&text, -3, 0);
  drawText(theme.Get(), dc, BP_GROUPBOX, GBS_NORMAL, wide.c_str(), -1, DT_SINGLELINE, 0, &text);
}

HBRUSH MakeParentBackgroundBrush(HWND window) {
  if (!VisualStylesActive()) return nullptr;
  RECT r{};
  GetWindowRect(window, &r);
  const UniqueWindowDc dc = TakeWindowDc(window);
  const GdiObject<HBITMAP> bitmap(
      CreateCompatibleBitmap(dc.Get(), r.right - r.left, r.bottom - r.top));
  {
    const MemoryDcSelection memory(dc.Get(), bitmap.Get());
    if (!memory) return nullptr;
    SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory.Dc()),
                 PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
  }
  return CreatePatternBrush(bitmap.Get());
}

void RecreateThemedButton(HWND dialog, int item, int alignItem, int inflate) {
  if (!VisualStylesActive()) return;
  HWND control = GetDlgItem(dialog, item);
  if (!control) return;
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  if (alignItem != 0) {
    if (HWND align = GetDlgItem(dialog, alignItem)) {
      RECT a{};
      GetWindowRect(align, &a);
      MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&a), 2);
      r.top = a.top;
      r.bottom = a.bottom;
    }
  }
  if (inflate != 0) {
    InflateRect(&r, inflate, inflate);
    OffsetRect(&r, -inflate, 0);
  }
  DestroyWindow(control);
  CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                  r.bottom - r.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item)),
                  ModuleInstance(), nullptr);
}

void EnableDialogTexture(HWND dialog) {
  if (!VisualStylesActive()) return;
  StyleLibrary lib;
  if (auto enable = lib.Get<EnableThemeDialogTextureFn>("EnableThemeDialogTexture"))
    enable(dialog, ETDT_ENABLETAB);
}

VisualStyleScope::VisualStyleScope() {
  ACTCTXA context{};
  context.cbSize = sizeof context;
  context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.hModule = ModuleInstance();
  context.lpResourceName = MAKEINTRESOURCEA(2);  // the isolation-aware manifest
  context_ = CreateActCtxA(&context);
  if (context_ != INVALID_HANDLE_VALUE && !ActivateActCtx(context_, &cookie_)) cookie_ = 0;
}

VisualStyleScope::~VisualStyleScope() {
  if (cookie_) DeactivateActCtx(0, cookie_);
  if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
}

}  // namespace vq
