#pragma once
// The pane that shows a list of thumbnail items in cells: the list and its queries, cell
// metrics from a thumbnail size class, drawing clipped to the pane, the selection (click,
// Shift range, Ctrl toggle, rubber band, all), hover feedback and the drag image. Subclasses
// (the overview, album and zoom panes, the print layout's page view) place the items and
// add their operations after these; the order and contracts are part of the interface.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lighttable/light_table_pane.h"

namespace vq {

class ThumbnailItem;

// Writes a colour profile file name for images without their own; false when it has none.
class ProfileSource {
 public:
  virtual ~ProfileSource() = default;
  virtual bool ProfileFileName(std::string* path) = 0;
};

// The items that `RemoveItems` removes and a deletion run of `ForEachFile` takes.
enum class ItemSet : std::int32_t { kUnreadable = 5, kAll = 9, kSelected = 10, kMarked = 11 };
// Whether the item belongs to the set.
[[nodiscard]] bool InItemSet(const ThumbnailItem& item, ItemSet set);

// Relations of `RectsOverlap`, seen from the first rectangle.
enum RectRelation : std::uint32_t {
  kAbove = 0x1,
  kAboveRight = 0x2,
  kRight = 0x4,
  kBelowRight = 0x8,
  kBelow = 0x10,
  kBelowLeft = 0x20,
  kLeft = 0x40,
  kAboveLeft = 0x80,
  kCornerInside = 0xF000,
};

class ThumbnailGridPane : public LightTablePane {
 public:
  ThumbnailGridPane(HWND dialog, int controlId, WNDPROC windowProc);
  // Removes and deletes every item.
  ~ThumbnailGridPane() override;

  void RecomputeMetrics() override;
  void UpdateScrollRanges(bool reset) override;
  void OnParentResized() override;
  void MovePane(const RECT& rect, bool repaint) override;
  // The inner area less every visible cell, so the background never paints over cells.
  [[nodiscard]] GdiObject<HRGN> CreateClipRegion() override;
  void DrawContents(HDC dc) override;
  bool Show() override;
  bool Hide() override;

