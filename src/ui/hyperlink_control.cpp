#include "ui/hyperlink_control.h"

#include <shellapi.h>

#include "core/win32_callbacks.h"

namespace vq {

namespace {

bool OpenWithShell(const char* target) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.lpVerb = "open";
  info.lpFile = target;
  info.nShow = SW_SHOWNORMAL;
  return ShellExecuteExA(&info) != FALSE;
}

// The window property that links a static to its object, and a parent to its previous
// procedure.
constexpr char kLinkPropertyName[] =
    "_Hyperlink_Object_Pointer_\\{AFEED740-CC6D-47c5-831D-9848FD916EEF}";

HyperlinkControl* LinkOf(HWND window) {
  return static_cast<HyperlinkControl*>(GetPropA(window, kLinkPropertyName));
}

}  // namespace

bool HyperlinkControl::Attach(HWND staticWindow, const char* target) {
  target_ = target ? target : "";
  constexpr WNDPROC kParentProc =
      WindowProc<"HyperlinkParentProc", &HyperlinkControl::ParentMessage>;
  if (HWND parent = GetParent(staticWindow)) {
    auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(parent, GWLP_WNDPROC));
    if (current != kParentProc) {
      SetPropA(parent, kLinkPropertyName, reinterpret_cast<HANDLE>(current));
      SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kParentProc));
    }
  }
  SetWindowLongPtrA(staticWindow, GWL_STYLE,
                    GetWindowLongPtrA(staticWindow, GWL_STYLE) | SS_NOTIFY);
  normalFont_ = reinterpret_cast<HFONT>(SendMessageA(staticWindow, WM_GETFONT, 0, 0));
  LOGFONTA font{};
  HGDIOBJ base = normalFont_ ? static_cast<HGDIOBJ>(normalFont_) : GetStockObject(DEFAULT_GUI_FONT);
  GetObjectA(base, sizeof font, &font);
  font.lfUnderline = TRUE;
  underlineFont_.Reset(CreateFontIndirectA(&font));
  handCursor_ = LoadCursorA(nullptr, IDC_HAND);
  if (!handCursor_) handCursor_ = LoadCursorA(nullptr, IDC_ARROW);
  window_ = staticWindow;
  previousProc_ = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(staticWindow, GWLP_WNDPROC));
  SetPropA(staticWindow, kLinkPropertyName, this);
  SetWindowLongPtrA(
      staticWindow, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(WindowProc<"HyperlinkLinkProc", &HyperlinkControl::LinkMessage>));
  return true;
}

void HyperlinkControl::SetOpener(LinkOpener opener) { opener_ = opener; }

bool HyperlinkControl::OpenTarget() {
  const bool opened = (opener_ != nullptr ? opener_ : &OpenWithShell)(target_.c_str());
  visited_ = 1;
  return opened;
}

void HyperlinkControl::ToggleFocusFrame(HWND window) {
  HWND parent = GetParent(window);
  RECT r{};
  GetWindowRect(window, &r);
  InflateRect(&r, 1, 1);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  DrawFocusRect(TakeWindowDc(parent).Get(), &r);
}

LRESULT HyperlinkControl::LinkMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HyperlinkControl* link = LinkOf(window);
  if (!link) return DefWindowProcA(window, message, wParam, lParam);
  return link->OnLinkMessage(window, message, wParam, lParam);
}

LRESULT HyperlinkControl::OnLinkMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC previous = previousProc_;
  switch (message) {
    case WM_DESTROY:
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(normalFont_), FALSE);
      underlineFont_.Reset();
      handCursor_ = nullptr;
      window_ = nullptr;
      RemovePropA(window, kLinkPropertyName);
      return CallWindowProcA(previous, window, message, wParam, lParam);
    case WM_SETFOCUS:
      OnHighlight();
      ToggleFocusFrame(window);
      return 0;
    case WM_KILLFOCUS:
      OnUnhighlight();
      ToggleFocusFrame(window);
      return 0;
    case WM_SETCURSOR:
      SetCursor(handCursor_);
      return 1;
    case WM_KEYUP:
      if (wParam == VK_SPACE) {
        OpenTarget();
        InvalidateRect(window, nullptr, FALSE);
      }
      break;
    case WM_MOUSEMOVE:
      if (hovering_) {
        RECT client{};
        GetClientRect(window, &client);
        const POINT p{static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(HIWORD(lParam))};
        if (!PtInRect(&client, p)) ReleaseCapture();
      } else {
        hovering_ = 1;
        SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(underlineFont_.Get()), FALSE);
        InvalidateRect(window, nullptr, FALSE);
        OnHighlight();
        SetCapture(window);
      }
      return 0;
    case WM_LBUTTONDOWN:
      OpenTarget();
      break;
    case WM_CAPTURECHANGED:
      hovering_ = 0;
      OnUnhighlight();
      SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(normalFont_), FALSE);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  return CallWindowProcA(previous, window, message, wParam, lParam);
}

LRESULT HyperlinkControl::ParentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kLinkPropertyName));
  if (!previous) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      RemovePropA(window, kLinkPropertyName);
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
