#pragma once
// The info pane: one image large, the one the user points at or selects in a grid pane,
// loaded at 512 pixels and drawn fitted into the pane or magnified around the pointer, or
// the file's main EXIF fields as text. Under it the window's info line gives the image's
// pixel size and byte size.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "lighttable/info_view.h"
#include "lighttable/light_table_pane.h"
#include "lighttable/thumbnail_cache.h"

namespace vq {

class ColorProfileRef;
class ThumbnailGridPane;
class ThumbnailItem;

class InfoPane : public LightTablePane {
 public:
  InfoPane(HWND dialog, int controlId, WNDPROC windowProc);
  ~InfoPane() override;

  void OnParentResized() override;
  void DrawContents(HDC dc) override;

  // 1 to 6 a thumbnail size code (5 and 6 magnify), kInfoFitToPane or kInfoExifText.
  virtual void SetDisplaySize(int size);
  [[nodiscard]] virtual int GetDisplaySize() const;
  // The bitmap drawn fitted into the target of the context, flipped and then turned.
  virtual void DrawOrientedBitmap(HBITMAP bitmap, HDC dc, const RECT& target, bool flipHorizontal,
                                  bool flipVertical, bool quarterTurn);
  // Shows the item (null: none) around the point of its thumbnail (128-pixel coordinates);
  // the same view again is drawn only when forced. An item whose picture could not be loaded
  // is not taken as shown: the next call for it loads again.
  virtual void ShowItem(ThumbnailItem* item, POINT point, bool force);
  // The file's EXIF fields as the pane shows them, rendered for the rectangle's size.
  [[nodiscard]] virtual GdiObject<HBITMAP> RenderExifImage(const std::string& path,
                                                           const RECT& rect);
  // The magnifier's pixels (top-down 0x00RRGGBB) at `target` of the inner area, on the
  // pane's background; what the pane showed before goes.
  virtual void ShowMagnified(const ThumbnailPixels& pixels, const IntRect& target);
  virtual void SetInfoFlag(std::uint8_t flag);
  [[nodiscard]] virtual std::uint8_t GetInfoFlag() const;
  void SetLoadMode(int mode) { loadMode_ = mode; }
  // Gives the full path of the profile that pictures carrying none of their own are shown
  // through (empty for none); unset, such pictures show as their files give them.
  void SetDefaultProfileSource(std::function<std::string()> source) {
    defaultProfile_ = std::move(source);
  }

 private:
  void LoadPicture(const std::string& path);
  void ShowSizeText(const std::string& path);
  void Compose(const InfoViewPlan& plan, ThumbnailItem& item);
  // A new view of the inner area, in the pane's background colour; false when it cannot be
  // made.
  bool MakeBlankView(HDC screen);
  void TakeProfile(ThumbnailItem& item);
  void MatchToDisplay(HBITMAP bitmap, ThumbnailItem& item);

  int displaySize_ = kInfoFitToPane;
  RECT lastSource_{-1, -1, -1, -1};
  RECT lastTarget_{-1, -1, -1, -1};
  const ThumbnailItem* lastItem_ = nullptr;
  GdiObject<HBITMAP> image_;  // the loaded image, at 512 pixels
  SIZE imageSize_{};
  GdiObject<HBITMAP> view_;  // what the inner area shows
  std::uint8_t flag_ = 0;
  int loadMode_ = 1;
  // The shown file's own profile, for an item that keeps none.
  std::unique_ptr<ColorProfileRef> fileProfile_;
  std::vector<std::uint8_t> fileProfileData_;
  std::function<std::string()> defaultProfile_;
};

// An info pane that shows a file given by its path, without a grid around it: it keeps one
// item of its own on an internal grid pane, and a placeholder while it has no file.
class InfoGridPane : public InfoPane {
 public:
  InfoGridPane(HWND dialog, int controlId, WNDPROC windowProc);
  ~InfoGridPane() override;

  void OnParentResized() override;
  void DrawContents(HDC dc) override;

  // The file to show (empty: none); false for the file already shown.
  virtual bool SetInfoFile(const std::string& path);
  virtual void SetPlaceholderBitmap(int bitmapId);
  // Shows the file's picture, while the pane is visible.
  virtual void ShowInfoFile();
  virtual void SetGridColorManaged(bool on);

  [[nodiscard]] ThumbnailItem* Item() const { return item_; }

 private:
  std::string path_;
  std::unique_ptr<ThumbnailGridPane> grid_;
  ThumbnailItem* item_ = nullptr;  // owned by the grid
  GdiObject<HBITMAP> placeholder_;
};

}  // namespace vq