  virtual void ApplyExifOrientation(ThumbnailItem* item, const std::string& path);
  // Turns the file losslessly by the item's pending change.
  virtual bool ApplyPendingOrientation(ThumbnailItem* item, bool showNotice);
  virtual void SetSizeClass(int sizeClass);
  [[nodiscard]] virtual int GetSizeClass() const;
  virtual void SetScrolling(bool on);
  [[nodiscard]] virtual bool IsScrolling() const;
  [[nodiscard]] virtual ThumbnailItem* GetFirstItem() const;
  virtual void SetFirstItem(ThumbnailItem* item);
  [[nodiscard]] virtual std::int32_t GetOptionInt() const;
  virtual void SetOptionInt(std::int32_t value);
  [[nodiscard]] virtual ThumbnailItem* FirstHiddenItem() const;
  // Only the print layout's page view answers a colour transform.
  [[nodiscard]] virtual void* PageViewQuery();
  virtual void SetProfileSource(ProfileSource* source);
  virtual bool GetProfileFileName(std::string* path);
  virtual void SetColorManaged(bool on);
  [[nodiscard]] virtual bool IsColorManaged() const;
  [[nodiscard]] virtual bool ShowsFrames() const;
  [[nodiscard]] virtual bool ShowsNames() const;
  [[nodiscard]] virtual bool ShowsHeader() const;
  [[nodiscard]] virtual bool ShowsCaptions() const;
  virtual void SetInfoPane(LightTablePane* pane);
  [[nodiscard]] virtual int GetHeaderHeight() const;
  // One item drawn clipped to the pane (into the back buffer when there is one).
  virtual void DrawItem(ThumbnailItem* item, HDC dc);
  // The item's cell in pane coordinates; the caller deletes it.
  [[nodiscard]] virtual GdiObject<HRGN> ItemRegion(ThumbnailItem* item);
  // Hover feedback: cursor and the info pane's magnified view. Always true.
  virtual bool OnMouseMove(int x, int y, bool* overImage);
  virtual void SelectAll();
  virtual void SelectPendingOrientation();
  // The band follows the pointer while the left button is down; `extend` keeps the
  // earlier selection.
  virtual void TrackRubberBand(int x, int y, bool extend);
  virtual void ClickSelect(ThumbnailItem* firstSelected, ThumbnailItem* lastSelected,
                           ThumbnailItem* hit, bool hitAfterSelection, bool shift, bool ctrl);
  virtual void DeselectAll();
  virtual void RemoveMissingFiles();
  virtual void RemoveAllItems();
  virtual void RemoveItems(ItemSet which);
  // A deletion run over the items of the set, one file at a time; items still waiting for
  // their thumbnail are left out.
  virtual bool ForEachFile(ItemSet which);
  virtual bool ForOneFile(int index, int count, ThumbnailItem* item);
  // Step `index` of `count`: the first asks, the last sends the files to the recycle bin
  // and removes the items of those that went.
  virtual bool ProcessFile(int index, int count, const std::string& path);
  // Unlinks the item; with `deleteIt` the item is deleted, else the caller takes it.
  virtual ThumbnailItem* RemoveItem(ThumbnailItem* item, bool deleteIt);
  // The pane takes the item.
  virtual void AppendItem(ThumbnailItem* item);
  virtual bool ReplaceFolder(const std::string& oldFolder, const std::string& newFolder);
  virtual bool MoveItemsToFolder(const std::string& folder);
  virtual void MoveToEnd(ThumbnailItem* item);
  virtual void SwapItems(ThumbnailItem* a, ThumbnailItem* b);
  virtual void MoveItemNextTo(ThumbnailItem* anchor, ThumbnailItem* item, bool after);
  [[nodiscard]] virtual ThumbnailItem* FindItemByPath(const std::string& path) const;
  // Counted from 1; null past the end.
  [[nodiscard]] virtual ThumbnailItem* ItemAt(int n) const;
  [[nodiscard]] virtual int IndexOfPath(const std::string& path) const;
  // Counted from 1; 0 when the item is not in the pane.
  [[nodiscard]] virtual int IndexOfItem(const ThumbnailItem* item) const;
  [[nodiscard]] virtual ThumbnailItem* FindItemByName(const std::string& name) const;
  [[nodiscard]] virtual ThumbnailItem* FindItemByPathNoCase(const std::string& path) const;
  [[nodiscard]] virtual ThumbnailItem* SelectedItemAt(int n) const;
  [[nodiscard]] virtual int CountPath(const std::string& path) const;
  [[nodiscard]] virtual int CountItems() const;
  [[nodiscard]] virtual int CountPending(bool withoutBitmap) const;
  [[nodiscard]] virtual int CountSelected() const;
  [[nodiscard]] virtual bool SelectionIsAllJpeg() const;
  [[nodiscard]] virtual int CountHidden() const;
  [[nodiscard]] virtual int CountUnreadable() const;
  [[nodiscard]] virtual int CountRawCacheState1() const;
  [[nodiscard]] virtual int CountMark3() const;
  [[nodiscard]] virtual int CountMark1() const;
  [[nodiscard]] virtual int CountMark2() const;
  [[nodiscard]] virtual int CountPendingOrientation() const;
  [[nodiscard]] virtual bool RectsOverlap(const RECT& a, const RECT& b, std::uint32_t mask) const;
  // The items other than `item` and `except` whose cells stand in a relation of the mask to
  // item's cell; true when there is any.
  virtual bool FindOverlappingItems(ThumbnailItem* item, ThumbnailItem* except, std::uint32_t mask,
                                    std::vector<ThumbnailItem*>* found, int* count);
  [[nodiscard]] virtual POINT FindFreePlace(ThumbnailItem* item);
  // The placeholder art as a 32-bit bitmap; empty when it cannot be loaded.
  [[nodiscard]] virtual GdiObject<HBITMAP> CreatePlaceholderBitmap();
  virtual bool TransformSelection(std::int16_t turns, bool flipHorizontal, bool flipVertical);
  // Places the items; nothing here.
  virtual void ArrangeItems();
  virtual void StartThumbnailReading();
  // Drags the item and (unless `itemOnly`) the selection; -1 when no drag took place.
  virtual int StartDrag(int sourceKind, ThumbnailItem* item, bool itemOnly, int x, int y);
  // Flags the items whose file names (display path, else path) occur more than once,
  // ignoring case; true when any does.
  virtual bool MarkDuplicateNames(bool redraw);
  virtual void ShowExifInfo();
  virtual void RefreshRawCacheBadges();

 protected:
  void SetMovable(bool on) { movable_ = on; }
  [[nodiscard]] bool IsMovable() const { return movable_; }
  void SetShowsCaptions(bool on) { showCaptions_ = on; }
  // Draws the changed items and paints once when there is a back buffer.
  void RedrawItems(const std::vector<ThumbnailItem*>& items);
  // The point in pane coordinates (scroll applied) of a point in window coordinates.
  [[nodiscard]] POINT ContentPoint(int x, int y) const;
  // The cell of an item in the control's client coordinates.
  [[nodiscard]] RECT CellOnControl(const ThumbnailItem& item) const;
  [[nodiscard]] LightTablePane* InfoPane() const { return infoPane_; }

 private:
  void DrawBand(const RECT& band);
  void FinishDeletion();
  // Turns a JPEG file and its cached thumbnail by one lossless transformation code.
  bool TransformFile(ThumbnailItem* item, int code);

  ThumbnailItem* first_ = nullptr;
  LightTablePane* infoPane_ = nullptr;
  bool movable_ = false;
  bool showFrames_ = true;
  bool showNames_ = true;
  bool showHeader_ = true;
  bool showCaptions_ = false;
  int sizeClass_ = 2;
  bool scrolling_ = false;
  std::int32_t optionInt_ = 0;
  bool colorManaged_ = false;
  ProfileSource* profileSource_ = nullptr;
  POINT hover_{-1, -1};
  // The files of the deletion run under way; empty between runs.
  struct DeletionRun {
    bool confirmed = false;
    std::vector<std::string> paths;
  };
  DeletionRun deletion_;
};

}  // namespace vq
