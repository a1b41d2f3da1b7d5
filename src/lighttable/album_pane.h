#pragma once
// The pane that shows the current album: image files placed freely on a canvas below a
// title band (the album's folder and its number of files), where the user dropped or moved
// them, with captions, marks and in-place editing of captions. Its items are kept in the
// album's file; files dropped into it are copied into the album's folder first.
#include <windows.h>

#include <string>
#include <vector>

#include "lighttable/album_file.h"
#include "lighttable/folder_file_list.h"
#include "lighttable/item_geometry.h"
#include "lighttable/thumbnail_grid_pane.h"

namespace vq {

class AlbumPane : public ThumbnailGridPane {
 public:
  AlbumPane(HWND dialog, int controlId, WNDPROC windowProc);

  // The canvas starts below the title band.
  void GetInnerRect(RECT* out) const override;
  [[nodiscard]] int GetHeaderHeight() const override;
  void DrawFrame(HDC dc) override;
  bool OnMouseDown(int x, int y, bool* openImage, bool doubleClick) override;

  // The album folder the title names (with trailing backslash).
  virtual void SetAlbumFolder(const std::string& folder);
  [[nodiscard]] virtual const std::string& GetAlbumFolder() const;
  virtual void GetTitleRect(RECT* out) const;
  // A new item for the file, placed with its grab offset at the canvas point (a free place
  // when the point is outside the pane); the item, which the pane owns.
  virtual ThumbnailItem* AddFile(int x, int y, const std::string& path, int hotX, int hotY,
                                 bool hidden, std::int32_t rawState);
  // A copy of another pane's item for the file, placed as AddFile places.
  virtual ThumbnailItem* AddCopyOfItem(int x, int y, const ThumbnailItem& item, int hotX, int hotY);
  // Moves the item so that the grab offset lies on the point (in the pane's window
  // coordinates); the first item of a drop group goes there, the others to free places.
  virtual void PlaceItem(int x, int y, ThumbnailItem* item, int hotX, int hotY);
  // Replaces the items by those of the entries (the album file's); texts that do not end
  // within their fields are taken as empty.
  virtual void FillFromEntries(std::span<const LightTableEntry> entries);
  // Removes the items of files whose copies into the album were not made.
  virtual void RemoveHiddenItems();

  // The camera-raw cache pre-building of the album: what its button offers and shows.
  enum class CacheState : std::int32_t { kIdle = 1, kWaiting = 2, kConverting = 3, kStopping = 4 };
  // Files converted of those to do; (0, 0) ends the work and hides the button.
  virtual void SetCacheProgress(int done, int total);
  [[nodiscard]] virtual CacheState GetCacheState() const;
  // Moves every item so that the arrangement keeps its shape at the new size class; the
  // caller sets the class afterwards.
  virtual void RescalePositions(int newClass);
  // Resizes every item to the size class where it stands.
  void ArrangeItems() override;
  // The album's menu at the point; the command chosen (0 for none), already carried out.
  virtual int ShowContextMenu(int x, int y);
  virtual bool OnRightClick(int x, int y);
  // The text cursor over a name or caption line, which a click edits.
  bool UpdateCursor(int x, int y) override;
  // The items in the order of their files (name, size, date or type), laid out in rows
  // from the canvas's first place.
  virtual void SortAndArrange(FolderSortOrder order);
  // Every item, in list order, onto the nearest free point of the cell grid.
  virtual void SnapAllToGrid();

 private:
  [[nodiscard]] std::vector<IntRect> OtherCells(const ThumbnailItem* except) const;
  [[nodiscard]] ThumbnailItem* NewItem(const std::string& path);
  void EditCaption(ThumbnailItem& item);
  void EditName(ThumbnailItem& item);
  // The cache button and its text at the left of the title band (album_pane_cache.cpp);
  // returns where they end, the band's left when nothing shows.
  int DrawCacheStatus(HDC dc, const RECT& title);
  [[nodiscard]] bool OnCacheButton(POINT point);
  void RunMenuCommand(int command);
  // The item whose name or caption line holds the content point, the topmost first.
  [[nodiscard]] ThumbnailItem* TextLineAt(POINT p, bool* caption) const;

  std::string folder_;
  int cacheDone_ = 0;
  int cacheTotal_ = 0;
  CacheState cacheState_ = CacheState::kIdle;
  int cacheUsage_ = -1;  // percent of the cache limit in use; -1 while unknown
  RECT cacheButton_{};   // on the control; empty while idle
};

}  // namespace vq
