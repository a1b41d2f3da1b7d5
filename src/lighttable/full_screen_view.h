#pragma once
// The full-screen view: one image alone on the whole primary screen on a plain background,
// in a top-level window of its own with its own message loop. Right and Down step to the
// next image of the pane that fed it, Left and Up to the previous one (both wrap), Ctrl+5
// to Ctrl+8 choose the background, Esc or a click leaves. At full size the image shows at
// 1:1 and drags with Shift held.
#include <windows.h>

#include <cstddef>
#include <vector>

#include "lighttable/light_table_records.h"
#include "lighttable/zoom_preview.h"

namespace vq {

struct FullScreenShow {
  std::vector<ZoomImage> images;  // the feeding pane's, in its order
  std::size_t current = 0;        // the one shown first; on return the one shown last
  bool stepping = true;           // false for a single file
  FullScreenSize size = FullScreenSize::FitToScreen;
  PreviewBackground background = PreviewBackground::Black;  // on return the one chosen
  COLORREF custom = 0;
};

// The screen the view covers.
[[nodiscard]] PixelSize FullScreenExtent();
// What an image is built at for the view's size.
[[nodiscard]] ZoomRequest FullScreenRequest(const ZoomImage& image, FullScreenSize size);
// Runs the view until the user leaves; false when it could not be shown (no image, no
// window, or the first image not readable).
[[nodiscard]] bool RunFullScreenView(HWND owner, FullScreenShow& show, ZoomPreviewCache& cache);

}  // namespace vq
