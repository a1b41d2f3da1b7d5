/*
 * Fills a temporary 32-bit bitmap with the colour and draws it through the host display path; if
 * any step of that fails, the rectangle is filled plainly instead.
 */
#include "ui/colour_swatch.h"

#include "ui/drawing_helpers.h"
#include "ui/gdi_handles.h"
#include "ui/packed_dib.h"
#include "ui/preview_display_path.h"

namespace vq {

void PaintColorSwatch(HWND window, int itemId, const RECT& rect, COLORREF colour) {
  const std::int32_t width = rect.right - rect.left;
  const std::int32_t height = rect.bottom - rect.top;
  // An empty or inverted rectangle draws nothing, not even the plain fill.
  if (width <= 0 || height <= 0) return;
  PackedDib swatch = CreateDib(height, width, 32, true);
  bool drawn = false;
  if (swatch) {
    FillDibColor(swatch, MakeColourRef(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    const WindowDc dc(ItemOrWindow(window, itemId), nullptr);
    drawn = dc.Get() != nullptr && DrawBitmapViaHostPath(swatch, dc.Get(), rect);
  }
  if (!drawn) FillItemRect(window, itemId, nullptr, &rect, colour);
}

}  // namespace vq
