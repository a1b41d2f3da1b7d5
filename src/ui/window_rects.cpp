#include "ui/window_rects.h"

namespace vq {

void MapRect(HWND from, HWND to, RECT* rect) {
  MapWindowPoints(from, to, reinterpret_cast<POINT*>(rect), 2);
}

void InvalidateItemRect(HWND dialog, int itemId, int inset, bool erase) {
  HWND window = itemId == 0 ? dialog : GetDlgItem(dialog, itemId);
  if (window == nullptr) return;
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  MapRect(nullptr, dialog, &r);
  InflateRect(&r, -inset, -inset);
  InvalidateRect(dialog, &r, erase ? TRUE : FALSE);
}

}  // namespace vq
