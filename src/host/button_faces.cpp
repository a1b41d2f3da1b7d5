/*
 * Paints owner-drawn buttons in one pass without flicker: each face is composed in an off-screen
 * FaceCanvas and copied to the button only when complete. The three drawing functions share the
 * same path: get a picture, make the canvas, paint the themed background, blend the picture over
 * it, add text where the button has some, and copy. A failed picture, canvas or blend returns
 * before the copy, so the target context keeps what it showed before.
 */
#include "host/button_faces.h"

#include <string>

#include "core/module_instance.h"
#include "host/resource_ids.h"
#include "host/scan_window_view.h"
#include "ui/alpha_blend.h"
#include "ui/gdi_bitmaps.h"
#include "ui/gdi_handles.h"
#include "ui/module_resources.h"
#include "ui/visual_styles.h"

namespace vq {

namespace {

constexpr std::uint32_t kTransparentKey = 0xC0C0C0;
constexpr std::uint8_t kBitmapAlpha = 224;
constexpr std::uint8_t kScanAlpha = 128;
constexpr std::uint8_t kZoomAlpha = 208;
constexpr int kZoomFontPoints = 7;

// A memory context with a bitmap of the rectangle, which the face is composed in before it
// is copied to the button in one piece.
class FaceCanvas {
 public:
  // The bitmap is made compatible with the target and not with the new memory context, which
  // starts with a monochrome bitmap and would give a monochrome canvas.
  FaceCanvas(HDC target, const RECT& rect)
      : width_(rect.right - rect.left),
        height_(rect.bottom - rect.top),
        dc_(CreateCompatibleDC(target)),
        bitmap_(CreateCompatibleBitmap(target, width_, height_)),
        selection_(SelectInto(dc_.Get(), bitmap_.Get())) {}

  [[nodiscard]] explicit operator bool() const { return dc_ && bitmap_ && selection_; }
  [[nodiscard]] HDC Dc() const { return dc_.Get(); }
  [[nodiscard]] RECT Area() const { return RECT{0, 0, width_, height_}; }
  void CopyTo(HDC target, const RECT& rect) const {
    BitBlt(target, rect.left, rect.top, width_, height_, dc_.Get(), 0, 0, SRCCOPY);
  }

