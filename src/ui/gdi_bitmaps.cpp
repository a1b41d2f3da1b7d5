#include "ui/gdi_bitmaps.h"

#include <cstring>

#include "ui/bitmap_drawing.h"
#include "ui/dib_pixel_ops.h"
#include "ui/gdi_handles.h"
#include "ui/pixel_rows.h"
#include "ui/quarter_turns.h"
#include "ui/shell_services.h"
#include "ui/dib_section.h"

namespace vq {
namespace {

std::optional<DIBSECTION> SectionOf(HBITMAP bitmap) {
  DIBSECTION section{};
  if (!bitmap || GetObjectA(bitmap, sizeof section, &section) != int(sizeof section) ||
      !section.dsBm.bmBits) {
    return std::nullopt;
  }
  return section;
}

// A 32-bit section's rows in storage order. The platform does not report whether a section
// was made top-down, so the first stored row counts as the top.
std::optional<Rows32> SectionRows(HBITMAP bitmap) {
  const auto section = SectionOf(bitmap);
  if (!section || section->dsBm.bmBitsPixel != 32) return std::nullopt;
  const BITMAP& b = section->dsBm;
  return Rows32{static_cast<std::uint8_t*>(b.bmBits), b.bmWidthBytes, b.bmWidth, b.bmHeight};
}

Rows32 RowsOf(BitmapBits& bits) {
  const DibView view = bits.View();
  return Rows32{view.pixels, std::ptrdiff_t(view.stride), view.width, view.height};
}

}  // namespace

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

HWND ReferenceWindow() {
  HWND main = Shell().mainWindow ? Shell().mainWindow() : nullptr;
  return main ? main : GetDesktopWindow();
}

bool CopyBitmapContents(HBITMAP source, HBITMAP target, HWND window) {
  const SIZE size = BitmapSize(source);
  if (!target || size.cx == 0) return false;
  WindowDc reference(window ? window : ReferenceWindow(), nullptr);
  const MemoryDcSelection from(reference.Get(), source);
  const MemoryDcSelection to(reference.Get(), target);
  if (!from || !to) return false;
  return BitBlt(to.Dc(), 0, 0, size.cx, size.cy, from.Dc(), 0, 0, SRCCOPY) != 0;
}

bool FillBitmapRect(HBITMAP bitmap, const RECT& rect, HBRUSH brush) {
  const MemoryDcSelection memory(nullptr, bitmap);
  if (!memory) return false;
  return FillRect(memory.Dc(), &rect, brush ? brush : GetSysColorBrush(COLOR_MENU)) != 0;
}

bool BlitBitmapToDC(HDC dc, HBITMAP bitmap, const RECT& rect, DWORD rasterOperation) {
  const MemoryDcSelection memory(dc, bitmap);
  if (!memory) return false;
  return BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                memory.Dc(), 0, 0, rasterOperation) != 0;
}

