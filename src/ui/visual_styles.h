#pragma once
// Visual styles for owner-drawn controls and dialogs. The style library is loaded and freed
// around every call, so the system runs where it is missing; each drawing call falls back to
// the classic look (or to nothing, where noted) while styles are off.
#include <windows.h>

namespace vq {

// Owner-draw item states.
inline constexpr UINT kItemStateSelected = 0x1;
inline constexpr UINT kItemStateDisabled = 0x4;
inline constexpr UINT kItemStateDefault = 0x20;
inline constexpr UINT kItemStateHot = 0x40;
inline constexpr UINT kItemStateNoFocusRect = 0x200;

[[nodiscard]] bool VisualStylesActive();
// A push-button face.
void DrawThemedCheckBox(HDC dc, const RECT& rect, UINT state);
void DrawThemedSliderThumb(HDC dc, const RECT& rect, UINT state);
// Styles off: draws nothing. `background` null means the button-face brush.
void DrawThemedGroupBox(HDC dc, const RECT& frame, const RECT& clip, const char* caption,
                        HFONT font, HBRUSH background);
// A pattern brush of the window's background as it paints itself; null while styles are off.
// The caller deletes it.
[[nodiscard]] HBRUSH MakeParentBackgroundBrush(HWND window);
// Replaces the item by a plain button child of the same id and place (aligned vertically to
// `alignItem` when not 0, grown by `inflate`), so that it is drawn themed. Styles off: nothing.
void RecreateThemedButton(HWND dialog, int item, int alignItem, int inflate);
// Lets a tab page show the tab control's texture.
void EnableDialogTexture(HWND dialog);

// Activates the module's own manifest (common controls version 6) while it lives; windows
// created meanwhile use the visual styles when the platform has them on.
class VisualStyleScope {
 public:
  VisualStyleScope();
  ~VisualStyleScope();
  VisualStyleScope(const VisualStyleScope&) = delete;
  VisualStyleScope& operator=(const VisualStyleScope&) = delete;
  [[nodiscard]] bool Active() const { return cookie_ != 0; }

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
  ULONG_PTR cookie_ = 0;
};

}  // namespace vq
