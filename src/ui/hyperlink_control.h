#pragma once
// A static text item turned into a link: blue, purple once followed, underlined while the
// mouse is over it, a hand cursor and a focus frame; a click or the space bar opens the
// target with the shell. The object must outlive its static; the static's destruction ends
// the subclassing.
#include <windows.h>

#include <string>

#include "core/win32_handles.h"

namespace vq {

inline constexpr COLORREF kLinkColour = RGB(0, 0, 255);
inline constexpr COLORREF kVisitedLinkColour = RGB(128, 0, 128);

// How a link opens its target: the shell by default. Tests put a recorder in its place so
// that no program starts.
using LinkOpener = bool (*)(const char* target);

class HyperlinkControl {
 public:
  HyperlinkControl() = default;
  virtual ~HyperlinkControl() = default;
  HyperlinkControl(const HyperlinkControl&) = delete;
  HyperlinkControl& operator=(const HyperlinkControl&) = delete;

  // Subclasses the static (and once its parent) and stores a copy of the target.
  bool Attach(HWND staticWindow, const char* target);
  // Opens the target with the shell's "open" verb; marks the link visited either way.
  bool OpenTarget();
  // Null restores the shell.
  void SetOpener(LinkOpener opener);

  // Whether the link is attached to a static that still exists.
  [[nodiscard]] bool Attached() const { return window_ != nullptr; }
  [[nodiscard]] bool Visited() const { return visited_ != 0; }
  [[nodiscard]] bool Hovering() const { return hovering_ != 0; }
  [[nodiscard]] const std::string& Target() const { return target_; }

 protected:
  // Called when the link gains focus or the mouse enters it, and when it loses them.
  virtual void OnHighlight() {}
  virtual void OnUnhighlight() {}

 private:
  static LRESULT LinkMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT ParentMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnLinkMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ToggleFocusFrame(HWND window);

  std::string target_;
  std::int32_t hovering_ = 0;
  std::int32_t visited_ = 0;
  HWND window_ = nullptr;
  HFONT normalFont_ = nullptr;
  GdiObject<HFONT> underlineFont_;  // shown while the mouse is over the link
  HCURSOR handCursor_ = nullptr;    // a shared system cursor: never destroyed
  WNDPROC previousProc_ = nullptr;
  LinkOpener opener_ = nullptr;  // null: the shell
};

}  // namespace vq
