#pragma once
// The light table's preview pane: the current image of the grid that feeds it, alone, as
// large as the pane takes it (never enlarged) on the preview background. It stands in the
// overview's or the album's place; it takes no clicks, has no cell metrics and no scroll
// ranges of its own. Its image's zoom preview is built as it shows, and the linked info
// pane magnifies from it: the part under the pointer at 1:1.
#include <windows.h>

#include <string>

#include "lighttable/thumbnail_grid_pane.h"

namespace vq {

class ZoomGridPane : public ThumbnailGridPane {
 public:
  // The pane may start on no control (id 0, no procedure) and take one later.
  ZoomGridPane(HWND dialog, int controlId, WNDPROC windowProc);

  void RecomputeMetrics() override;
  void UpdateScrollRanges(bool reset) override;
  void MovePane(const RECT& rect, bool repaint) override;
  bool OnMouseDown(int x, int y, bool* openImage, bool doubleClick) override;
  // Over the image the linked pane magnifies the point; elsewhere it is cleared. False
  // outside the pane.
  bool OnMouseMove(int x, int y, bool* overImage) override;
  [[nodiscard]] bool ShowsFrames() const override { return false; }
  [[nodiscard]] bool ShowsNames() const override { return false; }
  [[nodiscard]] bool ShowsHeader() const override { return false; }
  [[nodiscard]] bool ShowsCaptions() const override { return false; }

  // Shows the item's file, turned as the item stands; nothing is made again while the pane
  // shows that file and the item keeps its thumbnail (a new one means the file changed).
  // Null empties the pane.
  virtual void ShowInPreview(const ThumbnailItem* item);
  // The shown image fitted into the pane's inner area and centred there.
  virtual void CentreItem();
  // The shown image takes the item's pending orientation; painted when asked and changed.
  virtual void SyncOrientation(const ThumbnailItem& item, bool repaint);

  // The linked pane shows the zoom preview at 1:1 around the point of the shown image (in
  // its thumbnail's pixels), or, while it shows EXIF text, the image's fields.
  virtual void ShowMagnifiedAt(int x, int y);

  // The file shown; empty when none.
  [[nodiscard]] const std::string& ShownPath() const { return shownPath_; }

 private:
  std::string shownPath_;
  HBITMAP sourceThumbnail_ = nullptr;  // compared only, never used
  SIZE bitmapSize_{};                  // the shown thumbnail's own pixels, before any turn
  POINT magnifiedAt_{-1, -1};          // where the pointer last magnified
};

}  // namespace vq
