#pragma once
// One image file of a grid pane: its thumbnail and where it sits in its cell, selection and
// marks, the orientation change asked for but not yet applied to the file, a progress bar,
// a caption and the colour profile it is shown with; linked to its neighbours in the pane's
// list. The print layout's placed image derives from it: the order of the virtual
// operations and their contracts are part of the interface.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "lighttable/item_geometry.h"

namespace vq {

class ColorProfileRef;
class ThumbnailGridPane;
struct ItemThumbnail;
struct RenderedThumbnail;

// Loading modes: for display only, or rendered at full thumbnail size into the cache.
enum class ThumbnailLoad : std::int32_t { kDisplay = 1, kCache = 2 };

class ThumbnailItem {
 public:
  ThumbnailItem(HWND dialog, int controlId, ThumbnailGridPane* owner);
  ThumbnailItem(const ThumbnailItem&) = delete;
  ThumbnailItem& operator=(const ThumbnailItem&) = delete;

  // A new item of another pane with a copy of this one's thumbnail, its file, states and
  // pending orientation; null when it cannot be made.
  [[nodiscard]] std::unique_ptr<ThumbnailItem> Clone(HWND dialog, int controlId,
                                                     ThumbnailGridPane* owner) const;

  // Deletes the thumbnail and badge and releases the colour profile.
  virtual ~ThumbnailItem();
  // Copies everything but the dialog, control and badge; the thumbnail is copied, not
  // shared, so each item owns its own.
  virtual void CopyFrom(const ThumbnailItem& other);
  [[nodiscard]] virtual HWND GetDialogWindow() const;
  virtual void SetDialogWindow(HWND dialog);
  [[nodiscard]] virtual ThumbnailGridPane* GetOwnerPane() const;
  virtual void SetOwnerPane(ThumbnailGridPane* owner);
  virtual void SetControlId(int id);
  // The layout operations mean something only to the print layout's placed image.
  virtual void SetLayoutValue(std::int16_t value);
  [[nodiscard]] virtual std::int16_t GetLayoutValue() const;
  virtual void SetPlacement(double x, double y, double width, double height);
  virtual void GetPlacement(double* x, double* y, double* width, double* height) const;
  virtual void GetRotatedBounds(double* x, double* y, double* width, double* height) const;
  virtual void SetLayoutFlag(bool flag);
  [[nodiscard]] virtual bool GetLayoutFlag() const;
  [[nodiscard]] virtual bool UsesDisplayPathThumbnail() const;
  virtual void SetUseDisplayPathThumbnail(bool on);
  [[nodiscard]] virtual bool HasDuplicateName() const;
  virtual void SetDuplicateName(bool on);
  [[nodiscard]] virtual std::int16_t GetUserValue() const;
  virtual void SetUserValue(std::int16_t value);
  // False when hidden, not pending, or (asked without bitmap) a thumbnail exists.
  [[nodiscard]] virtual bool IsPending(bool withoutBitmap) const;
  [[nodiscard]] virtual bool IsAwaitingThumbnail(bool withoutBitmap) const;
  // Setting it clears the cached flag.
  virtual void SetPending(bool on);
  [[nodiscard]] virtual bool IsHidden() const;
  virtual void SetHidden(bool on);
  [[nodiscard]] virtual std::int32_t GetRawCacheState() const;
  virtual void SetRawCacheState(std::int32_t state);
  [[nodiscard]] virtual std::int32_t HasRawCache() const;
  virtual void SetHasRawCache(std::int32_t present);
  [[nodiscard]] virtual bool IsThumbnailCached() const;
  virtual void SetThumbnailCached(bool on);
  virtual void SetProgressValue(std::int32_t value);
  virtual void SetProgressTotal(std::int32_t total);
  // Loads a pending item's thumbnail; true when a bitmap came.
  virtual bool LoadThumbnail(ThumbnailLoad mode, bool forceSelectable, bool keepFileOrientation);
  [[nodiscard]] virtual bool HasEmbeddedProfile() const;
  [[nodiscard]] virtual ColorProfileRef& GetColorProfile();
  virtual void ReleaseColorProfile();
  // The file's own profile, else the owner pane's; false when neither.
  virtual bool LoadColorProfile();
  virtual bool LoadEmbeddedProfile();
  virtual bool LoadPaneProfile();
  // The profile's bytes in a block owned by the caller; empty without a profile.
  [[nodiscard]] virtual std::vector<std::uint8_t> CopyColorProfileData(std::uint32_t* size);
  virtual void SetMark(std::int32_t mark);
  [[nodiscard]] virtual std::int32_t GetMark() const;
  virtual void SetScale(float scale);
  [[nodiscard]] virtual float GetScale() const;
  // A 24-bit copy of the thumbnail, at the bitmap's size divided by the scale when
  // `scaled`; empty without a thumbnail.
  [[nodiscard]] virtual GdiObject<HBITMAP> CreateBitmapCopy(bool scaled) const;
  virtual void SetOrientation(bool quarterTurn, bool flipHorizontal, bool flipVertical);
  virtual void AddOrientationChange(std::int16_t turns, bool flipHorizontal, bool flipVertical);
  virtual void GetPendingOrientation(bool* quarterTurn, bool* flipHorizontal,
                                     bool* flipVertical) const;
  virtual void GetOrientationState(std::int16_t* quarterTurns, bool* flipHorizontal,
                                   bool* flipVertical) const;
  // Turns the thumbnail itself by the pending change and clears it.
  virtual void ApplyPendingOrientationToBitmap();
  virtual void SetSelectable(bool on);
  [[nodiscard]] virtual bool IsSelectable() const;
  [[nodiscard]] virtual bool IsSelected() const;
  // Only a selectable item is selected or band-marked; the new state is returned.
  virtual bool SetSelected(bool on);
  virtual void ToggleSelected();
  virtual bool SetBandMarked(bool on);
  [[nodiscard]] virtual bool IsBandMarked() const;
  // Neither selectable nor waiting for its thumbnail.
  [[nodiscard]] virtual bool IsUnreadable() const;
  [[nodiscard]] virtual bool HasThumbnail() const;
  virtual void CellRectFromThumbRect(int left, int top, int right, int bottom, RECT* out) const;
  virtual void ThumbRectFromCellRect(RECT* out, int left, int top, int right, int bottom) const;
  virtual void GetNameLineRect(int left, int top, int right, int bottom, RECT* out) const;
  virtual void GetCaptionLineRect(int left, int top, int right, int bottom, RECT* out) const;
  virtual void CellRectForSquare(const RECT& rect, RECT* out) const;
  virtual void SetCaption(const std::string& caption);
  [[nodiscard]] virtual const std::string& GetCaption() const;
  virtual void SetDisplayPath(const std::string& path);
  [[nodiscard]] virtual const std::string& GetDisplayPath() const;
  // Takes the bitmap; loads the colour profile when the path changed in a colour-managed
  // pane.
  virtual void SetFileInfo(GdiObject<HBITMAP> thumbnail, const RECT& thumbRect,
                           const RECT& cellRect, bool hasImage, const std::string& path);
  virtual void GetFileInfo(HBITMAP* thumbnail, RECT* thumbRect, RECT* cellRect, bool* hasImage,
                           std::string* path) const;
  virtual void OffsetItem(int dx, int dy);
  virtual void DeleteThumbnail();
  [[nodiscard]] virtual bool IsVisibleInPane() const;
  virtual void DrawMark(HDC dc, int left, int top, int right, int bottom);
  virtual void DrawRawCacheStateMarker(HDC dc, int left, int top, int right, int bottom);
  virtual void DrawRawCacheMarker(HDC dc, int left, int top, int right, int bottom);
  virtual void DrawTypeBadge(HDC dc, int x, int y);
  // Draws the cell into the pane (the control's own context when null).
  virtual void Draw(HDC dc);
  virtual void SetPreviousItem(ThumbnailItem* item);
  [[nodiscard]] virtual ThumbnailItem* GetPreviousItem() const;
  virtual void SetNextItem(ThumbnailItem* item);
  [[nodiscard]] virtual ThumbnailItem* GetNextItem() const;
  [[nodiscard]] virtual double GetAngle() const;
  virtual void SetAngle(double degrees);

