#pragma once
// What the panes need of the window that holds them: its painting flag and modes, the
// other panes they coordinate with, the thumbnail reader, and the dispatch of the mouse
// messages that reach a pane's control. The light-table window implements it; a pane
// without a host (a view of its own, a test) gets the defaults below.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/win32_handles.h"

namespace vq {

class LightTablePane;
class ThumbnailGridPane;
class ThumbnailItem;
struct LightTableCallbacks;
struct ZoomImage;
struct ZoomPreview;

class LightTablePaneHost {
 public:
  virtual ~LightTablePaneHost() = default;

  // Pane painting is suspended while controls are moved.
  [[nodiscard]] virtual bool PaintEnabled() const { return paintEnabled_; }
  virtual void SetPaintEnabled(bool on) { paintEnabled_ = on; }
  // The window's view mode (1 overview and album, 3 the album as preview) and tool mode
  // (1 none, 2 marking).
  [[nodiscard]] virtual int ViewMode() const { return 1; }
  [[nodiscard]] virtual int ToolMode() const { return 1; }
  // The zoom pane's background: 1 white, 2 black, 3 grey, 4 `custom`; other values leave it
  // unfilled.
  [[nodiscard]] virtual int ZoomBackground(COLORREF* custom) const {
    *custom = 0;
    return 0;
  }

  // The services of the main window (folder file list, thumbnails, readers); null when
  // none were handed over.
  [[nodiscard]] virtual const LightTableCallbacks* Callbacks() const { return nullptr; }
  // The thumbnail reader of a pane: started anew (queued behind a running one), stopped
  // (waited for when asked).
  virtual void StartThumbnailReader(ThumbnailGridPane* /*pane*/) {}
  virtual void StopThumbnailReader(bool /*wait*/) {}
  [[nodiscard]] virtual bool ThumbnailReaderRunning() const { return false; }

  virtual void UpdateToolbarStates() {}
  virtual void ClearAlbumSelection() {}
  virtual void ClearOverviewSelection() {}
  // The album's items changed (a caption, a place): its file is written again.
  virtual void SaveAlbum() {}
  // Shows the item in the preview pane, if there is one; `space` asks for the full screen.
  virtual void ShowInPreview(ThumbnailItem& /*item*/, bool /*space*/) {}
  // The magnified view of the info pane: the item at a point of its image, null for none.
  virtual void ShowInfoAtPoint(LightTablePane* /*info*/, ThumbnailItem* /*item*/, POINT /*point*/) {
  }
  // The zoom preview of the image as the preview pane shows it, once built; until then null,
  // and it is built next.
  [[nodiscard]] virtual std::shared_ptr<const ZoomPreview> ZoomPreviewFor(
      const ZoomImage& /*image*/) {
    return nullptr;
  }
  // The id under which the drag record being built names the item; the ids resolve only
  // until DragItems returns. 0 names nothing.
  [[nodiscard]] virtual std::uint64_t DraggedItemId(ThumbnailItem* /*item*/) { return 0; }
  // The item goes away: a running drag's id for it resolves no more.
  virtual void ForgetDraggedItem(const ThumbnailItem* /*item*/) {}
  // Starts an OLE drag of a record of path entries (a folder tree's rows) showing the image
  // (taken) with the cursor at its hot spot; -1 when no drag took place.
  virtual int DragRecord(int /*sourceKind*/, std::vector<std::uint8_t> /*record*/,
                         GdiObject<HBITMAP> /*image*/, POINT /*hotSpot*/, POINT /*screenPoint*/) {
    return -1;
  }
  // Starts an OLE drag of the record with its image (taken); -1 when no drag took place.
  virtual int DragItems(int /*sourceKind*/, HGLOBAL /*record*/, HBITMAP /*image*/,
                        POINT /*hotSpot*/, POINT /*screenPoint*/) {
    return -1;
  }
  // The image to open in the main window, with its pending orientation.
  virtual void OpenImage(const char* /*path*/, bool /*quarterTurn*/, bool /*flipHorizontal*/,
                         bool /*flipVertical*/) {}

  // The file tools' questions and the shell's file operations. Without a window nothing is
  // confirmed, so nothing is deleted.
  [[nodiscard]] virtual bool ConfirmDeletion() { return false; }
  // True unless the file is the image open in the main window and the user keeps it.
  [[nodiscard]] virtual bool ConfirmDeletingFile(const std::string& /*path*/) { return true; }
  // Sends the files to the recycle bin; whatever went is gone from its folder afterwards.
  virtual void RecycleFiles(const std::vector<std::string>& /*paths*/) {}
  // Drops the settings store and preview caches kept for an image whose pixels changed.
  virtual void ForgetImageFiles(const std::string& /*path*/) {}
  // The one-time notice that JPEG files are turned on the disk, without loss.
  virtual void ShowLosslessNotice() {}
  // The move-and-rename tool over the files; true when it ran.
  virtual bool MoveAndRenameFiles(const std::vector<std::string>& /*paths*/) { return false; }

  // The window's answers to mouse messages on a pane's control, in window coordinates.
  virtual bool UpdateCursor(POINT /*point*/) { return false; }
  virtual bool DispatchClick(POINT /*point*/, bool /*doubleClick*/) { return false; }
  virtual bool DispatchContextClick(POINT /*point*/) { return false; }

  // The album's camera-raw cache pre-building: started again (converting when asked), or
  // stopped, waiting for it.
  virtual void StartAlbumRawCache(bool /*convert*/) {}
  virtual void StopAlbumRawCache() {}
  // The album read again from its folder: its thumbnails made anew, files that went removed.
  virtual void RefreshAlbum() {}
  // A text of the module on the window's status line.
  virtual void ShowStatus(int /*textId*/) {}

 private:
  bool paintEnabled_ = true;
};

}  // namespace vq
