#pragma once
// The page window's column of tool buttons: picture controls stacked from the top with
// gaps between groups, each showing its enabled or disabled picture (the commands check
// their own conditions; the controls stay clickable).
#include <windows.h>

#include <map>

#include "core/win32_handles.h"
#include "print/page/layout_pages.h"

namespace vq {

struct ToolColumnInputs {
  int selectedFiles = 0;  // chosen in the source browser
  bool shift = false;
  bool textBoxTool = false;
  bool templatesShown = false;
};

// Which picture each tool shows for the page's selection.
struct ToolPictures {
  int place = 0, remove = 0, toTop = 0, toBottom = 0, turn = 0, flipV = 0, flipH = 0;
  int centre = 0, fit = 0, crop = 0, text = 0;
};
[[nodiscard]] ToolPictures PicturesFor(const LayoutPages& pages, const ToolColumnInputs& in);

class ToolColumn {
 public:
  static constexpr int kButtonSide = 22;
  static constexpr int kSpacing = 5;

  explicit ToolColumn(HWND page);
  // Stacks the visible buttons downwards from (x, y); returns the bottom of the last one.
  int Layout(int x, int y);
  void Refresh(const LayoutPages& pages, const ToolColumnInputs& in);

 private:
  void Show(int controlId, int bitmapId);

  HWND page_;
  std::map<int, GdiObject<HBITMAP>> bitmaps_;
  std::map<int, int> shown_;
};

}  // namespace vq