  [[nodiscard]] const std::string& Path() const { return path_; }
  // The same file under another path (its folder was renamed or moved); nothing else changes.
  void Repath(const std::string& path) { path_ = path; }
  // New rectangles for the same thumbnail, which is drawn fitted into them.
  void Reframe(const RECT& thumbRect, const RECT& cellRect);
  [[nodiscard]] const RECT& ThumbRect() const { return thumbRect_; }
  [[nodiscard]] const RECT& CellRect() const { return cellRect_; }
  [[nodiscard]] HBITMAP Thumbnail() const { return thumbnail_.Get(); }
  [[nodiscard]] bool HasImage() const { return hasImage_; }
  [[nodiscard]] const PendingOrientation& Pending() const { return orientation_; }

  // The size class LoadThumbnail renders for: 128 pixels, the zoom grid's own, the page
  // view's 512.
  [[nodiscard]] int LoadSizeClass() const;
  // Takes what the thumbnail reader rendered of the item's path for that size class, as
  // LoadThumbnail takes the loader's (selectable, standing as the file says); `final` ends
  // the pending state. False, and nothing taken, when the item is not pending, shows its
  // display path's thumbnail or the pixels are empty: it then loads its own.
  bool TakeReadThumbnail(const RenderedThumbnail& rendered, bool final);

