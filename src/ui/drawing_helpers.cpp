/*
 * Draws frames, fills, text and bitmaps into dialog items with plain GDI. Most functions resolve
 * the item, obtain a context through WindowDc or ItemDc, and give up quietly when there is none.
 * The bitmap functions accept either a caller's handle, which they only borrow, or a resource id,
 * whose bitmap they load and own for the call. GDI objects are declared before the selections that
 * use them, so that on return the selections end first.
 */
#include "ui/drawing_helpers.h"

#include <vector>

#include "core/module_instance.h"
#include "ui/bitmap_drawing.h"
#include "ui/dib_section.h"
#include "ui/gdi_bitmaps.h"
#include "ui/packed_dib.h"

namespace vq {
namespace {

// The context to draw into an item: the caller's, or the item's own for the call.
struct ItemDc {
  ItemDc(HWND window, int itemId, HDC given)
      : item(ItemOrWindow(window, itemId)), dc(item, given) {}
  // Must stay declared before `dc`: members are initialised in this order, and the context is
  // taken from the item.
  HWND item;
  WindowDc dc;
};

GdiObject<HBITMAP> LoadModuleBitmap(int resourceId, bool asDialogBitmap) {
  // Packs the number into a pointer, the form in which the loaders accept a numeric resource id;
  // it must not be read as text.
  const char* name = MAKEINTRESOURCEA(resourceId);
  return GdiObject<HBITMAP>(asDialogBitmap ? LoadDialogBitmap(ModuleInstance(), name)
                                           : LoadBitmapA(ModuleInstance(), name));
}

}  // namespace

void FrameItemRect(HWND window, int itemId, const RECT& rect) {
  ItemDc target(window, itemId, nullptr);
  if (target.dc)
    FrameRect(target.dc.Get(), &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void DrawSunkenFrame(HWND window, int itemId, int left, int top, int right, int bottom) {
  ItemDc target(window, itemId, nullptr);
  if (!target.dc) return;
  HDC dc = target.dc.Get();
  GdiObject<HPEN> shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  {
    const UniqueSelection pen = SelectInto(dc, shadow.Get());
    // LineTo leaves out its end pixel, and the next line starts on it, so the corners are covered
    // without drawing past the frame.
    MoveToEx(dc, left, bottom - 1, nullptr);
    LineTo(dc, left, top);
    LineTo(dc, right - 1, top);
  }
  // Selecting another pen keeps the current position, so the white lines continue from the
  // top-right corner. The last one stops before the bottom-left pixel, which keeps its shadow
  // colour.
  const UniqueSelection pen = SelectInto(dc, GetStockObject(WHITE_PEN));
  LineTo(dc, right - 1, bottom - 1);
  LineTo(dc, left, bottom - 1);
}

void DrawInvertedRect(HWND window, int itemId, int left, int top, int right, int bottom, HDC dc) {
  ItemDc target(window, itemId, dc);
  if (!target.dc) return;
  HDC context = target.dc.Get();
  const int previousMode = SetROP2(context, R2_NOT);
  {
    const UniqueSelection pen = SelectInto(context, GetStockObject(BLACK_PEN));
    // The right and bottom edges are inclusive here, unlike in DrawSunkenFrame. The fifth point
    // closes the outline, but Polyline does not draw its final pixel. The starting corner is
    // therefore inverted once; a second inversion would leave a gap there.
    const POINT outline[] = {
        {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    Polyline(context, outline, 5);
  }
  // A window with a private or class context keeps its drawing state after release, so the mode is
  // put back when the item's own context was used.
  if (!dc) SetROP2(context, previousMode);
}

void FillItemRect(HWND window, int itemId, HDC dc, const RECT* rect, COLORREF colour) {
  ItemDc target(window, itemId, dc);
  if (!target.dc) return;
  RECT area{};
  if (rect) {
    area = *rect;
  } else if (!GetClientRect(target.item, &area)) {
    return;
  }
  GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
  if (brush) FillRect(target.dc.Get(), &area, brush.Get());
}

GdiObject<HFONT> SetItemFont(HWND window, int itemId, int pointSize, const char* faceName,
                             bool bold, bool italic) {
  HWND item = ItemOrWindow(window, itemId);
  if (!item) return {};
  // The font comes from the parent window, not from the item. A null answer means the window uses
  // the system font.
  auto base = reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
  if (!base) base = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONTA font{};
  if (!GetObjectA(base, sizeof font, &font)) return {};
  if (pointSize != 0) {
    WindowDc screen(item, nullptr);
    // A negative height asks for the character height without internal leading. There are 72
    // points to an inch, so 9 points at 96 dots per inch give -12. With a point size of 0 the base
    // font's height stays.
    font.lfHeight = -MulDiv(pointSize, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
  }
  font.lfItalic = italic ? TRUE : FALSE;
  font.lfWeight = bold ? FW_BOLD : FW_DONTCARE;
  // Cuts a long name to fit, terminator included.
  if (faceName) lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
  GdiObject<HFONT> created(CreateFontIndirectA(&font));
  // The control does not take ownership of the font, so the returned object must outlive its use
  // there. FALSE means no immediate redraw.
  if (created) SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(created.Get()), FALSE);
  return created;
}

void DrawTextBox(HWND window, const char* text, int left, int top, int width, int height,
                 HFONT font, HDC dc, UINT formatFlags) {
  WindowDc target(window, dc);
  if (!target || !text) return;
  const int previousMode = SetBkMode(target.Get(), TRANSPARENT);
  {
    const UniqueSelection selected = SelectInto(target.Get(), font);
    RECT box{left, top, left + width, top + height};
    // DT_NOCLIP lets long text run past the box, which then serves only to position it.
    DrawTextA(target.Get(), text, -1, &box, formatFlags | DT_SINGLELINE | DT_NOCLIP);
  }
  SetBkMode(target.Get(), previousMode);
}

bool BlitBitmap(const BitmapBlit& blit) {
  // Stays empty for a caller's bitmap, so only one loaded here is deleted on return. It is
  // declared ahead of the memory context because a bitmap cannot be deleted while it is selected.
  GdiObject<HBITMAP> loaded;
  HBITMAP bitmap = blit.bitmap;
  if (!bitmap && blit.resourceId != 0) {
    loaded = LoadModuleBitmap(blit.resourceId, blit.asDialogBitmap);
    bitmap = loaded.Get();
  }
  if (!bitmap) return false;
  WindowDc target(blit.window, blit.dc);
  RECT area{};
  if (blit.target) {
    area = *blit.target;
  } else if (!GetClientRect(blit.window, &area)) {
    return false;
  }
  if (!target) return false;
  const MemoryDcSelection memory(target.Get(), bitmap);
  if (!memory) return false;
  // Nothing is scaled: the target rectangle sets how many pixels are copied, starting at the
  // source offset.
  return BitBlt(target.Get(), area.left, area.top, area.right - area.left, area.bottom - area.top,
                memory.Dc(), blit.sourceX, blit.sourceY, blit.rasterOperation) != 0;
}

bool BlitBitmapAtOrigin(HWND window, HDC dc, HBITMAP bitmap, int resourceId, const RECT* target,
                        DWORD rasterOperation) {
  return BlitBitmap({window, dc, bitmap, resourceId, target, 0, 0, rasterOperation, false});
}

bool BlitMaskedBitmap(HWND window, HBITMAP bitmap, int resourceId, const RECT* target,
                      int maskResourceId, GdiObject<HBITMAP> mask, HDC dc) {
  GdiObject<HBITMAP> loaded;
  if (!bitmap && resourceId != 0) {
    loaded = LoadModuleBitmap(resourceId, false);
    bitmap = loaded.Get();
  }
  // A mask that was passed in wins over the resource id. Either way this function owns it, and it
  // is deleted on every return path.
  if (!mask && maskResourceId != 0) mask = LoadModuleBitmap(maskResourceId, false);
  WindowDc context(window, dc);
  if (!bitmap || !mask || !context) return false;
  RECT area{};
  if (target) {
    area = *target;
  } else if (!GetClientRect(window, &area)) {
    return false;
  }
  // Only the top-left corner of `area` is used from here on; the extent comes from the bitmap.
  const SIZE size = BitmapSize(bitmap);
  HDC screen = context.Get();
  // The picture is composed off screen, so the caller's bitmap is never changed:
  // (background AND mask) OR (bitmap AND NOT mask).
  const GdiObject<HBITMAP> picture(CreateCompatibleBitmap(screen, size.cx, size.cy));
  const GdiObject<HBITMAP> work(CreateCompatibleBitmap(screen, size.cx, size.cy));
  // Each bitmap gets its own memory context, as a context holds one bitmap at a time and the steps
  // below combine them in pairs.
  const MemoryDcSelection maskDc(screen, mask.Get());
  const MemoryDcSelection pictureDc(screen, picture.Get());
  const MemoryDcSelection workDc(screen, work.Get());
  const MemoryDcSelection sourceDc(screen, bitmap);
  if (!maskDc || !pictureDc || !workDc || !sourceDc) return false;
  for (HDC colourDc : {pictureDc.Dc(), workDc.Dc()}) {
    // Monochrome sources map 0 to the text colour and 1 to the background colour.
    SetTextColor(colourDc, RGB(0, 0, 0));
    SetBkColor(colourDc, RGB(255, 255, 255));
  }
  BitBlt(pictureDc.Dc(), 0, 0, size.cx, size.cy, sourceDc.Dc(), 0, 0, SRCCOPY);
  // Blackens the picture wherever the mask is white, so that the final OR adds nothing there.
  BitBlt(pictureDc.Dc(), 0, 0, size.cx, size.cy, maskDc.Dc(), 0, 0,
         0x00220326 /* DSna: dest AND NOT mask */);
  BitBlt(workDc.Dc(), 0, 0, size.cx, size.cy, screen, area.left, area.top, SRCCOPY);
  // Does the opposite to the background. Under a white mask pixel the background survives and the
  // picture is black, so the OR gives the background; under a black one the background turns black
  // and the OR gives the picture.
  BitBlt(workDc.Dc(), 0, 0, size.cx, size.cy, maskDc.Dc(), 0, 0, SRCAND);
  BitBlt(workDc.Dc(), 0, 0, size.cx, size.cy, pictureDc.Dc(), 0, 0, SRCPAINT);
  // The screen is written once, with the finished result, so no intermediate step becomes visible.
  return BitBlt(screen, area.left, area.top, size.cx, size.cy, workDc.Dc(), 0, 0, SRCCOPY) != 0;
}

void FitTextToItem(HWND window, int itemId, std::string& text, bool atEnd) {
  HWND item = ItemOrWindow(window, itemId);
  RECT client{};
  // The text stays unchanged when the item or its context cannot be had.
  if (!item || !GetClientRect(item, &client)) return;
  WindowDc dc(item, nullptr);
  if (!dc) return;
  // Drawn with nothing left to paint, so that nothing reaches the screen; a measuring-only
  // call would widen the rectangle instead of shortening the text.
  const int saved = SaveDC(dc.Get());
  IntersectClipRect(dc.Get(), 0, 0, 0, 0);
  const UniqueSelection font =
      SelectInto(dc.Get(), reinterpret_cast<HFONT>(SendMessageA(item, WM_GETFONT, 0, 0)));
  // DT_MODIFYSTRING may write up to four characters more than the text holds.
  std::vector<char> buffer(text.begin(), text.end());
  // Four of the five extra bytes are for the ellipsis and the fifth for the terminator, which
  // DrawTextA needs because it is called with length -1.
  buffer.resize(text.size() + 5, '\0');
  DrawTextA(
      dc.Get(), buffer.data(), -1, &client,
      DT_SINGLELINE | DT_MODIFYSTRING | DT_NOPREFIX | (atEnd ? DT_END_ELLIPSIS : DT_PATH_ELLIPSIS));
  // Brings back the clip region that was emptied above, together with the rest of the saved state.
  RestoreDC(dc.Get(), saved);
  // Assigning from a char pointer stops at the first terminator, so the unused rest of the buffer
  // does not end up in the string.
  text = buffer.data();
}

}  // namespace vq
