/*
 * Draws turned rectangles, frames, a rotation handle and resource bitmaps, and holds font and clip
 * changes on a device context for as long as an object lives. Outlines turn their corner points
 * and join them with lines, while fills turn a whole region. Both turn about the centre of an
 * optional second rectangle, or about their own centre when it is null, so that several parts can
 * turn as one. The short functions at the end serve loops that poll the mouse while the window
 * still has to paint.
 */
#include "lighttable/light_table_drawing.h"

#include <array>
#include <vector>

#include "core/geometry_gdi.h"
#include "core/module_instance.h"
#include "pipeline/gdiplus_canvas.h"
#include "ui/drawing_helpers.h"
#include "ui/gdi_bitmaps.h"

namespace vq {
namespace {

IntRect ToPixel(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The rectangle's corners turned about the centre rectangle's centre, clockwise from the
// top-left, and the first again to close the outline.
std::array<POINT, 5> TurnedCorners(const RECT& r, const RECT* centre, double degrees) {
  const RECT& about = centre ? *centre : r;
  const IntRect c = ToPixel(about);
  const PixelPoint corners[] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  std::array<POINT, 5> out{};
  for (int i = 0; i < 4; ++i) {
    const PixelPoint p = RotatePointInRect(corners[i], &c, degrees);
    out[i] = {p.x, p.y};
  }
  out[4] = out[0];
  return out;
}

// A region moved by the transform; null when the platform refuses it.
GdiObject<HRGN> TransformedRegion(HRGN region, const XFORM& transform) {
  // The first call, without a buffer, returns the size needed in bytes, and 0 means failure. The
  // second call fills the buffer that ExtCreateRegion then reads.
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size == 0) return {};
  std::vector<std::uint8_t> data(size);
  auto* header = reinterpret_cast<RGNDATA*>(data.data());
  if (GetRegionData(region, size, header) == 0) return {};
  return GdiObject<HRGN>(ExtCreateRegion(&transform, size, header));
}

XFORM Translation(float dx, float dy) { return {1.0f, 0.0f, 0.0f, 1.0f, dx, dy}; }

// A COLORREF keeps red in its lowest byte, while GDI+ expects alpha, red, green, blue from the
// top. So 0x0000DF, a red, becomes 0xFFDF0000.
constexpr std::uint32_t Opaque(COLORREF c) {
  return 0xff000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

struct SchemeColours {
  COLORREF light;
  COLORREF mid;
  COLORREF dark;
};
// Indexed by the FrameScheme value, so the rows must keep the order of that enumeration. The
// values are COLORREFs with red in the lowest byte.
constexpr SchemeColours kSchemes[] = {
    {0xDFDFDF, 0xC0C0C0, 0x7F7F7F}, {0x0000DF, 0x0000C0, 0x00007F}, {0x00DF00, 0x00DF00, 0x00DF00},
    {0xDF0000, 0xDF0000, 0xDF0000}, {0xDFDF00, 0xFFC000, 0xDF7F00}, {0xDF00DF, 0xDF00C0, 0xDF007F},
    {0x00DFDF, 0x00C0C0, 0x007F7F},
};

void DrawPolyline(HDC dc, COLORREF colour, std::initializer_list<POINT> points) {
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, colour));
  if (!pen) return;
  // Declared after the pen and so destroyed before it: the pen is out of the device context by the
  // time it is deleted.
  const UniqueSelection selected = SelectInto(dc, pen.Get());
  ::Polyline(dc, points.begin(), static_cast<int>(points.size()));
}

}  // namespace

void SetModuleCursor(int id, const char* fallback) {
  HCURSOR cursor = LoadCursorA(ModuleInstance(), MAKEINTRESOURCEA(id));
  SetCursor(cursor ? cursor : LoadCursorA(nullptr, fallback));
}

