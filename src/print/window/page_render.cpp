// Drawing a layout page into a device context.
#include "print/window/page_render.h"

#include "print/text/caption_painter.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "lighttable/thumbnail_bitmap.h"
#include "lighttable/thumbnail_render.h"

namespace vq {

namespace {

constexpr COLORREF kPrintableOutline = RGB(204, 0, 255);
constexpr COLORREF kSelection = RGB(0, 84, 227);
constexpr COLORREF kSlot = RGB(150, 150, 150);

// The pixels turned clockwise by quarter turns, then mirrored.
ThumbnailPixels Oriented(const ThumbnailPixels& in, int turns, bool flipH, bool flipV) {
  turns = ((turns % 4) + 4) % 4;
  const bool swap = (turns % 2) != 0;
  ThumbnailPixels out;
  out.width = swap ? in.height : in.width;
  out.height = swap ? in.width : in.height;
  out.pixels.resize(in.pixels.size());
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      int ox = x, oy = y;
      switch (turns) {
        case 1:
          ox = in.height - 1 - y;
          oy = x;
          break;
        case 2:
          ox = in.width - 1 - x;
          oy = in.height - 1 - y;
          break;
        case 3:
          ox = y;
          oy = in.width - 1 - x;
          break;
        default:
          break;
      }
      if (flipH) ox = out.width - 1 - ox;
      if (flipV) oy = out.height - 1 - oy;
      out.pixels[static_cast<std::size_t>(oy) * out.width + ox] =
          in.pixels[static_cast<std::size_t>(y) * in.width + x];
    }
  }
  return out;
}

void Outline(HDC dc, const RECT& r, COLORREF colour, int style) {
  const GdiObject<HPEN> pen(CreatePen(style, 1, colour));
  const UniqueSelection penSelection = SelectInto(dc, pen.Get());
  const UniqueSelection brushSelection = SelectInto(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
}

void DrawSelectionMarks(HDC dc, const RECT& r) {
  Outline(dc, r, kSelection, PS_SOLID);
  const GdiObject<HBRUSH> brush(CreateSolidBrush(kSelection));
  const int s = 3;
  const POINT corners[] = {{r.left, r.top},     {(r.left + r.right) / 2, r.top},
                           {r.right, r.top},    {r.right, (r.top + r.bottom) / 2},
                           {r.right, r.bottom}, {(r.left + r.right) / 2, r.bottom},
                           {r.left, r.bottom},  {r.left, (r.top + r.bottom) / 2}};
  for (const POINT& c : corners) {
    const RECT handle{c.x - s, c.y - s, c.x + s, c.y + s};
    FillRect(dc, &handle, brush.Get());
  }
}

void DrawTextBox(HDC dc, const PlacedImageState& item, const RECT& r,
                 const PageRenderOptions& options) {
  if (options.onScreen) Outline(dc, r, kSlot, PS_DOT);
  if (options.captions != nullptr) return;  // drawn with the other texts
  const std::string& text = item.blocks[0].plainText;
  if (text.empty()) return;
  RECT inner = r;
  const int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &inner, DT_WORDBREAK | DT_NOPREFIX);
  SetBkMode(dc, mode);
}

}  // namespace

RECT PageTransform::ToDevice(const RectD& mm) const {
  const auto at = [&](double v, double origin) {
    return static_cast<LONG>(std::lround(origin + v * pixelsPerMm));
  };
  return RECT{at(mm.x, originX), at(mm.y, originY), at(mm.x + mm.width, originX),
              at(mm.y + mm.height, originY)};
}

const PicturePainter::Source& PicturePainter::SourceOf(const std::string& path) {
  const auto found = sources_.find(path);
  if (found != sources_.end()) return found->second;
  Source source;
  ThumbnailRequest request;
  request.path = path;
  request.box = {kSourceSide, kSourceSide};
  request.minimum = {kSourceSide, kSourceSide};
  RenderedThumbnail rendered;
  if (RenderThumbnailPixels(request, rendered) && !rendered.pixels.Empty()) {
    source.width = rendered.pixels.width;
    source.height = rendered.pixels.height;
    source.bitmap = ThumbnailSection(rendered.pixels);
    source.readable = static_cast<bool>(source.bitmap);
  }
  return sources_.emplace(path, std::move(source)).first->second;
}

