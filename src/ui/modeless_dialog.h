#pragma once
// The base of windows that act as a modal dialog towards their caller while staying
// modeless towards the platform: created from a template, shown, and driven by a message
// loop of its own until a handler of the derived class sets the done flag.
#include <windows.h>

#include <cstdint>

namespace vq {

class ModelessDialog {
 public:
  ModelessDialog(HWND owner, std::uint16_t templateId, bool disableOwner);
  virtual ~ModelessDialog() = default;
  ModelessDialog(const ModelessDialog&) = delete;
  ModelessDialog& operator=(const ModelessDialog&) = delete;

  // Creates the dialog, runs its loop until done and destroys it; returns at once when the
  // template cannot be created. The loop serves every window of the thread and does not end
  // on WM_QUIT: only the done flag ends it, or the dialog window being destroyed.
  void RunModelessDialog();

  [[nodiscard]] HWND Window() const { return window_; }
  [[nodiscard]] bool Done() const { return done_; }

 protected:
  // Centres the dialog on the desktop.
  virtual void BeforeShow();
  virtual bool OnInitDialog() { return true; }
  // Both arguments are the command's wParam: the control id is the first's low word, the
  // notification code the second's high word.
  virtual bool OnCommand(WPARAM idParam, WPARAM codeParam);
  virtual bool OnNotify(WPARAM controlId, NMHDR* header);
  virtual bool OnTimer(UINT_PTR timerId);
  // Called only once the dialog has been shown.
  virtual bool OnPositionChanged(WINDOWPOS* position);
  virtual bool OnDestroy() { return true; }
  virtual void AfterInit() {}

  void SetDone() { done_ = true; }
  [[nodiscard]] HWND Owner() const { return owner_; }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  [[nodiscard]] bool Dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  HWND owner_;
  std::uint16_t templateId_;
  bool disableOwner_;
  bool shown_ = false;
  bool done_ = false;
};

}  // namespace vq