// Moves the region's centre to the origin, turns it there and moves it back, since the rotation is
// about the origin. If a step fails, the unturned region is returned; the result is null only when
// the first region could not be made.
GdiObject<HRGN> CreateRotatedRectRegion(const RECT& rect, const RECT* centre, int margin,
                                        double degrees) {
  GdiObject<HRGN> region(CreateRectRgn(rect.left + margin, rect.top + margin, rect.right - margin,
                                       rect.bottom - margin));
  if (!region || degrees == 0.0) return region;
  const RECT& about = centre ? *centre : rect;
  // The centre is halved in whole numbers before the conversion: edges 0 and 5 give 2, not 2.5.
  const auto cx = static_cast<float>((about.left + about.right) / 2);
  const auto cy = static_cast<float>((about.top + about.bottom) / 2);
  GdiObject<HRGN> moved = TransformedRegion(region.Get(), Translation(-cx, -cy));
  if (!moved) return region;
  GdiObject<HRGN> turned =
      TransformedRegion(moved.Get(), MakeRotation(static_cast<float>(-degrees), 0.0f, 0.0f));
  if (!turned) return region;
  GdiObject<HRGN> back = TransformedRegion(turned.Get(), Translation(cx, cy));
  return back ? std::move(back) : std::move(region);
}

void FillRotatedRect(HDC dc, const RECT& rect, const RECT* centre, HBRUSH brush, double degrees) {
  const GdiObject<HRGN> region = CreateRotatedRectRegion(rect, centre, 0, degrees);
  if (region) FillRgn(dc, region.Get(), brush);
}

void DrawRotatedRectXor(HDC dc, const RECT& rect, const RECT* centre, double degrees) {
  const std::array<POINT, 5> outline = TurnedCorners(rect, centre, degrees);
  // Inverts the pixels under the line, so the pen's colour plays no part and drawing the same
  // outline a second time restores the picture.
  const int previous = SetROP2(dc, R2_NOT);
  {
    const UniqueSelection pen = SelectInto(dc, GetStockObject(BLACK_PEN));
    ::Polyline(dc, outline.data(), static_cast<int>(outline.size()));
  }
  SetROP2(dc, previous);
}