std::optional<BitmapBits> ReadBitmapBits(HDC dc, HBITMAP bitmap, int bitsPerPixel) {
  const SIZE size = BitmapSize(bitmap);
  const auto layout = PlanDib(size.cy, size.cx, bitsPerPixel, true);
  if (!layout || size.cx == 0 || size.cy == 0) return std::nullopt;
  BitmapBits bits;
  std::memcpy(&bits.info.bmiHeader, &layout->header, sizeof layout->header);
  bits.info.bmiHeader.biSizeImage = 0;
  bits.info.bmiHeader.biXPelsPerMeter = bits.info.bmiHeader.biYPelsPerMeter = 0;
  bits.rows.resize(layout->header.imageSize);
  // An 8-bit read also writes a colour table, for which a plain BITMAPINFO has no room.
  std::vector<std::uint8_t> header(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  std::memcpy(header.data(), &bits.info.bmiHeader, sizeof bits.info.bmiHeader);
  const int lines = GetDIBits(dc, bitmap, 0, UINT(size.cy), bits.rows.data(),
                              reinterpret_cast<BITMAPINFO*>(header.data()), DIB_RGB_COLORS);
  if (lines != size.cy) return std::nullopt;
  return bits;
}

bool WriteBitmapBits(HDC dc, HBITMAP bitmap, BitmapBits& bits) {
  const LONG rows = -bits.info.bmiHeader.biHeight;
  return SetDIBits(dc, bitmap, 0, UINT(rows), bits.rows.data(), &bits.info, DIB_RGB_COLORS) == rows;
}

std::optional<DibView> ViewDibSection(HBITMAP bitmap) {
  const auto section = SectionOf(bitmap);
  if (!section) return std::nullopt;
  const BITMAP& b = section->dsBm;
  return ViewRows(b.bmBits, b.bmWidth, b.bmHeight, std::uint32_t(b.bmWidthBytes), b.bmBitsPixel);
}

void InvertBitmapRect(HBITMAP section, DibRect rect) {
  if (const auto view = ViewDibSection(section)) InvertDibRect(*view, rect);
}

void GreyBitmapRect(HBITMAP section, int channel, const ByteTable& table, DibRect rect,
                    GreyFromRgb8Fn grey) {
  const auto view = ViewDibSection(section);
  if (!view) return;
  GreyConversion conversion;
  conversion.view = *view;
  conversion.channel = channel;
  conversion.table = &table;
  conversion.rect = rect;
  ConvertDibRectToGrey(conversion, grey);
}

void ApplyTablesToBitmapRect(HBITMAP section, const ByteTable& red, const ByteTable& green,
                             const ByteTable& blue, DibRect rect) {
  if (const auto view = ViewDibSection(section))
    ApplyLutsToDibRect(*view, red, green, blue, rect, nullptr, nullptr);
}

bool MirrorBitmap(HDC dc, HBITMAP bitmap) {
  auto bits = ReadBitmapBits(dc, bitmap, 32);
  if (!bits) return false;
  const DibView view = bits->View();
  std::vector<std::uint8_t> scratch(view.stride);
  MirrorRows(view.pixels, scratch.data(), view.height, 32, view.stride, true);
  return WriteBitmapBits(dc, bitmap, *bits);
}

bool FlipBitmap(HDC dc, HBITMAP bitmap) {
  auto bits = ReadBitmapBits(dc, bitmap, 32);
  if (!bits) return false;
  const DibView view = bits->View();
  std::vector<std::uint8_t> scratch(view.stride);
  FlipRows(view.pixels, scratch.data(), view.height, view.stride);
  return WriteBitmapBits(dc, bitmap, *bits);
}

bool MirrorBitmapRows(HBITMAP section) {
  const auto view = ViewDibSection(section);
  if (!view || view->bitsPerPixel != 32) return false;
  std::vector<std::uint8_t> scratch(view->stride);
  MirrorRows(view->pixels, scratch.data(), view->height, 32, std::size_t(view->width) * 4, true);
  return true;
}

bool FlipBitmapRows(HBITMAP section) {
  const auto view = ViewDibSection(section);
  if (!view || view->bitsPerPixel != 32) return false;
  std::vector<std::uint8_t> scratch(view->stride);
  FlipRows(view->pixels, scratch.data(), view->height, view->stride);
  return true;
}

bool RotateBitmapClockwise(HDC dc, HBITMAP source, HBITMAP target) {
  auto from = ReadBitmapBits(dc, source, 32);
  auto to = ReadBitmapBits(dc, target, 32);
  if (!from || !to) return false;
  TurnRowsClockwise(RowsOf(*from), RowsOf(*to));
  return WriteBitmapBits(dc, target, *to);
}

bool RotateSectionClockwise(HBITMAP source, HBITMAP target) {
  const auto from = SectionRows(source);
  const auto to = SectionRows(target);
  if (!from || !to) return false;
  GdiFlush();
  TurnRowsClockwise(*from, *to);
  return true;
}

bool RotateSectionCounterClockwise(HBITMAP source, HBITMAP target) {
  const auto from = SectionRows(source);
  const auto to = SectionRows(target);
  if (!from || !to) return false;
  GdiFlush();
  TurnRowsCounterClockwise(*from, *to);
  return true;
}

namespace {
constexpr int kGreyLift = 96;  // of 255: how much lighter a disabled picture is
}  // namespace

GdiObject<HBITMAP> GreyedBitmapCopy(HBITMAP source, COLORREF background) {
  BITMAP info{};
  if (GetObjectA(source, sizeof info, &info) == 0) {
    return {};
  }
  BITMAPINFO format = TopDownBitmapInfo(info.bmWidth, info.bmHeight);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(info.bmWidth) *
                                    static_cast<std::size_t>(info.bmHeight));
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  const int rows = GetDIBits(screen.Get(), source, 0, static_cast<UINT>(info.bmHeight),
                             pixels.data(), &format, DIB_RGB_COLORS);
  GdiObject<HBITMAP> grey;
  if (rows == info.bmHeight) {
    const std::uint32_t backgroundQuad =
        (GetRValue(background) << 16) | (GetGValue(background) << 8) | GetBValue(background);
    for (std::uint32_t& p : pixels) {
      if ((p & 0xffffff) == backgroundQuad) {
        continue;
      }
      const std::uint32_t r = (p >> 16) & 0xff;
      const std::uint32_t g = (p >> 8) & 0xff;
      const std::uint32_t b = p & 0xff;
      const std::uint32_t luma = (r * 30 + g * 59 + b * 11) / 100;
      const std::uint32_t v = kGreyLift + luma * (255 - kGreyLift) / 255;
      p = (v << 16) | (v << 8) | v;
    }
    grey.Reset(CreateCompatibleBitmap(screen.Get(), info.bmWidth, info.bmHeight));
    if (grey) {
      SetDIBits(screen.Get(), grey.Get(), 0, static_cast<UINT>(info.bmHeight), pixels.data(),
                &format, DIB_RGB_COLORS);
    }
  }
  return grey;
}

}  // namespace vq
