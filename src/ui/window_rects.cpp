#include "ui/window_rects.h"

namespace vq {

void MapRect(HWND from, HWND to, RECT* rect) {
  MapWindowPoints(from, to, reinterpret_cast<POINT*>(rect), 2);
}

}  // namespace vq
