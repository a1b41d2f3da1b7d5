#pragma once
// The pane that shows the image files of one folder as thumbnails in rows that follow its
// width, in a chosen sort order, with the mouse handling that selects, drags, previews and
// opens them and a context menu of sorting and selection.
#include <windows.h>

#include <cstdint>
#include <string>

#include "lighttable/thumbnail_grid_pane.h"

namespace vq {

// Orders of the folder's file list.
enum class SortKey : std::int32_t { kName = 0, kSize = 1, kDate = 2, kType = 3 };

class OverviewPane : public ThumbnailGridPane {
 public:
  OverviewPane(HWND dialog, int controlId, WNDPROC windowProc);
  // Removes every item and releases the folder's file list.
  ~OverviewPane() override;

  // Thumb tracking moves to the track position; the end of a scroll redraws every item.
  bool HandleScrollMessage(WPARAM request, HWND bar) override;
  bool OnMouseDown(int x, int y, bool* openImage, bool doubleClick) override;
  bool OnMouseMove(int x, int y, bool* overImage) override;
  // Rows from the pane's top-left, one pitch apart, wrapping at its width.
  void ArrangeItems() override;

  // Returns the chosen command, 0 for none.
  virtual int ShowContextMenu(int x, int y);
  virtual bool OnRightClick(int x, int y);
  virtual void SetSortKey(SortKey key, bool resort);
  [[nodiscard]] virtual SortKey GetSortKey() const;
  // An empty path means the desktop folder; a new folder is loaded with `load`.
  virtual void SetFolder(const std::string& path, bool load);
  // Empty for the desktop folder.
  [[nodiscard]] virtual std::string GetFolder() const;
  // Items for the folder's files, waiting for their thumbnails.
  virtual void LoadFolder(bool resetScroll);
  // Puts the items in the order of the folder's list sorted by the key.
  virtual void Sort();

 private:
  void RunMenuCommand(int command);

  SortKey sortKey_ = SortKey::kName;
  std::string folder_;
  bool desktop_ = false;  // the folder is the desktop, named by an empty path
};

}  // namespace vq
