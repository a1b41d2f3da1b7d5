/*
 * Draws a panel's group boxes and static texts on a brush taken from its tab control. Attach makes
 * the brush and subclasses the boxes, whose WM_PAINT then ends in PaintGroup, while
 * StaticBackground hands the same brush to the panel. The brush pattern starts at the tab
 * control's corner, so every drawing step shifts the brush origin first. Without a brush no box is
 * subclassed and both background methods decline.
 */
#include "print/panels/themed_group_boxes.h"

#include <commctrl.h>

#include "core/win32_callbacks.h"
#include "ui/visual_styles.h"

namespace vq {

namespace {

constexpr UINT_PTR kGroupSubclass = 1;
// The caption band of a box starts this far below its top.
constexpr int kCaptionBand = 6;

RECT RectIn(HWND window, HWND of) {
  RECT r{};
  GetWindowRect(of, &r);
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Erasing is reported as done because PaintGroup fills the background itself; a default erase
// before it would flicker.
LRESULT GroupMessage(HWND group, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                     DWORD_PTR owner) {
  const auto* boxes = reinterpret_cast<const ThemedGroupBoxes*>(owner);
  switch (message) {
    case WM_PAINT:
      boxes->PaintGroup(group);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      return DefSubclassProc(group, message, wParam, lParam);
  }
}
constexpr auto kGroupProc = Guarded<"PrintGroupBoxProc", GroupMessage, 0>::Proc;

}  // namespace

// Detaches first, so a second call leaves no box subclassed for the old panel. The span is kept,
// not copied: the id array must live until Detach.
void ThemedGroupBoxes::Attach(HWND panel, int tabsId, std::span<const int> groupIds) {
  Detach();
  panel_ = panel;
  tabs_ = GetDlgItem(panel, tabsId);
  texture_.Reset(tabs_ != nullptr ? MakeParentBackgroundBrush(tabs_) : nullptr);
  if (texture_.Get() == nullptr) return;
  groups_ = groupIds;
  for (const int id : groups_) {
    if (const HWND group = GetDlgItem(panel_, id)) {
      SetWindowSubclass(group, kGroupProc, kGroupSubclass, reinterpret_cast<DWORD_PTR>(this));
    }
  }
}

void ThemedGroupBoxes::Detach() {
  if (panel_ != nullptr) {
    for (const int id : groups_) {
      if (const HWND group = GetDlgItem(panel_, id)) {
        RemoveWindowSubclass(group, kGroupProc, kGroupSubclass);
      }
    }
  }
  groups_ = {};
  texture_.Reset();
  panel_ = tabs_ = nullptr;
}

// A control 20 pixels right of and 30 below the tab control's corner gets the origin -20, -30, so
// its first pixel shows the texture's pixel 20, 30 and no seam appears.
bool ThemedGroupBoxes::FillBackground(HDC dc, HWND control) const {
  if (texture_.Get() == nullptr) return false;
  const RECT at = RectIn(tabs_, control);
  RECT client{};
  GetClientRect(control, &client);
  POINT previous{};
  SetBrushOrgEx(dc, -at.left, -at.top, &previous);
  FillRect(dc, &client, texture_.Get());
  SetBrushOrgEx(dc, previous.x, previous.y, nullptr);
  return true;
}

HBRUSH ThemedGroupBoxes::StaticBackground(HDC dc, HWND control) const {
  if (texture_.Get() == nullptr) return nullptr;
  const RECT tabs = RectIn(panel_, tabs_);
  const RECT at = RectIn(panel_, control);
  RECT inside{};
  // A control that reaches even partly beyond the tab control is refused.
  if (!IntersectRect(&inside, &tabs, &at) || !EqualRect(&inside, &at)) return nullptr;
  SetBkMode(dc, TRANSPARENT);
  // The origin is not put back here: the caller fills with the returned brush only after this
  // method ends.
  SetBrushOrgEx(dc, tabs.left - at.left, tabs.top - at.top, nullptr);
  return texture_.Get();
}

void ThemedGroupBoxes::PaintGroup(HWND group) const {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(group, &ps);
  // The controls inside the box paint themselves: the box stays off them.
  const RECT box = RectIn(panel_, group);
  for (HWND other = GetWindow(panel_, GW_CHILD); other != nullptr;
       other = GetWindow(other, GW_HWNDNEXT)) {
    RECT r = RectIn(panel_, other);
    RECT overlap{};
    if (other == group || !IsWindowVisible(other) || !IntersectRect(&overlap, &r, &box)) continue;
    if (EqualRect(&overlap, &box)) continue;  // the tab control the box stands on
    OffsetRect(&overlap, -box.left, -box.top);
    ExcludeClipRect(dc, overlap.left, overlap.top, overlap.right, overlap.bottom);
  }
  FillBackground(dc, group);
  RECT frame{};
  GetClientRect(group, &frame);
  frame.top += kCaptionBand;
  char caption[128] = {};
  GetWindowTextA(group, caption, sizeof caption);
  const auto font = reinterpret_cast<HFONT>(SendMessageA(group, WM_GETFONT, 0, 0));
  const RECT at = RectIn(tabs_, group);
  POINT previous{};
  // FillBackground has put the origin back, so it is shifted again for the brush passed to the
  // frame drawing.
  SetBrushOrgEx(dc, -at.left, -at.top, &previous);
  SetBkMode(dc, TRANSPARENT);
  DrawThemedGroupBox(dc, frame, ps.rcPaint, caption, font, texture_.Get());
  SetBrushOrgEx(dc, previous.x, previous.y, nullptr);
  EndPaint(group, &ps);
}

}  // namespace vq