GdiObject<HBITMAP> PicturePainter::Scale(const Source& source, const PlacedImageState& item,
                                         SIZE size) {
  // The read section's pixels, oriented as placed, then stretched once to the drawn size.
  BITMAP info{};
  if (GetObject(source.bitmap.Get(), sizeof info, &info) == 0 || info.bmBits == nullptr) return {};
  ThumbnailPixels pixels;
  pixels.width = source.width;
  pixels.height = source.height;
  const auto* bits = static_cast<const std::uint32_t*>(info.bmBits);
  pixels.pixels.assign(bits, bits + static_cast<std::size_t>(source.width) * source.height);
  const ThumbnailPixels oriented =
      Oriented(pixels, item.base.quarterTurns, item.base.flipH != 0, item.base.flipV != 0);
  const GdiObject<HBITMAP> turned = ThumbnailSection(oriented);
  if (!turned) return {};
  const UniqueCreatedDc from(CreateCompatibleDC(nullptr));
  const UniqueCreatedDc to(CreateCompatibleDC(nullptr));
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof header.bmiHeader;
  header.bmiHeader.biWidth = size.cx;
  header.bmiHeader.biHeight = -size.cy;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  void* scaledBits = nullptr;
  GdiObject<HBITMAP> scaled(
      CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, &scaledBits, nullptr, 0));
  if (!from || !to || !scaled) return {};
  const UniqueSelection fromSelection = SelectInto(from.Get(), turned.Get());
  const UniqueSelection toSelection = SelectInto(to.Get(), scaled.Get());
  SetStretchBltMode(to.Get(), HALFTONE);
  SetBrushOrgEx(to.Get(), 0, 0, nullptr);
  StretchBlt(to.Get(), 0, 0, size.cx, size.cy, from.Get(), 0, 0, oriented.width, oriented.height,
             SRCCOPY);
  return scaled;
}

void PicturePainter::Forget(const std::string& path) {
  sources_.erase(path);
  std::erase_if(scaled_, [&](const auto& entry) { return std::get<0>(entry.first) == path; });
}

bool PicturePainter::Draw(HDC dc, const PlacedImageState& item, const RECT& rect) {
  const SIZE size{rect.right - rect.left, rect.bottom - rect.top};
  if (size.cx <= 0 || size.cy <= 0) return false;
  const Source& source = SourceOf(item.base.path);
  if (!source.readable) return false;
  const ScaledKey key{item.base.path, static_cast<int>(size.cx), static_cast<int>(size.cy),
                      item.base.quarterTurns,
                      (item.base.flipH != 0 ? 1 : 0) | (item.base.flipV != 0 ? 2 : 0)};
  auto found = scaled_.find(key);
  if (found == scaled_.end()) {
    GdiObject<HBITMAP> scaled = Scale(source, item, size);
    if (!scaled) return false;
    found = scaled_.emplace(key, std::move(scaled)).first;
  }
  const UniqueCreatedDc memory(CreateCompatibleDC(dc));
  if (!memory) return false;
  const UniqueSelection selection = SelectInto(memory.Get(), found->second.Get());
  BitBlt(dc, rect.left, rect.top, size.cx, size.cy, memory.Get(), 0, 0, SRCCOPY);
  return true;
}

void RenderPage(HDC dc, const LayoutPages& layout, std::int16_t page, const PaperGeometry& paper,
                const PageTransform& transform, PicturePainter& pictures,
                const PageRenderOptions& options) {
  const RECT sheet = transform.ToDevice({0, 0, paper.widthMm, paper.heightMm});
  FillRect(dc, &sheet, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (options.printableArea) {
    const PrintableArea& a = paper.area;
    RECT area = transform.ToDevice({static_cast<double>(a.left), static_cast<double>(a.top),
                                    static_cast<double>(a.right - a.left),
                                    static_cast<double>(a.bottom - a.top)});
    InflateRect(&area, 1, 1);
    Outline(dc, area, kPrintableOutline, PS_SOLID);
  }
  for (const PlacedImageState& item : layout.items) {
    if (item.page != page) continue;
    const RECT r = transform.ToDevice(item.positionMm);
    if (item.freeText != 0) {
      DrawTextBox(dc, item, r, options);
    } else if (item.IsTemplateSlot()) {
      if (options.onScreen) Outline(dc, r, kSlot, PS_DASH);
    } else if (!pictures.Draw(dc, item, r)) {
      // A file that gives no picture shows where it lies.
      Outline(dc, r, kSlot, PS_SOLID);
      MoveToEx(dc, r.left, r.top, nullptr);
      LineTo(dc, r.right, r.bottom);
      MoveToEx(dc, r.right, r.top, nullptr);
      LineTo(dc, r.left, r.bottom);
    }
    if (options.captions != nullptr)
      options.captions->Draw(dc, item, r, {sheet, transform.pixelsPerMm, options.onScreen});
    if (options.onScreen && item.base.selected != 0) DrawSelectionMarks(dc, r);
  }
}

}  // namespace vq
