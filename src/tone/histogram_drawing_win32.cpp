/*
 * Paints the histogram picture through a memory bitmap and copies it to the target in one step, so
 * no half-drawn state appears. The layout passes through three coordinate systems: picture pixels,
 * the memory bitmap where the labels are drawn, and finally the client rectangle the caller
 * hit-tests in.
 */
#include "tone/histogram_drawing.h"

#include <string>

#include "core/win32_handles.h"
#include "ui/dib_section.h"
#include <algorithm>

namespace vq {
namespace {

COLORREF ColourRef(std::uint32_t rgb) {
  // COLORREF keeps red in the lowest byte while picture colours keep it in the third, so the
  // channels have to be taken apart and reassembled.
  return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Marker rectangles from picture pixels to the client: the picture fills the client inside
// its frame.
void ScaleLayout(HistogramLayout* layout, const RECT& inner, int pictureHeight) {
  const double sx = static_cast<double>(inner.right - inner.left) / kHistogramColumns;
  const double sy =
      pictureHeight > 0 ? static_cast<double>(inner.bottom - inner.top) / pictureHeight : 1.0;
  auto x = [&](int v) { return static_cast<int>(inner.left + v * sx); };
  auto y = [&](int v) { return static_cast<int>(inner.top + v * sy); };
  for (HistogramStrip& strip : layout->strips) {
    strip.top = y(strip.top);
    strip.bottom = y(strip.bottom);
    for (HistogramMarker& m : strip.markers) {
      m.left = x(m.left);
      // Needs the already converted left edge. In a control 128 pixels wide inside, columns 100
      // and 102 become 51 and 52, and the right edge is raised to 53 so the tick keeps two pixels.
      m.right = std::max(x(m.right), m.left + 2);
      m.top = y(m.top);
      m.bottom = y(m.bottom);
    }
  }
}

void DrawLabels(HDC dc, const HistogramLayout& layout, HFONT font) {
  const UniqueSelection selected = SelectInto(
      dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColourRef(kHistogramLabelColour));
  for (const HistogramStrip& strip : layout.strips) {
    for (const HistogramMarker& m : strip.markers) {
      const std::string text = std::to_string(m.value);
      SIZE size{};
      GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
      // Text is placed by its left edge, so a label left of the tick has to be moved back by its
      // measured width.
      const int x = m.labelLeft ? m.left - 2 - size.cx : m.right + 2;
      TextOutA(dc, x, m.top, text.c_str(), static_cast<int>(text.size()));
    }
  }
}

}  // namespace

HistogramLayout PaintHistogram(HDC dc, const RECT& client, const HistogramRequest& request,
                               HFONT labelFont) {
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  // The frame takes one pixel on each side, so below three pixels nothing is left inside to draw.
  if (width < 3 || height < 3) return {};
  HistogramPicture picture;
  HistogramLayout layout = DrawHistogramPicture(request, height - 2, &picture);

  const UniqueCreatedDc memory{CreateCompatibleDC(dc)};
  // Made compatible with the target and not with the new memory DC, which starts with a monochrome
  // bitmap and would yield another.
  const GdiObject<HBITMAP> surface{CreateCompatibleBitmap(dc, width, height)};
  if (!memory || !surface) return {};
  // Declared last so that it is destroyed first: a bitmap should not be deleted while it is still
  // selected into a DC.
  const UniqueSelection into = SelectInto(memory.Get(), surface.Get());
  const RECT whole{0, 0, width, height};
  FrameRect(memory.Get(), &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  BITMAPINFO info = TopDownBitmapInfo(picture.width, picture.height);
  SetStretchBltMode(memory.Get(), HALFTONE);
  // Windows requires the brush origin to be set again after switching to HALFTONE.
  SetBrushOrgEx(memory.Get(), 0, 0, nullptr);
  StretchDIBits(memory.Get(), 1, 1, width - 2, height - 2, 0, 0, picture.width, picture.height,
                picture.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);

  const RECT local{1, 1, width - 1, height - 1};
  ScaleLayout(&layout, local, picture.height);
  DrawLabels(memory.Get(), layout, labelFont);
  BitBlt(dc, client.left, client.top, width, height, memory.Get(), 0, 0, SRCCOPY);
  // The caller hit-tests in client coordinates.
  for (HistogramStrip& strip : layout.strips) {
    strip.top += client.top;
    strip.bottom += client.top;
    for (HistogramMarker& m : strip.markers) {
      m.left += client.left;
      m.right += client.left;
      m.top += client.top;
      m.bottom += client.top;
    }
  }
  return layout;
}

}  // namespace vq
