// Creates every dialog template of the module, with visual styles off and on, and checks
// its layout: the dialog fits a small screen's work area, each control lies inside its
// dialog, no two controls overlap (a group box, frame or tab control may hold others), and
// every label's text fits its control in the dialog's font. New dialogs are covered as
// soon as their folder's resources are linked.
#include <doctest/doctest.h>

#include <windows.h>

#include <commctrl.h>

#include "ui/gdi_handles.h"
#include "ui/resource_enumeration.h"

#include <string>
#include <vector>

namespace {

struct Control {
  int id;
  std::string className;
  LONG style;
  RECT rect;  // in the dialog's client coordinates
  std::string text;
  HWND window;
};

std::vector<WORD> DialogIds() { return vq::test::ModuleResourceIds(RT_DIALOG); }

INT_PTR CALLBACK ProbeProc(HWND, UINT message, WPARAM, LPARAM) {
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

std::vector<Control> Controls(HWND dialog) {
  std::vector<Control> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    Control c{};
    c.id = GetDlgCtrlID(child);
    char buffer[512] = {};
    GetClassNameA(child, buffer, sizeof buffer);
    c.className = buffer;
    c.style = GetWindowLongA(child, GWL_STYLE);
    GetWindowRect(child, &c.rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&c.rect), 2);
    buffer[0] = 0;
    GetWindowTextA(child, buffer, sizeof buffer);
    c.text = buffer;
    c.window = child;
    controls.push_back(c);
  }
  return controls;
}

bool IsClass(const Control& c, const char* name) {
  return lstrcmpiA(c.className.c_str(), name) == 0;
}

bool IsGroupBox(const Control& c) {
  return IsClass(c, "Button") && (c.style & BS_TYPEMASK) == BS_GROUPBOX;
}

bool IsContainer(const Control& c) {
  if (IsGroupBox(c) || IsClass(c, WC_TABCONTROLA)) return true;
  if (IsClass(c, "Static")) {
    const LONG type = c.style & SS_TYPEMASK;
    // A background picture lies under its siblings and leaves their places to them.
    const bool background = type == SS_BITMAP && (c.style & WS_CLIPSIBLINGS) != 0;
    return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME ||
           type == SS_ETCHEDFRAME || type == SS_BLACKRECT || type == SS_GRAYRECT ||
           type == SS_WHITERECT || background;
  }
  return false;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Size of the text in the control's font: one line, or wrapped at `wrapWidth` when given.
SIZE MeasureText(const Control& c, int wrapWidth, bool noPrefix) {
  const vq::WindowFontDc dc(c.window);
  RECT r{0, 0, wrapWidth > 0 ? wrapWidth : 10000, 0};
  UINT flags =
      DT_CALCRECT | (wrapWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE) | (noPrefix ? DT_NOPREFIX : 0);
  DrawTextA(dc.Get(), c.text.c_str(), -1, &r, flags);
  return {r.right - r.left, r.bottom - r.top};
}

// Why the control's text does not fit, or empty when it does.
std::string ClippedLabel(const Control& c) {
  if (c.text.empty()) return {};
  RECT client{};
  GetClientRect(c.window, &client);
  const int width = client.right;
  const int height = client.bottom;
  if (IsClass(c, "Static")) {
    const LONG type = c.style & SS_TYPEMASK;
    const bool noPrefix = (c.style & SS_NOPREFIX) != 0;
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
      const SIZE s = MeasureText(c, width, noPrefix);
      if (s.cx > width || s.cy > height)
        return "wrapped text needs " + std::to_string(s.cx) + "x" + std::to_string(s.cy);
    } else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
      const SIZE s = MeasureText(c, 0, noPrefix);
      if (s.cx > width || s.cy > height)
        return "line needs " + std::to_string(s.cx) + "x" + std::to_string(s.cy);
    }
    return {};
  }
  if (!IsClass(c, "Button")) return {};
  const LONG type = c.style & BS_TYPEMASK;
  const bool multiline = (c.style & BS_MULTILINE) != 0;
  int room = width;
  int roomHeight = height;
  switch (type) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
      room -= 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
      roomHeight -= 2 * GetSystemMetrics(SM_CYEDGE);
      break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
      room -= GetSystemMetrics(SM_CXMENUCHECK) + 3;
      break;
    case BS_GROUPBOX:
      room -= 16;
      roomHeight = 1000;
      break;
    default:
      return {};
  }
  const SIZE s = MeasureText(c, multiline ? room : 0, false);
  if (s.cx > room || s.cy > roomHeight)
    return "button text needs " + std::to_string(s.cx) + "x" + std::to_string(s.cy) + " in " +
           std::to_string(room) + "x" + std::to_string(roomHeight);
  return {};
}

std::string Describe(const Control& c) {
  return c.className + " " + std::to_string(c.id) + " \"" + c.text + "\" (" +
         std::to_string(c.rect.left) + "," + std::to_string(c.rect.top) + "," +
         std::to_string(c.rect.right) + "," + std::to_string(c.rect.bottom) + ")";
}

