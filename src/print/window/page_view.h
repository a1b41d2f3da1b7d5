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
#include "print/page/zoom_menu.h"
#include "print/window/page_render.h"
#include "print/window/proof_marks.h"

namespace vq {

class PageView;

// The page window's size rules: filling the work area beside the panel at the start, its
// smallest size, and only the right and bottom edges resizing it.
void SizePageWindowToWorkArea(HWND page, HWND panel);
[[nodiscard]] POINT MinimumPageWindowSize(HWND page);
// While the page window is sized: the left and top edges stay, and when the page is shown
// whole the page area keeps the paper's proportions (the dragged edge leads).
void FitSizingToPage(HWND page, int edge, RECT* rect, const PageView* view);

class PageView : public ThumbnailGridPane {
 public:
  // The highest zoom the menu offers, in percent of the paper's real size on the screen.
  static constexpr int kMaximumZoom = 200;

  PageView(HWND pageWindow, LayoutServices& layout, WNDPROC controlProc);

  // Places the page area (in the paper's proportions when not zoomed), the rulers, scroll
  // bars, zoom button, page-number strip and page buttons in the page window.
  void LayoutPageDialog();
  // The top of the page area in the page window: the tool column starts there.
  [[nodiscard]] int PageAreaTop() const;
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
  // The page area's size in pixels, and the paper's width over its height.
  [[nodiscard]] SIZE PageAreaSize() const;
  [[nodiscard]] double PaperRatio() const;
  void OnViewScroll(int code, bool vertical);

  // Paper millimetres and the view's client pixels.
  [[nodiscard]] PageTransform Transform() const;
  [[nodiscard]] ViewScale Scale() const;
  // The topmost item of the current page under a client point of the page area.
  [[nodiscard]] std::optional<std::size_t> ItemAtPoint(POINT client) const;
  // A click selects the item under the point (Shift and Ctrl add to the selection);
  // returns whether the selection changed.
  bool ClickSelect(POINT client, bool extend);
  // The guide being dragged from a ruler, drawn over the page until it is placed.
  void ShowDraggedGuide(std::optional<LayoutGuide> guide);
  // The items being dragged over the page, drawn where they would land (their millimetres)
  // with an outline; empty hides them.
  void ShowDraggedItems(std::vector<PlacedImageState> items);
  // The ruler controls: centimetres along the paper's edges as the view shows them.
  void PaintRuler(HWND ruler, HDC dc) const;
  // The pointer's place on the paper (millimetres), marked on both rulers by an inverted
  // line; nothing removes the marks.
  void SetRulerMarkers(std::optional<PointD> mm);
  // The painter the page's pictures are drawn with (shared with previews).
  [[nodiscard]] PicturePainter& Pictures() { return pictures_; }
  // The page's pictures matched to the display: those without a profile of their own
  // through the default profile that `source` names (a full path, empty for none).
  void SetDefaultProfileSource(std::function<std::string()> source) {
    pictures_.MatchToDisplay(Control(), std::move(source));
  }
  // Everything read from the file goes (it changed): its picture and its profile's name.
  void ForgetFile(const std::string& path) {
    pictures_.Forget(path);
    profileNames_.Forget(path);
  }
  // The painter of the items' texts (shared with previews and printing).
  [[nodiscard]] CaptionPainter& Captions() { return captions_; }

 private:
  [[nodiscard]] double FullPagePixelsPerMm() const;
  [[nodiscard]] double PixelsPerMm() const;
  void UpdateViewScrollBars();
  void DrawGrid(HDC dc, const PageTransform& t) const;
  void DrawGuides(HDC dc, const PageTransform& t) const;
  RECT AvailableArea() const;
  // Inverts the marker line of `mm` on a ruler: drawn twice, it is gone.
  void InvertRulerMarker(HWND ruler, HDC dc, double mm) const;

  LayoutServices& layout_;
  HWND page_;
  PicturePainter pictures_;
  CaptionPainter captions_;
  EmbeddedProfileNames profileNames_;  // of the proof marks
  bool zoomed_ = false;
  int zoomPercent_ = 100;
  int fullPageZoom_ = 100;  // the zoom of the last full-page layout
  double lastPixelsPerMm_ = 0;
  POINT scroll_{0, 0};
  std::optional<LayoutGuide> draggedGuide_;
  std::vector<PlacedImageState> draggedItems_;
  PointD rulerMarkers_{-1, -1};  // below 0 on an axis without a marker
};

}  // namespace vq
