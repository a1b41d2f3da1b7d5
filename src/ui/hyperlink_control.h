#pragma once
// A static text item turned into a link: blue, purple once followed, underlined while the
// mouse is over it, a hand cursor and a focus frame; a click or the space bar opens the
// target with the shell. The object must outlive its static; the static's destruction ends
// the subclassing.
#include <windows.h>

#include <string>

namespace vq {

inline constexpr COLORREF kLinkColour = RGB(0, 0, 255);
inline constexpr COLORREF kVisitedLinkColour = RGB(128, 0, 128);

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

  [[nodiscard]] bool Visited() const { return visited_ != 0; }
  [[nodiscard]] bool Hovering() const { return hovering_ != 0; }
  [[nodiscard]] const std::string& Target() const { return target_; }

 protected:
  // Called when the link gains focus or the mouse enters it, and when it loses them.
  virtual void OnHighlight() {}
  virtual void OnUnhighlight() {}

 private:
  static LRESULT CALLBACK LinkProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void ToggleFocusFrame(HWND window);

  std::string target_;
  std::int32_t hovering_ = 0;
  std::int32_t visited_ = 0;
  HFONT normalFont_ = nullptr;
  WNDPROC previousProc_ = nullptr;
};

// The global atom naming the window property that links statics to their objects (and
// parents to their previous procedures). Added on first use; released at module detach.
[[nodiscard]] ATOM LinkPropertyAtom();
void ReleaseLinkPropertyAtom();
// How links open their targets: the shell by default. Tests put a recorder in its place so
// that no program starts; null restores the shell.
using LinkOpener = bool (*)(const char* target);
void SetLinkOpener(LinkOpener opener);

// Number of attached links whose statics still exist.
[[nodiscard]] int LinkCount();

}  // namespace vq