void DrawRotatedRectOutline(GdiPlusSession& session, HDC dc, const RECT& rect, const RECT* centre,
                            double degrees, int inset, COLORREF colour, bool diagonals) {
  const RECT inner{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
  const std::array<POINT, 5> c = TurnedCorners(inner, centre ? centre : &rect, degrees);
  GdiplusCanvas canvas(session, dc);
  canvas.SetPenColour(Opaque(colour));
  canvas.MoveTo(static_cast<float>(c[0].x), static_cast<float>(c[0].y));
  for (std::size_t i = 1; i < c.size(); ++i)
    canvas.LineTo(static_cast<float>(c[i].x), static_cast<float>(c[i].y));
  if (!diagonals) return;
  // The corners go round the rectangle in order, so 0 and 2 as well as 1 and 3 lie opposite each
  // other.
  for (const auto& [from, to] : {std::pair{0, 2}, std::pair{1, 3}}) {
    canvas.MoveTo(static_cast<float>(c[from].x), static_cast<float>(c[from].y));
    canvas.LineTo(static_cast<float>(c[to].x), static_cast<float>(c[to].y));
  }
}

void DrawRotatedFrame(GdiPlusSession& session, HDC dc, const RECT& rect, const RECT* centre,
                      double degrees, bool selected, COLORREF colour) {
  DrawRotatedRectOutline(session, dc, rect, centre, degrees, 0, colour, false);
  if (!selected) return;
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // The highlight lies one and two pixels inside the coloured outline, so a selected frame keeps
  // its own colour at the edge.
  DrawRotatedRectOutline(session, dc, rect, centre, degrees, 1, highlight, false);
  DrawRotatedRectOutline(session, dc, rect, centre, degrees, 2, highlight, false);
}

void DrawRotationHandle(GdiPlusSession& session, HDC dc, const RECT& rect, const RECT* centre,
                        double degrees) {
  constexpr int kReach = 20;
  constexpr int kHalfSquare = 3;
  const IntRect about = ToPixel(centre ? *centre : rect);
  const PixelPoint middle = RotatePointInRect(
      {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}, &about, degrees);
  // At 0 degrees a rectangle from (0, 0) to (100, 60) gets a line from (50, 30) to (120, 30),
  // ending 20 pixels past the right edge.
  const PixelPoint end =
      RotatePointInRect({rect.right + kReach, (rect.top + rect.bottom) / 2}, &about, degrees);
  GdiplusCanvas canvas(session, dc);
  canvas.SetPenColour(0xffc0c0c0);
  canvas.MoveTo(static_cast<float>(middle.x), static_cast<float>(middle.y));
  canvas.LineTo(static_cast<float>(end.x), static_cast<float>(end.y));
  // Comes after the line, whose ends are already turned. From here on the canvas itself turns
  // about the line's end, so the square can be given in upright coordinates.
  canvas.RotateCanvas(static_cast<float>(end.x), static_cast<float>(end.y), degrees);
  canvas.SetPenColour(0xff7e7e7e);
  canvas.FillCanvasRect(
      {end.x - kHalfSquare, end.y - kHalfSquare, end.x + kHalfSquare, end.y + kHalfSquare});
}

// The right and bottom edges are exclusive: for 0, 0, 10, 10 the black line runs along row 9 and
// column 9.
void DrawThreeDFrame(HDC dc, int l, int t, int r, int b, FrameScheme scheme) {
  const SchemeColours& s = kSchemes[static_cast<int>(scheme)];
  DrawPolyline(dc, s.light, {{l, b - 2}, {l, t}, {r - 2, t}});
  DrawPolyline(dc, RGB(255, 255, 255), {{l + 1, b - 3}, {l + 1, t + 1}, {r - 3, t + 1}});
  DrawPolyline(dc, s.mid,
               {{l + 2, b - 3}, {l + 2, t + 2}, {r - 3, t + 2}, {r - 3, b - 3}, {l + 2, b - 3}});
  DrawPolyline(dc, s.dark, {{l + 1, b - 2}, {r - 2, b - 2}, {r - 2, t + 1}});
  DrawPolyline(dc, RGB(0, 0, 0), {{l, b - 1}, {r - 1, b - 1}, {r - 1, t}});
}

void DrawResourceBitmap(HDC dc, const RECT& rect, int bitmapId, int maskId) {
  if (bitmapId == 0) return;
  if (maskId != 0) {
    (void)BlitMaskedBitmap(nullptr, nullptr, bitmapId, &rect, maskId, {}, dc);
    return;
  }
  const GdiObject<HBITMAP> art(LoadBitmapA(ModuleInstance(), MAKEINTRESOURCEA(bitmapId)));
  if (!art) return;
  const SIZE size = BitmapSize(art.Get());
  const RECT area{rect.left, rect.top, rect.left + size.cx, rect.top + size.cy};
  // The art is combined with this background by AND: its white pixels show the menu colour and its
  // black ones stay black. The area takes the bitmap's own size, so only the rectangle's top-left
  // corner counts.
  FillRect(dc, &area, GetSysColorBrush(COLOR_MENU));
  (void)BlitBitmapToDC(dc, art.Get(), area, SRCAND);
}

SelectedFont::SelectedFont(HDC dc, const char* faceName, int points, unsigned flags) {
  LOGFONTA font{};
  // Starts from the font in use, so that settings not changed below, such as the character set,
  // carry over; the system font fills in when there is none.
  HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
  if (current == nullptr || GetObjectA(current, sizeof font, &font) == 0)
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof font, &font);
  // A negative height asks for the character height without internal leading: 9 points at 96 dpi
  // give -12.
  font.lfHeight = -MulDiv(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
  font.lfWidth = 0;
  font.lfWeight = (flags & kFontBold) != 0 ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (flags & kFontItalic) != 0 ? TRUE : FALSE;
  lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
  font_ = GdiObject<HFONT>(CreateFontIndirectA(&font));
  if (font_) selection_ = SelectInto(dc, font_.Get());
}

SavedClipRegion::SavedClipRegion(HDC dc) : dc_(dc) {
  GdiObject<HRGN> copy(CreateRectRgn(0, 0, 0, 0));
  // GetClipRgn returns 1 only when a clip region is set. Otherwise region_ stays null, and Restore
  // then removes clipping altogether.
  if (copy && GetClipRgn(dc, copy.Get()) == 1) region_ = std::move(copy);
}

SavedClipRegion::~SavedClipRegion() { Restore(); }

void SavedClipRegion::Restore() const { SelectClipRgn(dc_, region_.Get()); }

// Reads the button's state at this moment, not as of the last message handled, so a loop that
// takes no mouse messages still sees the release.
bool LeftButtonDown() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }

// With no handles to wait for, this returns after 10 ms or as soon as input arrives, which keeps a
// polling loop from using the processor fully.
void PollPause() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT); }

// Takes nothing but paint messages out of the queue, so that other input stays there for the
// normal message loop.
void DispatchPaintMessages(HWND window) {
  MSG msg{};
  while (PeekMessageA(&msg, window, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&msg);
}

}  // namespace vq
