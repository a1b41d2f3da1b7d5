#pragma once
// The page view: the page window's page area showing the current page at full-page size
// (the window's size decides the zoom) or at a fixed zoom with scroll bars, and the page
// window's layout around it. Pointer tracking, guides and text editing build on its hit
// test and conversions.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "lighttable/thumbnail_grid_pane.h"
#include "print/layout_services.h"
#include "print/text/caption_painter.h"
#include "print/window/page_render.h"

namespace vq {

// The page window's size rules: filling the work area at the start, its smallest size,
// and only the right and bottom edges resizing it.
void SizePageWindowToWorkArea(HWND page);
[[nodiscard]] POINT MinimumPageWindowSize(HWND page);
void KeepLeftAndTopEdges(HWND page, int edge, RECT* rect);

class PageView : public ThumbnailGridPane {
 public:
  // Zoom steps of the zoom menu, in percent of the paper's real size on the screen.
  static constexpr int kZoomSteps[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};

  PageView(HWND pageWindow, LayoutServices& layout, WNDPROC controlProc);

  // Places the page area (in the paper's proportions when not zoomed), the rulers, scroll
  // bars, zoom button, page-number strip and page buttons in the page window.
  void LayoutPageDialog();
  void DrawBackground(HDC dc) override;
  void DrawContents(HDC dc) override;
  // Paints the page again (after a change of items or page).
  void Redraw();

  // The zoom in percent; at full page the percentage the window's size gives.
  [[nodiscard]] int ZoomPercent() const;
  [[nodiscard]] bool IsZoomed() const { return zoomed_; }
  void SetZoomPercent(int percent);
  void ShowFullPage();
  // The zoom button's menu at the button; the choice is applied.
  void ShowZoomMenu();
  void OnViewScroll(int code, bool vertical);

  // Paper millimetres and the view's client pixels.
  [[nodiscard]] PageTransform Transform() const;
  [[nodiscard]] ViewScale Scale() const;
  // The topmost item of the current page under a client point of the page area.
  [[nodiscard]] std::optional<std::size_t> ItemAtPoint(POINT client) const;
  // A click selects the item under the point (Shift and Ctrl add to the selection);
  // returns whether the selection changed.
  bool ClickSelect(POINT client, bool extend);
  // The ruler controls: centimetres along the paper's edges as the view shows them.
  void PaintRuler(HWND ruler, HDC dc) const;
  // The painter the page's pictures are drawn with (shared with previews).
  [[nodiscard]] PicturePainter& Pictures() { return pictures_; }
  // The painter of the items' texts (shared with previews and printing).
  [[nodiscard]] CaptionPainter& Captions() { return captions_; }

 private:
  [[nodiscard]] double FullPagePixelsPerMm() const;
  [[nodiscard]] double PixelsPerMm() const;
  void UpdateViewScrollBars();
  RECT AvailableArea() const;

  LayoutServices& layout_;
  HWND page_;
  PicturePainter pictures_;
  CaptionPainter captions_;
  bool zoomed_ = false;
  int zoomPercent_ = 100;
  double lastPixelsPerMm_ = 0;
  POINT scroll_{0, 0};
};

}  // namespace vq
