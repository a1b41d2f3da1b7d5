#include "ui/hyperlink_control.h"

#include <shellapi.h>

namespace vq {

namespace {

ATOM g_linkAtom = 0;
int g_linkCount = 0;
HFONT g_underlineFont = nullptr;
HCURSOR g_handCursor = nullptr;

bool OpenWithShell(const char* target) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.lpVerb = "open";
  info.lpFile = target;
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExA(&info) != FALSE;
}

LinkOpener g_opener = &OpenWithShell;

const char kLinkPropertyName[] =
    "_Hyperlink_Object_Pointer_\\{AFEED740-CC6D-47c5-831D-9848FD916EEF}";

LPCSTR PropertyName() { return MAKEINTATOM(LinkPropertyAtom()); }

HyperlinkControl* LinkOf(HWND window) {
  return static_cast<HyperlinkControl*>(GetPropA(window, PropertyName()));
}

}  // namespace

ATOM LinkPropertyAtom() {
  if (!g_linkAtom) g_linkAtom = GlobalAddAtomA(kLinkPropertyName);
  return g_linkAtom;
}

void ReleaseLinkPropertyAtom() {
  if (g_linkAtom) {
    GlobalDeleteAtom(g_linkAtom);
    g_linkAtom = 0;
  }
}

int LinkCount() { return g_linkCount; }

bool HyperlinkControl::Attach(HWND staticWindow, const char* target) {
  try {
    target_ = target ? target : "";
  } catch (...) {
    return false;
  }
  if (HWND parent = GetParent(staticWindow)) {
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(parent, GWLP_WNDPROC));
    if (current != &HyperlinkControl::ParentProc) {
      SetPropA(parent, PropertyName(), reinterpret_cast<HANDLE>(current));
      SetWindowLongPtrA(parent, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(&HyperlinkControl::ParentProc));
    }
  }
  SetWindowLongPtrA(staticWindow, GWL_STYLE,
                    GetWindowLongPtrA(staticWindow, GWL_STYLE) | SS_NOTIFY);
  normalFont_ = reinterpret_cast<HFONT>(SendMessageA(staticWindow, WM_GETFONT, 0, 0));
  if (g_linkCount++ == 0) {
    LOGFONTA font{};
    HGDIOBJ base =
        normalFont_ ? static_cast<HGDIOBJ>(normalFont_) : GetStockObject(DEFAULT_GUI_FONT);
    GetObjectA(base, sizeof font, &font);
    font.lfUnderline = TRUE;
    g_underlineFont = CreateFontIndirectA(&font);
    g_handCursor = LoadCursorA(nullptr, IDC_HAND);
    if (!g_handCursor) g_handCursor = LoadCursorA(nullptr, IDC_ARROW);
  }
  previousProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(staticWindow, GWLP_WNDPROC));
  SetPropA(staticWindow, PropertyName(), this);
  SetWindowLongPtrA(staticWindow, GWLP_WNDPROC,
                    reinterpret_cast<LONG_PTR>(&HyperlinkControl::LinkProc));
  return true;
}

void SetLinkOpener(LinkOpener opener) { g_opener = opener ? opener : &OpenWithShell; }

bool HyperlinkControl::OpenTarget() {
  const bool opened = g_opener(target_.c_str());
  visited_ = 1;
  return opened;
}

void HyperlinkControl::ToggleFocusFrame(HWND window) {
  HWND parent = GetParent(window);
  RECT r{};
  GetWindowRect(window, &r);
  InflateRect(&r, 1, 1);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  HDC dc = GetDC(parent);
  DrawFocusRect(dc, &r);
  ReleaseDC(parent, dc);
}

LRESULT CALLBACK HyperlinkControl::LinkProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  HyperlinkControl* link = LinkOf(window);
  if (!link) return DefWindowProcA(window, message, wParam, lParam);
  WNDPROC previous = link->previousProc_;
  switch (message) {
    case WM_DESTROY:
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(link->normalFont_), FALSE);
      if (--g_linkCount == 0) {
        DeleteObject(g_underlineFont);
        g_underlineFont = nullptr;
        g_handCursor = nullptr;
      }
      RemovePropA(window, PropertyName());
      return CallWindowProcA(previous, window, message, wParam, lParam);
    case WM_SETFOCUS:
      link->OnHighlight();
      link->ToggleFocusFrame(window);
      return 0;
    case WM_KILLFOCUS:
      link->OnUnhighlight();
      link->ToggleFocusFrame(window);
      return 0;
    case WM_SETCURSOR:
      SetCursor(g_handCursor);
      return 1;
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        link->OpenTarget();
        InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_MOUSEMOVE:
      if (link->hovering_) {
        RECT client{};
        GetClientRect(window, &client);
        const POINT p{static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(HIWORD(lParam))};
        if (!PtInRect(&client, p)) ReleaseCapture();
      } else {
        link->hovering_ = 1;
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(g_underlineFont), FALSE);
        InvalidateRect(window, nullptr, FALSE);
        link->OnHighlight();
        SetCapture(window);
      }
      return 0;
    case WM_LBUTTONDOWN:
      link->OpenTarget();
      break;
    case WM_CAPTURECHANGED:
      link->hovering_ = 0;
      link->OnUnhighlight();
      SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(link->normalFont_), FALSE);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

LRESULT CALLBACK HyperlinkControl::ParentProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, PropertyName()));
  if (!previous) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      RemovePropA(window, PropertyName());
      return CallWindowProcA(previous, window, message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
      if (HyperlinkControl* link = LinkOf(reinterpret_cast<HWND>(lParam))) {
        const LRESULT brush = CallWindowProcA(previous, window, message, wParam, lParam);
        SetTextColor(reinterpret_cast<HDC>(wParam),
                     link->visited_ ? kVisitedLinkColour : kLinkColour);
        return brush;
      }
      break;
    default:
      break;
  }
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

}  // namespace vq