 private:
  [[nodiscard]] CellLayout Layout() const;
  void AdoptThumbnail(ItemThumbnail made, bool forceSelectable, bool keepFileOrientation);
  void DrawCellBackground(HDC dc, const RECT& cell);
  void ForgetShownThumbnail();
  [[nodiscard]] HBITMAP ThumbnailForDisplay();
  void DrawThumbnailOrIcon(HDC dc, const RECT& thumb);
  void DrawProgressBar(HDC dc, const RECT& thumb) const;
  void DrawTexts(HDC dc, const RECT& cell);

  HWND dialog_;
  int controlId_;
  ThumbnailGridPane* owner_;
  ThumbnailItem* previous_ = nullptr;
  ThumbnailItem* next_ = nullptr;
  GdiObject<HBITMAP> thumbnail_;
  GdiObject<HBITMAP> shownThumbnail_;  // the thumbnail matched to the display, once made
  bool shownThumbnailTried_ = false;
  RECT thumbRect_{};
  RECT bitmapRect_{};
  RECT cellRect_{};
  float scale_ = 1.0f;
  bool hasImage_ = false;
  bool selectable_ = false;
  bool selected_ = false;
  bool bandMarked_ = false;
  std::string path_;
  std::string displayPath_;
  PendingOrientation orientation_;
  std::int32_t mark_ = 0;
  bool pending_ = true;
  std::int16_t userValue_ = 0;
  std::string caption_;
  bool duplicateName_ = false;
  bool thumbnailFromDisplayPath_ = false;
  bool hidden_ = false;
  std::int32_t rawCacheState_ = 0;
  std::int32_t rawCachePresent_ = 0;
  bool cached_ = false;
  std::int32_t progressValue_ = 0;
  std::int32_t progressTotal_ = 0;
  int badgeId_ = 0;
  GdiObject<HBITMAP> badge_;
  std::string profileFileName_;
  std::vector<std::uint8_t> profileData_;
  std::unique_ptr<ColorProfileRef> profile_;
  bool embeddedProfile_ = false;
  double angle_ = 0.0;
};

}  // namespace vq
