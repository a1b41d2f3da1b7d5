#pragma once
// The movable bar between the overview above it and the album below: keeps the split as a
// ratio, fits both panes to itself, shows itself only while both are visible, and follows
// the mouse while it is dragged.
#include <windows.h>

#include "lighttable/light_table_pane.h"

namespace vq {

class SplitterPane : public LightTablePane {
 public:
  SplitterPane(HWND dialog, int controlId, WNDPROC windowProc);
  ~SplitterPane() override;

  // Places the bar at the ratio of the free height, each neighbour keeping its minimum.
  void OnParentResized() override;
  void DrawFrame(HDC dc) override;
  bool UpdateCursor(int x, int y) override;
  bool OnMouseDown(int x, int y, bool* openImage, bool doubleClick) override;

  // Follows the left button until it is released; the panes are fitted as the bar moves.
  virtual void TrackSplitter();
  [[nodiscard]] virtual float GetSplitRatio() const;
  virtual void SetSplitRatio(float ratio);
  // The panes above and below; the splitter does not own them.
  virtual void SetSplitPanes(LightTablePane* first, LightTablePane* second);
  // Fits the visible panes to the bar and shows it only while both are visible.
  virtual void ArrangeSplitPanes(bool repaint);

 private:
  LightTablePane* first_ = nullptr;
  LightTablePane* second_ = nullptr;
  bool horizontal_ = true;
  float ratio_ = 0.5f;
};

}  // namespace vq
