#pragma once
// The panel's group boxes and static texts on the tab control's texture while visual styles
// are on: the boxes paint the texture under them and a themed frame with their caption, the
// statics inside the tab control take the same texture as their background. Without styles
// everything draws as it always does.
#include <windows.h>

#include <span>

#include "core/win32_handles.h"

namespace vq {

class ThemedGroupBoxes {
 public:
  ThemedGroupBoxes() = default;
  ~ThemedGroupBoxes() { Detach(); }
  ThemedGroupBoxes(const ThemedGroupBoxes&) = delete;
  ThemedGroupBoxes& operator=(const ThemedGroupBoxes&) = delete;

  // Takes the texture of the panel's tab control and subclasses the group boxes.
  void Attach(HWND panel, int tabsId, std::span<const int> groupIds);
  // The boxes get their own drawing back; the texture goes.
  void Detach();
  // WM_CTLCOLORSTATIC of the panel: for a control inside the tab control, a transparent
  // background and the texture aligned to the tab control; null elsewhere or without it.
  [[nodiscard]] HBRUSH StaticBackground(HDC dc, HWND control) const;
  // Paints the texture under a child's client rectangle into `dc`; false without it.
  bool FillBackground(HDC dc, HWND control) const;
  // A box's own painting, while the texture is there.
  void PaintGroup(HWND group) const;

 private:
  HWND panel_ = nullptr;
  HWND tabs_ = nullptr;
  GdiObject<HBRUSH> texture_;
  std::span<const int> groups_;
};

}  // namespace vq
