#pragma once
// What the filters' tool dialogs need of the shell beyond the tool-dialog frame; installed
// while the main window runs. Unset members count as absent.
#include <cstdint>
#include <functional>

namespace vq {

// The main preview's 32-bit picture (blue, green, red, unused; top row first) and where the
// current frame lies on it, in its pixels (right and bottom exclusive).
struct FramePreviewPicture {
  std::uint8_t* bits = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rowBytes = 0;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct FilterToolHost {
  // Renders the current frame on the preview afresh, lets `edit` change the picture and
  // shows it; false (and `edit` not called) without a preview picture.
  std::function<bool(const std::function<void(const FramePreviewPicture&)>& edit)> editPreview;
  // Lays the main window's tool palette out again (its buttons show the frame's tools).
  std::function<void()> layoutToolPalette;
  // The help button's menu of the dialog.
  std::function<void(int dialogId)> helpMenu;
};

void SetFilterToolHost(FilterToolHost host);
[[nodiscard]] const FilterToolHost& FilterToolHostOf();

}  // namespace vq
