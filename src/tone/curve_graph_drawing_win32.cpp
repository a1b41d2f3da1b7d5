/*
 * Paints a composed curve graph with GDI and shows it in a dialog item. DrawCurveGraph checks the
 * item and its size, composes the picture for that size, has PaintCurveGraph paint it into a
 * memory DC and copies the result to the screen. Paint order decides what lies on top: background,
 * border, grid, curves, point marks, then markers. Curve and marker colours come from the state
 * and not from the picture, so both must describe the same frame.
 */
#include "tone/curve_graph_drawing.h"

#include <vector>

#include "core/win32_handles.h"
#include "ui/gdi_handles.h"
#include "ui/tone_buttons.h"

namespace vq {
namespace {

constexpr COLORREF kBackground = RGB(0xF9, 0xF9, 0xF9);
constexpr COLORREF kGrid = RGB(0xD2, 0xD2, 0xD2);
constexpr int kGridDivisions = 8;
constexpr int kMarkerHalfWidth = 2;
constexpr int kMarkerHalfHeight = 3;

// Reads the frame without a null check; PaintCurveGraph returns before the first call when there
// is none.
COLORREF CurveColour(int channel, const CurveGraphState& state) {
  const ChannelRgb c =
      ChannelColor(channel, state.rgbDisplay, static_cast<std::int16_t>(state.frame->colorMode));
  return RGB(c.red, c.green, c.blue);
}

void DrawPolyline(HDC dc, const std::vector<GraphPoint>& points) {
  // At 3 pixels per segment a plot under 6 pixels wide yields fewer than two points, and Polyline
  // needs two.
  if (points.size() < 2) return;
  std::vector<POINT> line(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) line[k] = {points[k].x, points[k].y};
  Polyline(dc, line.data(), static_cast<int>(line.size()));
}

void DrawGrid(HDC dc, const CurveGraphGeometry& g) {
  const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 0, kGrid));
  // Declared after the pen and so destroyed before it: a pen must not be deleted while it is still
  // selected.
  const UniqueSelection selected = SelectInto(dc, pen.Get());
  for (int k = 0; k <= kGridDivisions; ++k) {
    // Multiplying before dividing spreads the remainder: at width 100 the offsets run 0, 12, 25,
    // 37 and end at exactly 100.
    const int x = g.right - (k * g.width) / kGridDivisions - 1;
    MoveToEx(dc, x, g.top - 1, nullptr);
    LineTo(dc, x, g.bottom - 1);
    const int y = g.bottom - (k * g.height) / kGridDivisions - 1;
    MoveToEx(dc, g.left - 1, y, nullptr);
    LineTo(dc, g.right - 1, y);
  }
}

}  // namespace

void PaintCurveGraph(HDC dc, const RECT& client, const CurveGraphPicture& picture,
                     const CurveGraphState& state, const CurveGraphParts& parts) {
  const GdiObject<HBRUSH> background(CreateSolidBrush(kBackground));
  FillRect(dc, &client, background.Get());
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (parts.border) FrameRect(dc, &client, black);
  if (state.frame == nullptr) return;
  const CurveGraphGeometry& g = picture.geometry;
  DrawGrid(dc, g);

  for (const GraphCurve& curve : picture.curves) {
    if (curve.combined) {
      const UniqueSelection selected = SelectInto(dc, GetStockObject(BLACK_PEN));
      DrawPolyline(dc, curve.points);
    } else {
      const GdiObject<HPEN> pen(CreatePen(PS_SOLID, 0, CurveColour(curve.channel, state)));
      const UniqueSelection selected = SelectInto(dc, pen.Get());
      DrawPolyline(dc, curve.points);
    }
  }

  if (parts.points) {
    for (const GraphPointMark& mark : picture.marks) {
      // GDI leaves out the right and bottom edge, so this covers centre - 3 to centre + 2, the
      // same half-open span that HitCurvePoint tests.
      const RECT square{mark.centre.x - kCurveMarkHalf, mark.centre.y - kCurveMarkHalf,
                        mark.centre.x + kCurveMarkHalf, mark.centre.y + kCurveMarkHalf};
      if (mark.active) {
        FillRect(dc, &square, black);
      } else {
        FrameRect(dc, &square, black);
      }
    }
  }

  if (parts.markers) {
    for (const GraphMarker& marker : picture.markers) {
      const RECT box{marker.centre.x - kMarkerHalfWidth, marker.centre.y - kMarkerHalfHeight,
                     marker.centre.x + kMarkerHalfWidth, marker.centre.y + kMarkerHalfHeight};
      if (marker.channel == 0) {
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
      } else {
        const GdiObject<HBRUSH> brush(CreateSolidBrush(CurveColour(marker.channel, state)));
        FillRect(dc, &box, brush.Get());
      }
    }
  }
}

void DrawCurveGraph(HWND dialog, int item, const CurveGraphState& state,
                    const CurveGraphParts& parts, HBITMAP kept, HDC target) {
  HWND graph = GetDlgItem(dialog, item);
  if (graph == nullptr) return;
  RECT client{};
  GetClientRect(graph, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  const WindowDc screen(graph, target);
  if (!screen) return;
  const HDC dc = screen.Get();
  // Outlives the selection below, because a bitmap must leave the memory DC before it is deleted.
  GdiObject<HBITMAP> made;
  if (kept == nullptr) {
    // Made from the item's DC, since a new memory DC holds a monochrome bitmap and would yield
    // another one.
    made = GdiObject<HBITMAP>(CreateCompatibleBitmap(dc, client.right, client.bottom));
    kept = made.Get();
  }
  const UniqueCreatedDc memory(CreateCompatibleDC(dc));
  if (!memory || kept == nullptr) return;
  const UniqueSelection bitmap = SelectInto(memory.Get(), kept);
  const CurveGraphPicture picture =
      ComposeCurveGraph(CurveGraphFor(client.right, client.bottom), state);
  PaintCurveGraph(memory.Get(), client, picture, state, parts);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
}

}  // namespace vq