// Dialogs whose items are placed when the window opens, not by their template; their layout
// is checked by their own tests.
bool LaidOutAtRunTime(WORD id) {
  constexpr WORD kMainWindow = 110;  // the tool palette packs its items by the image's height
  // The measuring points' palette shows the rows of the points in use, each in its model.
  constexpr WORD kFixedPointPalette = 1556;
  return id == kMainWindow || id == kFixedPointPalette;
}

// A 1024 x 768 screen less a taskbar: every dialog opens whole on it.
constexpr SIZE kSmallWorkArea{1024, 728};

// Dialogs whose template holds every row of every mode, which their layout hides and closes
// up when the window opens; the window tour checks where they open.
bool SizedAtRunTime(WORD id) {
  constexpr WORD kSharpenDialog = 1564;
  return id == kSharpenDialog;
}

void CheckDialog(WORD id, HWND parent) {
  if (LaidOutAtRunTime(id)) return;
  HWND dialog =
      CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), parent, ProbeProc, 0);
  REQUIRE_MESSAGE(dialog != nullptr, "dialog " << id << " cannot be created");
  RECT window{};
  GetWindowRect(dialog, &window);
  const bool fits = SizedAtRunTime(id) || (window.right - window.left <= kSmallWorkArea.cx &&
                                           window.bottom - window.top <= kSmallWorkArea.cy);
  CHECK_MESSAGE(fits, "dialog " << id << " is " << window.right - window.left << "x"
                                << window.bottom - window.top
                                << ", larger than a small screen's work area");
  RECT client{};
  GetClientRect(dialog, &client);
  const auto controls = Controls(dialog);
  for (const Control& c : controls) {
    CHECK_MESSAGE(Contains(client, c.rect),
                  "dialog " << id << ": outside the dialog: " << Describe(c));
    const std::string clipped = ClippedLabel(c);
    CHECK_MESSAGE(clipped.empty(),
                  "dialog " << id << ": clipped label " << Describe(c) << ": " << clipped);
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const Control& a = controls[i];
      const Control& b = controls[j];
      if (!(a.style & WS_VISIBLE) || !(b.style & WS_VISIBLE)) continue;
      RECT overlap{};
      if (!IntersectRect(&overlap, &a.rect, &b.rect)) continue;
      const bool held = (IsContainer(a) && Contains(a.rect, b.rect)) ||
                        (IsContainer(b) && Contains(b.rect, a.rect));
      // An up-down control sits on the edge of the field it steps.
      const bool buddy = IsClass(a, UPDOWN_CLASSA) || IsClass(b, UPDOWN_CLASSA);
      if (buddy) continue;
      // A group box's frame may run under a control only where it holds it.
      CHECK_MESSAGE(held, "dialog " << id << ": " << Describe(a) << " overlaps " << Describe(b));
    }
  }
  DestroyWindow(dialog);
}

// Activates the module's own manifest (common controls version 6) while it lives.
class StylesOn {
 public:
  StylesOn() {
    ACTCTXA context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.hModule = GetModuleHandleA(nullptr);
    context.lpResourceName = MAKEINTRESOURCEA(2);
    handle_ = CreateActCtxA(&context);
    if (handle_ != INVALID_HANDLE_VALUE) ActivateActCtx(handle_, &cookie_);
  }
  ~StylesOn() {
    if (handle_ != INVALID_HANDLE_VALUE) {
      DeactivateActCtx(0, cookie_);
      ReleaseActCtx(handle_);
    }
  }
  StylesOn(const StylesOn&) = delete;
  StylesOn& operator=(const StylesOn&) = delete;

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

// The shell's own window classes, which some templates name: copies of the dialog class.
void RegisterShellDialogClasses() {
  for (const char* name : {"QZDialog", "QZFloatingDialog"}) {
    WNDCLASSEXA cls{sizeof cls};
    if (!GetClassInfoExA(nullptr, "#32770", &cls)) continue;
    cls.lpszClassName = name;
    cls.hInstance = GetModuleHandleA(nullptr);
    RegisterClassExA(&cls);
  }
  // The print layout's resolution slider: only its place counts here.
  WNDCLASSEXA slider{sizeof slider};
  if (GetClassInfoExA(nullptr, "Static", &slider)) {
    slider.lpszClassName = "QZSlider";
    slider.hInstance = GetModuleHandleA(nullptr);
    RegisterClassExA(&slider);
  }
}

}  // namespace

TEST_CASE("every dialog template lays out cleanly") {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&init);
  RegisterShellDialogClasses();
  HWND parent = CreateWindowExA(0, "Static", "", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  REQUIRE(parent != nullptr);
  const auto ids = DialogIds();
  REQUIRE_FALSE(ids.empty());
  for (bool styles : {false, true}) {
    CAPTURE(styles);
    if (styles) {
      StylesOn on;
      InitCommonControlsEx(&init);
      for (WORD id : ids) CheckDialog(id, parent);
    } else {
      for (WORD id : ids) CheckDialog(id, parent);
    }
  }
  DestroyWindow(parent);
}
