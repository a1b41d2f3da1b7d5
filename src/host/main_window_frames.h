#pragma once
// The frames on the main window's preview: the frame code's view of the run (its frames,
// the part of the source shown, the images) kept in step with the main window, and the
// outlines drawn over the picture.
#include <windows.h>
#include <ole2.h>

#include "core/win32_handles.h"
#include "pipeline/frame_preview.h"

namespace vq {

// The preview's drop target, registered on the preview item and locked while it is.
class PreviewDropRegistration {
 public:
  PreviewDropRegistration() = default;
  ~PreviewDropRegistration() { Revoke(); }
  PreviewDropRegistration(const PreviewDropRegistration&) = delete;
  PreviewDropRegistration& operator=(const PreviewDropRegistration&) = delete;

  // `preview` must outlive the registration.
  void Register(HWND item, FramePreview* preview);
  void Revoke();
  // The next drag over the preview starts afresh from the current frame.
  void Rearm();

 private:
  ComPtr<IDropTarget> target_;
  HWND item_ = nullptr;
};

// `calls` brings what the tool windows do for the frame code (the densitometer and its
// loupe); the preview's own entries are added here.
void ConnectFramePreview(HWND window, FramePreviewCalls calls);
void DisconnectFramePreview();
// The frame code's state, brought up to date with the preview's zoom and images; null while
// there is no main window.
[[nodiscard]] FramePreview* CurrentFramePreview();
// The outlines of all frames over the picture in the preview control.
void PaintFrameOutlines(HDC dc);
// The frame numbers over the preview for two seconds (until the main window's timer
// IDT_MAIN_FRAME_NUMBERS calls `EndFrameNumbers`).
void ShowFrameNumbersAWhile(HWND window);
void EndFrameNumbers(HWND window);

}  // namespace vq