 private:
  int width_;
  int height_;
  // Declaration order matters: the context and bitmap must exist before the selection is made, and
  // the selection is destroyed first, while both still exist.
  UniqueCreatedDc dc_;
  GdiObject<HBITMAP> bitmap_;
  UniqueSelection selection_;
};

// The brush origin is set before filling so that a pattern brush lines up with the surface around
// the button. Without a brush the origin is ignored.
void PaintBackground(const FaceCanvas& canvas, HBRUSH brush, POINT origin, UINT state) {
  RECT area = canvas.Area();
  if (brush) SetBrushOrgEx(canvas.Dc(), origin.x, origin.y, nullptr);
  FillRect(canvas.Dc(), &area, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
  DrawThemedCheckBox(canvas.Dc(), area, state);
}

HBITMAP LoadButtonBitmap(int id) {
  return static_cast<HBITMAP>(
      LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
}

}  // namespace

void DrawAlphaBitmap(HDC dc, const RECT& rect, UINT state, int bitmapId, HBRUSH brush,
                     POINT brushOrigin, HBITMAP bitmap) {
  // Only a bitmap loaded here is owned and deleted. If a non-zero id fails to load, the caller's
  // bitmap serves as the fallback.
  GdiObject<HBITMAP> loaded(bitmapId != 0 || !bitmap ? LoadButtonBitmap(bitmapId) : nullptr);
  HBITMAP picture = loaded ? loaded.Get() : bitmap;
  const FaceCanvas canvas(dc, rect);
  if (!picture || !canvas) return;
  // The focus and default-button flags are masked out, so they don't reach the themed background
  // of a bitmap button.
  PaintBackground(canvas, brush, brushOrigin, state & ~(kItemStateNoFocusRect | kItemStateDefault));
  if (!AlphaBlendBitmap(canvas.Dc(), picture, canvas.Area(), kBitmapAlpha, kTransparentKey)) return;
  canvas.CopyTo(dc, rect);
}

void DrawScanButtonFace(HDC dc, const RECT& rect, UINT state, int textId) {
  HWND scanWindow = ScanWindowHandle();
  HWND button = scanWindow ? GetDlgItem(scanWindow, IDC_SCAN_SCAN) : nullptr;
  // Without the window or its button the id is 0, no picture is loaded and nothing is drawn.
  const auto bitmapId = button ? static_cast<int>(GetWindowLongPtrA(button, GWLP_USERDATA)) : 0;
  const GdiObject<HBITMAP> picture(bitmapId ? LoadButtonBitmap(bitmapId) : nullptr);
  const FaceCanvas canvas(dc, rect);
  if (!picture || !canvas) return;
  PaintBackground(canvas, nullptr, POINT{}, state);
  if (!AlphaBlendBitmap(canvas.Dc(), picture.Get(), canvas.Area(), kScanAlpha, kTransparentKey))
    return;
  const std::string text = LoadModuleString(textId);
  // The label borrows the Cancel button's font, which still belongs to that button and must not be
  // deleted here.
  HWND cancel = GetDlgItem(scanWindow, IDC_SCAN_CANCEL);
  const UniqueSelection font =
      SelectInto(canvas.Dc(), reinterpret_cast<HFONT>(SendMessageA(cancel, WM_GETFONT, 0, 0)));
  SetBkMode(canvas.Dc(), TRANSPARENT);
  RECT area = canvas.Area();
  RECT shadow = area;
  // The white copy lies one pixel up and left and is drawn first, so the text in the button colour
  // covers it except for a light edge.
  OffsetRect(&shadow, -1, -1);
  SetTextColor(canvas.Dc(), RGB(255, 255, 255));
  DrawTextA(canvas.Dc(), text.c_str(), -1, &shadow, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetTextColor(canvas.Dc(), GetSysColor(COLOR_BTNTEXT));
  DrawTextA(canvas.Dc(), text.c_str(), -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  canvas.CopyTo(dc, rect);
}

void DrawZoomButtonFace(HWND window, int item, HDC dc, const RECT& rect, UINT state) {
  const GdiObject<HBITMAP> arrow(LoadButtonBitmap(IDB_MAIN_ZOOM_BUTTON));
  const FaceCanvas canvas(dc, rect);
  if (!arrow || !canvas) return;
  PaintBackground(canvas, nullptr, POINT{}, state);
  const SIZE size = BitmapSize(arrow.Get());
  const RECT area = canvas.Area();
  // In a 60 by 20 canvas a 9 by 5 arrow gets left 60 - 9 - 4 = 47 and top 15 / 2 + 1 = 8, so it
  // covers 47 to 56 across and 8 to 13 down.
  const LONG left = area.right - size.cx - 4;
  const LONG top = area.top + (area.bottom - area.top - size.cy) / 2 + 1;
  const RECT place{left, top, left + size.cx, top + size.cy};
  if (!AlphaBlendBitmap(canvas.Dc(), arrow.Get(), place, kZoomAlpha, kTransparentKey)) return;
  char text[64] = {};
  GetDlgItemTextA(window, item, text, sizeof text);
  // A negative height asks for character height instead of cell height. At 96 dots per inch 7
  // points give -9, at 144 they give -14.
  const int height = -MulDiv(kZoomFontPoints, GetDeviceCaps(canvas.Dc(), LOGPIXELSY), 72);
  const GdiObject<HFONT> font(CreateFontA(height, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE,
                                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                          PROOF_QUALITY, DEFAULT_PITCH, "Arial"));
  // Declared after the font, so the selection ends before the font is deleted.
  const UniqueSelection selection = SelectInto(canvas.Dc(), font.Get());
  SetBkMode(canvas.Dc(), TRANSPARENT);
  SetTextColor(canvas.Dc(), GetSysColor(COLOR_BTNTEXT));
  // The text stops short of the arrow, so a long zoom value is cut, never overdrawn.
  RECT textArea{area.left + 3, area.top + 1, place.left, area.bottom + 1};
  DrawTextA(canvas.Dc(), text, -1, &textArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  canvas.CopyTo(dc, rect);
}

}  // namespace vq
